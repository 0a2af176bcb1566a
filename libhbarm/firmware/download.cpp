#include "firmware/download.h"

#include <hbarm/firmware.h>
#include <hlk/diagnostics.h>
#include <hlk/discovery.h>
#include <hlk/raw_access.h>

#include <array>
#include <atomic>
#include <cerrno>

#include "adapter/identification.h"
#include "adapter/mailbox/board_control.h"
#include "adapter/mailbox/mailbox.h"
#include "adapter/port_names.h"
#include "adapter/sli/firmware_status.h"
#include "base/scope_exit.h"
#include "base/status_map.h"
#include "base/unwaiting_open.h"
#include "config/parameters/driver_type.h"
#include "firmware/dispatch.h"
#include "firmware/outcome_log.h"
#include "runtime/log.h"
#include "runtime/pause.h"
#include "runtime/registry/adapter_locks.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/registry/hba_handle.h"

namespace hbarm {
namespace {

constexpr int kLockAttempts = 90;
constexpr uint32_t kLoopbackTimeout = 15;

constexpr uint32_t kDownloadRunning = 0x4;
constexpr uint32_t kResetRunning = 0x8;

/// By board. Converged functions take no lock, so this alone keeps a second download off them.
std::array<std::atomic<uint32_t>, 2 * MAXHOSTADAPTERS> rmHbaStatus;

// libhlk refuses the PCI reset, which leaves the firmware to be activated by a reboot.
enum ResetType : uint32_t {
  kNoReset = 0,
  kAdapterReset = HLK_RESET_ADAPTER,
  RM_BREVIK_ALLFW_RESET = HLK_RESET_ALL_FIRMWARE,
  RM_PCI_RESET = 4
};

/// What is to follow a download.
struct Sequel {
  ResetType reset;
  RM_STATUS status;
};

struct SequelRule {
  uint32_t answer;
  Sequel sequel;
  const char* message;
};

constexpr char kSignatureFailed[] = "ERROR_DIGITAL_SIGNATURE_CHECK_FAILED. SKIPPING RESET!!!...";

constexpr SequelRule kSequelRules[] = {
    {RM_RAW_SIGNATURE_CHECK_FAILED, {kNoReset, RM_STATUS_ERROR_SIGNATURE_INVALID}, kSignatureFailed},
    {RM_STATUS_ERROR_SIGNATURE_INVALID, {kNoReset, RM_STATUS_ERROR_SIGNATURE_INVALID}, kSignatureFailed},
    // From the dispatcher this means that a zeroize has restarted the adapter already.
    {RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS,
     {kNoReset, RM_STATUS_OK},
     "RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS. SKIPPING RESET!!!..."},
    {RM_RAW_REBOOT_REQUIRED,
     {kNoReset, RM_STATUS_ERROR_REBOOT_REQUIRED},
     "ERROR_REBOOT_REQUIRED. SKIPPING RESET!!!..."},
    {RM_RAW_RESET_REQUIRED,
     {RM_BREVIK_ALLFW_RESET, RM_STATUS_OK},
     "ERROR_RESET_REQUIRED. Setting nResetType = RM_BREVIK_ALLFW_RESET."},
    {RM_RAW_RESET_REQUIRED_CHANGES_PENDING,
     {RM_BREVIK_ALLFW_RESET, RM_STATUS_CHANGES_PENDING},
     "ERROR_RESET_REQUIRED and there are pending SRB changes. Setting nResetType = RM_BREVIK_ALLFW_RESET."},
    {RM_RAW_PCI_RESET_REQUIRED,
     {RM_PCI_RESET, RM_STATUS_OK},
     "ERROR_PCI_RESET_REQUIRED. Setting nResetType = RM_PCI_RESET."},
    {RM_STATUS_ERROR_INT_REBOOT_REQ,
     {kNoReset, RM_STATUS_ERROR_INT_REBOOT_REQ},
     "RM_STATUS_ERROR_INT_REBOOT_REQ. SKIPPING RESET!!!..."},
    {RM_STATUS_ERROR_SIGNATURE_MISSING,
     {kNoReset, RM_STATUS_ERROR_SIGNATURE_MISSING},
     "ERROR_DIGITAL_SIGNATURE_MISSING. SKIPPING RESET!!!..."},
};

constexpr StatusMap kImageFailures{{{RM_RAW_INCOMPATIBLE_IMAGE, RM_STATUS_ERROR_INCOMP_IMAGE},
                                    {RM_RAW_NOT_SIGNED, RM_STATUS_ERROR_SIGNATURE_MISSING_OR_WRONG}},
                                   RM_STATUS_ERROR};

RM_STATUS statusOfFailure(uint32_t answer) {
  switch (static_cast<uint8_t>(answer)) {
    case MAILBOX_STATUS_BUSY_RETRY: return RM_STATUS_ERROR_MBOX_BUSY;
    case MAILBOX_STATUS_TIMEOUT: return RM_STATUS_ERROR_MBOX_TIMEOUT;
    case MAILBOX_STATUS_DRIVER_ERROR: return RM_STATUS_ERROR_MBOX_FAILED;
    default: return kImageFailures(answer);
  }
}

void traceDecision(const char* text) { traceText(LogBit::Commands, "[RMDL_Download] %s\n", text); }

/// These boards say themselves whether they need a reset, and whether it worked.
bool reportsResetNeed(uint32_t board) { return isBrevikFC(board) || isFennix(board); }

RM_STATUS statusWithoutReset(uint32_t board) {
  traceDecision("Call GetResetNeededStatus_V1 to determine if there are pending SRB changes...");
  RM_RESET_NEEDED_STATUS needed{};
  const bool pending = GetResetNeededStatus_V1(board, &needed) == RM_STATUS_OK &&
                       (needed.versionFlags & RM_RESET_ANSWERED_IN_V1) != 0 && (needed.flags & RM_RESET_FLAG_CSF) != 0;
  if (!pending) return RM_STATUS_OK;
  traceText(LogBit::Commands,
            "[RMDL_Download] There are pending SRB changes, but a reset is not required. Reset status to %d. "
            "SKIPPING RESET!!!...\n",
            RM_STATUS_CHANGES_PENDING);
  return RM_STATUS_CHANGES_PENDING;
}

Sequel sequelOf(uint32_t board, bool classic, uint32_t answer) {
  if (answer == RM_RAW_RESET_REQUIRED && !reportsResetNeed(board)) {
    traceDecision("ERROR_RESET_REQUIRED not supported. Skipping reset and returning RM_STATUS_ERROR_REBOOT_REQUIRED.");
    return {kNoReset, RM_STATUS_ERROR_REBOOT_REQUIRED};
  }
  for (const SequelRule& rule : kSequelRules) {
    if (rule.answer != answer) continue;
    traceDecision(rule.message);
    return rule.sequel;
  }
  if (!classic)
    return {kNoReset, answer == RM_STATUS_OK && reportsResetNeed(board) ? statusWithoutReset(board) : answer};
  if (answer == RM_STATUS_OK) return {kAdapterReset, answer};
  traceText(LogBit::Commands, "[RMDL_Download] *** DOWNLOAD FAILED (board: 0x%x). Status = 0x%x\n", board, answer);
  return {kNoReset, statusOfFailure(answer)};
}

/// An adapter with an expansion ROM is put into loopback for its download while its link is down.
bool enterLoopbackIfLinkDown(uint32_t board) {
  uint32_t driverType = 0;
  if (board < MAXHOSTADAPTERS && GetDriverTypeByBoard(board, &driverType) == RM_STATUS_OK && driverType == 0)
    return false;
  const HbaHandle hba = HbaHandle::at(CvnBrdNumToHbaApiBrdNum(board));
  if (!hba) return false;
  HBA_RefreshInformation(hba.get());
  HBA_PORTATTRIBUTES port{};
  if (HBA_GetAdapterPortAttributes(hba.get(), 0, &port) != HBA_STATUS_OK || port.PortState != HBA_PORTSTATE_LINKDOWN ||
      !familyHasExpansionRom(AdapterFamily(board))) {
    return false;
  }
  traceLine(LogBit::Commands, "*** PORTSTATE: Link Down. Adapter has Exp ROM (new)");
  const bool entered = HLK_ConfigLoopback(board, HLK_LOOPBACK_INTERNAL, kLoopbackTimeout) == HLK_OK;
  if (entered) traceText(LogBit::Commands, "Entered Loopback mode\n");
  cvn_usleep(500 * kMillisecond);
  return entered;
}

bool resetAfterDownload(uint32_t board, ResetType type) {
  traceText(LogBit::Commands, "\n*** DOWNLOAD SUCCEEDED. CALLING RESET... (board: 0x%x, nResetType: 0x%x)...", board,
            type);
  if (const uint32_t status = HLK_ResetAdapter(board, type)) {
    traceText(LogBit::Commands, "\n*** RESET failed with status: 0x%x (board: 0x%x)\n", status, board);
    return false;
  }
  traceText(LogBit::Commands, "\n*** DONE RESET (board: 0x%x)...", board);
  return true;
}

bool isClassic(uint32_t board) {
  return !IsDravonUsingBoardNum(board) && !reportsResetNeed(board) && !isBrevikCnaUsingBoardNum(board);
}

/// As the download would answer for a file that it cannot open, and without its pause, its loopback or its lock.
RM_STATUS refusedImage(const RM_DOWNLOAD_REQUEST& request) {
  return sequelOf(request.board, isClassic(request.board),
                  UpdateTarvinFirmware(request.board, request.fileName, nullptr))
      .status;
}

Sequel downloadAndReset(const RM_DOWNLOAD_REQUEST& request, bool classic) {
  const uint32_t board = request.board;
  traceText(LogBit::Entry, "\nRMDL_Download: calling UpdateTarvinFirmware() ");
  const bool inLoopback = classic && enterLoopbackIfLinkDown(board);
  traceText(LogBit::Commands, "\n*** CALLING DOWNLOAD (board: 0x%x, file: %s)", board, request.fileName);
  const uint32_t answer = UpdateTarvinFirmware(board, request.fileName, request.image);
  traceText(LogBit::Entry, "\nUpdateTarvinFirmware returned Status = 0x%x ", answer);

  const Sequel sequel = sequelOf(board, classic, answer);
  const bool wasReset = sequel.reset != kNoReset && resetAfterDownload(board, sequel.reset);
  if (inLoopback && !wasReset) HLK_EndLoopback(board);
  return sequel;
}

bool stillNeedsActivation(uint32_t board) {
  RM_RESET_NEEDED_STATUS needed{};
  if (GetResetNeededStatus_V0(board, &needed) != RM_STATUS_OK) {
    traceDecision("Unable to determine the adapter reset status.");
    return false;
  }
  if (needed.change_status == 0) {
    traceDecision("The adapter reset succeeded.");
    return false;
  }
  traceText(LogBit::Commands,
            "[RMDL_Download] The adapter reset failed. A host reboot is required to activate the new firmware. "
            "Reset status to %d.\n",
            RM_STATUS_ERROR_REBOOT_REQUIRED);
  return true;
}

void downloadUnderLock(const RM_DOWNLOAD_REQUEST& request, DownloadOutcome& outcome) {
  const bool wholeAdapter = outcome.adapterClass == AdapterClass::FlashFileSystem;
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    const HeldLock lock = wholeAdapter ? HeldLock(AdapterLock(outcome.wwpn)) : HeldLock(LongTaskLock(outcome.wwpn));
    if (lock) {
      outcome.status = RMDL_Download(request);
      outcome.secureFirmwareDisabled =
          wholeAdapter && hasFeature(outcome.wwpn, Feature::SecureFw) && secureFirmwareIsDisabled(request.board);
      return;
    }
    trace(LogBit::Locks, "RMDL_DownloadFirmware: ERROR: could not acquire semaphore: handle=%x, retryCount=%d",
          request.board, attempt);
    cvn_usleep(kSecond);
  }
  outcome.status = RM_STATUS_ERROR_BUSY;
}

RM_STATUS surveyAdapter(DownloadOutcome& outcome) {
  const HBA_NAME& wwpn = outcome.wwpn;
  if (IsDravonUsingHbaName(wwpn)) {
    outcome.adapterClass = AdapterClass::Converged;
    outcome.before = convergedVersions(wwpn);
    return RM_STATUS_OK;
  }
  if (lacksFeature(wwpn, Feature::FwDownload)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  if (hasFeature(wwpn, Feature::BrevikFc) || hasFeature(wwpn, Feature::Fennix) ||
      hasFeature(wwpn, Feature::BrevikCna)) {
    outcome.adapterClass = AdapterClass::FlashFileSystem;
  }
  const auto versions = portVersions(wwpn);
  if (!versions) {
    rm_printf("RMDL_DownloadHBA: Can't find adapter.\n");
    return RM_STATUS_ERROR_ILLEGAL_WWN;
  }
  outcome.before = *versions;
  return RM_STATUS_OK;
}

bool resetBoard(uint32_t board) {
  if (!reportsResetNeed(board)) {
    AutomaticRestart(board);
    return SetBrdEnv(board, DDI_ONDI) != DDI_FAILED;
  }
  trace(LogBit::Errors, "RMDL_Reset: Calling HLK_ResetAdapter: ");
  const uint32_t status = HLK_ResetAdapter(board, HLK_RESET_ADAPTER);
  trace(LogBit::Errors, "RMDL_Reset: HLK_ResetAdapter status:  hlkStatus = %d\n", status);
  return status == HLK_OK;
}

}  // namespace

RM_STATUS RMDL_DownloadFirmware(const HBA_NAME& wwpn, const char* fileName) try {
  if (fileName == nullptr) return RM_STATUS_ERROR_ARG;
  traceText(LogBit::Entry, "\nEPT: RMDL_DownloadFirmware: \n  pResourceName=%s, ", fileName);
  if (logging(LogBit::Entry)) logPrintfWwn(wwpn);
  DownloadOutcome outcome{.wwpn = wwpn, .fileName = fileName, .adapterClass = AdapterClass::Classic};
  if (const RM_STATUS status = surveyAdapter(outcome)) return status;
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;

  // Only a regular file is opened, and before the port is locked: a pipe would hold the download, and its port, until
  // a writer came. What the download reads is the file opened here, whatever is put at its name meanwhile.
  Descriptor opened = openRegularFile(fileName);
  const bool notAFile = !opened && errno == EINVAL;
  const Stream image = streamOf(std::move(opened), "rb");
  outcome.image = image.get();
  const RM_DOWNLOAD_REQUEST request{fileName, *board, image.get()};
  if (notAFile) {
    outcome.status = refusedImage(request);
  } else if (outcome.adapterClass == AdapterClass::Converged) {
    outcome.status = RMDL_Download(request);
  } else {
    downloadUnderLock(request, outcome);
  }
  logOutcome(outcome);
  return outcome.status;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

RM_STATUS RMDL_Download(const RM_DOWNLOAD_REQUEST& request) {
  cvn_usleep(kSecond);
  const uint32_t board = request.board;
  const bool converged = IsDravonUsingBoardNum(board);
  if (board >= rmHbaStatus.size() || (!converged && CvnBrdNumToHbaApiBrdNum(board) == RM_NO_BOARD)) {
    return RM_STATUS_ERROR_INVALID_HANDLE;
  }
  const bool classic = isClassic(board);
  if ((rmHbaStatus[board].fetch_or(kDownloadRunning) & kDownloadRunning) != 0)
    return RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS;
  const ScopeExit finished([board] { rmHbaStatus[board] &= ~kDownloadRunning; });

  const Sequel sequel = downloadAndReset(request, classic);
  const bool inactive = sequel.reset != kNoReset && reportsResetNeed(board) && stillNeedsActivation(board);
  return inactive ? RM_STATUS_ERROR_REBOOT_REQUIRED : sequel.status;
}

RM_STATUS RMDL_ResetHBA(const HBA_NAME& wwpn, uint32_t controlWord) {
  if (logging(LogBit::Entry)) {
    rm_fprintf(LogFp, "\nEPT: RMDL_ResetHBA: ");
    logPrintfWwn(wwpn);
    rm_fprintf(LogFp, ", Ccw=%08x", controlWord);
  }
  if (lacksFeature(wwpn, Feature::Reset)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  if (!HbaHandle(wwpn)) {
    rm_printf("\nRMDL_ResetHBA: Can't find adapter.");
    return RM_STATUS_ERROR_ILLEGAL_WWN;
  }
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;
  const LongTaskLock lock(wwpn);
  if (lock) return RMDL_Reset({*board, controlWord});
  trace(LogBit::Locks, "RMDL_ResetHBA: ERROR: could not acquire semaphore: handle=%x", *board);
  return RM_STATUS_ERROR_BUSY;
}

RM_STATUS RMDL_Reset(const RM_RESET_REQUEST& request) {
  cvn_usleep(kSecond);
  const uint32_t board = request.board;
  if (board >= rmHbaStatus.size()) return RM_STATUS_ERROR_INVALID_HANDLE;
  rmHbaStatus[board] |= kResetRunning;
  const bool done = resetBoard(board);
  rmHbaStatus[board] &= ~kResetRunning;
  return done ? RM_STATUS_OK : RM_STATUS_ERROR;
}

}  // namespace hbarm

RM_STATUS RMDL_VerifyFirmware(const void* /*wwpn*/, const void* /*fileName*/) { return RM_STATUS_OK; }
