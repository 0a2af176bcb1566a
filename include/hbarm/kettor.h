/* The firmware, the parameters and the test console of Kettor, the FCoE ASIC of Sabrel boards. An LRM_ call gives
 * RM_STATUS_ERROR_NOT_VORKAD_PORT for an unknown port; any other adapter gives RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER,
 * and a failed command RM_STATUS_ERROR. While the port is not online the ASIC is put into maintenance mode for the
 * length of a parameter call. */
#pragma once

#include <hbarm/types.h>

/* The settings of one channel. */
typedef struct RM_KETTOR_CHANNEL_PARAMS {
  uint32_t PauseType;
  uint32_t Priority;
  uint32_t FcoeCos;
  uint32_t UifPortType;
  uint32_t FcoeFormat;
} RM_KETTOR_CHANNEL_PARAMS;

typedef struct RM_KETTOR_PARAMS {
  uint8_t FwVersion[4];
  uint32_t ResetStatus;
  uint32_t MaintStatus;
  uint32_t FwType;
  uint32_t DcxPresent;
  uint32_t LogConfigSize;
  uint32_t PanicLogSize;
  uint32_t FcoeFormatSupported;
  RM_KETTOR_CHANNEL_PARAMS Default; /* stored */
  RM_KETTOR_CHANNEL_PARAMS Current; /* running */
} RM_KETTOR_PARAMS;
static_assert(sizeof(RM_KETTOR_PARAMS) == 72, "RM_KETTOR_PARAMS");

#define RM_KETTOR_PARAM_PAUSE_TYPE 1u
#define RM_KETTOR_PARAM_PRIORITY 2u
#define RM_KETTOR_PARAM_FCOE_COS 3u
#define RM_KETTOR_PARAM_UIF_PORT_TYPE 4u
#define RM_KETTOR_PARAM_FCOE_FORMAT 5u
#define RM_KETTOR_PARAM_PFC_FLAG 6u

/* Fills the caller's record for the port's channel. With `maintenance` 0 the ASIC's mode is left to the caller.
 * Null: params must not be null. */
RM_API RM_STATUS LRM_GetKettorParams(HBA_NAME wwpn, RM_KETTOR_PARAMS* params);
RM_API RM_STATUS CRM_GetKettorParams(uint32_t board, RM_KETTOR_PARAMS* params, uint32_t maintenance);

/* Stores one parameter, whose value only the ASIC checks. RM_STATUS_ERROR_INVALID_VALUE for an unknown id. */
RM_API RM_STATUS LRM_SetKettorParam(HBA_NAME wwpn, uint32_t id, uint32_t value);
RM_API RM_STATUS CRM_SetKettorParam(uint32_t board, uint32_t id, uint32_t value);
RM_API RM_STATUS CRM_SetKettorParamPause(uint32_t board, uint32_t id, uint32_t value);
RM_API RM_STATUS CRM_SetKettorParamFcoeCos(uint32_t board, uint32_t value);
RM_API RM_STATUS CRM_SetKettorParamUifPortType(uint32_t board, uint32_t value);
RM_API RM_STATUS CRM_SetKettorParamFcoeFormat(uint32_t board, uint32_t value);

/* Converts a record to or from the form in which it travels between hosts.
 * Null: destination and source must not be null. */
RM_API void CRM_XfrKettorParams(RM_KETTOR_PARAMS* destination, const RM_KETTOR_PARAMS* source);

/* Checks a firmware file: RM_STATUS_ERROR_OPENING_RESOURCE when it cannot be read (it is no regular file, which is then
 * not opened, or there is no memory to read it through), RM_STATUS_ERROR_BAD_CHECKSUM for any fault in it. The log
 * says which. Null: path must not be null. */
RM_API RM_STATUS RM_VerifyKettorFirmwareFileA(const char* path);
RM_API RM_STATUS RM_VerifyKettorFirmwareFileW(const char* path);

/* Checks the repository's file of that name in the same way, downloads it and starts it.
 * Null: fileName must not be null. */
RM_API RM_STATUS LRM_KettorDownload(HBA_NAME wwpn, const char* fileName, uint32_t unused);
RM_API RM_STATUS LRM_KettorDownloadW(HBA_NAME wwpn, const char* fileName, uint32_t unused);

/* The same for a path. A file that cannot be read gives 400 here, and each fault in it one of 401 to 409.
 * Null: path must not be null. */
RM_API RM_STATUS CRM_KettorDownload(uint32_t board, const char* path, uint32_t unused);

/* Runs one numbered operation of the maintenance console and prints it to standard output: 1 to 10 change the ASIC,
 * 21 to 32 read it. RM_STATUS_ERROR_ARG for any other. */
RM_API RM_STATUS LRM_KettorTest(HBA_NAME wwpn, uint32_t operation, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4,
                                uint32_t p5, uint32_t p6);
RM_API RM_STATUS CRM_KettorTest(uint32_t board, uint32_t operation, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4,
                                uint32_t p5, uint32_t p6);
