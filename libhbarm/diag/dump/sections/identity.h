// The sections that show what adapter commands tell about an older adapter. No agent can have that record, so unlike
// their siblings in <hbarm/dump_sections.h> these are not exported.
#pragma once

#include <hbarm/dump_sections.h>

#include "api/attributes/extra_values.h"

namespace hbarm {

RM_STATUS Dump_FirmwareVersion(const HBA_ADAPTERATTRIBUTES& adapter, const RM_ADDL_HBA_ATTRIBUTES& extra, FILE* text,
                               FILE* dmp);
RM_STATUS Dump_BootBiosVersion(const RM_ADDL_HBA_ATTRIBUTES& extra, FILE* text, FILE* dmp);

/// What a dump says about its port. What was not read stays empty.
struct PortIdentity {
  HBA_ADAPTERATTRIBUTES adapter{};
  HBA_PORTATTRIBUTES port{};
  RM_ADDL_HBA_ATTRIBUTES extra;
};

/// The adapter sections for an RM_DUMP_PORT_ kind. Always 0.
RM_STATUS Dump_HbaInfo(HBA_NAME wwpn, uint32_t board, const PortIdentity& identity, FILE* text, FILE* dmp,
                       uint32_t portKind);

}  // namespace hbarm
