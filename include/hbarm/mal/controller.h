/* A converged controller as a whole: its identity, logs, firmware and personality. */
#pragma once

#include <hbarm/mal/values.h>

typedef struct MAL_ADAPTER_PROPERTIES {
  uint32_t MaxSupportedController;
  char ControllerType[256];
  char PortControllerName[256];
  char ProtocolSupported[256];
  uint32_t FATDataValid; /* tri-state */
  uint32_t PersonalityManagementWord;
  uint32_t OnDieTemperature; /* modulo 256 */
  char Manufacturer[32];
  char ModelNumber[32];
  char Description[64];
  char SerialNumber[64];
  char Capabilities[128];
  char ActiveFirmwareVersion[32];
  char FirmwareVersionOnFlash[32];
  char BIOSVersion[32];
  char BootCodeVersion[32];
  char FirmwareStatus[256];
  char ControllerStatus[256];
  char VorkadSerialNumber[256];
  char OEMSerialNumber[256];
  char IPLFileName[32];
  char NCSIVersion[32];
  char FCoEUniversalVersion[32];
  char FCoEx86BIOSVersion[32];
  char FCoEEFIVersion[32];
  char FCoEFCODEVersion[32];
  char UEFIBIOSVersion[32];
  char UEFINICVersion[32];
  char UEFIFCODEVersion[32];
  char UEFISCSIVersion[32];
  char PCIExpressLinkSpeed[32];
  char PCIExpressBusWidth[32];
  char PHYConfigurationId[32];
  char PHYFirmwareVersion[32];
  char FFVName[36];
  char PXEBIOSVersion[32];
} MAL_ADAPTER_PROPERTIES;
static_assert(sizeof(MAL_ADAPTER_PROPERTIES) == 2772, "MAL_ADAPTER_PROPERTIES");

/* Fails only when busy: a text that cannot be read is "Not Available" or empty. Null: properties must not be null. */
RM_API RM_STATUS MAL_GetQZProperties(MAL_TAG controller, MAL_ADAPTER_PROPERTIES* properties);
/* 0 only when the controller is reported dead, else 1. */
RM_API uint32_t MAL_isControllerAlive(MAL_TAG controller);
/* Names the firmware family version. Null: name gives 4. */
RM_API RM_STATUS MAL_SetFFVName(MAL_TAG controller, const char* name);

/* `length` is the capacity on entry, exactly MAL_FRU_VPD_SIZE (less gives RM_STATUS_ERROR_MORE_DATA, more
 * RM_STATUS_ERROR_ARG). RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER when the controller has none. */
#define MAL_FRU_VPD_SIZE 1536u
/* Null: buffer and length give 4. Short: 7, length left as it was. */
RM_API RM_STATUS MAL_GetFRUVPD(MAL_TAG controller, uint8_t* buffer, uint32_t* length);

typedef struct MAL_EVENT_LOG_ENTRY {
  uint32_t SequenceNumber;
  uint32_t TimeStamp;
  char Severity[256];
  char Description[256];
  uint32_t ErrorCode;
} MAL_EVENT_LOG_ENTRY;
static_assert(sizeof(MAL_EVENT_LOG_ENTRY) == 524, "MAL_EVENT_LOG_ENTRY");

/* Index 0 refreshes the log first, so a pass from 0 upwards sees one state of it. Null: entry must not be null. */
RM_API RM_STATUS MAL_GetEventLogEntry(MAL_TAG controller, uint32_t index, MAL_EVENT_LOG_ENTRY* entry);
RM_API RM_STATUS MAL_ClearEventLog(MAL_TAG controller);

/* The provider writes the firmware trace to the file. RM_STATUS_ERROR_NO_FAT_DATA when there is none.
 * Null: fileName must not be null. */
RM_API RM_STATUS MAL_GetFatData(MAL_TAG controller, const char* fileName);
RM_API RM_STATUS MAL_ClearFatData(MAL_TAG controller);

/* Returns the provider's last-status code. When that cannot be read: RM_STATUS_ERROR_ACTION_NEEDS_REBOOT after a good
 * action, 0xFFFFFFFF after a failed one. Null: fileName must not be null. */
RM_API RM_STATUS MAL_UpgradeFlash(MAL_TAG controller, const char* fileName);
/* A failure is the provider's last-status code or, without one, its status. */
RM_API RM_STATUS MAL_ResetFactoryDefaults(MAL_TAG controller);
/* A firmware command-line request. An empty text gives RM_STATUS_ERROR_ARG; a failure is the provider's status.
 * Null: first and second give 4. */
RM_API RM_STATUS MAL_Run_FwCli(MAL_TAG controller, const char* first, const char* second);

/* Runs the named erase action of a controller, port or function. `value` 0 sends an empty parameter, -1 none.
 * RM_STATUS_ERROR_REBOOT_REQUIRED when the provider asks for a restart; never answers busy.
 * Null: action must not be null. */
RM_API RM_STATUS MAL_EraseConfig(MAL_TAG node, const char* action, int8_t value);
/* Runs the node's "EraseConfiguration". */
RM_API RM_STATUS MAL_EraseConfiguration(MAL_TAG node);

#define MAL_PERSONALITY_NAME_SIZE 20u
#define MAL_MAX_PERSONALITIES 48u

/* A name that fills its field has no terminator. */
typedef struct MAL_PERSONALITY_INFO {
  char CurrentPersonality[MAL_PERSONALITY_NAME_SIZE];
  char ConfiguredPersonality[MAL_PERSONALITY_NAME_SIZE];
  uint32_t NumAvailable;
  char Available[MAL_MAX_PERSONALITIES][MAL_PERSONALITY_NAME_SIZE];
} MAL_PERSONALITY_INFO;
static_assert(sizeof(MAL_PERSONALITY_INFO) == 1004, "MAL_PERSONALITY_INFO");

/* RM_STATUS_ERROR_AVAILABLE_PERSONALITIES and RM_STATUS_ERROR_CONFIGURED_PERSONALITY tell which read failed.
 * Null: info gives 4. */
RM_API RM_STATUS MAL_GetAdapterPersonalityInfo(MAL_TAG controller, MAL_PERSONALITY_INFO* info);
/* Configures the personality for the next start. RM_STATUS_ERROR_INVALID_PERSONALITY when it is refused.
 * Null: name gives 4. */
RM_API RM_STATUS MAL_ChangeAdapterPersonality(MAL_TAG controller, const char* name);

enum { MAL_LOOPBACK_MAC = 1, MAL_LOOPBACK_PHY = 2, MAL_LOOPBACK_ONE_PORT = 3 };

/* Whether the controller can loop back, as a tri-state. Null: isLoopbackSupported must not be null. */
RM_API RM_STATUS MAL_GetDiagnosticsProperties(MAL_TAG controller, uint32_t* isLoopbackSupported);
/* Ports go by number. RM_STATUS_ERROR_INVALID_VALUE for a kind that is no MAL_LOOPBACK_ value. */
RM_API RM_STATUS MAL_EnterLoopbackMode(MAL_TAG controller, uint32_t firstPort, uint32_t secondPort, uint32_t kind);
RM_API RM_STATUS MAL_ExitLoopbackMode(MAL_TAG controller, uint32_t firstPort, uint32_t secondPort);
