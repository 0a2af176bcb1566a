/* The physical ports of a converged controller. */
#pragma once

#include <hbarm/mal/values.h>

#define MAL_TRANSCEIVER_WORDS 64u

typedef struct MAL_PORT_PHYS_PROPERTIES {
  uint32_t BeaconState; /* tri-state */
  uint32_t PortNumber;
  uint32_t PortState; /* tri-state */
  char PhysicalLinkStatus[32];
  char PortName[32];
  uint32_t TransceiverPageA0[MAL_TRANSCEIVER_WORDS];
  uint32_t TransceiverPageA2[MAL_TRANSCEIVER_WORDS];
  char FCoEWWPN[32];
  char InterfaceType[32];
  uint32_t PHYType;
  char FCoELinkSpeed[32];
} MAL_PORT_PHYS_PROPERTIES;
static_assert(sizeof(MAL_PORT_PHYS_PROPERTIES) == 688, "MAL_PORT_PHYS_PROPERTIES");

/* The whole record; only the transceiver pages can fail it. Null: properties must not be null. */
RM_API RM_STATUS MAL_GetPortPhysicalProperties(MAL_TAG port, MAL_PORT_PHYS_PROPERTIES* properties);
/* All but the transceiver pages. Never fails: what cannot be read has its fill value.
 * Null: properties must not be null. */
RM_API RM_STATUS MAL_GetGroup_PortDiscoveryAndConfiguration(MAL_TAG port, MAL_PORT_PHYS_PROPERTIES* properties);
/* Page "A0" or "A2". Words that the provider leaves out stay as they were. Null: page and words must not be null. */
RM_API RM_STATUS MAL_Dump_Transceiver(MAL_TAG port, const char* page, uint32_t words[MAL_TRANSCEIVER_WORDS]);
/* The link's text, into MAL_VALUE_SIZE, and the port state as a tri-state. Only the state can fail the call.
 * Null: linkStatus and portState must not be null. */
RM_API RM_STATUS MAL_GetPhysicalLinkStatus(MAL_TAG port, char* linkStatus, uint32_t* portState);

/* Each is applied only when it is MAL_ON or MAL_OFF. */
typedef struct MAL_PORT_PHYS_SETTINGS {
  uint32_t BeaconState;
  uint32_t PortState;
} MAL_PORT_PHYS_SETTINGS;
static_assert(sizeof(MAL_PORT_PHYS_SETTINGS) == 8, "MAL_PORT_PHYS_SETTINGS");

/* RM_STATUS_ERROR_BEACON_ON_OTHER_PORT while another port of the adapter beacons. Null: settings must not be null. */
RM_API RM_STATUS MAL_SetPortPhysicalProperties(MAL_TAG port, const MAL_PORT_PHYS_SETTINGS* settings);

/* The transmit throttle; a failed read stores 0. Null: throttle must not be null. */
RM_API RM_STATUS MAL_GetTxThrottle(MAL_TAG port, uint32_t* throttle);
RM_API RM_STATUS MAL_SetTxThrottle(MAL_TAG port, uint32_t throttle);

/* The three VN-tag calls answer RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER on a port without VN tags.
 * Null: state must not be null. */
RM_API RM_STATUS MAL_GetVNTagState(MAL_TAG port, uint32_t* state);
/* RM_STATUS_ERROR_REBOOT_REQUIRED reports a change that was made. */
RM_API RM_STATUS MAL_SetVNTagState(MAL_TAG port, uint32_t enable);
/* Hands the text to the VN-tag profile of the function with that number. Null: text must not be null. */
RM_API RM_STATUS MAL_VNTagConfigProvisionInfo(MAL_TAG port, uint32_t functionNumber, const char* text);

enum { MAL_SPEED_MODE_DEFAULT = 1, MAL_SPEED_MODE_AUTO_NEGOTIATE = 2, MAL_SPEED_MODE_FORCE = 3 };

/* Speeds are numbers with "Gb" or "Mb", separated by '/'. */
typedef struct MAL_PHY_PORT_SPEED_SETTINGS {
  char ANSpeedsSupported[256];
  char ForceSpeedsSupported[256];
  char ConfiguredSpeed[256];
  uint32_t Mode; /* left as it was when the provider's is no MAL_SPEED_MODE_ */
  int32_t DACCableLength;
} MAL_PHY_PORT_SPEED_SETTINGS;
static_assert(sizeof(MAL_PHY_PORT_SPEED_SETTINGS) == 776, "MAL_PHY_PORT_SPEED_SETTINGS");

/* RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER when the port has no speed setting. Null: settings must not be null. */
RM_API RM_STATUS MAL_GetPhyPortSpeedSettings(MAL_TAG port, MAL_PHY_PORT_SPEED_SETTINGS* settings);
/* A null or empty speed and a negative length are not sent. RM_STATUS_ERROR_ARG for an unknown mode; a refusal is one
 * of RM_STATUS_ERROR_SPEED_REQUIRED to _SPEED_NOT_SUPPORTED, or _UNSUPPORTED_BY_HARDWARE. Null: speed may be null. */
RM_API RM_STATUS MAL_SetPhyPortSpeedSettings(MAL_TAG port, const char* speed, uint32_t mode, int32_t cableLength);

#define MAL_MAX_LINK_CONFIGS 32u

typedef struct MAL_LINK_CONFIG {
  uint32_t LinkConfigID;
  char LinkConfigDescription[32];
} MAL_LINK_CONFIG;
static_assert(sizeof(MAL_LINK_CONFIG) == 36, "MAL_LINK_CONFIG");

typedef struct MAL_LINK_RECONFIG_INFO {
  uint32_t ActiveLinkConfigID;
  uint32_t ConfiguredLinkConfigID;
  uint32_t NumLinkConfigs; /* an entry with id 0 keeps its place and is not counted */
  MAL_LINK_CONFIG LinkConfig[MAL_MAX_LINK_CONFIGS];
} MAL_LINK_RECONFIG_INFO;
static_assert(sizeof(MAL_LINK_RECONFIG_INFO) == 1164, "MAL_LINK_RECONFIG_INFO");

/* The link configurations that the port can run. Null: info must not be null. */
RM_API RM_STATUS MAL_GetPortLinkReconfigInfo(MAL_TAG port, MAL_LINK_RECONFIG_INFO* info);
/* Selects one, or the factory's when `factoryDefault` is set. */
RM_API RM_STATUS MAL_SetPortLinkReConfigInfo(MAL_TAG port, uint32_t id, int32_t factoryDefault);
