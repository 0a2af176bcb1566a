#include <hbarm/mal/dcb.h>

#include <array>

#include "mal/client/action.h"

using namespace hbarm::mal;

namespace {

constexpr FlagTexts kSwitchTexts{"enabled", "disabled"};

Node lldpOf(MAL_TAG port) { return Node(port).object("LLDP").object("LocalConfiguration"); }
Node dcbxOf(MAL_TAG port, const char* group) { return Node(port).object("DCBX").object(group); }
Node tlvGroupsOf(MAL_TAG port) { return dcbxOf(port, "ApplicationTLVGroups"); }
Node adminTlvsOf(MAL_TAG port) { return tlvGroupsOf(port).object("AdministratorTLVSetting"); }

struct SettingObject {
  const char* name;
  MAL_TAG* tag;
};

/// Writes all of the tags, or none.
template <size_t kCount>
RM_STATUS findSettings(const Node& group, const SettingObject (&objects)[kCount]) {
  std::array<MAL_TAG, kCount> found{};
  for (size_t i = 0; i < kCount; ++i) {
    const Node object = group.object(objects[i].name);
    if (!object) return object.status();
    found[i] = object.tag();
  }
  for (size_t i = 0; i < kCount; ++i) *objects[i].tag = found[i];
  return RM_STATUS_OK;
}

// PFC, priority groups, QCN and application TLVs have the same flags in their records.

template <class Admin>
Node readAdminFlags(const Node& node, Admin* admin) {
  return node.flags({MAL_FIELD(admin, Advertise), MAL_FIELD(admin, Enabled), MAL_FIELD(admin, Willing)});
}

template <class Oper>
Node readOperFlags(const Node& node, Oper* oper) {
  return node.flags({MAL_FIELD(oper, OperationalMode), MAL_FIELD(oper, Error), MAL_FIELD(oper, Synced)});
}

template <class Admin>
RM_STATUS writeAdminFlags(const Node& node, const Admin& admin) {
  return node
      .update({{"Enabled", &admin.Enabled, kYesNo},
               {"Advertise", &admin.Advertise, kYesNo},
               {"Willing", &admin.Willing, kYesNo}})
      .status();
}

/// A port that answers 0 has all groups.
uint32_t supportedGroups(MAL_TAG settings, uint32_t whenUnreadable) {
  uint32_t count = 0;
  if (!Node(settings).ints({MAL_ROW("NumPGSupported", count)})) return whenUnreadable;
  return count != 0 ? count : MAL_PRIORITY_GROUPS;
}

RM_STATUS readGroups(MAL_TAG settings, MAL_PG_ENTRY* entries) {
  for (uint32_t i = 0; i < MAL_PRIORITY_GROUPS; ++i) {
    MAL_PG_ENTRY* const entry = &entries[i];
    const Node group = Node(settings)
                           .instance("PG", i)
                           .ints({MAL_FIELD(entry, Bandwidth)})
                           .hexes({MAL_FIELD(entry, PriorityMembership)});
    if (!group) return group.status();
  }
  return RM_STATUS_OK;
}

/// Not every controller has group 15.
RM_STATUS readGroup15(MAL_TAG settings, uint32_t* membership) {
  *membership = 0;
  const Node property = Node(settings).property("PG15PriorityMembership");
  if (!property) return RM_STATUS_OK;
  Value text;
  const Node read = Node(settings).read(property, text.buffer());
  if (read) *membership = static_cast<uint32_t>(parseHexadecimal(text).value_or(0));
  return read.status();
}

/// The action takes both values, so one that is to stay is read and sent back.
RM_STATUS configureGroup(Node group, MAL_PG_ENTRY entry) {
  Value text;
  if (entry.PriorityMembership == MAL_UNCHANGED) {
    group = group.read("PriorityMembership", text.buffer());
    entry.PriorityMembership = static_cast<uint32_t>(parseHexadecimal(text).value_or(0));
  }
  if (entry.Bandwidth == MAL_UNCHANGED) {
    group = group.read("Bandwidth", text.buffer());
    entry.Bandwidth = static_cast<uint32_t>(parseDecimal(text));
  }
  return Action(group, "ConfigurePGSettings").run({hexadecimal(entry.PriorityMembership), decimal(entry.Bandwidth)});
}

RM_STATUS readTlvs(MAL_TAG settings, MAL_APP_TLV_ENTRY* entries) {
  for (uint32_t i = 0; i < MAL_MAX_APP_TLVS; ++i) {
    const Node tlv = Node(settings).instance("ApplicationTLV", i);
    if (!tlv) break;
    MAL_APP_TLV_ENTRY* const entry = &entries[i];
    const Node read = tlv.hexes({MAL_FIELD(entry, OUI), MAL_FIELD(entry, PriorityBitMap), MAL_FIELD(entry, ProtocolID),
                                 MAL_FIELD(entry, ProtocolSelector)});
    if (!read) return read.status();
  }
  return RM_STATUS_OK;
}

}  // namespace

