// The maintenance console. It leaves the ASIC's mode to the operator.
#include <hbarm/kettor.h>

#include <array>

#include "base/text.h"
#include "cna/kettor/counter_names.h"
#include "cna/kettor/logs.h"
#include "runtime/log.h"
#include "runtime/tracing/hex_dump.h"

namespace hbarm {
namespace {

using Arguments = std::array<uint32_t, 6>;

constexpr uint32_t kMostWordsRead = 1024;
constexpr uint32_t kLastLoopbackPort = 1;
constexpr uint32_t kLastInterface = 3;
constexpr uint32_t kLastEthernetPort = 3;
constexpr uint32_t kLastPort = 5;
constexpr uint32_t kAllLogs = 99;
constexpr size_t kRuleLength = 75;

RM_STATUS noMemory(const char* operation) {
  rm_printf("\nCRM_KettorTest_%s: ERROR: Malloc Error", operation);
  return RM_STATUS_ERROR_MALLOC;
}

void announce(const char* command, uint32_t board) { rm_printf("\nIssuing %s, Board=%d\n", command, board); }

/// Runs a reading command and prints its reply.
template <class Reply, class Print>
RM_STATUS show(const char* name, uint32_t board, RM_STATUS (*command)(uint32_t, Reply*), Print print) {
  announce(name, board);
  Reply reply{};
  const RM_STATUS status = command(board, &reply);
  if (status == RM_STATUS_OK) print(reply);
  return status;
}

void printCounters(const std::vector<std::string>& names, int width, std::span<const RM_KETTOR_COUNTER> counters) {
  for (size_t i = 0; i < names.size(); ++i) rm_printf("\n %-*s: %d", width, names[i].c_str(), counters[i].low);
  rm_printf("\n");
}

void printSettings(const char* title, const RM_KETTOR_SETTINGS& settings) {
  rm_printf("\n%s", title);
  for (int port = 0; port < 2; ++port) {
    rm_printf("\n Port: %d", port);
    rm_printf("\n  FcoeCos     = %08x", settings.FcoeCos[port]);
    rm_printf("\n  PauseType   = %08x", settings.PauseType[port]);
    rm_printf("\n  Priority    = %08x", settings.Priority[port]);
    rm_printf("\n  UifPortType = %08x", settings.UifPortType[port]);
  }
}

void printConfig(const RM_KETTOR_CONFIG& config) {
  printSettings("Default", config.Default);
  printSettings("Current", config.Current);
  for (int port = 0; port < 2; ++port) rm_printf("\nDcxPresent[%d] = %08x", port, config.DcxPresent[port]);
  rm_printf("\nLogConfigSize = %08x", config.LogConfigSize);
  rm_printf("\nPanicLogSize  = %08x", config.PanicLogSize);
  rm_printf("\nFcoeFormat          = %08x", config.FcoeFormat);
  rm_printf("\nFcoeFormatCurrent   = %08x", config.FcoeFormatCurrent);
  rm_printf("\nFcoeFormatSupported = %08x", config.FcoeFormatSupported);
}

void printFruData(const RM_KETTOR_FRU_DATA& fru) {
  for (int index = 0; index < 2; ++index) {
    const uint8_t* const mac = fru.mac[index];
    rm_printf("\nMac Address %d = %02x:%02x:%02x:%02x:%02x:%02x", index, mac[5], mac[4], mac[3], mac[2], mac[1],
              mac[0]);
  }
  rm_printf("\nFlags = %08x\n", fru.flags);
}

/// The word for one of a run of values that begins with `first`; nothing for any other.
const char* remark(uint32_t value, uint32_t first, std::initializer_list<const char*> remarks) {
  return value - first < remarks.size() ? remarks.begin()[value - first] : "";
}

void printInit(const RM_KETTOR_INIT& init) {
  rm_printf("\nBBCredit     = %08x", init.BBCredit);
  rm_printf("\nFrameSize    = %08x", init.FrameSize);
  rm_printf("\nFruDataValid = %08x", init.FruDataValid);
  rm_printf("\nFwType       = %08x%s", init.FwType,
            remark(init.FwType, RM_KETTOR_FW_OPERATIONAL, {" (Operational)", " (Golden)", " (Diagnostic)"}));
  const auto& version = init.FwVersion;
  rm_printf("\nFwVersion    = %08x", ByteReader(version).le32());
  rm_printf(version[3] == 'n' ? " (%c%d.%d.%d) " : " (%d.%d%c%d) ", version[3], version[2], version[1], version[0]);
  rm_printf("\nMaintStatus  = %08x%s", init.MaintStatus,
            remark(init.MaintStatus, RM_KETTOR_MODE_NORMAL, {" (Normal)", " (Maintenance)"}));
  rm_printf("\nResetStatus  = %08x\n", init.ResetStatus);
}

void printUnderRule(const std::string& entries) {
  rm_printf("\n%s%s\n", std::string(kRuleLength, '-').c_str(), entries.c_str());
}

void printPanicLog(Bytes reply) {
  ByteReader in(reply);
  const auto panic = in.read<RM_KETTOR_PANIC_LOG>();
  if (!in.ok()) return;
  rm_printf("\nType         = %08x", panic.Type);
  rm_printf("\nRegsEpc      = %08x", panic.RegsEpc);
  rm_printf("\nRegsCp0Cause = %08x", panic.RegsCp0Cause);
  rm_printf("\nRegsCp0Stat  = %08x", panic.RegsCp0Stat);
  for (unsigned number = 0; const uint32_t value : panic.RegsGp) rm_printf("\nRegsGp[%02x]   = %08x", number++, value);
  rm_printf("\nLogPresent   = %08x", panic.LogPresent);
  rm_printf("\nNumEntries   = %08x", panic.NumEntries);
  rm_printf("\nEntrySize    = %d.", panic.EntrySize);
  rm_printf("\nHead Entry   = %d.", panic.HeadEntry);
  rm_printf("\n\nPanic Log");
  printUnderRule(panicEntriesText(reply));
}

RM_STATUS readLogSizes(uint32_t board, RM_KETTOR_CONFIG& config) {
  announce("GetConfig", board);
  const RM_STATUS status = CRM_KettorCmd_GetConfig(board, &config);
  if (status == RM_STATUS_OK) rm_printf("\nSuccess\n");
  return status;
}

RM_STATUS readLogList(uint32_t board, const char* operation, std::vector<KettorLogDescriptor>& logs) {
  RM_KETTOR_CONFIG config{};
  if (const RM_STATUS status = readLogSizes(board, config); status != RM_STATUS_OK) return status;
  Buffer reply = roomForLogList(config);
  if (!reply) return noMemory(operation);
  announce("GetLogConfig", board);
  const RM_STATUS status = CRM_KettorCmd_GetLogConfig(board, reply.data(), static_cast<uint32_t>(reply.size()));
  if (status == RM_STATUS_OK) logs = logsListedIn(reply.bytes());
  return status;
}

std::string nameOf(const KettorLogDescriptor& log) { return std::string(textOf(log.name)); }

RM_STATUS CRM_KettorTest_ResetOp(uint32_t board, const Arguments&) {
  rm_printf("\nIssuing KettorReset(Operational), Board=%d", board);
  return CRM_KettorCmd_Reset(board, RM_KETTOR_IMAGE_OPERATIONAL);
}

RM_STATUS CRM_KettorTestResetGold(uint32_t board, const Arguments&) {
  rm_printf("\nIssuing KettorReset(Golden), Board=%d", board);
  return CRM_KettorCmd_Reset(board, RM_KETTOR_IMAGE_GOLDEN);
}

RM_STATUS CRM_KettorTest_SetMaintMode(uint32_t board, const Arguments&) {
  rm_printf("\nIssuing SetMode(Maintenance), Board=%d", board);
  return CRM_KettorCmd_SetMode(board, RM_KETTOR_MODE_MAINTENANCE);
}

RM_STATUS CRM_KettorTest_SetNormMode(uint32_t board, const Arguments&) {
  rm_printf("\nIssuing SetMode(Normal), Board=%d", board);
  return CRM_KettorCmd_SetMode(board, RM_KETTOR_MODE_NORMAL);
}

RM_STATUS CRM_KettorTest_ReadMem(uint32_t board, const Arguments& arguments) {
  const uint32_t address = arguments[0];
  const uint32_t wordCount = arguments[1];
  if (wordCount > kMostWordsRead) return RM_STATUS_ERROR_INVALID_VALUE;
  Buffer reply((size_t{wordCount} + 1) * 4);
  if (!reply) return noMemory("ReadMem");

  rm_printf("\nIssuing ReadMem, Board=%d, Address=%08x, WordCount=%08x\n", board, address, wordCount);
  const RM_STATUS status =
      CRM_KettorCmd_ReadMem(board, address, wordCount, reply.data(), static_cast<uint32_t>(reply.size()));
  if (status != RM_STATUS_OK) return status;
  rm_printf("\nMemory Buffer (excluding Response Code): \n");
  DumpWords(reply.data() + 4, wordCount);
  rm_printf("\n");
  return RM_STATUS_OK;
}

RM_STATUS CRM_KettorTest_WriteMem(uint32_t board, const Arguments& arguments) {
  const auto [address, wordCount, w0, w1, w2, w3] = arguments;
  if (wordCount > RM_KETTOR_MAX_WRITE_WORDS) return RM_STATUS_ERROR_ARG;
  rm_printf("\nIssuing WriteMem, Board=%d, Address=%08x, WordCount=%08x", board, address, wordCount);
  rm_printf("\n  w0=%08x, w1=%08x, w2=%08x, w3=%08x\n", w0, w1, w2, w3);
  return CRM_KettorCmd_WriteMem(board, address, wordCount, w0, w1, w2, w3);
}

RM_STATUS CRM_KettorTest_SetFruData(uint32_t board, const Arguments& arguments) {
  const auto [mac0High, mac0Low, mac1High, mac1Low, flags, unused] = arguments;
  rm_printf("\nIssuing SetFruData: Board=%d, Mac0=%08x:%08x, Mac1=%08x:%08x, Flags=%08x\n", board, mac0High, mac0Low,
            mac1High, mac1Low, flags);
  return CRM_KettorCmd_SetFruData(board, mac0High, mac0Low, mac1High, mac1Low, flags);
}

RM_STATUS CRM_KettorTest_Loopback(uint32_t board, const Arguments& arguments) {
  rm_printf("\nIssuing Loopback: Board=%d, PortId=%d, LbMode=%d\n", board, arguments[0], arguments[1]);
  return CRM_KettorCmd_Loopback(board, arguments[0], arguments[1]);
}

RM_STATUS CRM_KettorTest_Diag(uint32_t board, const Arguments& arguments) {
  rm_printf("\nIssuing Diagnostic, Board=%d, LoopCount=%d\n", board, arguments[0]);
  return CRM_KettorCmd_Diagnostic(board, arguments[0]);
}

RM_STATUS CRM_KettorTest_Panic(uint32_t board, const Arguments&) {
  announce("Panic", board);
  return CRM_KettorCmd_Panic(board);
}

RM_STATUS CRM_KettorTest_GetAsicStats(uint32_t board, const Arguments&) {
  return show("GetAsicStats", board, CRM_KettorCmd_GetAsicStats,
              [](const RM_KETTOR_ASIC_STATS& asic) { printCounters(asicCounterNames(), 32, asic.counters); });
}

RM_STATUS CRM_KettorTest_GetConfig(uint32_t board, const Arguments&) {
  return show("GetConfig", board, CRM_KettorCmd_GetConfig, printConfig);
}

RM_STATUS CRM_KettorTest_GetDiagLog(uint32_t board, const Arguments&) {
  return show("GetDiagLog", board, CRM_KettorCmd_GetDiagLog,
              [](const RM_KETTOR_DIAG_LOG& log) { DumpWords(log.data, std::size(log.data)); });
}

RM_STATUS CRM_KettorTest_GetFruData(uint32_t board, const Arguments&) {
  return show("GetFruData", board, CRM_KettorCmd_GetFruData, printFruData);
}

RM_STATUS CRM_KettorTest_GetInit(uint32_t board, const Arguments&) {
  return show("GetInit", board, CRM_KettorCmd_GetInit, printInit);
}

RM_STATUS CRM_KettorTest_GetLbMode(uint32_t board, const Arguments& arguments) {
  const uint32_t port = arguments[0];
  if (port > kLastLoopbackPort) return RM_STATUS_ERROR_ARG;
  rm_printf("\nIssuing GetLbMode: Board=%d, PortId=%d\n", board, port);
  uint32_t mode = 0;
  const RM_STATUS status = CRM_KettorCmd_GetLbMode(board, port, &mode);
  if (status == RM_STATUS_OK) rm_printf("\nMode = %d%s\n", mode, remark(mode, 0, {" (Disabled)", " (Enabled)"}));
  return status;
}

RM_STATUS CRM_KettorTest_GetLifStats(uint32_t board, const Arguments& arguments) {
  const uint32_t lif = arguments[0];
  if (lif > kLastInterface) return RM_STATUS_ERROR_INVALID_VALUE;
  rm_printf("\nIssuing GetLifStats, Board=%d, LifId=%d\n", board, lif);
  RM_KETTOR_LIF_STATS statistics{};
  const RM_STATUS status = CRM_KettorCmd_GetLifStats(board, lif, &statistics);
  if (status != RM_STATUS_OK) return status;
  for (size_t i = 0; const std::string& name : interfaceCounterNames()) {
    rm_printf("\n %-16s%d", (name + ':').c_str(), statistics.counters[i++].low);
  }
  rm_printf("\n");
  return RM_STATUS_OK;
}

RM_STATUS CRM_KettorTest_GetLogConfig(uint32_t board, const Arguments&) {
  std::vector<KettorLogDescriptor> logs;
  if (const RM_STATUS status = readLogList(board, "GetLogConfig", logs); status != RM_STATUS_OK) return status;
  rm_printf("\nLogId   Entries   Size   Name");
  rm_printf("\n-----   -------   ----   ----");
  for (const KettorLogDescriptor& log : logs) {
    rm_printf("\n %2d      %4d    %4d    %s", log.id, log.entries, log.entrySize, nameOf(log).c_str());
  }
  rm_printf("\n");
  return RM_STATUS_OK;
}

RM_STATUS CRM_KettorTest_GetLogData(uint32_t board, const Arguments& arguments) {
  const uint32_t wanted = arguments[0];
  std::vector<KettorLogDescriptor> logs;
  RM_STATUS status = readLogList(board, "GetLogData", logs);
  if (status != RM_STATUS_OK) return status;
  rm_printf("\nSuccess\n");
  if (wanted >= logs.size() && wanted != kAllLogs) return RM_STATUS_ERROR_INVALID_VALUE;

  for (uint32_t index = 0; index < logs.size(); ++index) {
    if (wanted != index && wanted != kAllLogs) continue;
    Buffer reply = roomForLog(logs[index]);
    if (!reply) return noMemory("GetLogData");
    announce("GetLogData", board);
    status = CRM_KettorCmd_GetLogData(board, index, reply.data(), static_cast<uint32_t>(reply.size()));
    if (status != RM_STATUS_OK) continue;
    rm_printf("\nLog %d: %s", index, nameOf(logs[index]).c_str());
    printUnderRule(logEntriesText(logs[index], reply.bytes()));
  }
  return status;
}

RM_STATUS CRM_KettorTest_GetPanicLog(uint32_t board, const Arguments&) {
  RM_KETTOR_CONFIG config{};
  if (const RM_STATUS status = readLogSizes(board, config); status != RM_STATUS_OK) return status;
  Buffer reply(config.PanicLogSize);
  if (!reply) return noMemory("GetPanicLog");
  announce("GetPanicLog", board);
  const RM_STATUS status = CRM_KettorCmd_GetPanicLog(board, reply.data(), config.PanicLogSize);
  if (status == RM_STATUS_OK) printPanicLog(reply.bytes());
  return status;
}

RM_STATUS CRM_KettorTest_GetPortStats(uint32_t board, const Arguments& arguments) {
  const uint32_t port = arguments[0];
  if (port > kLastPort) return RM_STATUS_ERROR_INVALID_VALUE;
  rm_printf("\nIssuing GetPortStats, Board=%d, PortId=%d\n", board, port);
  RM_KETTOR_PORT_STATS statistics{};
  const RM_STATUS status = CRM_KettorCmd_GetPortStats(board, port, &statistics);
  if (status != RM_STATUS_OK) return status;
  if (port <= kLastEthernetPort) {
    printCounters(ethernetPortCounterNames(), 18, statistics.counters);
  } else {
    printCounters(fibreChannelPortCounterNames(), 26, statistics.counters);
  }
  return RM_STATUS_OK;
}

RM_STATUS CRM_KettorTest_GetSfpData(uint32_t board, const Arguments&) {
  announce("GetSfpData", board);
  uint8_t pages[2][RM_KETTOR_SFP_PAGE_SIZE] = {};
  const RM_STATUS status = CRM_KettorCmd_GetSfpData(board, pages[0], pages[1]);
  if (status != RM_STATUS_OK) return status;
  for (const auto& page : pages) DumpBytesAscii(page, sizeof page);
  return RM_STATUS_OK;
}

struct Operation {
  uint32_t number;
  RM_STATUS (*run)(uint32_t board, const Arguments& arguments);
};

constexpr Operation kOperations[] = {
    {1, CRM_KettorTest_ResetOp},     {2, CRM_KettorTestResetGold},      {3, CRM_KettorTest_SetMaintMode},
    {4, CRM_KettorTest_SetNormMode}, {5, CRM_KettorTest_ReadMem},       {6, CRM_KettorTest_WriteMem},
    {7, CRM_KettorTest_SetFruData},  {8, CRM_KettorTest_Loopback},      {9, CRM_KettorTest_Diag},
    {10, CRM_KettorTest_Panic},      {21, CRM_KettorTest_GetAsicStats}, {22, CRM_KettorTest_GetConfig},
    {23, CRM_KettorTest_GetDiagLog}, {24, CRM_KettorTest_GetFruData},   {25, CRM_KettorTest_GetInit},
    {26, CRM_KettorTest_GetLbMode},  {27, CRM_KettorTest_GetLifStats},  {28, CRM_KettorTest_GetLogConfig},
    {29, CRM_KettorTest_GetLogData}, {30, CRM_KettorTest_GetPanicLog},  {31, CRM_KettorTest_GetPortStats},
    {32, CRM_KettorTest_GetSfpData},
};

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_KettorTest(uint32_t board, uint32_t operation, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4,
                         uint32_t p5, uint32_t p6) try {
  const auto* const row = std::ranges::find(kOperations, operation, &Operation::number);
  return row != std::end(kOperations) ? row->run(board, {p1, p2, p3, p4, p5, p6}) : RM_STATUS_ERROR_ARG;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}
