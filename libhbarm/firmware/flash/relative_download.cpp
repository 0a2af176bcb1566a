#include "firmware/flash/relative_download.h"

#include "adapter/mailbox/board_control.h"
#include "adapter/mailbox/wakeup.h"
#include "firmware/checks/boot_image.h"
#include "firmware/flash/board_target.h"
#include "firmware/flash/download_keys.h"
#include "firmware/flash/flash_mailbox.h"
#include "runtime/identity/device_ids.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

uint32_t checkByType(uint32_t board, const ImageTarget& target, const PrgHeader& header, VpdVerdict verdict) {
  static constexpr std::array<const char*, kColumnCount> kTypeNames{"FUNC_FIRMWARE", "BOOT_BIOS", "SLI1_OVERLAY",
                                                                    "SLI2_OVERLAY", "SLI3_OVERLAY"};
  traceText(LogBit::Commands,
            "[StartRelativeDownload] fVPDProgTypeMatch = %d. OEM_Platform_P = %d. "
            "Use old way (board:%d, Dev Id: 0x%x, Type: 0x%x, Id: 0x%x)\n",
            numberOf(verdict), target.oemFlag(), board, target.family, header.type(), header.idByte());
  const auto column = columnOf(header.type());
  if (!column && header.type() != TEST_PROGRAM) return RM_RAW_BAD_PROGRAM_TYPE;
  traceText(LogBit::Commands, "[StartRelativeDownload] %s type\n", column ? kTypeNames[*column] : "TEST PROGRAM");
  return column ? checkProgram(*column, target, header.id) : RM_STATUS_OK;
}

uint32_t checkCompatibility(uint32_t board, const PrgHeader& header) {
  const BoardTarget target(board);
  const VpdVerdict verdict = target.verdictOn(header.id);
  if (verdict == VpdVerdict::Listed) {
    traceText(LogBit::Commands,
              "[StartRelativeDownload] fVPDProgTypeMatch = %d. Use eVPD (board:%d, ProgType:0x%x, ID:0x%x)\n",
              numberOf(verdict), board, header.type(), header.idByte());
    return RM_STATUS_OK;
  }
  if (!target.excludes(header.id)) return checkByType(board, target, header, verdict);
  traceText(LogBit::Commands,
            "[StartRelativeDownload] eVPD_EXIST_NO_MATCH. (board:%d, ProgType:0x%x, ID:0x%x). "
            "OEM_Platform_P: FALSE. Returning as Incompatible...\n",
            board, header.type(), header.idByte());
  return RM_RAW_INCOMPATIBLE_IMAGE;
}

uint32_t authenticateForNordel(uint32_t board, ImageFile& file, const PrgHeader& header, bool& zeroize) {
  if (header.type() == BOOT_BIOS) {
    traceText(LogBit::Commands, "[StartRelativeDownload] Ulmar or Nordel Boot BIOS prg. Calling validation routine\n");
    return ValidateUlmarOrNordelBootProgId(file, device::kNordel);
  }
  const uint32_t status = AuthenticatePRG(board, file, header, zeroize);
  if (status != RM_STATUS_OK) traceUnsignedProgram("StartRelativeDownload", "PRG", header);
  return status;
}

uint32_t admit(uint32_t board, ImageFile& file, PrgHeader& header, bool& zeroize) {
  if (const uint32_t status = ReadPRGImageHeader(file, header)) return status;
  if (!header.checksOut()) return RM_RAW_BAD_CHECKSUM;
  const uint32_t family = AdapterFamily(board);
  if (family == kFamilyWithoutPrograms) return RM_RAW_INCOMPATIBLE_IMAGE;
  if (const uint32_t status = checkCompatibility(board, header)) return status;
  return family == device::kNordel ? authenticateForNordel(board, file, header, zeroize) : RM_STATUS_OK;
}

