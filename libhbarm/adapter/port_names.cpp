#include "adapter/port_names.h"

#include <hbarm/attribute_tags.h>
#include <hbarm/config_regions.h>
#include <hlk/diagnostics.h>
#include <hlk/discovery.h>
#include <hlk/driver_info.h>
#include <hlk/raw_access.h>
#include <hlk/regions.h>

#include "adapter/mailbox/board_control.h"
#include "adapter/mailbox/commands.h"
#include "adapter/mailbox/regions.h"
#include "runtime/identity/families.h"
#include "runtime/log.h"
#include "runtime/pause.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/port_queries.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

constexpr uint8_t kPortNameFormat = 0x10;
constexpr uint8_t kTroskPortNameFormat = 0x24;

/// As region 0 and the NV mailboxes begin.
struct NamePair {
  HBA_NAME wwpn;
  HBA_NAME wwnn;
};

/// The hard AL_PA in the low byte, the preferred D_ID above it.
constexpr size_t kAddressesAt = kNvParmsAt + sizeof(NamePair);

using RegionImage = std::array<uint8_t, RM_REGION_MAX_TRANSFER>;

NamePair withHalvesReversed(NamePair names) {
  swapWords(mutableBytesOf(names));
  return names;
}

HBA_NAME withFormat(HBA_NAME name, uint8_t format) {
  name.wwn[0] = format;
  return name;
}

void traceName(const char* function, const char* label, const HBA_NAME& name) {
  if (logging(LogBit::Commands)) rm_fprintf(LogFp, "[%s] %s: %s\n", function, label, wwnText(name).c_str());
}

uint32_t dumpSli4Region(uint32_t board, uint32_t region, RegionImage& image) {
  uint32_t length = image.size();
  const uint32_t status = HLK_IssueDumpMBox(board, HLK_DUMP_REGION, 0, region, 0, image.data(), &length);
  if (status != HLK_OK) {
    traceText(LogBit::Commands, "[ReadAdapterWWN] HLK_IssueDumpMBox(Region %d) failed (Board:%d, returnStat:%d).\n",
              region, board, status);
  }
  return status;
}

/// Some older firmware delivers a region only through the extension buffer.
bool readInstead(const char* failedRead, uint32_t board, uint32_t region, MutableBytes front) {
  RegionImage image{};
  uint32_t length = image.size();
  if (BFS_ReadConfigRegion(board, region, length, &length, image.data()) != RM_STATUS_OK) return false;
  traceText(LogBit::Commands,
            "[ReadAdapterWWN] %s failed (Board:%d, returnStat:%d). BFS_ReadConfigRegion(%d) succeeded.\n", failedRead,
            board, RM_STATUS_OK, region);
  copyBytes(front, image);
  return true;
}

uint32_t readFactoryNames(uint32_t board, NamePair& names) {
  traceText(LogBit::Commands,
            "[ReadAdapterWWN] Case: CVN_READ_WWN_DEFAULT. Board: %d. Calling ReadFlashIEEEAddress...\n", board);
  if (CvnIsSli4(board)) {
    RegionImage image{};
    if (const uint32_t status = dumpSli4Region(board, RM_REGION_IEEE_ADDRESS, image)) return status;
    names.wwpn = withFormat(ByteReader(image).read<HBA_NAME>(), kPortNameFormat);
  } else {
    std::array<uint8_t, 8> address{};
    const uint32_t status = ReadFlashIEEEAddress(board, address);
    if (status != 0 && !readInstead("ReadFlashIEEEAddress", board, RM_REGION_IEEE_ADDRESS, address)) return status;
    swapWords(address);
    names.wwpn = ByteReader(address).read<HBA_NAME>();
    if (isTroskBoard(AdapterFamily(board))) names.wwpn = withFormat(names.wwpn, kTroskPortNameFormat);
  }
  names.wwnn = withFormat(names.wwpn, kNodeNameFormat);
  return 0;
}

