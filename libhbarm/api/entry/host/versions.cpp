#include <hbarm/versions.h>

#include "base/text.h"

RM_STATUS LRM_GetAllVersions(void* table) {
  char* slot = static_cast<char*>(table);
  for (uint32_t index = 0; index < RM_VERSION_COUNT; ++index, slot += RM_VERSION_TEXT_SIZE) {
    uint32_t size = RM_VERSION_TEXT_SIZE;
    if (RM_GetVersion(RM_VERSION_APPLICATION + index, slot, &size) != RM_STATUS_OK || size == 0) {
      hbarm::copyText({slot, RM_VERSION_TEXT_SIZE}, "Not Available");
    }
  }
  return RM_STATUS_OK;
}
