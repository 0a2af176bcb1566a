#include <hbarm/dump_sections.h>
#include <hbarm/dump_writers.h>
#include <hbarm/kettor_commands.h>

#include "base/text.h"
#include "cna/kettor/logs.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

constexpr char kRule[] = "---------------------------------------------------------------------------";

RM_STATUS put(FILE* cee, const std::string& text) { return Dump_WritePureStringToTxtFileNoLegend(cee, text.c_str()); }

template <class Command>
RM_STATUS issue(const char* name, uint32_t board, Command command) {
  traceText(LogBit::Dumps, "\nIssuing KMI %s, Board=%d", name, board);
  const RM_STATUS status = command();
  if (status != RM_STATUS_OK) rm_fprintf(LogFp, "\nKMI %s Error; RmStatus=%d", name, status);
  return status;
}

RM_STATUS outOfMemory(int place) {
  rm_fprintf(LogFp, "\nDump_SabrelLogs_v2: Malloc Error(%d)", place);
  return RM_STATUS_ERROR_MALLOC;
}

uint32_t lengthOf(const Buffer& buffer) { return static_cast<uint32_t>(buffer.size()); }

RM_STATUS writeLog(uint32_t board, uint32_t index, const KettorLogDescriptor& log, FILE* cee) {
  Buffer reply = roomForLog(log);
  if (!reply) return outOfMemory(2);
  const auto getLogData = [&] { return CRM_KettorCmd_GetLogData(board, index, reply.data(), lengthOf(reply)); };
  if (const RM_STATUS status = issue("GetLogData", board, getLogData)) return status;
  return put(cee, formatText("\n\nLog %d: %.20s\n%s", index, log.name, kRule) + logEntriesText(log, reply.bytes()));
}

RM_STATUS writeLogs(uint32_t board, const RM_KETTOR_CONFIG& config, FILE* cee) {
  Buffer reply = roomForLogList(config);
  if (!reply) return outOfMemory(1);
  const auto getLogConfig = [&] { return CRM_KettorCmd_GetLogConfig(board, reply.data(), lengthOf(reply)); };
  if (const RM_STATUS status = issue("GetLogConfig", board, getLogConfig)) return status;
  const std::vector<KettorLogDescriptor> logs = logsListedIn(reply.bytes());

  Dump_WriteStringToTxtFile(cee, "", "Converged Enhanced Ethernet (CEE) Log", "");
  put(cee, "LogId   Entries   Size   Name\n-----   -------   ----  -----");
  for (const KettorLogDescriptor& log : logs) {
    put(cee, formatText("\n %2d      %4d    %4d    %.20s", log.id, log.entries, log.entrySize, log.name));
  }
  for (uint32_t index = 0; index < logs.size(); ++index) {
    if (const RM_STATUS status = writeLog(board, index, logs[index], cee)) return status;
  }
  return RM_STATUS_OK;
}

void writePanicLog(Bytes reply, FILE* cee) {
  RM_KETTOR_PANIC_LOG panic{};
  copyBytes(mutableBytesOf(panic), reply);
  put(cee, formatText("\nType         = %x\nRegsEpc      = %08x\nRegsCp0Cause = %08x\nRegsCp0Stat  = %08x", panic.Type,
                      panic.RegsEpc, panic.RegsCp0Cause, panic.RegsCp0Stat));
  for (uint32_t index = 0; index < std::size(panic.RegsGp); ++index) {
    put(cee, formatText("\nRegsGp[%02x]   = %08x", index, panic.RegsGp[index]));
  }
  put(cee, formatText("\nLogPresent   = %08x\nNumEntries   = %08x\nEntrySize    = %d.\nHead Entry   = %d.",
                      panic.LogPresent, panic.NumEntries, panic.EntrySize, panic.HeadEntry));
  put(cee, formatText("\n\nPanic Log Entries\n%s", kRule) + panicEntriesText(reply));
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS Dump_SabrelLogs_v2(uint32_t board, FILE* cee) try {
  RM_KETTOR_CONFIG config{};
  if (const RM_STATUS status = issue("GetConfig", board, [&] { return CRM_KettorCmd_GetConfig(board, &config); }))
    return status;
  if (const RM_STATUS status = writeLogs(board, config, cee)) return status;

  put(cee, formatText("\n\nPanic Log Registers\n%s", kRule));
  Buffer reply(config.PanicLogSize);
  if (!reply) return outOfMemory(3);
  const auto getPanicLog = [&] { return CRM_KettorCmd_GetPanicLog(board, reply.data(), lengthOf(reply)); };
  if (issue("GetPanicLog", board, getPanicLog) == RM_STATUS_OK) writePanicLog(reply.bytes(), cee);
  return put(cee, "\n\n");
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}
