#include <hbarm/versions.h>

#include "api/attributes/sources.h"
#include "base/text.h"
#include "runtime/registry/board_map.h"
#include "runtime/settings/host_settings.h"
#include "runtime/version.h"

namespace hbarm {

RM_STATUS buildServerAttributes(const HBA_NAME& /*unused*/, AttributeWriter& out) {
  constexpr uint8_t kListVersion = 2;

  appendHostName(out, RM_ATTR_SERVER_HOST_NAME);
  char repository[kPathSize]{};
  getRepository(repository);
  out.text(RM_ATTR_SERVER_FIRMWARE_DIR, repository);
  out.text(RM_ATTR_SERVER_REPOSITORY_DIR, repository);
  out.text(RM_ATTR_SERVER_LIBRARY_VERSION, libraryVersionText());

  char system[RM_VERSION_TEXT_SIZE]{};
  out.u32(RM_ATTR_SERVER_OS_TYPE, CRM_GetOsVersionStr(system, sizeof system));
  out.text(RM_ATTR_SERVER_OS_VERSION, textOf(system));
  out.bytes(RM_ATTR_SERVER_LIST_VERSION, bytesOf(kListVersion));
  out.u32(RM_ATTR_SERVER_PORT_COUNT, GetLocalVorkadPortCount());
  return out.status();
}

}  // namespace hbarm
