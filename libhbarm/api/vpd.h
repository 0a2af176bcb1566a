#pragma once

#include <hbarm/vpd.h>

#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace hbarm {

/// CRM_GetVPD without its feature gate: the port model calls it while it is being built.
RM_STATUS GetVPD(HBA_NAME wwpn, void* buffer, uint32_t* size);

/// CRM_ConvertVPD for a raw image at the front of a buffer, all of which the list may use.
RM_STATUS convertVpd(MutableBytes buffer, size_t rawLength);

const RM_VPD_ENTRY* GetNextVpdEntry(const RM_VPD_ENTRY* entry, char* keyword, uint32_t keywordSize, char* value,
                                    uint32_t valueSize);

struct VpdField {
  std::string_view keyword;
  std::string_view value;  ///< Up to its first NUL.
};

/// The entries of a converted list, which must outlive them. Never reads past `list`.
std::vector<VpdField> vpdFieldsOf(Bytes list);

}  // namespace hbarm