uint32_t readStoredNames(uint32_t board, NamePair& names) {
  traceText(LogBit::Commands,
            "[ReadAdapterWWN] Case: CVN_READ_WWN_NON_VOLATILE. Board:%d. Calling DumpConfigurationData(0)...\n", board);
  if (CvnIsSli4(board)) {
    RegionImage image{};
    if (const uint32_t status = dumpSli4Region(board, RM_REGION_NV_PARMS, image)) return status;
    names = ByteReader(image).read<NamePair>();
    return 0;
  }
  uint32_t length = 0;
  const MutableBytes front = mutableBytesOf(names);
  const uint32_t status = DumpConfigurationData(board, front, RM_REGION_NV_PARMS, 0, length);
  if (status != 0 && !readInstead("DumpConfigurationData(0)", board, RM_REGION_NV_PARMS, front)) return status;
  names = withHalvesReversed(names);
  return 0;
}

uint32_t readRunningNames(uint32_t board, NamePair& names) {
  traceText(LogBit::Commands, "[ReadAdapterWWN] Case: CVN_READ_WWN_VOLATILE. Board:%d. Calling ReadNvramParams...\n",
            board);
  if (CvnIsSli4(board)) {
    RM_MAILBOX4 reply;
    if (const uint32_t status = ReadNvramParamsSLI4(board, reply)) {
      traceText(LogBit::Commands, "[ReadAdapterWWN] ReadNvramParamsSLI4 failed. Board:%d. returnStat=%d\n", board,
                status);
      return status;
    }
    names = reply.reader(kNvParmsAt).read<NamePair>();
    return 0;
  }
  RM_MAILBOX reply;
  if (const uint32_t status = ReadNvramParams(board, reply)) return status;
  names = withHalvesReversed(reply.reader(kNvParmsAt).read<NamePair>());
  return 0;
}

// An older adapter may be deaf for a long time while it writes its flash or restarts.
constexpr uint32_t kSendAttempts = 10;
constexpr uint32_t kReadDelayMs = 500;
constexpr uint32_t kWriteDelayMs = 6000;
constexpr uint32_t kWriteReply = 32;

uint32_t enterState(uint32_t board, uint32_t state, const char* stateName, const char* modeName) {
  const uint32_t answer = HLK_SetDumpEnv(board, state);
  if (answer != state) {
    traceText(LogBit::Commands, "[ChangeAdapterWWN] Failed to put HBA %s. HLK_SetDumpEnv(board, %d) returned %d\n",
              stateName, state, answer);
    // The driver's word for a failure is 0, which our callers would take for success.
    return answer == DDI_FAILED ? RM_STATUS_ERROR : answer;
  }
  traceText(LogBit::Commands, "[ChangeAdapterWWN] Board is in %s mode...\n", modeName);
  cvn_usleep(500 * kMillisecond);
  return 0;
}

uint32_t enterWarmStart(uint32_t board) {
  if (HLK_SetDumpEnv(board, DDI_SHOW) == DDI_INITFFDI) return 0;
  if (const uint32_t status = enterState(board, DDI_OFFDI, "offline", "offline")) return status;
  return enterState(board, DDI_INITFFDI, "in WarmStart", "WarmStart");
}

RM_STATUS restartWithoutPost(uint32_t board) {
  constexpr int kRestartAttempts = 5;
  constexpr uint32_t kSkipPost = 1;
  RM_STATUS status = RM_STATUS_OK;
  for (int attempt = 0; attempt < kRestartAttempts; ++attempt) {
    RM_MAILBOX mailbox(MBX_RESTART);
    mailbox.setHeaderFlags(kOwnedByHost).setU32(kMailboxParameters, kSkipPost);
    const uint32_t hlkStatus =
        HLK_IssueMboxWithRetry(board, mailbox.data(), HLK_MBOX_WORDS, kWriteReply, kSendAttempts, kWriteDelayMs);
    if (noteFailure(hlkStatus, mailbox) == HLK_OK) return RM_STATUS_OK;

    status = statusOfFailedMailbox(hlkStatus, mailbox.mbxStatus());
    traceLine(LogBit::Commands,
              "[ChangeAdapterWWN] HLK_IssueMboxWithRetry (0x1A) failed. ReturnStat = %d (mb.mbxStatus = %x, "
              "hlkStatus = %x)\n",
              status, mailbox.mbxStatus(), hlkStatus);
    if (status != RM_STATUS_ERROR_MBOX_BUSY && status != RM_STATUS_ERROR) break;
    if (status == RM_STATUS_ERROR_MBOX_BUSY || hlkStatus == HLK_MBOX_FAILED) cvn_usleep(200 * kMillisecond);
  }
  return status;
}

