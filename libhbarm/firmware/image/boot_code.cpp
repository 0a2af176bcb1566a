#include "firmware/image/boot_code.h"

#include "runtime/log.h"

namespace hbarm {
namespace {

void traceFile(const char* text) { traceText(LogBit::Commands, "[ALLImageBootCodeCheck] %s\n", text); }

void traceArea(const char* text) { traceText(LogBit::Commands, "[ProcessLoadAreaAbs2MbForDWCBootBios] %s\n", text); }

/// Unlike a download, this search takes anything behind the last area as damage.
uint32_t statusOf(const AreaWalk& finished) {
  const bool clean = finished.end() == AreaWalk::End::EndOfFile;
  traceFile(clean ? "End Of File" : "Incompatible Image - Error Reading File");
  return clean ? RM_STATUS_OK : RM_RAW_FILE_READ;
}

uint32_t checkStructure(ImageFile& file, ChecksumType type) {
  AreaWalk areas(file, type);
  while (areas.next()) {
  }
  if (const uint32_t status = statusOf(areas)) return status;
  if (type == ChecksumType::CheckWords) {
    traceFile("Validate Checksum");
    if (const unsigned long checksum = areas.fileChecksum()) {
      traceText(LogBit::Commands, "[ALLImageBootCodeCheck] .ALL file: BAD checksum %08lX\n", checksum);
      return RM_RAW_BAD_CHECKSUM;
    }
  }
  traceFile("Checksum OK");
  return RM_STATUS_OK;
}

uint32_t searchArea(ImageFile& file, uint64_t areaOffset, uint32_t kind, bool& hasBootCode) {
  switch (kind) {
    case FILE_TYPE_AWC: traceArea("File type is AWC. Continue check..."); return RM_STATUS_OK;
    case FILE_TYPE_BWC: traceArea("File type is BWC. Continue check..."); return RM_STATUS_OK;
    case FILE_TYPE_FWC: traceArea("File type is FWC. Continue check..."); return RM_STATUS_OK;
    case FILE_TYPE_DWC:
      traceArea("Found DWC. Begin Boot Code Option ROM check...");
      return FindBootBiosInDWC(areaOffset, file, hasBootCode);
    default: traceArea("Invalid file type"); return RM_STATUS_ERROR_ILLEGAL_INDEX;
  }
}

}  // namespace

uint32_t ALLImageBootCodeCheck(FileKind kind, ImageFile& file, ChecksumType type, bool& hasBootCode) {
  if (kind != FileKind::All) return RM_STATUS_ERROR;
  if (const uint32_t status = checkStructure(file, type)) return status;
  AreaWalk areas(file, type);
  while (areas.next()) {
    traceText(LogBit::Commands, "[ALLImageBootCodeCheck] fileSize %08lx accumulated size %08lx\n",
              areas.header().stride(type), areas.covered());
    if (const uint32_t status = ProcessLoadAreaAbs2MbForDWCBootBios(file, areas.offset(), type, hasBootCode)) {
      traceText(LogBit::Commands, "[ALLImageBootCodeCheck] ProcessLoadAreaAbs2MbForDWCBootBios Error %08x\n", status);
      return status;
    }
  }
  return statusOf(areas);
}

uint32_t ProcessLoadAreaAbs2MbForDWCBootBios(ImageFile& file, uint64_t areaOffset, ChecksumType type,
                                             bool& hasBootCode) {
  AifHeader header{};
  if (const uint32_t status = readAreaHeader(file, areaOffset, type, header)) {
    traceArea(status == RM_RAW_FILE_END ? "Invalid Image - Short Image" : "Invalid Image - Error Reading File");
    return status;
  }
  if (const uint32_t status = searchArea(file, areaOffset, header.zinit_br, hasBootCode)) return status;
  if (file.seek(areaOffset)) return RM_STATUS_OK;
  traceArea("Incompatible Image - Error Reading File");
  return RM_RAW_FILE_READ;
}

uint32_t FindBootBiosInDWC(uint64_t areaOffset, ImageFile& file, bool& hasBootCode) {
  if (!file.seek(areaOffset)) return RM_RAW_FILE_READ;
  for (ProgramWalk programs(file, programsBehindBitmap(areaOffset)); programs.nextBeforeErased();) {
    if (programs.header().type() != BOOT_BIOS) continue;
    hasBootCode = true;
    traceText(LogBit::Commands, "[FindBootBiosInDWC] Found Image Header ID Type BOOT_BIOS\n");
    break;
  }
  return RM_STATUS_OK;
}

}  // namespace hbarm