RM_STATUS MAL_GetLldpProperties(MAL_TAG port, MAL_LLDP_PROPERTIES* lldp) {
  return lldpOf(port)
      .flags({MAL_FIELD(lldp, PortDescriptionTLV), MAL_FIELD(lldp, RxState), MAL_FIELD(lldp, SystemCapabilitiesTLV),
              MAL_FIELD(lldp, SystemDescriptionTLV), MAL_FIELD(lldp, SystemNameTLV), MAL_FIELD(lldp, TxState)})
      .status();
}

RM_STATUS MAL_SetLldpProperties(MAL_TAG port, const MAL_LLDP_PROPERTIES* lldp) {
  return lldpOf(port)
      .update({{"PortDescriptionTLV", &lldp->PortDescriptionTLV, kSwitchTexts},
               {"RxState", &lldp->RxState, kSwitchTexts},
               {"SystemCapabilitiesTLV", &lldp->SystemCapabilitiesTLV, kSwitchTexts},
               {"SystemDescriptionTLV", &lldp->SystemDescriptionTLV, kSwitchTexts},
               {"SystemNameTLV", &lldp->SystemNameTLV, kSwitchTexts},
               {"TxState", &lldp->TxState, kSwitchTexts}})
      .status();
}

RM_STATUS MAL_GetDcbxPortVars(MAL_TAG port, MAL_DCBX_PORT_VARS* vars) {
  const Node node = dcbxOf(port, "DCBXPortVars");
  node.ints({MAL_FIELD(vars, MaxVersion), MAL_FIELD(vars, OperatingVersion)}).ignore();
  return node.flags({MAL_FIELD(vars, DCBXMode), MAL_FIELD(vars, DCBXState)}).status();
}

RM_STATUS MAL_SetDcbxPortVars(MAL_TAG port, const MAL_DCBX_PORT_VARS* vars) {
  return dcbxOf(port, "DCBXPortVars")
      .update({{"DCBXMode", &vars->DCBXMode, kCeeCin}, {"DCBXState", &vars->DCBXState, kSwitchTexts}})
      .status();
}

RM_STATUS MAL_GetTags_PFC(MAL_TAG port, MAL_TAG* admin, MAL_TAG* oper) {
  return findSettings(dcbxOf(port, "PFC"), {{"AdministratorPFCSetting", admin}, {"OperationalPFCSettings", oper}});
}

RM_STATUS MAL_GetPfcProperties(MAL_TAG port, MAL_PFC_PROPERTIES* pfc) {
  pfc->Oper.PriorityBitMap = MAL_UNCHANGED;
  MAL_TAG admin = MAL_ROOT_TAG;
  MAL_TAG oper = MAL_ROOT_TAG;
  if (const RM_STATUS status = MAL_GetTags_PFC(port, &admin, &oper)) return status;
  const Node adminPart = readAdminFlags(Node(admin).hexes({MAL_FIELD(&pfc->Admin, PriorityBitMap)}), &pfc->Admin);
  return readOperFlags(Node(oper).after(adminPart).hexes({MAL_FIELD(&pfc->Oper, PriorityBitMap)}), &pfc->Oper).status();
}

