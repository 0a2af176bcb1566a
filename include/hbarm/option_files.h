/* The files from which the drivers of Linux and Solaris take their persistent options.
 *
 * A line table is one block from malloc, which the caller frees: row i begins at i x width and holds a terminated line
 * with its newline. A line of more than 1,023 characters takes several rows. A change is a text such as
 * "lun-queue-depth=64", and its flags are the RM_PARAM bits. When a rewrite fails, the earlier text is whole in the
 * file or in its backup. */
#pragma once

#include <hbarm/driver_params.h>

/* "/etc/tmfc.conf" as a line table; null with RM_STATUS_ERROR_DP_CONF_FILE_OPEN or _BUFFER_ALLOCATION in `status`.
 * Null: lineCount, width and status must not be null. */
RM_API char* LinuxReadConfFile(uint32_t* lineCount, uint32_t* width, RM_STATUS* status);
/* Replaces its text. It must be a symbolic link; the backup goes beside its target, with ".old".
 * Null: table must not be null. */
RM_API RM_STATUS LinuxWriteConfFile(uint32_t lineCount, uint32_t width, const char* table);
/* Change the lines that it has for a parameter, and add none. The global change sets every instance's line to -1.
 * Null: change must not be null. */
RM_API RM_STATUS SdpLinuxPermGlobalV1(HBA_NAME wwpn, const char* change, uint32_t flags);
RM_API RM_STATUS SdpLinuxPermSpecific(HBA_NAME wwpn, const char* change, uint32_t flags);

#define RM_MODPROBE_NONE 0u
#define RM_MODPROBE_OWN_FILE 1u    /* "/etc/modprobe.d/cvn-tmfc.conf" */
#define RM_MODPROBE_SHARED_FILE 2u /* "/etc/modprobe.conf" */

/* Which modprobe file is in use. When there is none it creates the first, or fails with RM_STATUS_ERROR.
 * Null: type must not be null. */
RM_API RM_STATUS getDriverParamFileType(uint32_t* type);
/* That file as a line table, each row with room for 31 more characters. Fails as LinuxReadConfFile does.
 * Null: lineCount, width and status must not be null. */
RM_API char* LinuxReadModprobeFile(uint32_t* lineCount, uint32_t* width, RM_STATUS* status);
/* Takes our marker line out of a file that has no options for the driver. The backup is "/etc/modprobe.conf.old".
 * Null: path must not be null. */
RM_API RM_STATUS LinuxCleanupModprobeFile(const char* path);
/* Replaces the file's text, with `optionsLine` (or none) behind the marker, which is added unless `hasMarker`.
 * Null: table and optionsLine must not be null. */
RM_API RM_STATUS LinuxWriteModprobeFile(uint32_t lineCount, uint32_t width, const char* table, uint32_t hasMarker,
                                        const char* optionsLine);

/* The state of each row of a Solaris table. */
#define RM_CONF_ROW_SPARE 0u
#define RM_CONF_ROW_TO_WRITE 1u
#define RM_CONF_ROW_DROPPED 2u
#define RM_CONF_ROW_WRITTEN 3u

/* The .conf file that the driver's code and name select, as a line table with `spareRows` more rows for new lines,
 * and one state for each row. Null: lineCount, width, table, states and name must not be null. */
RM_API RM_STATUS SolarisReadConfFile(uint32_t* lineCount, uint32_t* width, char** table, uint8_t** states,
                                     uint32_t spareRows, uint8_t driverCode, const char* name);
/* Writes it back with each new line beside the others of its parameter, keeps the old file as ".old", and frees
 * `table` and `states` whatever the result. Null: table and states give 186; name must not be null. */
RM_API RM_STATUS SolarisWriteConfFile(uint32_t lineCount, uint32_t spareRows, uint32_t width, char* table,
                                      uint8_t* states, uint8_t driverCode, const char* name);

/* List a port's parameters, or those common to all ports, into the library's table, and store their number.
 * Null: count must not be null. */
RM_API RM_STATUS GetDriverParamsSolaris(HBA_NAME wwpn, uint32_t* count);
RM_API RM_STATUS GetDriverParamsGlobalSolaris(HBA_NAME wwpn, uint32_t* count);

/* Changes the running driver and, with RM_PARAM_PERMANENT, the files. Null: change must not be null. */
RM_API RM_STATUS SetDriverParamSolaris(HBA_NAME wwpn, const char* change, uint32_t flags);
/* Its three steps. The global change drops every instance's line for the parameter. Null: change must not be null. */
RM_API RM_STATUS SdpSolarisDynamic(HBA_NAME wwpn, const char* change, uint32_t flags);
RM_API RM_STATUS SdpSolarisPermGlobal(HBA_NAME wwpn, const char* change, uint32_t flags);
RM_API RM_STATUS SdpSolarisPermSpecific(HBA_NAME wwpn, const char* change, uint32_t flags);

/* 1 when the driver's .conf file switches target mode on, and also when it cannot be read; else 0.
 * Null: driverName must not be null. */
RM_API uint32_t isTargetModeParamEnabled(const char* driverName);
