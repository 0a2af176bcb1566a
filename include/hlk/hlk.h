/* The whole interface of libhlk. */
#pragma once

#include <hlk/attributes.h>
#include <hlk/discovery.h>
#include <hlk/driver_info.h>
#include <hlk/status.h>
#include <hlk/time_stamp.h>
#include <hlk/version.h>
