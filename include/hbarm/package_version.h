/* The version of the package that ships libhbarm and libhlk: their headers, the minor numbers of their sonames and the
 * files that pkg-config and CMake read. The build takes its version from here. RM_GetVersion and HLK_GetLibVer answer
 * the libraries' own version texts, which are numbered apart from the package. */
#pragma once

#define HBARM_VERSION_MAJOR 12
#define HBARM_VERSION_MINOR 8
#define HBARM_VERSION_PATCH 351

#define HBARM_VERSION_TEXT_(major, minor, patch) #major "." #minor "." #patch
#define HBARM_VERSION_TEXT(major, minor, patch) HBARM_VERSION_TEXT_(major, minor, patch)
/* "12.8.351" */
#define HBARM_VERSION_STRING HBARM_VERSION_TEXT(HBARM_VERSION_MAJOR, HBARM_VERSION_MINOR, HBARM_VERSION_PATCH)
