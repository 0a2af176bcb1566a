/* The records of the SNIA Common HBA API, whose own header does not compile alone. */
#pragma once

#include <time.h>

#include <hbaapi.h>
