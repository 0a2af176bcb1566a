#include "firmware/flash/download_keys.h"

#include <hlk/mailbox.h>
#include <sys/stat.h>

#include <cstring>

#include "adapter/byte_order.h"
#include "adapter/mailbox/board_control.h"
#include "adapter/mailbox/mailbox.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "runtime/log.h"
#include "runtime/settings/key_value_file.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

constexpr uint32_t kKeyError = RM_STATUS_AUTH_STATUS_GENERAL_ERROR;

constexpr uint32_t kRootKek = 0x1;

/// Ids and keys are read when they are needed, and never kept.
constexpr std::array<ADL_KEK_ENTRY, kKekNames.size()> gADL_KEK_Data{{
    {.flags = kRootKek, .predecessor = 0, .name = kKekNames[0]},
    {.flags = 0, .predecessor = 0, .name = kKekNames[1]},
    {.flags = 0, .predecessor = 1, .name = kKekNames[2]},
}};

enum Subcommand : uint8_t { kZeroize = 5, kGetKekId = 12, kSetKek = 13 };

constexpr size_t kSubcommandAt = 7;
constexpr size_t kParametersAt = 8;
constexpr size_t kNameField = 64;
constexpr std::array<uint8_t, 6> kSetKekPreamble{0x20, 0x02, 0x01, 0x00, 0x28, 0x02};

constexpr uint32_t kKekWords = 31;
constexpr uint32_t kKekAttempts = 10;
constexpr uint32_t kZeroizeReplyBytes = 32;
constexpr uint32_t kRetryDelayMs = 6000;
constexpr uint16_t kNoSecurityCommand = 0x0F06;

RM_MAILBOX securityMailbox(Subcommand subcommand) { return RM_MAILBOX(MBX_SECURITY).setU8(kSubcommandAt, subcommand); }

void reportFailure(const char* title, uint32_t board, uint32_t status, const RM_MAILBOX& mailbox) {
  traceText(LogBit::Commands,
            "[%s] HLK_IssueMboxWithRetry (Board %d): returnStat %d, mbxCommand= 0x%x, mbxStatus=0x%x\n", title, board,
            status, mailbox.mbxCommand(), mailbox.mbxStatus());
  noteFailure(status, mailbox);
}

uint32_t sendKekCommand(const char* title, uint32_t board, RM_MAILBOX& mailbox) {
  const uint32_t status = HLK_IssueMboxWithRetry(board, mailbox.data(), kKekWords, kKekWords * sizeof(uint32_t),
                                                 kKekAttempts, kRetryDelayMs);
  if (status != HLK_OK) reportFailure(title, board, status, mailbox);
  if (mailbox.mbxStatus() == kNoSecurityCommand) return RM_STATUS_ERROR_NOT_SUPPORTED;
  return status == HLK_OK ? RM_STATUS_OK : kKeyError;
}

template <Record T>
void wipe(T& secret) {
  explicit_bzero(&secret, sizeof secret);
}

