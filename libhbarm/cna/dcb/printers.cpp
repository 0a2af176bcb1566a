#include "cna/dcb/printers.h"

#include <initializer_list>
#include <string_view>

#include "runtime/log.h"

namespace hbarm {
namespace {

/// A value is hexadecimal when its label ends in "0x".
struct Item {
  const char* label;
  uint32_t value;
};

void print(std::initializer_list<Item> items) {
  for (const Item& item : items) {
    traceLine(LogBit::Errors, std::string_view(item.label).ends_with("0x") ? "%s%X" : "%s%d", item.label, item.value);
  }
}

void print(const char* label, RM_STATUS status, std::initializer_list<Item> items) {
  traceLine(LogBit::Errors, "***%s***", label);
  print({{"Status=", status}});
  print(items);
}

void printAdminFlags(const char* label, RM_STATUS status, const auto& admin) {
  print(
      label, status,
      {{"Admin\n=====\nAdvertise = ", admin.Advertise}, {"Enabled = ", admin.Enabled}, {"Willing = ", admin.Willing}});
}

void printOperationalFlags(const auto& oper) {
  print({{"Operational\n===========\nAdvertise = ", oper.Advertise},
         {"Enabled = ", oper.OperationalMode},
         {"Willing = ", oper.Willing},
         {"Error = ", oper.Error},
         {"Synced = ", oper.Synced}});
}

void printGroups(const MAL_PG_ENTRY (&groups)[MAL_PRIORITY_GROUPS]) {
  for (uint32_t i = 0; i < MAL_PRIORITY_GROUPS; ++i) {
    traceLine(LogBit::Errors, "PG %d\n=====\nBandwidth = %d", i, groups[i].Bandwidth);
    print({{"PG ID = ", groups[i].PGID}, {"PriorityMembership = 0x", groups[i].PriorityMembership}});
  }
}

void printFirstEntry(const MAL_APP_TLV_ENTRY& entry) {
  traceLine(LogBit::Errors, "Entry %d\n========\nOUI = %d", 0, entry.OUI);
  print({{"PriorityBitMap = 0x", entry.PriorityBitMap},
         {"ProtocolID = ", entry.ProtocolID},
         {"ProtocolSelector = ", entry.ProtocolSelector}});
}

}  // namespace

void printMALLLDP(const char* label, RM_STATUS status, const MAL_LLDP_PROPERTIES& lldp) {
  print(label, status,
        {{"TxState=", lldp.TxState},
         {"RxState=", lldp.RxState},
         {"PortDescriptionTLV=", lldp.PortDescriptionTLV},
         {"SystemCapabilitiesTLV=", lldp.SystemCapabilitiesTLV},
         {"SystemDescriptionTLV=", lldp.SystemDescriptionTLV},
         {"SystemNameTLV=", lldp.SystemNameTLV}});
}

void printMALDCBX(const char* label, RM_STATUS status, const MAL_DCBX_PORT_VARS& vars) {
  print(label, status,
        {{"DCBXMode=", vars.DCBXMode},
         {"DCBXState=", vars.DCBXState},
         {"MaxVersion=", vars.MaxVersion},
         {"OperatingVersion=", vars.OperatingVersion}});
}

void printMALPFC(const char* label, RM_STATUS status, const MAL_PFC_PROPERTIES& pfc) {
  print(label, status,
        {{"Admin\n=====\nAdvertise=", pfc.Admin.Advertise},
         {"Enabled=", pfc.Admin.Enabled},
         {"PriorityBitMap=0x", pfc.Admin.PriorityBitMap},
         {"Willing=", pfc.Admin.Willing},
         {"Operational\n===========\nAdvertise=", pfc.Oper.Advertise},
         {"Enabled=", pfc.Oper.OperationalMode},
         {"PriorityBitMap=0x", pfc.Oper.PriorityBitMap},
         {"Willing=", pfc.Oper.Willing},
         {"Error=", pfc.Oper.Error},
         {"Synced=", pfc.Oper.Synced}});
}

void printMALQCN(const char* label, RM_STATUS status, const MAL_QCN_PROPERTIES& qcn) {
  print(label, status,
        {{"Admin\n=====\nAdvertise=", qcn.Admin.Advertise},
         {"Enabled=", qcn.Admin.Enabled},
         {"CNPVBitMap=0x", qcn.Admin.CNPVBitMap},
         {"ReadyBitMap=0x", qcn.Admin.ReadyBitMap},
         {"Willing=", qcn.Admin.Willing}});
}

void printMALSetProp(const char* label, RM_STATUS status, const MAL_PG_PROPERTIES& groups) {
  printAdminFlags(label, status, groups.Admin);
  printGroups(groups.Admin.PG);
}

void printMALGetProp(const char* label, RM_STATUS status, const MAL_PG_PROPERTIES& groups) {
  printMALSetProp(label, status, groups);
  printOperationalFlags(groups.Oper);
  printGroups(groups.Oper.PG);
}

void printMALTLVProp(const char* label, RM_STATUS status, const MAL_APP_TLV_PROPERTIES& tlvs) {
  printAdminFlags(label, status, tlvs.Admin);
  printFirstEntry(tlvs.Admin.TLV[0]);
  printOperationalFlags(tlvs.Oper);
  printFirstEntry(tlvs.Oper.TLV[0]);
}

}  // namespace hbarm
