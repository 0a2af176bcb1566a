/* Profiles: which protocols the functions of a converged controller run. */
#pragma once

#include <hbarm/mal/values.h>

enum {
  MAL_PROTOCOL_UNKNOWN = 0,
  MAL_PROTOCOL_NIC = 1,
  MAL_PROTOCOL_ISCSI = 2,
  MAL_PROTOCOL_FCOE = 3,
  MAL_PROTOCOL_NIC_ROCE = 4
};

#define MAL_MAX_PROFILES 32u
#define MAL_MAX_PROFILE_PROTOCOLS 32u
#define MAL_MAX_PROFILE_PORTS 16u
#define MAL_MAX_PROFILE_FUNCTIONS 16u

typedef struct MAL_PROFILE_FUNCTION {
  uint32_t Protocol;
  uint32_t FunctionNumber;
  uint8_t MACAddress[6];
} MAL_PROFILE_FUNCTION;
static_assert(sizeof(MAL_PROFILE_FUNCTION) == 16, "MAL_PROFILE_FUNCTION");

typedef struct MAL_PROFILE_PORT {
  uint32_t NumFunctions;
  MAL_PROFILE_FUNCTION Functions[MAL_MAX_PROFILE_FUNCTIONS];
  uint32_t MaxRoCEPFCount; /* read for the active profile only */
} MAL_PROFILE_PORT;
static_assert(sizeof(MAL_PROFILE_PORT) == 264, "MAL_PROFILE_PORT");

typedef struct MAL_PROFILE_SECTION {
  uint32_t ProfileId;
  uint32_t NumPorts;
  MAL_PROFILE_PORT Ports[MAL_MAX_PROFILE_PORTS];
} MAL_PROFILE_SECTION;
static_assert(sizeof(MAL_PROFILE_SECTION) == 4232, "MAL_PROFILE_SECTION");

typedef struct MAL_PROFILE_PROTOCOL {
  uint32_t Protocol;
  uint32_t FunctionCount;
} MAL_PROFILE_PROTOCOL;
static_assert(sizeof(MAL_PROFILE_PROTOCOL) == 8, "MAL_PROFILE_PROTOCOL");

typedef struct MAL_PROFILE_ENTRY {
  uint32_t ProfileId;
  uint32_t NumProtocols;
  char ProfileDescription[64];
  MAL_PROFILE_PROTOCOL Protocols[MAL_MAX_PROFILE_PROTOCOLS];
} MAL_PROFILE_ENTRY;
static_assert(sizeof(MAL_PROFILE_ENTRY) == 328, "MAL_PROFILE_ENTRY");

typedef struct MAL_PROFILE_INFO {
  uint32_t Complete; /* 1 once all of the record was read */
  uint32_t RebootRequired;
  uint32_t NumProfiles;
  MAL_PROFILE_SECTION Active;
  MAL_PROFILE_SECTION Configured;
  MAL_PROFILE_ENTRY Profiles[MAL_MAX_PROFILES];
} MAL_PROFILE_INFO;
static_assert(sizeof(MAL_PROFILE_INFO) == 18972, "MAL_PROFILE_INFO");

/* Of a function it reads only the protocol. RM_STATUS_ERROR_BUFFER_SIZE when there are too many profiles.
 * Null: info must not be null. */
RM_API RM_STATUS MAL_GetProfileInfo(MAL_TAG controller, MAL_PROFILE_INFO* info);
/* All of one function of a profile's port. Null: function must not be null. */
RM_API RM_STATUS MAL_GetPMFunctionProfileSetting(MAL_TAG profileFunction, MAL_PROFILE_FUNCTION* function);

/* Selects a profile. */
RM_API RM_STATUS MAL_SetProfileID(MAL_TAG controller, uint32_t id);
/* Selects the section's profile, then sets each port's protocols. RM_STATUS_ERROR_ARG, with nothing changed, for more
 * than six ports or more than MAL_MAX_PROFILE_FUNCTIONS on one. Null: section must not be null. */
RM_API RM_STATUS MAL_SetPortProtocols(MAL_TAG controller, const MAL_PROFILE_SECTION* section);
/* MAL_UNCHANGED leaves the number to the provider. */
RM_API RM_STATUS MAL_SetMaxFunctionNumber(MAL_TAG controller, uint32_t number);
/* Stores the configured profile, or replaces it by the factory's. */
RM_API RM_STATUS MAL_PM_SaveProfile(MAL_TAG controller);
RM_API RM_STATUS MAL_PM_SetFactoryDefaults(MAL_TAG controller);
