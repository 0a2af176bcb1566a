#include <fcntl.h>
#include <hbarm/brevik_test.h>
#include <hbarm/dump_sections.h>

#include <algorithm>

#include "adapter/sli/flash_objects.h"
#include "adapter/sli/link_commands.h"
#include "base/buffer.h"
#include "base/file.h"
#include "base/text.h"
#include "base/unwaiting_open.h"
#include "firmware/flash_files.h"
#include "runtime/identity/device_ids.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

constexpr int kLongestName = 103;

constexpr const char* quickList[] = {
    "/prg/srb.prg",      "/prg/sp_boot.prg",  "/prg/sp_common.prg", "/prg/sp_fc3.prg",  "/prg/sp_fc4.prg",
    "/prg/sp_ntr.prg",   "/prg/sp_fbt.prg",   "/prg/sp_diags.prg",  "/prg/ulp_fc3.prg", "/prg/ulp_fc4.prg",
    "/prg/ulp_ntr.prg",  "/prg/ulp_fbt.prg",  "/prg/ulp_diags.prg", "/prg/wol.prg",     "/vpd/fc_pf.vpd",
    "/vpd/fc_bf.vpd",    "/vpd/fc_vf.vpd",    "/vpd/ntr_pf.vpd",    "/vpd/ntr_bf.vpd",  "/vpd/ntr_vf.vpd",
    "/vpd/iscsi_pf.vpd", "/vpd/iscsi_bf.vpd", "/vpd/iscsi_vf.vpd",  "/xrom/fc.xrom",    "/xrom/ntr.xrom",
    "/xrom/iscsi.xrom",  "/dbg/dump.bin",
};

/// What a test that names an object needs of its arguments.
struct Syntax {
  uint32_t test;
  const char* withoutName;
  const char* fileRole = nullptr;
  size_t longestName = kLongestName;
};

constexpr Syntax kSyntaxes[] = {
    {RM_BREVIK_TEST_COUNT_OBJECTS, "Invalid ObjectName"},
    {RM_BREVIK_TEST_OBJECT_SIZE, "ObjectName not specified"},
    {RM_BREVIK_TEST_LIST_OBJECTS, "Invalid ObjectName", nullptr, kLongestName - 1},
    {RM_BREVIK_TEST_READ_OBJECT, "ObjectName not specified", "Output"},
    {RM_BREVIK_TEST_WRITE_OBJECT, "ObjectName not specified", "Input"},
    {RM_BREVIK_TEST_DELETE_OBJECT, "ObjectName not specified"},
};

bool follows(const Syntax& syntax, std::string_view object, std::string_view file) {
  if (object.size() > syntax.longestName) {
    rm_printf("Error: ObjectName too big, limit %d\n", kLongestName);
    return false;
  }
  if (object.empty()) {
    rm_printf("Error:  %s\n", syntax.withoutName);
  } else if (syntax.fileRole != nullptr && file.empty()) {
    rm_printf("Error:  %s FileName not specified\n", syntax.fileRole);
  } else {
    return true;
  }
  rm_printf("Syntax: fabctl BrevikTest <wwpn> %d <ObjectName>", syntax.test);
  if (syntax.fileRole != nullptr) rm_printf(" <%s FileName>", syntax.fileRole);
  rm_printf("\n");
  return false;
}

uint32_t numberOf(std::string_view text) {
  return leadingNumber<uint32_t>(text, startsWithIgnoringCase(text, "0x") ? 16 : 10).value_or(0);
}

RM_STATUS reported(RM_STATUS status, const char* object, const char* doing = "reading") {
  if (status == RM_STATUS_ERROR_INVALID_HANDLE) {
    rm_printf("Error: Cannot find object: %s\n", object);
  } else if (status != RM_STATUS_OK) {
    rm_printf("Error %s %s: status %d\n", doing, object, status);
  }
  return status;
}

RM_STATUS BREVIKTST_GetObjectListCount(uint32_t board, const char* directory) {
  uint32_t count = 0;
  if (const RM_STATUS status = SLI_CFG_GetObjectListCount(board, directory, count)) return reported(status, directory);
  rm_printf("ObjectCount for %s%s is %d\n", directory[0] == '/' ? "" : "/", directory, count);
  return RM_STATUS_OK;
}

RM_STATUS BREVIKTST_GetObjectSize(uint32_t board, const char* object) {
  uint32_t size = 0;
  if (const RM_STATUS status = SLI_CFG_GetObjectSize(board, object, size)) return reported(status, object);
  rm_printf("ObjectSize for %s is %d\n", object, size);
  return RM_STATUS_OK;
}

