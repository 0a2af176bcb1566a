/* What every public header needs in order to compile alone, as C11 and as C++20. */
#pragma once

/* The records check their layout with static_assert, which C takes from C11 on and C++ from C++11. Said here, an older
 * standard stops at its name rather than deep inside the first record. */
#if defined(__cplusplus) ? __cplusplus < 201103L : !defined(__STDC_VERSION__) || __STDC_VERSION__ < 201112L
#error "the headers of libhbarm and libhlk need C11 or C++11 at least: compile with -std=c11 or -std=c++11, or later"
#endif

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define HLK_API extern "C" __attribute__((visibility("default")))
#else
#define HLK_API extern
#endif

#define HLK_PACKED __attribute__((packed))

/* A flexible array member, or an unnamed struct in an anonymous union, is C that C++ takes only as an extension. The
 * records keep their C layout, so agents built with -Wpedantic are spared the warning just around such a member. */
#ifdef __cplusplus
#define HLK_CXX_EXTENSION_BEGIN _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wpedantic\"")
#define HLK_CXX_EXTENSION_END _Pragma("GCC diagnostic pop")
#else
#define HLK_CXX_EXTENSION_BEGIN
#define HLK_CXX_EXTENSION_END
#endif
