/* The remote hosts that an agent manages, which it keeps in "hbahosts.lst". */
#pragma once

#include <hbarm/ip_info.h>
#include <wchar.h>

#define RM_IP_TEXT_SIZE 40u

/* Writes the address without its port into RM_IP_TEXT_SIZE bytes, and returns the buffer.
 * Null: address and text must not be null. */
RM_API char* RM_IPtoStrA(const RM_IP_INFO* address, char* text);
RM_API char* CRM_IPtoStrA(const RM_IP_INFO* address, char* text);
/* There are no wide texts on this platform: these write an empty one. Null: address and text must not be null. */
RM_API wchar_t* RM_IPtoStrW(const RM_IP_INFO* address, wchar_t* text);
RM_API wchar_t* CRM_IPtoStrW(const RM_IP_INFO* address, wchar_t* text);

/* Parses "10.1.2.3:5988 # name" or "[fe80::1]:5988 # name" in place: `hostName` and `address` then point into the line,
 * or the name to an empty text. `port` is written only when the line has one. RM_STATUS_ERROR_ARG for any other line.
 * Null: line, hostName and address give 4; port may be null. */
RM_API RM_STATUS CRM_ParseHostFileEntry(char* line, char** hostName, char** address, uint32_t* port);

/* Both change the list under a lock that other processes respect, and drop every entry that has the name or the
 * address. A rewrite also drops comments. An added entry is "ADDRESS # name", without the port of `address`.
 * RM_STATUS_ERROR, with the list as it was, on any failure.
 * Null: hostName must not be null. */
RM_API RM_STATUS CRM_AddOrReplaceHostInHostFile(const char* hostName, RM_IP_INFO address);
RM_API RM_STATUS CRM_RemoveHostInHostFile(const char* hostName, RM_IP_INFO address);
