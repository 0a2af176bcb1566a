#include <hbarm/versions.h>
#include <hlk/version.h>

#include <utility>

#include "base/text.h"
#include "runtime/log.h"
#include "runtime/registry/port_queries.h"
#include "runtime/version.h"

namespace hbarm {
namespace {

struct Component {
  uint32_t type;
  const char* label;
  std::string (*version)();
};

std::string hlkVersion() {
  char text[HLK_LIB_VERSION_SIZE + 1]{};
  RM_GetHlkLibVer(text);
  return text;
}

constexpr Component kComponents[] = {
    {RM_VERSION_APPLICATION, "Halvex Version: ", libraryVersionText},
    {RM_VERSION_LIBRARY, "VADIZ Version:     ", libraryVersionText},
    {RM_VERSION_DISCOVERY, "Discovery Version: ", libraryVersionText},
    {RM_VERSION_HLK, "HLKlib Version:    ", hlkVersion},
    {RM_VERSION_ZARI_SERVICE, "ZARI Serv Version: ", [] { return std::string(Feature_GetZariVersion()); }},
    {RM_VERSION_TRIMWELL, "Trimwell Version: ", [] { return std::string("2.1a0"); }},
};

RM_STATUS copyVersion(uint32_t type, char* text, uint32_t* size) {
  if (text == nullptr) return RM_STATUS_ERROR_ARG;
  if (type == RM_VERSION_ZARI_LIBRARY || type == RM_VERSION_AGENT) return RM_STATUS_ERROR_NOT_SUPPORTED;
  for (const Component& component : kComponents) {
    if (component.type != type) continue;
    const std::string version = component.version();
    const uint32_t room = std::exchange(*size, static_cast<uint32_t>(version.size()));
    if (room <= version.size()) return RM_STATUS_ERROR_BUFFER_OVERFLOW;
    copyText({text, room}, version);
    traceLine(LogBit::Version, "RM_GetVersion OK: [%d] %s %s VerStrSize=%u returnedSize=%lu", type, component.label,
              text, *size, version.size());
    return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR_BAD_VERSION_TYPE;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS RM_GetVersion(uint32_t type, char* text, uint32_t* size) try {
  const RM_STATUS status = copyVersion(type, text, size);
  if (status != RM_STATUS_OK) traceLine(LogBit::Version, "RM_GetVersion FAILED: error=%d VersType=%d", status, type);
  return status;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

void RM_Revision(uint32_t* major, uint32_t* minor, uint8_t* build, uint32_t* patch) {
  *major = kLibraryVersion.major;
  *minor = kLibraryVersion.minor;
  *build = kLibraryVersion.build;
  *patch = kLibraryVersion.patch;
}

RM_STATUS RM_GetHlkLibVer(char* text) {
  HLK_GetLibVer(text);
  return RM_STATUS_OK;
}

RM_STATUS RM_ZariVersion(char* text, uint32_t size) {
  const std::string_view version = Feature_GetZariVersion();
  if (version.size() >= size) return RM_STATUS_ERROR_BUFFER_OVERFLOW;
  fillText({text, size}, version);
  return RM_STATUS_OK;
}