void awaitReadiness(uint32_t board) {
  constexpr int kMostPolls = 1000;
  int polls = 0;
  bool ready = false;
  for (; !ready && polls < kMostPolls; ++polls) {
    cvn_usleep(100 * kMillisecond);
    uint32_t value = 0;
    ready = ReadCtlReg(board, &value, kHostStatusRegister) == HLK_OK && isFullyReady(value);
  }
  if (ready) {
    traceText(LogBit::Commands,
              "[ChangeAdapterWWN] HS_MBRDY and HS_FFRDY conditions met. Board is ready for MBX_WRITE_VOLATILE.\n");
  }
  traceText(LogBit::Commands, "[ChangeAdapterWWN] waittime spent=%d (x100 ms). Calling MBX_WRITE_VOLATILE...\n", polls);
}

/// Older firmware takes volatile names only between a restart and the driver's taking it over.
uint32_t enterPortReadyState(uint32_t board) {
  traceText(
      LogBit::Commands,
      "[ChangeAdapterWWN] Step 3: Put adapter in Port Ready state (off-line, WarmStart, and Restart skip post)\n");
  if (const uint32_t status = enterWarmStart(board)) return status;
  const RM_STATUS status = restartWithoutPost(board);
  awaitReadiness(board);
  if (status != RM_STATUS_OK) {
    traceText(LogBit::Commands, "[ChangeAdapterWWN] MBX_RESTART with skip_post(1) failed. Status=%d\n", status);
  }
  return status;
}

/// A change of names. The NV parameters travel in one image, which is read, edited and sent back.
class NameChange {
 public:
  explicit NameChange(uint32_t board) : board_(board), sli4_(CvnIsSli4(board)) {}

  uint32_t prepare(const NamePair& names) {
    traceText(LogBit::Commands, "[ChangeAdapterWWN] Step 1: MBX_READ_NV...\n");
    if (!sli4_) image_.put(0, readNvRequest().bytes(0, HLK_MBOX_REPLY_BYTES));
    if (const uint32_t status = send(MBX_READ_NV, HLK_MBOX_REPLY_BYTES, kReadDelayMs)) return status;

    traceText(LogBit::Commands, "[ChangeAdapterWWN] Step 2: Filling in WWPN and WWNN...!\n");
    image_.writer(kNvParmsAt).write(sli4_ ? names : withHalvesReversed(names));
    traceName("ChangeAdapterWWN", "wwnn", names.wwnn);
    traceName("ChangeAdapterWWN", "wwpn", names.wwpn);
    return 0;
  }

  uint32_t writeNonVolatile() {
    traceText(LogBit::Commands, "[ChangeAdapterWWN] Step 3: MBX_WRITE_NV (0x3)...\n");
    return send(MBX_WRITE_NV, kWriteReply, kWriteDelayMs);
  }

  uint32_t writeVolatile() {
    if (allZero(image_.bytes(kNvParmsAt, sizeof(NamePair)))) clearAddresses();
    if (sli4_) {
      traceText(LogBit::Commands,
                "[ChangeAdapterWWN] SLI-4 detected. Skip Port Ready state preparation(off-line, WarmStart, and "
                "Restart skip post).\n");
    } else {
      if (const uint32_t status = enterPortReadyState(board_)) return status;
      image_.setHeaderFlags(image_.u8(0) | kOwnedByHost);
    }

    traceText(LogBit::Commands, "[ChangeAdapterWWN] Step 4: MBX_WRITE_VOLATILE...\n");
    if (const uint32_t status = send(MBX_WRITE_VOLATILE, kWriteReply, kWriteDelayMs)) return status;
    if (!sli4_) HLK_SetDumpEnv(board_, DDI_ONDI);
    return 0;
  }

 private:
  void clearAddresses() {
    const uint32_t addresses = image_.u32(kAddressesAt);
    traceText(LogBit::Commands, "[ChangeAdapterWWN] hardAL_PA=0x%x, Pref_DID=0x%x. Setting to 0.\n", addresses & 0xFF,
              addresses >> 8);
    image_.setU32(kAddressesAt, 0);
  }