uint32_t eraseRoom(uint32_t board, const PrgHeader& header) {
  traceText(LogBit::Commands, "\n[StartRelativeDownload] *** CALLING ERASE_FLASH...");
  RM_MAILBOX mailbox(MBX_DOWNLOAD);
  mailbox.setU8(flash::kFlagsAt, flash::kDataInMailbox | flash::kUpdateFlash | flash::kErase);
  mailbox.setU32(flash::kLengthAt, header.length).put(flash::kProgramIdAt, bytesOf(header.id));
  const uint32_t status = IssueMboxWithRetry(board, mailbox, flash::kEraseReplyBytes);
  if (status == RM_STATUS_OK) {
    traceLine(LogBit::Commands, "[StartRelativeDownload] *** DONE ERASE_FLASH (board:0x%x)...", board);
    return status;
  }
  if (status == RM_STATUS_ERROR_NO_FLASH_SPACE) {
    traceText(LogBit::Commands,
              "[StartRelativeDownload] *** ERASE_FLASH failed. IssueMboxWithRetry returned NO_FLASH_MEM_AVAIL (0x%x)\n",
              status);
    return status;
  }
  noteFailure(status, mailbox);
  traceText(LogBit::Commands,
            "[StartRelativeDownload] *** ERASE_FLASH failed. IssueMboxWithRetry status: 0x%x, mbxCommand: 0x%x, "
            "mbxStatus: 0x%x, board: 0x%x\n",
            status, mailbox.mbxCommand(), mailbox.mbxStatus(), board);
  return mailbox.mbxStatus() == RM_STATUS_ERROR_NO_FLASH_SPACE ? RM_STATUS_ERROR_NO_FLASH_SPACE : status;
}

uint32_t sendPiece(uint32_t board, const flash::Piece& piece, bool chained) {
  if (piece.last)
    traceText(LogBit::Commands, "\n[StartRelativeDownload] Setting load_cmplt bit to 1.  *Last packet*\n");
  RM_MAILBOX mailbox = piece.request(MBX_DOWNLOAD, piece.endFlag() | (chained ? flash::kChained : 0));
  const uint32_t status = sendMailbox(board, mailbox, HLK_MBOX_REPLY_BYTES);
  if (status == RM_STATUS_OK) return status;
  traceText(LogBit::Commands,
            "[StartRelativeDownload] *** PROGRAM_FLASH failed. IssueMboxWithRetry status: 0x%x, mbxCommand: 0x%x, "
            "mbxStatus: 0x%x, board:0x%x\n",
            status, mailbox.mbxCommand(), mailbox.mbxStatus(), board);
  return flash::unlessSignatureFailed(status, mailbox);
}

uint32_t writeProgram(uint32_t board, ImageFile& file, uint64_t start, const PrgHeader& header, bool chained) {
  traceLine(LogBit::Commands, "[StartRelativeDownload] DONE verifying Prog Type and Id");
  if (!file.seek(start)) return RM_RAW_FILE_READ;
  if (const uint32_t checksum = checksumOf(file, header.length)) {
    traceText(LogBit::Commands, "[StartRelativeDownload] Failed in ValidateFileChecksum. cksum: 0x%x\n", checksum);
    return RM_RAW_BAD_CHECKSUM;
  }
  GetAdapterState(board);
  if (const uint32_t status = eraseRoom(board, header)) return status;
  traceLine(LogBit::Commands, "[StartRelativeDownload] *** CALLING PROGRAM_FLASH (board:0x%x)...", board);
  const uint32_t status = flash::sendPieces(
      file, header.length, [&](const flash::Piece& piece) { return sendPiece(board, piece, chained); });
  if (status == RM_STATUS_OK) {
    traceLine(LogBit::Commands, "[StartRelativeDownload] *** DONE PROGRAM_FLASH (board: 0x%x)...", board);
  }
  return status;
}

uint32_t record(uint32_t board, const RM_PROG_ID& program, RM_WAKEUP_REGION* chain, ProgramList& programs) {
  if (chain == nullptr) {
    const uint32_t status = UpdateWakeupParms(board, program);
    return status == RM_RAW_NO_WAKEUP_SLOT ? RM_STATUS_OK : status;
  }
  UpdateTempWakeupParms(board, program, *chain);
  programs.add(program);
  return RM_STATUS_OK;
}

}  // namespace

RelativeResult StartRelativeDownload(uint32_t board, ImageFile& file, RelativeOptions options, DownloadNotes& notes) {
  const auto start = file.position();
  if (!start) return {RM_RAW_FILE_READ, false};
  PrgHeader header{};
  if (const uint32_t status = admit(board, file, header, notes.zeroize)) return {status, false};
  if (options.programming) {
    if (const uint32_t status = writeProgram(board, file, *start, header, options.chain != nullptr))
      return {status, true};
  }
  return {record(board, header.id, options.chain, notes.programs), true};
}

}  // namespace hbarm
