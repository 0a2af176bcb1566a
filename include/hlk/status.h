/* The results of libhlk calls. The numbering follows the SNIA status codes where those have a meaning. */
#pragma once

#define HLK_OK 0u
#define HLK_ERROR 1u
#define HLK_NOT_SUPPORTED 2u
#define HLK_ILLEGAL_WWN 5u
#define HLK_ILLEGAL_INDEX 6u
#define HLK_MORE_DATA 7u
#define HLK_STALE_DATA 8u
#define HLK_NO_MEMORY 12u