RM_STATUS BREVIKTST_ListObjects_Quick(uint32_t board) {
  rm_printf("Size\t\tName\n");
  for (const char* object : quickList) {
    uint32_t size = 0;
    if (SLI_CFG_GetObjectSize(board, object, size) == RM_STATUS_OK) rm_printf("%-9d\t%s\n", size, object);
  }
  rm_printf("\n");
  return RM_STATUS_OK;
}

void BREVIKTST_PrintObject(const char* directory, const SLI_CFG_OBJECT_ENTRY& entry) {
  rm_printf("\t%s%s%.24s:\tType: 0x%x ", directory, std::string_view(directory).size() < 2 ? "" : "/", entry.name,
            static_cast<unsigned>(entry.type()));
  switch (entry.type()) {
    case ObjectType::Normal: rm_printf("(Normal)    bytes: %d    ", entry.size); break;
    case ObjectType::Directory: rm_printf("(Directory) elements: %d ", entry.size); break;
    case ObjectType::Linked: rm_printf("(Linked)    handle: %d   ", entry.size); break;
    default: rm_printf("(Unknown)   info: x%08x  ", entry.size);
  }
  rm_printf("\tRevName: %.128s\n", entry.revisionName);
}

/// Asking without room is how a size is learnt.
RM_STATUS unlessTooSmall(RM_STATUS status) { return status == RM_STATUS_ERROR_MORE_DATA ? RM_STATUS_OK : status; }

RM_STATUS BREVIKTST_ListObjects(uint32_t board, const char* directory) {
  uint32_t count = 0;
  if (const RM_STATUS status = unlessTooSmall(SLI_CFG_ListObjects(board, {}, directory, count)))
    return reported(status, directory);
  rm_printf("%s directory object count: %d\n\n", directory, count);
  const std::unique_ptr<SLI_CFG_OBJECT_ENTRY[]> room(new (std::nothrow) SLI_CFG_OBJECT_ENTRY[count]());
  if (!room) return RM_STATUS_ERROR_NO_MEMORY;
  const std::span entries(room.get(), count);
  if (const RM_STATUS status = SLI_CFG_ListObjects(board, entries, directory, count))
    return reported(status, directory);
  for (const SLI_CFG_OBJECT_ENTRY& entry : entries.first(std::min<size_t>(count, entries.size()))) {
    BREVIKTST_PrintObject(directory, entry);
  }
  return RM_STATUS_OK;
}

RM_STATUS BREVIKTST_ReadObject(uint32_t board, const char* object, const char* path) {
  rm_printf("Output FileName: %s\nObjectName: %s\n", path, object);
  uint32_t size = 0;
  if (const RM_STATUS status = unlessTooSmall(SLI_CFG_ReadObject(board, object, {}, size)))
    return reported(status, object);
  rm_printf("ObjectSize: %d bytes\n", size);
  Buffer contents(roundUp<size_t>(size, sizeof(uint32_t)));
  if (!contents) return RM_STATUS_ERROR_NO_MEMORY;
  // The caller's name may lead to a pipe that nobody reads, or to a device: only a regular file, or one made here, is
  // opened, and emptied only once it is known to be one.
  Stream file = streamOf(openRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC), "wb");
  if (!file) {
    rm_printf("Error opening file %s:\n", path);
    return RM_STATUS_ERROR;
  }
  if (const RM_STATUS status = SLI_CFG_ReadObject(board, object, contents.bytes(), size))
    return reported(status, object);
  rm_printf("%d bytes read\n", size);
  // Unbuffered, so that the count is of what reached the file.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  const size_t written = std::fwrite(contents.data(), 1, size, file.get());
  rm_printf("%zu bytes written\n", written);
  return closeWritten(std::move(file)) && written == size ? RM_STATUS_OK : RM_STATUS_ERROR;
}

RM_STATUS BREVIKTST_WriteObject(uint32_t board, const char* object, const char* path) {
  rm_printf("Input FileName: %s\nObjectName: %s\n", path, object);
  return reported(FFS_DownloadFile(board, object, path), object, "writing");
}

RM_STATUS BREVIKTST_DeleteObject(uint32_t board, const char* object) {
  rm_printf("Deleting ObjectName: %s\n", object);
  return reported(SLI_CFG_DeleteObject(board, object), object, "deleting");
}

RM_STATUS BREVIKTST_ForceDump(uint32_t board) { return Dump_ForceFFSDump(board); }

RM_STATUS BREVIKTST_FcoeSetLinkDiagState(uint32_t board, uint32_t bits) {
  if (bits >= 0x01 && bits <= 0x0F) return SC_Perform_FcoeSetLinkDiagState(board, bits);
  rm_printf("Error: p1(Bits) must be 0x01 - 0x0F \n");
  return RM_STATUS_ERROR_ARG;
}

