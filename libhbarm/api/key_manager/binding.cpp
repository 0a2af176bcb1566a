#include "api/key_manager/binding.h"

#include <dlfcn.h>
#include <hbarm/key_manager.h>

#include <utility>

namespace hbarm {

int32_t gLastCvnSecStatus;

namespace {

constexpr const char* kLibraryPath = "/usr/local/lib/libkeyward.so";

void* loadedLibrary;

template <class Function>
void bind(KeywardEntryPoint<Function>& entryPoint, void* library, const char* symbol) {
  entryPoint.function = library != nullptr ? reinterpret_cast<Function*>(dlsym(library, symbol)) : nullptr;
}

/// Each load counts with the dynamic linker, so the one before is given back and a single close unloads.
void keepLibrary(void* library) {
  LoadCvnSecFunctionPointers_Linux(library);
  if (void* const before = std::exchange(loadedLibrary, library)) dlclose(before);
}

}  // namespace

RM_STATUS LoadCvnSecFunctionPointers_Linux(void* library) {
#define BIND_ENTRY_POINT(prefix, name) bind(pCvnSec_##name, library, #prefix "_" #name);
  KEYWARD_ENTRY_POINTS(BIND_ENTRY_POINT)
#undef BIND_ENTRY_POINT
  return RM_STATUS_OK;
}

RM_STATUS LoadCvnSecLibrary_Linux() {
  void* const library = dlopen(kLibraryPath, RTLD_LAZY);
  if (library == nullptr) return RM_STATUS_ERROR;
  keepLibrary(library);
  if (const auto initialize = pCvnSec_LibraryInitialize.function) gLastCvnSecStatus = initialize();
  return RM_STATUS_OK;
}

}  // namespace hbarm

using namespace hbarm;

RM_STATUS RM_LoadCvnSecLibrary() { return LoadCvnSecLibrary_Linux(); }

RM_STATUS RM_CloseCvnSecLibrary() {
  if (const auto close = pCvnSec_LibraryClose.function) gLastCvnSecStatus = close();
  keepLibrary(nullptr);
  return RM_STATUS_OK;
}

const char* CRM_GetCvnSecErrorString() {
  if (pCvnSec_GetErrorString.function == nullptr) return "CvnSec library load failed";
  if (gLastCvnSecStatus == kCvnSecMoreData) return "CvnSec library initialization failed.";
  return pCvnSec_GetErrorString.function(gLastCvnSecStatus);
}
