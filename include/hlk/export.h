/* What every public header needs in order to compile alone, as C11 and as C++20. */
#pragma once

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define HLK_API extern "C" __attribute__((visibility("default")))
#else
#define HLK_API extern
#endif

#define HLK_PACKED __attribute__((packed))
