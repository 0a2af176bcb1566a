// The table of application TLVs: which protocol uses which priorities.
#include "cna/dcb/steps.h"

namespace hbarm {

using namespace dcb;

namespace {

template <class To, class From>
To convertEntry(const From& from) {
  To to{};
  to.ProtocolSelector = from.ProtocolSelector;
  to.ProtocolID = from.ProtocolID;
  to.OUI = from.OUI;
  to.PriorityBitMap = from.PriorityBitMap;
  return to;
}

std::span<RM_CNA_APP_TLV_ENTRY> entriesOf(RM_CNA_APP_TLV& table) {
  const auto isEnd = [](const RM_CNA_APP_TLV_ENTRY& entry) { return entry.ProtocolID == 0; };
  return {table.Entries, std::find_if(table.Entries, std::end(table.Entries), isEnd)};
}

/// The adapter runs both forms of RoCE at one priority.
void alignRoce(std::span<RM_CNA_APP_TLV_ENTRY> entries) {
  const RM_CNA_APP_TLV_ENTRY* overEthernet = nullptr;
  RM_CNA_APP_TLV_ENTRY* overUdp = nullptr;
  for (RM_CNA_APP_TLV_ENTRY& entry : entries) {
    if (entry.ProtocolID == kRoceEthertype) overEthernet = &entry;
    if (entry.ProtocolID == kRoceUdpPort) overUdp = &entry;
  }
  if (overEthernet != nullptr && overUdp != nullptr) overUdp->PriorityBitMap = overEthernet->PriorityBitMap;
}

}  // namespace

RM_STATUS CVN_CNA_GetTLV(HBA_NAME name, RM_CNA_APP_TLV* table, uint8_t which) {
  if (table != nullptr && which > RM_DCB_CONFIGURED) return RM_STATUS_ERROR_INVALID_VALUE;
  return onPort(name, table, [&](MAL_TAG port) {
    MAL_APP_TLV_PROPERTIES read;
    if (const RM_STATUS status = readTlvs(port, read)) return status;
    table->Version = RM_CNA_APP_TLV_VERSION;
    if (which == RM_DCB_CONFIGURED) {
      copyFlags(*table, read.Admin);
    } else {
      copyOperationalFlags(*table, read.Oper);
    }
    const auto& entries = which == RM_DCB_CONFIGURED ? read.Admin.TLV : read.Oper.TLV;
    std::transform(entries, std::end(entries), table->Entries, convertEntry<RM_CNA_APP_TLV_ENTRY, MAL_APP_TLV_ENTRY>);
    return RM_STATUS_OK;
  });
}

RM_STATUS CVN_CNA_SetTLV(HBA_NAME name, RM_CNA_APP_TLV* table) {
  return onPort(name, table, [&](MAL_TAG port) {
    // A port that refuses this would refuse the new entries too, so its old ones must not be deleted.
    if (const RM_STATUS status = tracedWrite(port, MAL_SetAppTlvProperties, takingPart<MAL_APP_TLV_PROPERTIES>(),
                                             printMALTLVProp, "SetAppTlvProperties")) {
      return status;
    }
    MAL_DelAppTlv(port);
    alignRoce(entriesOf(*table));
    for (const RM_CNA_APP_TLV_ENTRY& entry : entriesOf(*table)) {
      const auto added = convertEntry<MAL_APP_TLV_ENTRY>(entry);
      if (const RM_STATUS status = MAL_AddAppTlv(port, &added)) return status;
    }
    return RM_STATUS_OK;
  });
}

}  // namespace hbarm
