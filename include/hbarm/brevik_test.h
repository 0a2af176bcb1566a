/* The console test of a Brevik port's flash file system and link diagnostics. It takes no lock. */
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>

/* The tests, with their arguments. */
#define RM_BREVIK_TEST_COUNT_OBJECTS 1u /* directory */
#define RM_BREVIK_TEST_OBJECT_SIZE 2u   /* object */
#define RM_BREVIK_TEST_QUICK_LIST 3u
#define RM_BREVIK_TEST_LIST_OBJECTS 4u  /* directory */
#define RM_BREVIK_TEST_READ_OBJECT 5u   /* object, host file: a regular file, emptied, or a new one */
#define RM_BREVIK_TEST_WRITE_OBJECT 6u  /* object, host file */
#define RM_BREVIK_TEST_DELETE_OBJECT 7u /* object */
#define RM_BREVIK_TEST_FORCE_DUMP 8u
#define RM_BREVIK_TEST_LINK_DIAG_STATE 9u /* bits 0x01 to 0x0F */
#define RM_BREVIK_TEST_DPORT_MODE 10u     /* 0, stop flag */
#define RM_BREVIK_TEST_DPORT_RESULTS 11u

/* Prints results and errors on standard output. Any text may be null. RM_STATUS_ERROR_NOT_SUPPORTED on other families,
 * the G6 generation included. Null: p1, p2, p3, p4, p5 and unused may be null. */
RM_API RM_STATUS LRM_BrevikTest(HBA_NAME wwpn, uint32_t test, const char* p1, const char* p2, const char* p3,
                                const char* p4, const char* p5, const char* unused);
RM_API RM_STATUS CRM_BrevikTest(HBA_NAME wwpn, uint32_t test, const char* p1, const char* p2, const char* p3,
                                const char* p4, const char* p5);
