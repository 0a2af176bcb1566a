// The entry points of libkeyward, bound at run time. One thread at a time loads, closes and calls them.
#pragma once

#include <hbarm/status.h>

#include "platform/keyward.h"

namespace hbarm {

template <class Function>
struct KeywardEntryPoint {
  const char* logName;
  Function* function = nullptr;  ///< Null while the library is not loaded, or when it lacks the symbol.
};

// The prefix is a column because the library spells one of its symbols differently.
#define KEYWARD_ENTRY_POINTS(ROW)            \
  ROW(CVnSec, ApplyPolicies)                 \
  ROW(CvnSec, AssociateELun)                 \
  ROW(CvnSec, ChooseKeyManagerClient)        \
  ROW(CvnSec, ConfigureKeyManagerClient)     \
  ROW(CvnSec, CreateKey)                     \
  ROW(CvnSec, ExportELunAssociation)         \
  ROW(CvnSec, GetCurrentCryptoParameters)    \
  ROW(CvnSec, GetELunInformation)            \
  ROW(CvnSec, GetELunStatus)                 \
  ROW(CvnSec, GetErrorString)                \
  ROW(CvnSec, GetInfo)                       \
  ROW(CvnSec, GetKeyManagerClientParameters) \
  ROW(CvnSec, GetKeyManagerVersion)          \
  ROW(CvnSec, GetSelectedKeyManagerClient)   \
  ROW(CvnSec, InitializeKeyManagerClient)    \
  ROW(CvnSec, InstallKey)                    \
  ROW(CvnSec, LibraryClose)                  \
  ROW(CvnSec, LibraryInitialize)             \
  ROW(CvnSec, ListAvailableELuns)            \
  ROW(CvnSec, ListCurrentPolicies)           \
  ROW(CvnSec, ListEAdapters)                 \
  ROW(CvnSec, ListELunMigrationStatus)       \
  ROW(CvnSec, ListKeyAttributes)             \
  ROW(CvnSec, ListKeyManagerClients)         \
  ROW(CvnSec, ListKeys)                      \
  ROW(CvnSec, ListSupportedCryptoParameters) \
  ROW(CvnSec, PauseELunMigration)            \
  ROW(CvnSec, ProvisionELun)                 \
  ROW(CvnSec, ResumeELunMigration)           \
  ROW(CvnSec, SetCryptoParameters)           \
  ROW(CvnSec, SetSoftwareEncryption)         \
  ROW(CvnSec, ShredELun)                     \
  ROW(CvnSec, StartELunMigration)            \
  ROW(CvnSec, StopELunMigration)             \
  ROW(CvnSec, UnprovisionELun)

#define DECLARE_ENTRY_POINT(prefix, name) \
  inline KeywardEntryPoint<decltype(prefix##_##name)> pCvnSec_##name{"CvnSec_" #name};
KEYWARD_ENTRY_POINTS(DECLARE_ENTRY_POINT)
#undef DECLARE_ENTRY_POINT

/// The status of the last call into the library.
extern int32_t gLastCvnSecStatus;

RM_STATUS LoadCvnSecLibrary_Linux();
/// Binds every entry point; a null `library` unbinds them.
RM_STATUS LoadCvnSecFunctionPointers_Linux(void* library);

}  // namespace hbarm
