/*
 * Collects firmware revisions, boot settings, addresses, error-correction state and counters by
 * sending commands to the adapter. Most getters pass a callback to readLocked, which finds the
 * board, takes the port's lock and runs it. Results are reset to defaults first, and many single
 * commands may fail without failing the getter, so success does not mean that all fields are
 * filled. getAddlHbaStatistics manages its own lock because its caller may already hold the port,
 * and updateFCPortState takes none.
 */
#include "api/attributes/extra_values.h"

#include <hbarm/firmware_params.h>
#include <hbarm/port_link.h>
#include <hlk/driver_info.h>

#include "adapter/mailbox/commands.h"
#include "adapter/mailbox/load_list.h"
#include "adapter/mailbox/program_id.h"
#include "adapter/mailbox/wakeup.h"
#include "adapter/pci_config.h"
#include "adapter/port_names.h"
#include "adapter/sli/firmware_status.h"
#include "api/attributes/sources.h"
#include "base/text.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/registry/port_queries.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

/// Mailbox bytes of the reply to a read of the revision.
namespace revision {
constexpr size_t kFlags = 7;
constexpr uint8_t kEncoded = 0x40;
constexpr uint8_t kHasSli3 = 0x04;
constexpr size_t kRunning = 16;
constexpr size_t kRunningType = 19;
constexpr size_t kKernel = 28;
constexpr size_t kInitial = 32;  ///< SLI-4: the service processor's.
constexpr size_t kInitialName = 36;
constexpr size_t kSli1 = 52;  ///< SLI-4: the ULP's.
constexpr size_t kSli1Name = 56;
// Holds the SLI-2 revision in a reply to the plain form of the command and the SLI-3 revision in a
// reply to the SLI-3 form.
constexpr size_t kSli2OrSli3 = 72;
constexpr size_t kNameSize = 16;
}  // namespace revision

template <class Mailbox>
std::string revisionAt(const Mailbox& reply, size_t offset) {
  return ShowEncodedRev({reply.u32(offset)});
}

// Only a reply to the SLI-3 form names the SLI-3 overlay. In the plain form that type reads as
// unknown, and the second read in readRevisions can replace it.
const char* runningProgram(const RM_MAILBOX& reply, bool knowsSli3) {
  switch (reply.u8(revision::kRunningType)) {
    case TEST_PROGRAM: return "None (Warm Start Mode)";
    case FUNC_FIRMWARE: return "Initial Firmware";
    case SLI1_OVERLAY: return "SLI-1 Overlay";
    case SLI2_OVERLAY: return "SLI-2 Overlay";
    case SLI3_OVERLAY: return knowsSli3 ? "SLI-3 Overlay" : "Unknown";
    default: return "Unknown";
  }
}

/// The oldest firmware spells its version out, with the letter as a character.
std::string plainRevision(uint32_t word) {
  // The top byte is the major number, the next two nibbles are digits, then come the letter and a
  // final number. For example, 0x01234105 splits into 1, 2, 3, 0x41 and 5, giving "01234105
  // (1.23A5)".
  const std::string version =
      formatText("%d.%d%d%c%d", word >> 24, word >> 20 & 0xF, word >> 16 & 0xF, word >> 8 & 0xFF, word & 0xFF);
  return formatText("%08X (%s)", word, version.c_str());
}

