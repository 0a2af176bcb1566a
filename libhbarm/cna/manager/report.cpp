// The board report: everything that the manager knows, for people who read its log.
#include <cinttypes>

#include "cna/manager/manager.h"
#include "cna/model/adapter.h"
#include "runtime/registry/feature_list.h"

namespace hbarm {

void CCvnCNAMgmt::WriteDebug() const {
  if (!logFile_) return;
  const BoardLog report = log();
  report.entry(
      "Is CNA Board map initialized : %d\n"
      "CNA port count (iSCSI+NIC)   : %u\n"
      "FCoE port count              : %u\n"
      "iSCSI count                  : %u\n"
      "NIC count                    : %u\n"
      "CNA Count                    : %u\n",
      initialised_, nextBoard_ - MAXHOSTADAPTERS, fcoeCount_, iscsiCount_, nicCount_, GetCnaCount());

  for (const auto& adapter : adapters_) {
    adapter->WriteDebug(logFile_.get());
    for (const auto& port : *adapter->GetPortList()) {
      report.entry("Physical Port: %u\n   NIC count: %u\n", port->PortNumber, port->nicCount);
    }
  }

  report.comment("FC/FCoE devices dump...");
  if (const HbaPortSet* fcPorts = gMainFeatureList.GetHbaPortList()) {
    for (const HbaPort* port : *fcPorts) report.entry("%p\n", static_cast<const void*>(port));
  }
  report.comment("Done FC/FCoE devices.");

  const auto row = [&](uint64_t key, const std::string& value) {
    report.entry("first:%" PRIu64 " .second: %s\n", key, value.c_str());
  };
  report.comment("CnaHbaNameMap dump...");
  for (const auto& [key, function] : CnaHbaNameMap) row(key, wwnText(function->HbaName));
  report.comment("CnaBoardNumMap dump...");
  for (const auto& [board, function] : CnaBoardNumMap) row(board, wwnText(function->HbaName));
  report.comment("CnaTempMACMap dump...");
  for (const auto& [key, function] : CnaTempMACMap) row(key, function->MACAddress);
}

}  // namespace hbarm
