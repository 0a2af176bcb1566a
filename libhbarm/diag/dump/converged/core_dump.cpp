// The core dump of a converged controller. It is written under a temporary name, so that one that was cut short can be
// told from a whole one.
#include <hbarm/converged_dumps.h>
#include <hbarm/dump.h>
#include <hbarm/mal/controller.h>
#include <hbarm/mal/enumerations.h>
#include <hbarm/mal/nic.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "base/bytes.h"
#include "cna/port_tags.h"
#include "diag/dump/converged/base_name.h"
#include "diag/dump/names.h"
#include "mal/client/node.h"
#include "mal/dump.h"
#include "runtime/files/file_names.h"
#include "runtime/log.h"
#include "runtime/registry/daemons.h"
#include "runtime/registry/features.h"

using namespace hbarm;

namespace {

constexpr std::string_view kUnfinished = ".part";

RM_STATUS writeCore(MAL_TAG controller, const char* options, const std::string& base) {
  const std::string finished = base + ".core";
  const std::string temporary = finished + std::string(kUnfinished);
  LogMessage(LogFp, ("Core dump started: Temporary dump file name is " + temporary).c_str());
  const RM_STATUS status = GenerateCoreDump(controller, options, temporary.c_str());
  // Whatever a failed dump left behind may still be of use, so it is renamed too.
  if (std::rename(temporary.c_str(), finished.c_str()) != 0 && status == RM_STATUS_OK) {
    return RM_STATUS_ERROR_CREATE_DUMP_FILE;
  }
  LogMessage(LogFp, ("Core dump completed: Final dump file name is " + finished).c_str());
  return status;
}

/// Keeps the management server's poller from dumping the same controller.
void stopAutoDump() {
  const pid_t server = GetRmServerPid();
  if (server <= 0) {
    rm_fprintf(LogFp, "\nGenerateCoreDump: Error returned from GetRmServerPid\n");
  } else if (kill(server, SIGUSR2) != 0) {
    rm_fprintf(LogFp, "\nGenerateCoreDump: Error sending SIGUSR2 to rmserver pid(%d): errno = %d\n", server, errno);
  } else {
    rm_fprintf(LogFp, "\nGenerateCoreDump: Signaled auto-dump thread to stop. rmserver pid(%d).\n", server);
  }
}

RM_STATUS tracingFailure(const char* step, RM_STATUS status, const char* operation = __builtin_FUNCTION()) {
  if (status != RM_STATUS_OK) traceLine(LogBit::Dumps, "%s: %s failed: error=%d", operation, step, status);
  return status;
}

/// RM_STATUS_ERROR_INVALID_WWN when none of the controller's NIC functions has the address.
RM_STATUS findNicFunction(MAL_TAG controller, const HBA_NAME& name) {
  constexpr const char* kOperation = "Dump_RetrieveCoreFromDeadBoard";
  constexpr const char* kListing = "MAL_EnumerateHbas(MAL_GID_NicPhysicalHBA)";
  mal::TagList nics;
  if (const RM_STATUS status = MAL_EnumerateHbas(controller, MAL_GID_NicPhysicalHBA, &nics.count, nics.list)) {
    return tracingFailure(kListing, status, kOperation);
  }
  traceLine(LogBit::Dumps, "%s: %s succeeded: Melvant Tag=%d, NIC Physical Count=%d", kOperation, kListing, controller,
            nics.count);
  for (const MAL_TAG tag : nics.first()) {
    MAL_NIC_PHYS_PROPERTIES nic{};
    if (const RM_STATUS status = MAL_GetNicPhysicalPropertiesForDiscovery(tag, &nic)) {
      traceLine(LogBit::Dumps, "%s: MAL_GetNicPhysicalProperties failed: error=%d, Melvant Tag=%d, NIC Phys Tag=%d",
                kOperation, status, controller, tag);
      return status;
    }
    const Bytes address = allZero(nic.PermanentMACAddress) ? nic.MACAddress : nic.PermanentMACAddress;
    if (std::equal(address.begin(), address.end(), name.wwn)) return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR_INVALID_WWN;
}

void removeUnlessProtected(const std::string& path) {
  traceText(LogBit::Dumps, "\n Dump_CleanupDumpDirUnix: Found: %s", path.c_str());
  struct stat file {};
  if (stat(path.c_str(), &file) != 0) {
    traceText(LogBit::Dumps, "\n Dump_CleanupDumpDirUnix: stat(%s): status = -1, errno=%d", path.c_str(), errno);
  } else if ((file.st_mode & S_IWUSR) == 0) {
    traceText(LogBit::Dumps, "\n Dump_CleanupDumpDirUnix: Skipping read-only file: %s", path.c_str());
  } else {
    traceText(LogBit::Dumps, "\n Dump_CleanupDumpDirUnix: Deleting: %s", path.c_str());
    unlink(path.c_str());
  }
}

}  // namespace

RM_STATUS Dump_GenerateCoreDump(HBA_NAME name, const char* options) try {
  uint32_t supported = 0;
  const RM_STATUS asked = _IntGetHBAFeature(name, Feature::CoreDump, &supported);
  if (asked == RM_STATUS_ERROR_NOT_VORKAD_PORT) return asked;
  if (asked == RM_STATUS_OK && supported == kFeatureAbsent) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const PortTags tags(name);
  if (!tags) return tags.status;

  const std::string id = convergedDumpId(name);
  if (const RM_STATUS status = Dump_PurgeCnaDumpFiles(id.c_str(), /*core=*/1)) return status;
  std::string base;
  if (const RM_STATUS status = convergedBaseName(id, base)) return status;
  if (textOrEmpty(options).starts_with("dead")) stopAutoDump();
  return writeCore(tags.controller, options, base);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

RM_STATUS Dump_RetrieveCoreDump(uint32_t controllerTag, const char* options) try {
  traceLine(LogBit::Dumps, "EPT: Dump_RetrieveCoreDump:Options string=%s", textOrEmpty(options).data());
  char serial[RM_DUMP_NAME_PART_SIZE]{};
  RM_STATUS status =
      tracingFailure("Dump_GetQZSerialNumber", Dump_GetQZSerialNumber(controllerTag, serial, sizeof serial));
  if (status != RM_STATUS_OK) return status;
  const std::string id = serialForFileName(textOf(serial));
  status = tracingFailure("Dump_PurgeCnaDumpFiles", Dump_PurgeCnaDumpFiles(id.c_str(), /*core=*/1));
  if (status != RM_STATUS_OK) return status;
  std::string base;
  status = tracingFailure("Dump_GenerateCnaFilenameBase", convergedBaseName(id, base));
  return status == RM_STATUS_OK ? writeCore(controllerTag, options, base) : status;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

RM_STATUS Dump_RetrieveCoreFromDeadBoard(HBA_NAME name, const char* options) {
  traceLine(LogBit::Dumps, "EPT: %s:", __func__);
  mal::TagList controllers;
  if (const RM_STATUS status = MAL_EnumerateMelvants(&controllers.count, controllers.list)) {
    return tracingFailure("MAL_EnumerateMelvants", status);
  }
  traceLine(LogBit::Dumps, "%s: MAL_EnumerateMelvants succeeded: QzCount=%d", __func__, controllers.count);

  for (const MAL_TAG controller : controllers.first()) {
    const bool alive = MAL_isControllerAlive(controller) != 0;
    traceLine(LogBit::Dumps, "%s: Melvant Tag=%d, ControllerStatus=%s", __func__, controller, alive ? "Alive" : "Dead");
    if (alive) continue;
    const RM_STATUS search = findNicFunction(controller, name);
    if (search == RM_STATUS_ERROR_INVALID_WWN) continue;
    if (search != RM_STATUS_OK) return search;
    traceLine(LogBit::Dumps, "%s: Matched MAC address with dead board. Attemping core dump", __func__);
    return Dump_RetrieveCoreDump(controller, options);
  }
  return RM_STATUS_ERROR_INVALID_WWN;
}

RM_STATUS Dump_CleanupDumpDir() { return Dump_CleanupDumpDirUnix(); }

RM_STATUS Dump_CleanupDumpDirUnix() try {
  traceText(LogBit::Dumps, "\nEPT: Dump_CleanupDumpDirUnix:");
  std::string directory;
  if (readDumpDirectory(directory) != RM_STATUS_OK || Dump_IsDirentValid(directory.c_str(), 1) == 0)
    return RM_STATUS_OK;
  for (const std::string& file : namesIn(directory)) {
    const size_t at = file.find(kUnfinished);
    if (at != file.npos && at + kUnfinished.size() == file.size()) removeUnlessProtected(directory + "/" + file);
  }
  return RM_STATUS_OK;
} catch (const std::exception&) {
  return RM_STATUS_OK;
}