void readRevisions(uint32_t board, RM_ADDL_HBA_ATTRIBUTES& extra) {
  // Two reads are made, the plain form first. The SLI-3 form comes second because its program name
  // must overwrite the first one, and it is tried even if the first read failed.
  if (RM_MAILBOX reply; ReadRev(board, reply, /*sli3Form=*/false) == RM_STATUS_OK) {
    if ((reply.u8(revision::kFlags) & revision::kEncoded) != 0) {
      extra.operationalFirmware = runningProgram(reply, /*knowsSli3=*/false);
      extra.sli1Firmware = revisionAt(reply, revision::kSli1);
      extra.sli2Firmware = revisionAt(reply, revision::kSli2OrSli3);
      extra.kernelFirmware = revisionAt(reply, revision::kKernel);
      extra.initialFirmware = revisionAt(reply, revision::kInitial);
    } else {
      extra.operationalFirmware = plainRevision(reply.u32(revision::kRunning));
    }
  }
  RM_MAILBOX reply;
  if (ReadRev(board, reply, /*sli3Form=*/true) != RM_STATUS_OK) return;
  // Without this flag the word at byte 72 is no SLI-3 revision, so the values of the first read
  // are kept.
  if ((reply.u8(revision::kFlags) & revision::kHasSli3) == 0) return;
  extra.operationalFirmware = runningProgram(reply, /*knowsSli3=*/true);
  extra.sli3Firmware = revisionAt(reply, revision::kSli2OrSli3);
}

void readRevisions(uint32_t board, RM_ADDL_HBA_ATTRIBUTES_SLI4& extra) {
  RM_MAILBOX4 reply;
  if (ReadRev4(board, reply) != RM_STATUS_OK) return;
  extra.serviceFirmwareVersion = revisionAt(reply, revision::kInitial);
  // Each name fills the gap up to the next field: 36 plus 16 ends at 52, where the ULP revision
  // starts, and 56 plus 16 ends at 72.
  extra.serviceFirmwareName = reply.reader(revision::kInitialName).text(revision::kNameSize);
  extra.ulpFirmwareVersion = revisionAt(reply, revision::kSli1);
  extra.ulpFirmwareName = reply.reader(revision::kSli1Name).text(revision::kNameSize);
}

/// The flash holds the address behind the two bytes that make it a port name.
IeeeAddress addressIn(const std::array<uint8_t, 8>& stored) {
  IeeeAddress address{};
  // Takes the last six bytes and leaves two zeros behind them: 10 00 0A 0B 0C 0D 0E 0F becomes 0A
  // 0B 0C 0D 0E 0F 00 00.
  copyBytes(address, Bytes(stored).last(kMacSize));
  return address;
}

/// Of the boot program that the adapter wakes up with.
std::string bootBiosVersion(uint32_t board, const RM_BOOT_BIOS_LIST& list) {
  RM_WAKEUP_REGION wakeup{};
  if (ReadWakeupParms(board, wakeup) != RM_STATUS_OK) return {};
  // The wakeup parameters keep separate words for the expansion ROM and the boot BIOS, and the
  // adapter family decides which one applies.
  const RM_PROG_ID& chosen = familyHasExpansionRom(AdapterFamily(board)) ? wakeup.EROM_prog_wd : wakeup.boot_bios_wd;
  for (const RM_BOOT_BIOS_LIST::Entry& program : list.programs()) {
    // A zero word means that no program is chosen; without this test it could match a list entry
    // whose own word is zero. When nothing matches, the version stays empty.
    if (chosen.word0 != 0 && program.id.word0 == chosen.word0) return GetVersionString(program.id);
  }
  return {};
}

void readCounters(uint32_t board, RM_ADDL_HBA_STATISTICS& extra) {
  constexpr size_t kUsageAt = 4;
  constexpr size_t kTrafficAt = 24;
  constexpr size_t kLinkErrorsAt = 28;
  constexpr size_t kFecAt = 84;
  if (StatusReply reply{}; ReadStatus(board, reply, /*clearCounters=*/false) == RM_STATUS_OK) {
    // Reads advance the reader, so the order of these assignments is the layout of the reply.
    // Moving or dropping one shifts the values after it.
    ByteReader in(reply, kUsageAt);
    extra.activeXris = in.le16();
    extra.rpisInUse = in.le16();
    extra.txSequences = in.at(kTrafficAt).le32();
    extra.rxSequences = in.le32();
    extra.originatedExchanges = in.le32();
    extra.respondedExchanges = in.le32();
    extra.rxPortBusy = in.le32();
    extra.rxFabricBusy = in.le32();
  }
  // Independent of the status read above: if one command fails, its counters stay zero and the
  // others are still filled.
  if (LinkStatusReply reply{}; ReadLinkStatus(board, reply) == RM_STATUS_OK) {
    ByteReader in(reply, kLinkErrorsAt);
    extra.primitiveTimeouts = in.le32();
    extra.elasticOverruns = in.le32();
    extra.arbitrationTimeouts = in.le32();
    extra.fecCorrected = in.at(kFecAt).le32();
    extra.fecUncorrectable = in.le32();
  }
  if (HLK_LINK_INFO link{}; GetLinkInfo(board, &link) == RM_STATUS_OK) extra.linkEvents = link.linkEventCount;
}