bool keysAreRootOnly() {
  struct stat file {};
  return stat(kDownloadKeysPath, &file) == 0 && file.st_uid == 0 && (file.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool readKeySetting(size_t index, const char* part, MutableBytes bytes) {
  std::array<char, 16> key{};
  formatInto(key, "Kek%zu%s", index, part);
  std::array<char, 256> value{};
  const ScopeExit forget([&value] { wipe(value); });
  if (getKeyValue(kDownloadKeysPath, key.data(), value.data(), value.size()) != RM_STATUS_OK) return false;
  const std::string_view digits = trim(textOf(value));
  if (digits.size() != 2 * bytes.size() || !onlyHexDigits(digits)) {
    return false;
  }
  for (size_t at = 0; at < bytes.size(); ++at) bytes[at] = *leadingNumber<uint8_t>(digits.substr(2 * at, 2), 16);
  return true;
}

void traceStep(const char* text) { traceText(LogBit::Commands, "[ProcessKEK] %s\n", text); }

/// The KEKs to install, the target first.
struct KekPath {
  std::array<size_t, kKekNames.size()> steps{};
  size_t length = 0;
};

std::optional<KekPath> pathBetween(std::string_view held, size_t target) {
  KekPath path;
  for (size_t index = target; !held.starts_with(gADL_KEK_Data[index].name); index = gADL_KEK_Data[index].predecessor) {
    if ((gADL_KEK_Data[index].flags & kRootKek) != 0) return std::nullopt;
    path.steps[path.length++] = index;
  }
  return path;
}

uint32_t readHeldKek(uint32_t board, KekName& name, const char* failure) {
  uint32_t length = 0;
  const uint32_t status = GetDownloadKekId(board, name, length);
  if (status == RM_STATUS_OK) return status;
  rm_fprintf(LogFp, "[ProcessKEK] ERROR: %s\n",
             status == kKeyError ? failure : "GetDownloadKekId command not supported.");
  return status;
}

/// Every key is read before the first is sent: a step cannot be taken back without a zeroize.
uint32_t install(uint32_t board, const KekPath& path) {
  auto keks = gADL_KEK_Data;
  const ScopeExit forget([&keks] { wipe(keks); });
  for (const size_t index : std::span(path.steps).first(path.length)) {
    if (!keysAreRootOnly() || !readKeySetting(index, "Id", keks[index].kek_id) ||
        !readKeySetting(index, "Key", keks[index].kek)) {
      rm_fprintf(LogFp, "[ProcessKEK] ERROR: KEK %zu is not in %s, or others than root have access to that file.\n",
                 index, kDownloadKeysPath);
      return kKeyError;
    }
  }
  for (size_t step = path.length; step > 0; --step) {
    const uint32_t status = SetDownloadKek(board, keks[path.steps[step - 1]]);
    if (status == kKeyError) {
      traceStep("ERROR: Failed to update download KEK. SET_KEK failure.");
    } else if (status != RM_STATUS_OK) {
      rm_fprintf(LogFp, "[ProcessKEK] ERROR: SetDownloadKek command not supported.\n");
    }
    if (status != RM_STATUS_OK) return status;
  }
  return RM_STATUS_OK;
}

uint32_t authenticate(uint32_t board, ImageFile& file, TrailerPlace place, bool& zeroize) {
  if (place.status != RM_STATUS_OK) return place.status;
  KekName name{};
  if (const uint32_t status =
          file.keepingPosition([&] { return ReadKekIdFromImage(file, name, place.offset, zeroize); })) {
    return status;
  }
  const uint32_t status = ProcessKek(board, textOf(name));
  return status == RM_STATUS_ERROR_NOT_SUPPORTED ? RM_STATUS_OK : status;
}

}  // namespace

uint32_t SetDownloadKek(uint32_t board, const ADL_KEK_ENTRY& entry) {
  RM_MAILBOX mailbox = securityMailbox(kSetKek);
  const ScopeExit forget([&mailbox] { wipe(mailbox); });
  std::array<uint8_t, kNameField> name{};
  copyBytes(name, bytesOf(entry.name));
  swapWords(name);
  mailbox.writer(kParametersAt)
      .put(kSetKekPreamble)
      .le16(static_cast<uint16_t>(entry.name.size()))
      .le64(ByteReader(entry.kek_id).be64())
      .put(entry.kek)
      .put(name);
  return sendKekCommand("SetKEK", board, mailbox);
}

uint32_t GetDownloadKekId(uint32_t board, KekName& name, uint32_t& length) {
  RM_MAILBOX mailbox = securityMailbox(kGetKekId);
  if (const uint32_t status = sendKekCommand("GetKEK_ID", board, mailbox)) return status;
  ByteReader reply = mailbox.reader(kParametersAt);
  length = reply.le32();
  name = {};
  SwapBytes(reply.take(kNameField), mutableBytesOf(name));
  return RM_STATUS_OK;
}

uint32_t ProcessKek(uint32_t board, std::string_view target) {
  const auto targetIndex = findKek(target);
  if (!targetIndex) {
    traceStep("Error: Target KEK ID for download was not known.");
    return kKeyError;
  }
  traceStep("TARGET KEK FOUND");
  traceStep("READ INITIAL HBA DOWNLOAD KEK");
  KekName held{};
  if (const uint32_t status = readHeldKek(board, held, "Failed to get the board KEK ID string.")) return status;

  traceStep("INITIAL HBA DOWNLOAD KEK READ");
  traceStep("CALCULATE UPDATE PATH TO REACH TARGET KEK");
  const auto path = pathBetween(textOf(held), *targetIndex);
  if (!path) {
    traceStep("ERROR: Could not find a valid path to the required download KEK.  HBA may need to be zeroized.");
    return kKeyError;
  }
  if (path->length == 0) {
    traceStep("HBA already has the required download KEK, no SET KEK operation required!");
    return RM_STATUS_OK;
  }

  traceStep("UPDATE PATH FOUND");
  traceStep("PERFORM UPDATE STEPS");
  if (const uint32_t status = install(board, *path)) return status;
  traceStep("HBA UPDATED TO TARGET KEK");
  traceStep("VERIFY KEK UPDATE BY READING KEK ID");
  if (const uint32_t status = readHeldKek(board, held, "Failed to verify the set KEK ID string.")) return status;
  return textOf(held) == target ? RM_STATUS_OK : kKeyError;
}

uint32_t AuthenticateAWC(uint32_t board, ImageFile& file, const AifHeader& header, bool& zeroize) {
  return authenticate(board, file, trailerOfAwc(header), zeroize);
}

uint32_t AuthenticatePRG(uint32_t board, ImageFile& file, const PrgHeader& header, bool& zeroize) {
  return authenticate(board, file, trailerOfPrg(header), zeroize);
}

uint32_t AuthenticateFWC(uint32_t board, ImageFile& file, bool& zeroize) {
  return authenticate(board, file, trailerOfFwc(file), zeroize);
}

uint32_t ZeroizeSecurityData(uint32_t board) {
  RM_MAILBOX mailbox = securityMailbox(kZeroize);
  const uint32_t status =
      HLK_IssueMboxWithRetry(board, mailbox.data(), HLK_MBOX_WORDS, kZeroizeReplyBytes, 1, kRetryDelayMs);
  if (status != HLK_OK && status != HLK_MBX_STATUS_TIMEOUT)
    reportFailure("ZeroizeSecurityData", board, status, mailbox);
  return GetAdapterState(board) == kAdapterReady ? RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS : RM_STATUS_OK;
}

}  // namespace hbarm
