// How a command reaches the FCoE ASIC. On the wire every number is little-endian.
#pragma once

#include <hbarm/kettor_commands.h>

#include <initializer_list>

#include "base/bytes.h"

namespace hbarm {

enum class KettorCode : uint32_t {
  Download = 2,
  ReadMem = 3,
  WriteMem = 4,
  GetInit = 7,
  GetConfig = 8,
  GetPortStats = 9,
  GetLifStats = 10,
  GetAsicStats = 11,
  GetLogConfig = 12,
  GetLogData = 13,
  GetPanicLog = 14,
  GetLbMode = 15,
  SetPause = 16,
  SetFcoeCos = 17,
  SetUifPortType = 18,
  Diagnostic = 19,
  Loopback = 20,
  GetSfpData = 22,
  SetFruData = 23,
  GetFruData = 24,
  SetFcoeFormat = 25,
  GetDiagLog = 32,
  Panic = 33,
  SetFipParams = 34,
  GetFipParams = 35,
  GetFcfList = 36,
  SetEtsGroups = 41,
  GetEtsGroups = 42,
  SetPfcFlag = 43,
  GetFirstCeeValue = 44,
  GetSecondCeeValue = 45,
  Reset = 0x80000001,
  SetMode = 0x80000002,
};

/// Between the host's order and the wire's, in either direction.
uint16_t wireOrder(uint16_t value);
uint32_t wireOrder(uint32_t value);
void convertWords(MutableBytes words);

/// Converts the first `numericWords` of the request in place and sends it. The response stays in the wire's order.
RM_STATUS IssueKettorCommand(uint32_t board, MutableBytes request, uint32_t numericWords, void* response,
                             uint32_t* responseLength);

/// A request whose answer is its status alone.
RM_STATUS sendKettorRequest(uint32_t board, MutableBytes request, uint32_t numericWords);

/// The same for a command that is all numbers.
RM_STATUS sendKettorCommand(uint32_t board, KettorCode code, std::span<const uint32_t> arguments);
inline RM_STATUS sendKettorCommand(uint32_t board, KettorCode code, std::initializer_list<uint32_t> arguments) {
  return sendKettorCommand(board, code, std::span(arguments.begin(), arguments.size()));
}

/// A reading command, whose response fills `response` and is cut to the length received. It stays in the wire's order.
RM_STATUS askKettor(uint32_t board, KettorCode code, uint32_t subject, MutableBytes& response);

/// A line of the Kettor trace, which goes to standard output.
[[gnu::format(printf, 1, 2)]] void traceKettor(const char* format, ...);

}  // namespace hbarm