/// Runs `read` with the port's board number, under its lock.
template <class Read>
RM_STATUS readLocked(const HBA_NAME& wwpn, const char* operation, HBA_HANDLE handle, Read read) {
  // Checked before locking, so an unknown port gives RM_STATUS_ERROR_INVALID_HANDLE and never
  // waits for a lock.
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;
  const HeldLock lock = lockPort(wwpn, operation, handle);
  return lock ? read(*board) : RM_STATUS_ERROR_BUSY;
}

}  // namespace

RM_STATUS getAddlHbaAttributes(const HBA_NAME& wwpn, HBA_HANDLE handle, RM_ADDL_HBA_ATTRIBUTES& extra) {
  extra = {};
  return readLocked(wwpn, __func__, handle, [&extra](uint32_t board) {
    readRevisions(board, extra);
    if (std::array<uint8_t, 8> stored{}; ReadFlashIEEEAddress(board, stored) == RM_STATUS_OK) {
      // This path has to swap the words before the address is cut out, or addressIn would drop the
      // wrong two bytes. The SLI-4 getter uses the stored bytes as they come.
      swapWords(stored);
      extra.ieeeAddress = addressIn(stored);
    }
    // The device ID is the upper half of the combined word: 0xABCD1234 gives 0xABCD.
    if (isFCorFCoEAdapterByBoardNum(board)) extra.deviceId = adapters[board].pciId >> 16;
    RM_BOOT_BIOS_LIST programs;
    // Has to run before bootBiosVersion, which searches the program list that this call is given
    // to fill.
    extra.bootBiosState = IsBootBiosEnabled(board, programs);
    if (extra.bootBiosState != kBootBiosAbsent) extra.bootBiosVersion = bootBiosVersion(board, programs);
    return RM_STATUS_OK;
  });
}

RM_STATUS getAddlHbaAttributesSLI4(const HBA_NAME& wwpn, HBA_HANDLE handle, RM_ADDL_HBA_ATTRIBUTES_SLI4& extra,
                                   uint32_t kind) {
  extra = {};
  return readLocked(wwpn, __func__, handle, [&](uint32_t board) {
    readRevisions(board, extra);
    if (kind == kPortKindBrevikFc || kind == kPortKindFennix) {
      std::array<uint8_t, 8> stored{};
      // Marks an unreadable address as six 0xFF bytes, so it differs from the zeros that other
      // port kinds keep because they are never asked.
      if (ReadFlashIEEEAddress(board, stored) != RM_STATUS_OK) stored.fill(0xFF);
      extra.ieeeAddress = addressIn(stored);
      if (FirmwareVersions versions{}; SLI_CFG_GetFwVersion(board, &versions) == RM_STATUS_OK) {
        extra.runningFirmware = textOf(versions.running);
        extra.flashFirmware = textOf(versions.flash);
      }
    }
    // Set before the feature test, so a port without Feature::SecureFw reports "not determined"
    // and not the zero of a fresh structure.
    extra.secureFirmwareState = kSecureFwNotDetermined;
    if (hasFeature(wwpn, Feature::SecureFw)) IsSecureFwEnabled(board, &extra.secureFirmwareState);
    return RM_STATUS_OK;
  });
}

