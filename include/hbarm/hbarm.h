/* The whole interface of libhbarm. */
#pragma once

#include <hbarm/attribute_list.h>
#include <hbarm/status.h>
#include <hbarm/types.h>
