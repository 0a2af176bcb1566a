#include "transport/signature.h"

#include <algorithm>
#include <array>

namespace hlk {
namespace {

struct Slot {
  uint32_t size;
  MgmtDirection direction;
};

constexpr Slot in(uint32_t size) { return {size, MgmtDirection::In}; }
constexpr Slot out(uint32_t size) { return {size, MgmtDirection::Out}; }
constexpr Slot inOut(uint32_t size) { return {size, MgmtDirection::InOut}; }
constexpr Slot kVector{1, MgmtDirection::Vector};

template <class... Slots>
constexpr CallbackRow row(const char* name, uint64_t id, Slots... slots) {
  return {name,
          {.location = kMgmtServedByKernel,
           .synchronous = 1,
           .parameterCount = 1 + sizeof...(slots),
           .parameterSizes = {sizeof(TMFC_MGMT_HDR), slots.size...},
           .parameterDirections = {MgmtDirection::InOut, slots.direction...},
           .id = id}};
}

#define NAMED(callback) #callback, callback
#define UNUSED(id) nullptr, id

// The driver compares this table with its own, row by row: neither the order nor the unused rows are ours to change.
constexpr std::array kRows{
    row(NAMED(TMFC_MGMT_MOD_INFO), out(6276)),
    row(NAMED(TMFC_MGMT_LOG_MSG), in(64)),
    row(NAMED(TMFC_MGMT_CALL_VER), out(72)),
    row(NAMED(TMFC_MGMT_EVENT_TEST)),
    row(NAMED(TMFC_MGMT_READ_PCI), out(4096)),
    row(NAMED(TMFC_MGMT_WRITE_PCI), in(4096)),
    row(NAMED(TMFC_MGMT_READ_MEM), out(4096)),
    row(NAMED(TMFC_MGMT_WRITE_MEM), in(4096)),
    row(NAMED(TMFC_MGMT_INITBRDS), out(81)),
    row(NAMED(TMFC_MGMT_GET_HLK_REV), out(12)),
    row(NAMED(TMFC_MGMT_WRITE_CTLREG)),
    row(NAMED(TMFC_MGMT_READ_CTLREG)),
    row(NAMED(TMFC_MGMT_GET_VPD), out(616)),
    row(NAMED(TMFC_MGMT_GET_TMFCHLK_INFO), out(120)),
    row(UNUSED(132)),
    row(NAMED(TMFC_MGMT_SETDIAG)),
    row(NAMED(TMFC_MGMT_MBOX), inOut(4096), inOut(256), inOut(2057)),
    row(NAMED(TMFC_MGMT_MBOX_SLI_CFG_EXT), inOut(4096)),
    row(NAMED(TMFC_MGMT_MBOX_SLI_CFG_EXT_SUP)),
    row(NAMED(TMFC_MGMT_INDUCE_DUMP)),
    row(NAMED(TMFC_MGMT_RESET)),
    row(NAMED(TMFC_MGMT_GET_DUMPREGION), out(16)),
    row(NAMED(TMFC_MGMT_SET_FCP_PRIORITY_FLAG)),
    row(NAMED(TMFC_MGMT_GET_FCP_PRIORITY_FLAG)),
    row(NAMED(TMFC_MGMT_GET_FCP_PRIORITY), out(35932)),
    row(NAMED(TMFC_MGMT_SET_FCP_PRIORITY), in(35932)),
    row(NAMED(TMFC_MGMT_GET_LOGICAL_LINK_SPEED)),
    row(NAMED(TMFC_MGMT_LINKINFO), out(168)),
    row(NAMED(TMFC_MGMT_IOINFO), out(96)),
    row(NAMED(TMFC_MGMT_NODEINFO), out(14336)),
    row(NAMED(TMFC_MGMT_GETCFG), out(10560)),
    row(NAMED(TMFC_MGMT_SETCFG)),
    row(NAMED(TMFC_MGMT_LIST_BIND), out(131076)),
    row(UNUSED(170), in(24), out(12)),
    row(NAMED(TMFC_MGMT_DIAG_MODE_END)),
    row(UNUSED(154), in(28)),
    row(UNUSED(155), in(28)),
    row(NAMED(TMFC_MGMT_VPORT_GET_ATTRIB), in(28), out(340)),
    row(NAMED(TMFC_MGMT_NPIV_READY)),
    row(NAMED(TMFC_MGMT_VPORT_GET_RESRC), out(16)),
    row(NAMED(TMFC_MGMT_VPORT_GET_LIST), out(81924)),
    row(NAMED(TMFC_MGMT_HBA_ADAPTERATTRIBUTES), out(2192)),
    row(NAMED(TMFC_MGMT_HBA_PORTATTRIBUTES), out(490)),
    row(NAMED(TMFC_MGMT_HBA_PORTSTATISTICS), out(120)),
    row(NAMED(TMFC_MGMT_HBA_WWPNPORTATTRIBUTES), out(490), in(28)),
    row(NAMED(TMFC_MGMT_HBA_DISCPORTATTRIBUTES), out(490)),
    row(NAMED(TMFC_MGMT_HBA_INDEXPORTATTRIBUTES), out(490)),
    row(NAMED(TMFC_MGMT_HBA_SETMGMTINFO), in(44)),
    row(NAMED(TMFC_MGMT_HBA_GETMGMTINFO), out(44)),
    row(NAMED(TMFC_MGMT_HBA_REFRESHINFO)),
    row(NAMED(TMFC_MGMT_HBA_GETEVENT), out(640)),
    row(UNUSED(322)),
    row(NAMED(TMFC_MGMT_LIP)),
    row(UNUSED(19), in(14336), out(491528)),
    row(UNUSED(151), out(10560)),
    row(UNUSED(152)),
    row(UNUSED(147)),
    row(UNUSED(146)),
    row(UNUSED(153)),
    row(UNUSED(4111)),
    row(NAMED(TMFC_MGMT_HBA_SEND_FCP), inOut(200), inOut(262144)),
    row(NAMED(TMFC_MGMT_HBA_SEND_SCSI), inOut(172), inOut(262144)),
    row(NAMED(TMFC_MGMT_HBA_RNID), in(28), out(64)),
    row(NAMED(TMFC_MGMT_SEND_ELS), in(16), in(1024), out(1024)),
    row(NAMED(TMFC_MGMT_SEND_CT), in(245760), out(245760)),
    row(NAMED(TMFC_MGMT_HBA_SEND_MGMT_CMD), in(8), in(245760), out(245760)),
    row(NAMED(TMFC_MGMT_HBA_SEND_MGMT_RSP), in(245760)),
    row(NAMED(TMFC_MGMT_HBA_ISSUE_DMP_MBX), in(12), out(4096), out(4)),
    row(NAMED(TMFC_MGMT_HBA_ISSUE_UPD_MBX), in(4096), out(4)),
    row(NAMED(TMFC_MGMT_VPORT_GET_NODE_INFO), in(28), out(157700)),
    row(NAMED(TMFC_MGMT_HBA_GET_FCF_LIST), out(556)),
    row(NAMED(TMFC_MGMT_HBA_FCPTARGETMAPPING), out(303108)),
    row(NAMED(TMFC_MGMT_LOOPBACK_TEST), in(65536), out(65536)),
    row(NAMED(TMFC_MGMT_LOOPBACK_MODE), in(4)),
    row(NAMED(TMFC_MGMT_OAS_GET_LIST), in(8), in(8), out(6656)),
    row(NAMED(TMFC_MGMT_GET_TRUNK_INFO), out(12)),
    row(NAMED(TMFC_MGMT_OAS_SET), in(6656)),
    row(NAMED(TMFC_MGMT_OAS_VER)),
    row(NAMED(TMFC_MGMT_GET_PCI_SBDF), out(24)),
    row(NAMED(TMFC_MGMT_VMID_GET_QFPA), inOut(514)),
    row(NAMED(TMFC_MGMT_VMID_GET_ID_MAPPING), inOut(77832)),
    row(NAMED(TMFC_MGMT_VMID_UPDATE_MAPPING), in(77832)),
    row(NAMED(TMFC_MGMT_GET_RAS_CONFIG), out(6)),
    row(NAMED(TMFC_MGMT_SET_RAS_CONFIG), in(2)),
    row(NAMED(TMFC_MGMT_GET_RAS_LOG), inOut(16), kVector),
    row(NAMED(TMFC_MGMT_SET_AUTH_CONFIG_V2), inOut(780)),
    row(NAMED(TMFC_MGMT_GET_AUTH_CONFIG_V2), in(8), inOut(780), in(1)),
    row(NAMED(TMFC_MGMT_SET_AUTH_PASSWD_V2), in(280)),
    row(NAMED(TMFC_MGMT_GET_AUTH_PASSWD_V2), inOut(280), in(1)),
    row(NAMED(TMFC_MGMT_DEL_AUTH_CONFIG_V2), inOut(780), in(1)),
    row(NAMED(TMFC_MGMT_PERSIST_AUTH_CONFIG)),
    row(NAMED(TMFC_MGMT_DEL_AUTH_CONFIG_OBJ)),
    row(NAMED(TMFC_MGMT_INIT_AUTH), in(8), in(8)),
    row(NAMED(TMFC_MGMT_GET_AUTH_STATUS), inOut(40)),
};
static_assert(kRows.size() == 94);

constexpr auto tmfc_mgmt_callbacks = [] {
  std::array<MgmtCallbackInfo, kRows.size()> callbacks{};
  std::transform(kRows.begin(), kRows.end(), callbacks.begin(), [](const CallbackRow& row) { return row.info; });
  return callbacks;
}();

}  // namespace

constexpr MgmtSignature tmfc_mgmt_signature{
    .version = 0x02000104,
    .name = "tmfc-mgmt",
    .vendor = "CRV",
    .callbackCount = tmfc_mgmt_callbacks.size(),
    .callbacks = tmfc_mgmt_callbacks.data(),
};

const CallbackRow& rowOf(Callback callback) {
  return *std::find_if(kRows.begin(), kRows.end(), [&](const CallbackRow& row) { return row.info.id == callback; });
}

}  // namespace hlk
