#include "adapter/temperature.h"

#include "adapter/mailbox/regions.h"
#include "adapter/sli/sli_config.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

using namespace region_mailbox;

constexpr uint32_t kFamiliesWithSensor[] = {0x338F, 0xE100, 0xE10A, 0xE10C, 0xE131, 0xE200, 0xE300,
                                            0xF011, 0xF015, 0xF100, 0xF104, 0xF10A, 0xF10B, 0xF111,
                                            0xF112, 0xF180, 0xF400, 0xFC40, 0xFC50};

constexpr uint8_t kDumpTypeTemperature = 4;
constexpr uint16_t kSensorSelector = 0x1040;
constexpr uint32_t kAttempts = 3;
constexpr uint32_t kDelayMs = 300;

struct Reading {
  uint32_t temperature;
  uint32_t critical;
  uint32_t warning;
  uint32_t fanOn;
  uint32_t fanOff;
};

uint32_t askSensor(uint32_t board, bool extended, RM_MAILBOX& mailbox) {
  mailbox = regionRequest(MBX_DUMP_MEMORY, kDumpTypeTemperature | (extended ? 0 : kFirstRequest), kSensorSelector);
  if (extended) return HLK_IssueMboxWithRetryV2(board, mailbox.data(), HLK_MBOX4_WORDS, kAttempts, kDelayMs);
  mailbox.setU32(kCountAt, sizeof(Reading) / 4);
  return HLK_IssueMboxWithRetry(board, mailbox.data(), HLK_MBOX_WORDS, HLK_MBOX_REPLY_BYTES, kAttempts, kDelayMs);
}

}  // namespace

RM_STATUS GetBoardTemp(uint32_t board, uint32_t* temperature) {
  if (temperature == nullptr) return RM_STATUS_ERROR;
  const bool extended = IsIssueMboxV2ExtSupported(board);
  *temperature = 0;
  if (std::ranges::count(kFamiliesWithSensor, AdapterFamily(board)) == 0) return RM_STATUS_OK;

  RM_MAILBOX mailbox;
  const uint32_t status = askSensor(board, extended, mailbox);
  if (noteFailure(status, mailbox) != HLK_OK) {
    const bool overheated = statusOfFailedMailbox(status, mailbox.mbxStatus()) == RM_STATUS_ERROR_OVERHEATED;
    traceText(LogBit::Commands, "[GetBoardTemp]Board(%d) %s. ReturnStat=%d. MbxStatus=0x%x\n", board,
              overheated ? "temperature reached Critical threshold" : "- failed to retrieve temperature", status,
              mailbox.mbxStatus());
    if (!overheated) return RM_STATUS_OK;
    *temperature = kOverCriticalTemperature;
    return RM_STATUS_ERROR_OVERHEATED;
  }

  const auto reading = mailbox.reader(kDataAt).read<Reading>();
  *temperature = (reading.warning & 0xFF) << 16 | (reading.critical & 0xFF) << 8 | (reading.temperature & 0xFF);
  traceText(LogBit::Commands, "[GetBoardTemp]Board(%d) temp=0x%x (temp=%d,wrn=%d,cri=%d,fon=%d,foff=%d)\n", board,
            *temperature, reading.temperature, reading.warning, reading.critical, reading.fanOn, reading.fanOff);
  return RM_STATUS_OK;
}

}  // namespace hbarm