RM_STATUS getBootAttributesSLI4(const HBA_NAME& wwpn, HBA_HANDLE handle, BootAttributes& boot, uint8_t& bootEnabled) {
  boot = {};
  return readLocked(wwpn, __func__, handle, [&](uint32_t board) {
    // The boot configuration is read only after the attributes succeed. If it then fails, boot is
    // already filled, so callers must go by the status and not by the contents.
    const RM_STATUS status = SC_PerformCommonGetCntlAddlAttributes(board, boot);
    return status != RM_STATUS_OK ? status : SC_PerformCommonGetBootConfig(board, bootEnabled);
  });
}

RM_STATUS getAddlPortAttributesSLI4(const HBA_NAME& wwpn, HBA_HANDLE handle, uint32_t& fecState) {
  return readLocked(wwpn, __func__, handle, [&](uint32_t /*board*/) {
    uint8_t enabled = 0;
    // A failed query still returns success and is visible only as kFecStateUnknown, which no 8-bit
    // answer can equal.
    fecState = CRM_GetFecEnable(wwpn, &enabled) == RM_STATUS_OK ? enabled : kFecStateUnknown;
    return RM_STATUS_OK;
  });
}

RM_STATUS getAddlHbaStatistics(const HBA_NAME& wwpn, HBA_HANDLE handle, RM_ADDL_HBA_STATISTICS& extra, bool locked) {
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;
  extra = {};
  // An empty lock stands in when the caller holds the port. The next line therefore tests `locked`
  // first, or that empty lock would be taken for a busy port.
  const HeldLock lock = locked ? HeldLock() : lockPort(wwpn, __func__, handle);
  if (!locked && !lock) return RM_STATUS_ERROR_BUSY;
  readCounters(*board, extra);
  return RM_STATUS_OK;
}

RM_STATUS updateFCPortState(HBA_NAME wwpn, uint32_t* state) {
  constexpr uint8_t kLinkHeldDown = 7;
  // A port that cannot be disabled keeps the state the caller passed in, and that counts as
  // success.
  if (!hasFeature(wwpn, Feature::PortDisable)) return RM_STATUS_OK;
  if (hasFeature(wwpn, Feature::Dravon)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;
  const auto features = Recorded::ofPort(wwpn).wide(RM_ATTR_DRIVER_FEATURES);
  // With no recorded driver features nothing can be decided, so the state is left alone. Features
  // that are recorded but lack the persistent link-down bit give "not supported" instead.
  if (!features) return RM_STATUS_OK;
  if ((*features & HLK_FEATURE_PERSIST_LINK_DOWN) == 0) return RM_STATUS_ERROR_NOT_SUPPORTED;

  uint8_t heldDown = 0;
  uint8_t link = 0;
  if (const RM_STATUS status = CRM_GetPersistLinkDownCfg(*board, &heldDown)) return status;
  if (const RM_STATUS status = CRM_GetLinkInfo(*board, &link)) return status;
  // Only link values 1 to 7 on a port set to stay down change the state. With heldDown 1 and link
  // 4, an online port becomes RM_PORT_STATE_DISABLE_PENDING_UP; with link 7 it becomes
  // RM_PORT_STATE_DISABLED whatever it was before. Below 7, states other than online and link-down
  // pass through unchanged.
  if (heldDown == 0 || link == 0 || link > kLinkHeldDown) return RM_STATUS_OK;
  if (link == kLinkHeldDown) {
    *state = RM_PORT_STATE_DISABLED;
  } else if (*state == HBA_PORTSTATE_ONLINE) {
    *state = RM_PORT_STATE_DISABLE_PENDING_UP;
  } else if (*state == HBA_PORTSTATE_LINKDOWN) {
    *state = RM_PORT_STATE_DISABLE_PENDING_DOWN;
  }
  return RM_STATUS_OK;
}

}  // namespace hbarm
