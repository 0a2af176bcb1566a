// Breaking a DWC area into its programs. One area serves several kinds of adapter, and each takes what suits it.

#include "firmware/flash/area_download.h"
#include "firmware/flash/flash_mailbox.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

/// No program is long enough to have it set in its length: such a word is the area's bitmap, or lies behind the area.
constexpr uint32_t kNotALength = 0x80000000;

/// A refusal after which no other program of the file would fare better.
struct FatalRefusal {
  uint32_t status;
  uint32_t answer;
  const char* name;
  const char* outlook;
};

constexpr FatalRefusal kFatalRefusals[] = {
    {RM_STATUS_ERROR_NO_FLASH_SPACE, RM_RAW_NO_FLASH_SPACE, "NO_FLASH_MEM_AVAIL", "Will retry"},
    {flash::MBXERR_SEC_DIGITAL_SIGNATURE_CHECK_FAILED, RM_RAW_SIGNATURE_CHECK_FAILED,
     "MBXERR_SEC_DIGITAL_SIGNATURE_CHECK_FAILED", "Will retry"},
    {RM_RAW_NOT_SIGNED, RM_RAW_NOT_SIGNED, "ERROR_IMAGE_NOT_DIGITALLY_SIGNED", "Aborting"},
    {RM_STATUS_AUTH_STATUS_GENERAL_ERROR, RM_STATUS_ERROR, "RM_STATUS_AUTH_STATUS_GENERAL_ERROR", "Aborting"},
};

bool isImageRefusal(uint32_t status) {
  return status == RM_RAW_FILE_READ || status == RM_RAW_FILE_END || status == RM_RAW_FILE_FORMAT ||
         status == RM_RAW_INCOMPATIBLE_IMAGE || status == RM_RAW_BAD_PROGRAM_TYPE || status == RM_RAW_BAD_CHECKSUM;
}

/// What the attempt means for the walk; none when it is worth another.
std::optional<uint32_t> verdictOn(RelativeResult result, uint32_t board) {
  if (result.status == RM_STATUS_OK) return RM_STATUS_OK;
  // Were a damaged program of this adapter skipped, its old version would be deleted with nothing in its place.
  if (isImageRefusal(result.status)) return result.suited ? result.status : RM_STATUS_OK;
  for (const FatalRefusal& refusal : kFatalRefusals) {
    if (refusal.status != result.status) continue;
    traceText(LogBit::Commands, "[ProcessDWCviaPRGs]%s (returnStat=0x%x, board=0x%x). %s...!\n", refusal.name,
              result.status, board, refusal.outlook);
    return refusal.answer;
  }
  return std::nullopt;
}

RelativeResult attempt(AreaDownload& download, uint64_t offset, bool programming) {
  if (!download.file.seek(offset)) return {RM_RAW_FILE_READ, true};
  traceText(LogBit::Commands, "[ProcessDWCviaPRGs]Download PRG #%zu now\n", download.notes.programs.ids().size() + 1);
  return StartRelativeDownload(download.board, download.file, {.chain = &download.wakeup, .programming = programming},
                               download.notes);
}

uint32_t downloadProgram(AreaDownload& download, uint64_t offset, bool programming) {
  if (const auto verdict = verdictOn(attempt(download, offset, programming), download.board)) return *verdict;
  traceText(LogBit::Commands, "[ProcessDWCviaPRGs]One PRG failed the download (board: 0x%x). Retrying ...\n",
            download.board);
  const RelativeResult second = attempt(download, offset, programming);
  if (const auto verdict = verdictOn(second, download.board)) return *verdict;
  traceText(LogBit::Commands, "[ProcessDWCviaPRGs]Download retry failed (board: 0x%x). Returning status 0x%x\n",
            download.board, second.status);
  return second.status;
}

}  // namespace

uint32_t ProcessDWCviaPRGs(AreaDownload& download, bool programming) {
  const auto data = download.file.position();
  if (!data) return RM_RAW_FILE_READ;
  uint32_t bitmap = 0;
  if (const uint32_t status = download.file.read(bitmap)) return status;
  traceText(LogBit::Commands, "[ProcessDWCviaPRGs]Break into PRGs - BitMap %08x\n", bitmap);

  const uint64_t first = *data + ((bitmap & kNotALength) != 0 ? sizeof bitmap : 0);
  ProgramWalk programs(download.file, first);
  while (programs.next() && (programs.header().length & kNotALength) == 0 && !reachesBootArea(programs.header())) {
    if (const uint32_t status = downloadProgram(download, programs.offset(), programming)) return status;
    traceText(LogBit::Commands, "[ProcessDWCviaPRGs]Next PRG size: %x(nextImage:%lx)\n", programs.header().length,
              programs.offset() + programs.header().length - first);
    traceText(LogBit::Commands, "[ProcessDWCviaPRGs]---->More PRGs to process.. \n");
  }
  if (programs.end() == ProgramWalk::End::EndOfFile) {
    traceText(LogBit::Commands, "[ProcessDWCviaPRGs]Done processing image header.\n");
  }
  traceText(LogBit::Commands, "[ProcessDWCviaPRGs]No more PRG to process (%d)\n",
            programs.end() == ProgramWalk::End::SeekError ? 4 : 3);
  return RM_STATUS_OK;
}

}  // namespace hbarm
