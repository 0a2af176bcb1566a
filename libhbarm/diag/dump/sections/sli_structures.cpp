// The structures that the driver shares with an adapter before SLI-4.

#include <hbarm/dump_sections.h>
#include <hbarm/dump_writers.h>
#include <hlk/diagnostics.h>

#include <algorithm>
#include <cstdlib>

#include "base/scope_exit.h"
#include "diag/dump/dump_type.h"
#include "diag/dump/records.h"

namespace hbarm {
namespace {

constexpr char kLegend[] = "SLI Interface Structures";

struct Structure {
  uint32_t driverRegion;
  SectionId sectionId;
  const char* legend;
  uint32_t elementLength = 0;  ///< 0: it is no array.
  uint32_t listedWords = 0;    ///< A driver's dump also lists so many in the text.
};

constexpr Structure kRegisters{0, kSectionSliRegisters, "SLI Registers"};
constexpr Structure kSlim{1, kSectionSlim, "SLIM", 0, 64};
constexpr Structure kPcb{2, kSectionPcb, "PCB"};
constexpr Structure kMailbox{3, kSectionMailbox, "Mailbox"};
constexpr Structure kHostPointers{4, kSectionHostPointers, "Host Pointers"};
constexpr Structure kPortPointers{5, kSectionPortPointers, "Port Pointers"};
constexpr Structure kRings{6, kSectionRings, "Cmd/Rsp Rings", 32};
constexpr Structure kDriverInternals{7, kSectionDriverInternals, "Driver-Specific Internal Structures"};

RM_STATUS dumpStructure(const Structure& structure, uint32_t board, FILE* dmp, FILE* text = nullptr,
                        const char* writer = __builtin_FUNCTION()) {
  traceText(LogBit::Dumps, "\n\nEPT: %s", writer);
  void* region = nullptr;
  const ScopeExit release([&region] { std::free(region); });
  uint32_t length = 0;
  if (const RM_STATUS status = Dump_DriverRegion(board, structure.driverRegion, &region, &length)) return status;
  if (structure.listedWords != 0 && gDumpType == DumpType::Driver) {
    const uint32_t words = std::min<uint32_t>(structure.listedWords, length / sizeof(uint32_t));
    Dump_DumpBufferToTxtFile_Word(text, region, words, kLegend, structure.legend);
  }
  if (structure.elementLength == 0) {
    return Dump_WriteHostBlockToDmpFile(dmp, region, length, structure.sectionId, kLegend, structure.legend, 0);
  }
  return Dump_WriteHostStructToDmpFile(dmp, region, length, structure.elementLength, length / structure.elementLength,
                                       structure.sectionId, kLegend, structure.legend, 0);
}

uint32_t askDriver(int attempt, uint32_t board, uint32_t regionId, void* buffer, uint32_t* length) {
  traceText(LogBit::Dumps, "\n Calling HLK_GetDriverDumpRegion(%d):\n  boardNum=%x, ID=%x, pBuf=%p, *pBufLen=%x",
            attempt, board, regionId, buffer, *length);
  const uint32_t status = HLK_GetDriverDumpRegion(board, regionId, buffer, length);
  traceText(LogBit::Dumps, "\n After HLK_GetDriverDumpRegion:\n  status=%x", status);
  return status;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS Dump_DriverRegion(uint32_t board, uint32_t regionId, void** region, uint32_t* length) {
  traceText(LogBit::Dumps, "\n\nEPT: Dump_DriverRegion\n   boardNum=%x, regionId=%x", board, regionId);
  traceText(LogBit::Dumps, "\n   pBuf=%p, pBufLen=%p, *pBufLen=%x", static_cast<void*>(region),
            static_cast<void*>(length), *length);
  *region = nullptr;
  *length = 0;
  uint64_t unused = 0;
  const uint32_t status = askDriver(1, board, regionId, &unused, length);
  if (status != HLK_OK && status != HLK_DUMP_REGION_TOO_LONG) return RM_STATUS_ERROR;

  // Zeroed, because the driver fills only the front and the rest goes into the file too.
  const uint32_t room = *length;
  *region = std::calloc(std::max(room, 1U), 1);
  if (*region == nullptr) return RM_STATUS_ERROR_MALLOC;
  if (askDriver(2, board, regionId, *region, length) != HLK_OK) return RM_STATUS_ERROR;
  *length = std::min(*length, room);
  return RM_STATUS_OK;
}

RM_STATUS Dump_SliRegisters(uint32_t board, FILE* dmp) { return dumpStructure(kRegisters, board, dmp); }
RM_STATUS Dump_Slim(uint32_t board, FILE* text, FILE* dmp) { return dumpStructure(kSlim, board, dmp, text); }
RM_STATUS Dump_Pcb(uint32_t board, FILE* dmp) { return dumpStructure(kPcb, board, dmp); }
RM_STATUS Dump_Mbx(uint32_t board, FILE* dmp) { return dumpStructure(kMailbox, board, dmp); }
RM_STATUS Dump_Host_Pointers(uint32_t board, FILE* dmp) { return dumpStructure(kHostPointers, board, dmp); }
RM_STATUS Dump_Port_Pointers(uint32_t board, FILE* dmp) { return dumpStructure(kPortPointers, board, dmp); }
RM_STATUS Dump_Rings(uint32_t board, FILE* dmp) { return dumpStructure(kRings, board, dmp); }
RM_STATUS Dump_Driver_Internal(uint32_t board, FILE* dmp) { return dumpStructure(kDriverInternals, board, dmp); }

RM_STATUS Dump_SliInterfaceDump(uint32_t board, FILE* text, FILE* dmp) {
  traceDumpEntry();
  if (debugging(DebugBit::SkipSliDump)) return RM_STATUS_OK;
  Dump_SliRegisters(board, dmp);
  Dump_Slim(board, text, dmp);
  for (const auto dump :
       {Dump_Pcb, Dump_Mbx, Dump_Host_Pointers, Dump_Port_Pointers, Dump_Rings, Dump_Driver_Internal}) {
    dump(board, dmp);
  }
  return RM_STATUS_OK;
}
