// A converged controller's two firmware logs, FAT and extended FAT: their dumps, and what the second one records.
#include <hbarm/converged_dumps.h>
#include <hbarm/dump.h>
#include <hbarm/mal/controller.h>
#include <hbarm/mal/enumerations.h>
#include <hbarm/mal/nic.h>

#include "base/file.h"
#include "cna/port_tags.h"
#include "diag/dump/converged/base_name.h"
#include "diag/dump/names.h"
#include "mal/client/node.h"
#include "mal/dump.h"
#include "runtime/identity/families.h"
#include "runtime/log.h"
#include "runtime/registry/features.h"

using namespace hbarm;

namespace {

/// The log is cleared only once it is in its file.
RM_STATUS moveFatLog(MAL_TAG controller, const std::string& base) {
  // The path is the base name with ".fat" added. If the dump fails, its status is returned and the
  // clear is never sent, so the entries stay in the controller for another attempt. After a good
  // dump the result is that of the clear.
  const RM_STATUS status = MAL_GetFatData(controller, (base + ".fat").c_str());
  return status == RM_STATUS_OK ? MAL_ClearFatData(controller) : status;
}

// Decides from the first physical NIC function: its PCI device ID is read, and the answer is yes
// unless that is a Brevik NIC board. A query that fails counts as no. Dump_Dravons then passes
// over the controller altogether, its FAT log included.
bool takesEfdDumps(MAL_TAG controller) {
  mal::TagList nics;
  if (const RM_STATUS status = MAL_EnumerateHbas(controller, MAL_GID_NicPhysicalHBA, &nics.count, nics.list)) {
    traceLine(LogBit::Dumps, "Dump_Dravons: MAL_EnumerateHbas(MAL_GID_NicPhysicalHBA) failed: error=%d", status);
    return false;
  }
  traceLine(LogBit::Dumps,
            "Dump_Dravons: MAL_EnumerateHbas(MAL_GID_NicPhysicalHBA) succeeded: Melvant Tag=%d, NIC Physical Count=%d",
            controller, nics.count);
  MAL_NIC_PHYS_PROPERTIES nic{};
  if (const RM_STATUS status = MAL_GetNicPhysicalPropertiesForDiscovery(nics.list[0], &nic)) {
    traceLine(LogBit::Dumps,
              "Dump_Dravons: MAL_GetNicPhysicalProperties failed: error=%d, Melvant Tag=%d, NIC Phys Tag=%d", status,
              controller, nics.list[0]);
    return false;
  }
  if (!isBrevikNICBoard(nic.PCI.DeviceID)) return true;
  traceLine(LogBit::Dumps,
            "Dump_Dravons: EFD dump not supported on device: "
            "Melvant Tag=%d, NIC Phys Tag=%d, Vendor ID=%04X, Device ID=%04X",
            controller, nics.list[0], nic.PCI.VendorID, nic.PCI.DeviceID);
  return false;
}

/// False when there is no place for the files, which then holds for every controller.
bool dumpBothLogs(MAL_TAG controller, const std::string& id) {
  std::string base;
  if (convergedBaseName(id, base) != RM_STATUS_OK) return false;
  // The results of both dumps are dropped on purpose of the return value: a log that cannot be
  // fetched stops neither the other log nor the next controller. Just a missing base name gives
  // false.
  moveFatLog(controller, base);
  if (convergedBaseName(id, base) != RM_STATUS_OK) return false;
  GenerateEfdDump(controller, RM_SNAPSHOT_FLASH, (base + ".efd").c_str(), 0);
  return true;
}

// Creates the file at path and lets Dump_UserInitiatedEpt write its report into it. The stream is
// owned here, so that call must not close it.
RM_STATUS writeDumpText(HBA_NAME name, const std::string& path) {
  std::FILE* opened = nullptr;
  if (const RM_STATUS status = Dump_CreateDumpFile(path.c_str(), &opened)) return status;
  Stream text(opened);
  const RM_STATUS status = Dump_UserInitiatedEpt(0, name, text.get());
  // The close comes first in the condition, so it happens whether or not the report succeeded. An
  // error of the report wins over one of the close: a failed report with a failed close returns
  // the report's status, a good report with a failed close returns
  // RM_STATUS_ERROR_CLOSE_DUMP_FILE.
  return closeWritten(std::move(text)) || status != RM_STATUS_OK ? status : RM_STATUS_ERROR_CLOSE_DUMP_FILE;
}

/// Runs `step` with the controller's tag, if it has the extended log.
template <class Step>
RM_STATUS onExtendedLog(HBA_NAME name, Step step) {
  // The feature is checked before the tags are looked up, so an adapter without the log gets
  // RM_STATUS_ERROR_NOT_SUPPORTED even if its tags could not be found either.
  if (lacksFeature(name, Feature::ExtFatDump)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const PortTags tags(name);
  return tags ? step(tags.controller) : tags.status;
}

// The event log calls take the mask width as an argument, so reading and setting the configuration
// must both get it from here to agree on the layout.
uint32_t maskWidthOf(HBA_NAME name) {
  return hasFeature(name, Feature::Quessa) ? kWideFunctionMasks : kNarrowFunctionMasks;
}

}  // namespace

// Walks the controllers and saves both logs of each one that has valid FAT data and takes EFD
// dumps. Nothing is returned: failures end up in the trace or are passed over, and an exception
// ends the walk with a line in the error log.
void Dump_Dravons() try {
  traceLine(LogBit::Dumps, "EPT: Dump_Dravons");
  mal::TagList controllers;
  const RM_STATUS status = MAL_EnumerateMelvants(&controllers.count, controllers.list);
  // After a failed enumeration the count is not relied on. Zero makes the loop below run over
  // nothing.
  if (status != RM_STATUS_OK) controllers.count = 0;
  traceLine(LogBit::Dumps, "Dump_Dravons: MAL_EnumerateMelvants(): status=%d, QZ Count=%d", status, controllers.count);

  for (const MAL_TAG controller : controllers.first()) {
    MAL_ADAPTER_PROPERTIES properties{};
    if (MAL_GetQZProperties(controller, &properties) != RM_STATUS_OK || properties.FATDataValid != MAL_ON) continue;
    // The order of the two calls matters. A controller that takes no EFD dumps is skipped and the
    // loop goes on, while false from dumpBothLogs ends the walk, since the next controller would
    // have no place for its files either.
    if (takesEfdDumps(controller) && !dumpBothLogs(controller, serialForFileName(textOf(properties.SerialNumber))))
      return;
  }
} catch (const std::exception& error) {
  traceLine(LogBit::Errors, "Dump_Dravons: %s", error.what());
}

// Saves and clears the FAT log of one adapter. Unlike Dump_Dravons it reports the status of the
// dump or the clear, and it does not look at FATDataValid first.
RM_STATUS Dump_GenerateFATDump(HBA_NAME name) try {
  if (lacksFeature(name, Feature::Dravon) || hasFeature(name, Feature::BrevikCna)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const PortTags tags(name);
  if (!tags) return tags.status;
  std::string base;
  if (const RM_STATUS status = convergedBaseName(convergedDumpId(name), base)) return status;
  return moveFatLog(tags.controller, base);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

RM_STATUS Dump_GenerateEfdDump(HBA_NAME name, uint32_t snapshotMode, uint32_t unused) try {
  return onExtendedLog(name, [&](MAL_TAG controller) {
    const std::string id = convergedDumpId(name);
    // The purge runs before the new base name is made, so it cannot remove the files written
    // below. If it fails, no new file is started.
    if (const RM_STATUS status = Dump_PurgeCnaDumpFiles(id.c_str(), /*core=*/0)) return status;
    std::string base;
    if (const RM_STATUS status = convergedBaseName(id, base)) return status;
    if (const RM_STATUS status = GenerateEfdDump(controller, snapshotMode, (base + ".efd").c_str(), unused))
      return status;
    // The text shares the base name of the .efd file, which keeps the two recognizable as a pair.
    // It is written once the log is saved, and if it fails its status is returned although the
    // .efd file remains.
    return writeDumpText(name, base + ".txt");
  });
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

RM_STATUS Dump_Get_QZ_EventLogConfigDataAll(HBA_NAME name, RM_EVENTLOG_CONFIG_DATA* config) {
  // Checked ahead of the feature, so a null pointer gives RM_STATUS_ERROR_ARG on an unsupported
  // adapter too.
  if (config == nullptr) return RM_STATUS_ERROR_ARG;
  return onExtendedLog(
      name, [&](MAL_TAG controller) { return GetQzEventLogConfigDataAll(controller, config, maskWidthOf(name)); });
}

RM_STATUS Dump_Set_QZ_EventLogConfigDataModule(HBA_NAME name, RM_EVENTLOG_MODULE_CONFIG* module) {
  if (module == nullptr) return RM_STATUS_ERROR_ARG;
  return onExtendedLog(
      name, [&](MAL_TAG controller) { return SetQzEventLogConfigDataModule(controller, module, maskWidthOf(name)); });
}

RM_STATUS Dump_Set_QZ_EventLogTraceLevel(HBA_NAME name, uint32_t level, uint32_t flag1, uint32_t flag2, uint32_t flag3,
                                         uint32_t flag4) {
  return onExtendedLog(
      name, [&](MAL_TAG controller) { return SetQzEventLogTraceLevel(controller, level, flag1, flag2, flag3, flag4); });
}

// The library function itself serves as the step: onExtendedLog calls it with the controller's
// tag.
RM_STATUS Dump_Set_QZ_DefaultLoggingConfig(HBA_NAME name) { return onExtendedLog(name, SetQzDefaultLoggingConfig); }

// The result is the number that writeZariReport prints as the total of reported nodes.
uint32_t Dump_ZariReport(uint32_t selector, FILE* stream) { return Dmp_ZariReport(selector, stream); }