RM_STATUS BREVIKTST_FcoeSetDPortMode(uint32_t board, uint32_t stop) {
  if (stop <= 1) return SC_Perform_FcoeSetDPortMode(board, DPortMode::Test, stop != 0);
  rm_printf("Error: p1(Mode) must be 0; p2(Stop) must be 0 or 1\n");
  return RM_STATUS_ERROR_ARG;
}

void printPhases(std::span<const RM_DPORT_PHASE> phases) {
  static constexpr char kHeads[] = "%4s %3s %5s %11s %12s %10s %10s\n";
  rm_printf(kHeads, "Pass", "Err", "Phase", "PhaseResult", "PhaseLatency", "LocDetErrs", "RemDetErrs");
  rm_printf(kHeads, "----", "---", "-----", "-----------", "------------", "----------", "----------");
  for (uint32_t index = 0; index < phases.size(); ++index) {
    const RM_DPORT_PHASE& phase = phases[index];
    const uint32_t errors = phase.Err & RM_DPORT_PHASE_ERR;
    rm_printf("%4x %3x %5x %11x ", index, errors, phase.Phase, phase.PhaseResult);
    if (errors == 0) {
      rm_printf("%12x\n", phase.PhaseLatency);
    } else {
      rm_printf("%12s %10x %10x\n", "", phase.LocDetErrs, phase.RemDetErrs);
    }
  }
}

RM_STATUS BREVIKTST_FcoeGetDPortResults(uint32_t board) {
  _RM_DIAG_RESULTS_DPORT results{};
  if (const RM_STATUS status = SC_Perform_FcoeGetDPortResults(board, results)) {
    rm_printf("FCOE_GET_DPORT_RESULTS: Error\n");
    return status;
  }
  rm_printf("\nFCOE_GET_DPORT_RESULTS: Success\n");
  rm_printf("BuffersRequired:   %x\nFrameSize:         %x\nLinkDistance:      %x\n", results.BuffersRequired,
            results.FrameSize, results.LinkDistance);
  rm_printf("NumPhases:         %x\nOverallTestResult: %x\nRoundTripLatency:  %x\n\n", results.NumPhases,
            results.OverallTestResult, results.RoundTripLatency);
  printPhases({results.phases, std::min<size_t>(results.NumPhases, RM_DPORT_MAX_PHASES)});
  return RM_STATUS_OK;
}

RM_STATUS runTest(uint32_t board, uint32_t test, const char* p1, const char* p2) {
  for (const Syntax& syntax : kSyntaxes) {
    if (syntax.test == test && !follows(syntax, p1, p2)) return RM_STATUS_ERROR_ARG;
  }
  switch (test) {
    case RM_BREVIK_TEST_COUNT_OBJECTS: return BREVIKTST_GetObjectListCount(board, p1);
    case RM_BREVIK_TEST_OBJECT_SIZE: return BREVIKTST_GetObjectSize(board, p1);
    case RM_BREVIK_TEST_QUICK_LIST: return BREVIKTST_ListObjects_Quick(board);
    case RM_BREVIK_TEST_LIST_OBJECTS: return BREVIKTST_ListObjects(board, p1);
    case RM_BREVIK_TEST_READ_OBJECT: return BREVIKTST_ReadObject(board, p1, p2);
    case RM_BREVIK_TEST_WRITE_OBJECT: return BREVIKTST_WriteObject(board, p1, p2);
    case RM_BREVIK_TEST_DELETE_OBJECT: return BREVIKTST_DeleteObject(board, p1);
    case RM_BREVIK_TEST_FORCE_DUMP: return BREVIKTST_ForceDump(board);
    case RM_BREVIK_TEST_LINK_DIAG_STATE: return BREVIKTST_FcoeSetLinkDiagState(board, numberOf(p1));
    case RM_BREVIK_TEST_DPORT_MODE: return BREVIKTST_FcoeSetDPortMode(board, numberOf(p2));
    case RM_BREVIK_TEST_DPORT_RESULTS: return BREVIKTST_FcoeGetDPortResults(board);
    default: return RM_STATUS_ERROR_ARG;
  }
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_BrevikTest(HBA_NAME wwpn, uint32_t test, const char* p1, const char* p2, const char* /*p3*/,
                         const char* /*p4*/, const char* /*p5*/) {
  const uint32_t board = CvnGetBoardNumber(wwpn);
  const uint32_t family = AdapterFamily(board);
  if (family != device::kBrevikFc && family != device::kBrevikFcoe) return RM_STATUS_ERROR_NOT_SUPPORTED;
  return runTest(board, test, p1 != nullptr ? p1 : "", p2 != nullptr ? p2 : "");
}