RM_STATUS MAL_SetPfcProperties(MAL_TAG port, const MAL_PFC_PROPERTIES* pfc) {
  MAL_TAG admin = MAL_ROOT_TAG;
  MAL_TAG oper = MAL_ROOT_TAG;
  if (const RM_STATUS status = MAL_GetTags_PFC(port, &admin, &oper)) return status;
  return writeAdminFlags(Node(admin).update("PriorityBitMap", pfc->Admin.PriorityBitMap, hexadecimal), pfc->Admin);
}

RM_STATUS MAL_GetTags_PGSettings(MAL_TAG port, MAL_TAG* admin, MAL_TAG* oper) {
  return findSettings(dcbxOf(port, "PriorityGroups"),
                      {{"AdministratorPGSetting", admin}, {"OperationalPGSettings", oper}});
}

RM_STATUS MAL_GetPGProperties(MAL_TAG port, MAL_PG_PROPERTIES* groups) {
  MAL_TAG admin = MAL_ROOT_TAG;
  MAL_TAG oper = MAL_ROOT_TAG;
  if (const RM_STATUS status = MAL_GetTags_PGSettings(port, &admin, &oper)) return status;
  groups->Oper.NumPGSupported = supportedGroups(oper, /*whenUnreadable=*/0);
  groups->Admin.NumPGSupported = supportedGroups(admin, /*whenUnreadable=*/MAL_PRIORITY_GROUPS);

  const Node adminPart = readAdminFlags(Node(admin), &groups->Admin).then(readGroups, groups->Admin.PG);
  const Node bothParts = readOperFlags(Node(oper).after(adminPart), &groups->Oper).then(readGroups, groups->Oper.PG);
  if (!bothParts) return bothParts.status();
  readGroup15(oper, &groups->Oper.PG15PriorityMembership);
  return readGroup15(admin, &groups->Admin.PG15PriorityMembership);
}

RM_STATUS MAL_SetPGProperties(MAL_TAG port, const MAL_PG_PROPERTIES* groups) {
  MAL_TAG admin = MAL_ROOT_TAG;
  MAL_TAG oper = MAL_ROOT_TAG;
  if (const RM_STATUS status = MAL_GetTags_PGSettings(port, &admin, &oper)) return status;
  return writeAdminFlags(Node(admin), groups->Admin);
}

RM_STATUS MAL_SetPGPriorities(MAL_TAG port, const MAL_PG_PROPERTIES* groups) {
  MAL_TAG admin = MAL_ROOT_TAG;
  MAL_TAG oper = MAL_ROOT_TAG;
  if (const RM_STATUS status = MAL_GetTags_PGSettings(port, &admin, &oper)) return status;
  const Node settings(admin);
  for (uint32_t i = 0; i < MAL_PRIORITY_GROUPS; ++i) {
    if (const RM_STATUS status = configureGroup(settings.instance("PG", i), groups->Admin.PG[i])) return status;
  }

  if (groups->Admin.PG15PriorityMembership == MAL_UNCHANGED) return RM_STATUS_OK;
  const Node group15 = settings.property("PG15PriorityMembership");
  // The provider takes this one in decimal, though it shows it in hexadecimal.
  return group15 ? settings.write(group15, decimal(groups->Admin.PG15PriorityMembership)).status() : RM_STATUS_OK;
}

RM_STATUS MAL_SetPGBandwidths(MAL_TAG port, const MAL_PG_PROPERTIES* groups) {
  return MAL_SetPGPriorities(port, groups);
}

RM_STATUS MAL_GetTags_QCN(MAL_TAG port, MAL_TAG* admin, MAL_TAG* oper, MAL_TAG* peer) {
  return findSettings(dcbxOf(port, "QCN"),
                      {{"AdministratorQCNSetting", admin}, {"OperationalQCNSettings", oper}, {"PeerQCNSetting", peer}});
}

