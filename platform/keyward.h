// What libhbarm expects of the key-manager client library, libkeyward. Nothing links against it: these declarations
// give the types of what dlsym finds.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int32_t kCvnSecOk = 0;
/// From a list call: the room was too small, and the count says what is needed. From initialisation: it failed.
inline constexpr int32_t kCvnSecMoreData = -10016;

/// `length` counts the characters; the text need not be terminated.
template <size_t kSize>
struct CvnSecText {
  uint32_t length;
  char text[kSize];
};

using CVNSEC_LUN_NAME = CvnSecText<128>;
using CVNSEC_KEY_NAME = CvnSecText<1024>;
using CVNSEC_VERSION_TEXT = CvnSecText<80>;

struct CVNSEC_ADAPTER_ID {
  uint32_t kind;
  CvnSecText<1024> name;
};

struct CvnSecClientName {
  char text[80];
};

struct CvnSecAdapter {
  CVNSEC_ADAPTER_ID id;
  uint32_t value;
  char text[512];
};
static_assert(sizeof(CvnSecAdapter) == 1548);

struct CvnSecKeyAttribute {
  CvnSecText<64> name;
  CvnSecText<448> value;
};
static_assert(sizeof(CvnSecKeyAttribute) == 520);

/// Followed by `count` CvnSecLunExtent records.
struct CvnSecLunInformation {
  CvnSecText<256> title;
  uint32_t words[8];
  uint32_t count;  ///< In: the capacity.
};
static_assert(sizeof(CvnSecLunInformation) == 296);

struct CvnSecLunExtent {
  uint64_t words[2];
  CVNSEC_LUN_NAME name;
};
static_assert(sizeof(CvnSecLunExtent) == 152);

struct CvnSecMigration {
  CVNSEC_LUN_NAME name;
  uint32_t firstStatus[2];
  uint64_t counters[2];
  uint32_t lastStatus[2];
  uint16_t timeStamps[2][4];
};
static_assert(sizeof(CvnSecMigration) == 184 && offsetof(CvnSecMigration, counters) == 144);

inline constexpr size_t kCvnSecInfoTextSize = 268;

extern "C" {
int32_t CVnSec_ApplyPolicies(const char* policy);
int32_t CvnSec_AssociateELun(const char* association, const CVNSEC_LUN_NAME* lunOrNull);
int32_t CvnSec_ChooseKeyManagerClient(CvnSecClientName client);
int32_t CvnSec_ConfigureKeyManagerClient(const char* configuration);
int32_t CvnSec_CreateKey(CVNSEC_KEY_NAME* created, uint32_t bits);
int32_t CvnSec_ExportELunAssociation(const CVNSEC_LUN_NAME* lun, const char* destination);
int32_t CvnSec_GetCurrentCryptoParameters(uint32_t* parameters);
int32_t CvnSec_GetELunInformation(const CVNSEC_LUN_NAME* lun, CvnSecLunInformation* information);
int32_t CvnSec_GetELunStatus(const CVNSEC_LUN_NAME* lun, uint32_t* status);
const char* CvnSec_GetErrorString(int32_t status);
int32_t CvnSec_GetInfo(uint32_t words[3], char text[kCvnSecInfoTextSize]);
int32_t CvnSec_GetKeyManagerClientParameters(const char* file);
int32_t CvnSec_GetKeyManagerVersion(CVNSEC_VERSION_TEXT* version);
int32_t CvnSec_GetSelectedKeyManagerClient(CvnSecClientName* client);
int32_t CvnSec_InitializeKeyManagerClient();
int32_t CvnSec_InstallKey(const char* key);
int32_t CvnSec_LibraryClose();
int32_t CvnSec_LibraryInitialize();
int32_t CvnSec_ListAvailableELuns(uint32_t* count, CVNSEC_LUN_NAME* luns);
int32_t CvnSec_ListCurrentPolicies(const char* file);
int32_t CvnSec_ListEAdapters(uint32_t* count, CvnSecAdapter* adapters);
int32_t CvnSec_ListELunMigrationStatus(const CVNSEC_LUN_NAME* lunOrNull, uint32_t* count, CvnSecMigration* migrations);
int32_t CvnSec_ListKeyAttributes(const CVNSEC_KEY_NAME* key, uint32_t* count, CvnSecKeyAttribute* attributes);
int32_t CvnSec_ListKeyManagerClients(uint32_t* count, CvnSecClientName* clients);
int32_t CvnSec_ListKeys(uint32_t* count, CVNSEC_KEY_NAME* keys);
int32_t CvnSec_ListSupportedCryptoParameters(uint32_t* count, uint32_t* parameters);
int32_t CvnSec_PauseELunMigration(const CVNSEC_LUN_NAME* lun);
int32_t CvnSec_ProvisionELun(const CVNSEC_LUN_NAME* lun);
int32_t CvnSec_ResumeELunMigration(const CVNSEC_LUN_NAME* lun);
int32_t CvnSec_SetCryptoParameters(uint32_t parameters);
int32_t CvnSec_SetSoftwareEncryption(const CVNSEC_ADAPTER_ID* adapter, uint32_t enable);
int32_t CvnSec_ShredELun(const CVNSEC_LUN_NAME* lun);
int32_t CvnSec_StartELunMigration(const CVNSEC_LUN_NAME* lun);
int32_t CvnSec_StopELunMigration(const CVNSEC_LUN_NAME* lun);
int32_t CvnSec_UnprovisionELun(const CVNSEC_LUN_NAME* lun);
}
