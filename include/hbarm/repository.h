/* The library's directories on the host. */
#pragma once

#include <hbarm/types.h>
#include <wchar.h>

/* Writes the install directory with its final '/': 17 bytes, whatever `size` says. Null: directory must not be null. */
RM_API RM_STATUS RM_GetAppInstallDirA(char* directory, uint32_t size);
/* There are no wide paths on this platform: RM_STATUS_ERROR_INSTALL_DIR_NOT_FOUND. Null: directory must not be null. */
RM_API RM_STATUS RM_GetAppInstallDirW(wchar_t* directory, uint32_t size);

/* Copies a file into the repository, with the blanks of its name turned into '_'. On a read-only system it succeeds
 * and does nothing. RM_STATUS_ERROR when the file cannot be opened, RM_STATUS_ERROR_OPENING_RESOURCE when the copy
 * cannot be written, or when the repository is not a folder of the process's own user that no other user may change.
 * Null: path must not be null. */
RM_API RM_STATUS RM_ImportHBAFileA(const char* path);
RM_API RM_STATUS RM_ImportHBAFileUNIX(const char* path);
/* Succeeds and does nothing. Null: path must not be null. */
RM_API RM_STATUS RM_ImportHBAFileW(const wchar_t* path);