RM_STATUS MAL_GetQCNProperties(MAL_TAG port, MAL_QCN_PROPERTIES* qcn) {
  MAL_TAG admin = MAL_ROOT_TAG;
  MAL_TAG oper = MAL_ROOT_TAG;
  MAL_TAG peer = MAL_ROOT_TAG;
  if (const RM_STATUS status = MAL_GetTags_QCN(port, &admin, &oper, &peer)) return status;
  const Node adminPart = readAdminFlags(Node(admin).hexes({MAL_FIELD(&qcn->Admin, CNPVBitMap)}), &qcn->Admin);
  const Node operPart =
      Node(oper)
          .after(adminPart)
          .hexes({MAL_FIELD(&qcn->Oper, CNPVBitMap), MAL_FIELD(&qcn->Oper, ReadyBitMap)})
          .flags({MAL_FIELD(&qcn->Oper, Error), MAL_FIELD(&qcn->Oper, OperationalMode), MAL_FIELD(&qcn->Oper, Synced)});
  return Node(peer)
      .after(operPart)
      .hexes({MAL_FIELD(&qcn->Peer, CNPVBitMap), MAL_FIELD(&qcn->Peer, ReadyBitMap)})
      .flags({MAL_FIELD(&qcn->Peer, Error), MAL_FIELD(&qcn->Peer, Advertise), MAL_FIELD(&qcn->Peer, Enabled),
              MAL_FIELD(&qcn->Peer, Willing)})
      .status();
}

RM_STATUS MAL_SetQCNProperties(MAL_TAG port, const MAL_QCN_PROPERTIES* qcn) {
  MAL_TAG admin = MAL_ROOT_TAG;
  MAL_TAG oper = MAL_ROOT_TAG;
  MAL_TAG peer = MAL_ROOT_TAG;
  if (const RM_STATUS status = MAL_GetTags_QCN(port, &admin, &oper, &peer)) return status;
  return writeAdminFlags(Node(admin), qcn->Admin);
}

RM_STATUS MAL_GetAppTlvProperties(MAL_TAG port, MAL_APP_TLV_PROPERTIES* tlvs) {
  const Node groups = tlvGroupsOf(port);
  const Node admin =
      readAdminFlags(groups.object("AdministratorTLVSetting"), &tlvs->Admin).then(readTlvs, tlvs->Admin.TLV);
  return readOperFlags(groups.after(admin).object("OperationalTLVSettings"), &tlvs->Oper)
      .then(readTlvs, tlvs->Oper.TLV)
      .status();
}

RM_STATUS MAL_SetAppTlvProperties(MAL_TAG port, const MAL_APP_TLV_PROPERTIES* tlvs) {
  return adminTlvsOf(port)
      .update({{"Advertise", &tlvs->Admin.Advertise, kYesNo},
               {"Enabled", &tlvs->Admin.Enabled, kYesNo},
               {"Willing", &tlvs->Admin.Willing, kYesNo}})
      .status();
}

RM_STATUS MAL_AddAppTlv(MAL_TAG port, const MAL_APP_TLV_ENTRY* entry) {
  return Action(adminTlvsOf(port), "AddApplicationTLV")
      .run({decimal(entry->ProtocolSelector), decimal(entry->ProtocolID), decimal(entry->PriorityBitMap), kNotGiven});
}

RM_STATUS MAL_DelAppTlv(MAL_TAG port) {
  const Action deleteTlv(adminTlvsOf(port), "DeleteApplicationTLV");
  // From the end, so that no entry moves into a place that was already cleared. An empty place refuses.
  for (uint32_t index = MAL_MAX_APP_TLVS; index-- != 0;) deleteTlv.runRaw({decimal(index)});
  return deleteTlv.status();
}

RM_STATUS MAL_GetTlvProperties(MAL_TAG /*port*/, void* /*record*/) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

RM_STATUS MAL_SetTlvProperties(MAL_TAG /*port*/, const void* /*record*/) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