  /// The reply length and the delay are those for an older board.
  uint32_t send(MailboxCommand command, uint32_t replyLength, uint32_t delayMs) {
    image_.setCommand(command);
    const uint32_t status =
        sli4_ ? sendMailbox4(board_, image_, kSendAttempts)
              : HLK_IssueMboxWithRetry(board_, image_.data(), HLK_MBOX_WORDS, replyLength, kSendAttempts, delayMs);
    if (noteFailure(status, image_) != HLK_OK) traceFailure(command, status);
    return status;
  }

  void traceFailure(MailboxCommand command, uint32_t status) const {
    const char* sender = sli4_ ? "HLK_IssueMboxWithRetryV2" : "HLK_IssueMboxWithRetry";
    const char* mailbox = sli4_ ? "mb4" : "mb";
    if (command == MBX_WRITE_VOLATILE) {
      traceText(LogBit::Commands,
                "[ChangeAdapterWWN] MBX_WRITE_VOLATILE. %s=%d, %s.mbxCommand=0x%x, %s.mbxStatus=0x%x\n", sender, status,
                mailbox, image_.mbxCommand(), mailbox, image_.mbxStatus());
    } else {
      traceText(LogBit::Commands, "[ChangeAdapterWWN] %s returnStat: 0x%x; %s.mbxCommand: 0x%x; %s.mbxStatus: 0x%x\n",
                sender, status, mailbox, image_.mbxCommand(), mailbox, image_.mbxStatus());
    }
  }

  uint32_t board_;
  bool sli4_;
  RM_MAILBOX4 image_;
};

}  // namespace

uint32_t ReadFlashIEEEAddress(uint32_t board, std::array<uint8_t, 8>& address) {
  uint32_t level = 0;
  CvnGetFCAttrInt32ByBoardNum(board, RM_ATTR_SLI_MODE, &level);
  const uint32_t region = level < HLK_SLI_4 ? RM_REGION_IEEE_ADDRESS_OLDER : RM_REGION_IEEE_ADDRESS;
  uint32_t length = 0;
  return DumpConfigurationData(board, address, region, 0, length);
}

uint32_t ReadAdapterWWN(uint32_t board, uint32_t kind, HBA_NAME& wwpn, HBA_NAME& wwnn) {
  NamePair names{};
  uint32_t status = RM_STATUS_ERROR_ARG;
  switch (kind) {
    case CVN_READ_WWN_VOLATILE: status = readRunningNames(board, names); break;
    case CVN_READ_WWN_NON_VOLATILE: status = readStoredNames(board, names); break;
    case CVN_READ_WWN_DEFAULT: status = readFactoryNames(board, names); break;
  }
  if (status != 0) return status;

  wwpn = names.wwpn;
  wwnn = names.wwnn;
  traceName("ReadAdapterWWN", "wwpn", wwpn);
  if (kind != CVN_READ_WWN_DEFAULT) traceName("ReadAdapterWWN", "wwnn", wwnn);
  return 0;
}

uint32_t ChangeAdapterWWN(uint32_t board, HBA_NAME wwpn, HBA_NAME wwnn, uint32_t mode) {
  mode &= 0xFFFF;
  if (mode != CVN_WRITE_WWN_VOLATILE && mode != CVN_WRITE_WWN_NON_VOLATILE) return RM_STATUS_ERROR_ARG;
  const bool isVolatile = mode == CVN_WRITE_WWN_VOLATILE;
  traceText(LogBit::Commands, "[ChangeAdapterWWN] Case: %s. Board:%d.\n",
            isVolatile ? "MBX_WRITE_VOLATILE" : "CVN_WRITE_WWN_NON_VOLATILE", board);

  NameChange change(board);
  if (const uint32_t status = change.prepare({wwpn, wwnn})) return status;
  return isVolatile ? change.writeVolatile() : change.writeNonVolatile();
}

HBA_NAME withHalvesReversed(HBA_NAME name) {
  swapWords(name.wwn);
  return name;
}

int printfWwn(const HBA_NAME& name) {
  rm_printf("ObjectHba=%s", wwnText(name).c_str());
  return sizeof name;
}

void logPrintfWwn(const HBA_NAME& name) { rm_fprintf(LogFp, "ObjectHba=%s", wwnText(name).c_str()); }

}  // namespace hbarm
