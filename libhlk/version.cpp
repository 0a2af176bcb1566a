#include <hlk/status.h>
#include <hlk/version.h>

#include "base/text.h"

namespace {

constexpr std::string_view kLibraryVersion = "12.8.351.24";
constexpr uint32_t kCallSetMajor = 4;
constexpr uint32_t kCallSetMinor = 0;

}  // namespace

int HLK_GetLibVer(char version[HLK_LIB_VERSION_SIZE]) {
  hlk::copyText({version, HLK_LIB_VERSION_SIZE}, kLibraryVersion);
  return static_cast<int>(kLibraryVersion.size());
}

uint32_t GetHlkRev(uint32_t* major, uint32_t* minor) {
  *major = kCallSetMajor;
  *minor = kCallSetMinor;
  return HLK_OK;
}
