#include "firmware/checks/area_checks.h"

#include "firmware/image/key_trailer.h"
#include "runtime/identity/device_ids.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

/// The program type under which a VPD lists AWC areas.
constexpr uint32_t kAwcVpdType = 0xFF000000;

/// A first word from here upwards is no program's length but the bitmap that may lead a DWC area.
constexpr uint32_t kLowestBitmap = 0xFF000000;

uint32_t compatibleIf(bool suits) { return suits ? RM_STATUS_OK : RM_RAW_INCOMPATIBLE_IMAGE; }

uint32_t refuseUnlisted(const char* kind, const RM_PROG_ID& program) {
  traceText(LogBit::Commands,
            "[CheckAbsImageFile] %s: eVPD_EXIST_NO_MATCH.(Type: 0x%x, ID: 0x%x). Returning as Incompatible...\n", kind,
            programType(program), programCode(program));
  return RM_RAW_INCOMPATIBLE_IMAGE;
}

uint32_t refuseUnsigned(const char* kind, const AifHeader& header) {
  traceUnsignedArea("CheckAbsImageFile", kind, header);
  return RM_RAW_NOT_SIGNED;
}

bool returnTo(ImageFile& file, uint64_t offset, const char* attempt) {
  if (file.seek(offset)) return true;
  traceText(LogBit::Commands, "[CheckAbsImageFile] fseek(fptr, saved_file_pos, SEEK_SET) failed%s\n", attempt);
  return false;
}

uint32_t checkAwc(const ImageTarget& target, ImageFile& file, uint64_t data, const AifHeader& header,
                  VpdVerdict& verdict) {
  uint32_t familyWord = 0;
  file.readAt(kFamilyWordOffset, familyWord);
  const RM_PROG_ID area{familyWord | kAwcVpdType, 0};
  verdict = VpdVerdict::NoList;
  if (target.verdictOn(area) == VpdVerdict::Listed) {
    verdict = VpdVerdict::Listed;
    traceText(LogBit::Commands, "[CheckAbsImageFile] AWC. eVPD. TFF match\n");
    return RM_STATUS_OK;
  }

  if (!returnTo(file, data, "")) return RM_RAW_FILE_READ;
  uint8_t marker = 0;
  const uint32_t imageFamily = GetAbsImageType(file, &marker);
  if (!returnTo(file, data, " (2)")) return RM_RAW_FILE_READ;
  traceText(LogBit::Commands,
            "[CheckAbsImageFile] AWC. No eVPD. Use old way. (familyId=0x%x, ImageType=0x%x, ImageId=0x%x)\n",
            target.family, imageFamily, programCode(area));
  if (const uint32_t status = CheckAWCImageType(target.family, imageFamily, marker, target.oemPlatform)) return status;
  if (target.family == device::kNordel && IsAuthenticated_AWC(file, header) != RM_STATUS_OK) {
    return refuseUnsigned("AWC", header);
  }
  return RM_STATUS_OK;
}

uint32_t checkProgramById(const ImageTarget& target, const PrgHeader& header, VpdVerdict& verdict) {
  static constexpr std::array<const char*, kColumnCount> kTitles{"Func FW. No eVPD", "Boot Bios. No eVPD.",
                                                                 "SLI-1. No eVPD", "SLI-2. No eVPD", "SLI-3. No eVPD."};
  verdict = target.verdictOn(header.id);
  if (verdict == VpdVerdict::Listed) {
    traceText(LogBit::Commands, "[CheckAbsImageFile] DWC: Verifying PRG...Type: 0x%x, ID: 0x%x. Use eVPD\n",
              header.type(), header.idByte());
    return RM_STATUS_OK;
  }
  if (target.excludes(header.id)) return refuseUnlisted("DWC", header.id);
  const auto column = columnOf(header.type());
  if (!column || (*column == kSli1Column && verdict == VpdVerdict::Unlisted)) return RM_STATUS_OK;
  traceText(LogBit::Commands, "[CheckAbsImageFile] DWC: Verifying PRG...%s (Type: 0x%x, ID: 0x%x) . Use old way\n",
            kTitles[*column], header.type(), header.idByte());
  return checkProgram(*column, target, header.id);
}

uint32_t checkNordelProgram(ImageFile& file, const PrgHeader& header, bool readOneWordEarly) {
  if (IsAuthenticated_PRG(file, header, readOneWordEarly) != RM_STATUS_OK) {
    traceUnsignedProgram("CheckAbsImageFile", "DWC", header);
    return RM_RAW_NOT_SIGNED;
  }
  return compatibleIf(!IsLargeSizeNordelDwcPrg(header.id));
}

uint32_t checkPrograms(const ImageTarget& target, ImageFile& file, uint64_t data, VpdVerdict& verdict) {
  for (ProgramWalk programs(file, data); programs.next() && !reachesBootArea(programs.header());) {
    const bool readOneWordEarly = programs.header().length >= kLowestBitmap;
    if (readOneWordEarly) programs.dropLeadingWord();
    if (const uint32_t status = checkProgramById(target, programs.header(), verdict)) return status;
    if (target.family != device::kNordel) continue;
    if (const uint32_t status = checkNordelProgram(file, programs.header(), readOneWordEarly)) return status;
  }
  return file.seek(data) ? RM_STATUS_OK : RM_STATUS_ERROR;
}

uint32_t checkDwc(const ImageTarget& target, ImageFile& file, uint64_t data, const AifHeader& header,
                  VpdVerdict& verdict) {
  const RM_PROG_ID area = header.version();
  const auto traceWay = [&](const char* way) {
    traceText(LogBit::Commands, "[CheckAbsImageFile] DWC: *fVerified = %d. Use %s way (Type: 0x%x, ID: 0x%x)\n",
              numberOf(verdict), way, programType(area), programCode(area));
  };
  verdict = target.verdictOn(area);
  if (target.excludes(area)) return refuseUnlisted("DWC", area);
  if (verdict == VpdVerdict::Listed) {
    traceWay("eVPD");
  } else if (programType(area) == SLI2_OVERLAY) {
    traceWay("old");
    if (const uint32_t status = CheckDWCImageType(target.family, programCode(area), target.oemPlatform)) return status;
  }
  return checkPrograms(target, file, data, verdict);
}

/// For BWC and FWC areas, where an OEM platform makes no difference.
uint32_t checkByVersionWord(const char* kind, uint32_t (*checkType)(uint32_t, uint8_t), const ImageTarget& target,
                            const AifHeader& header, VpdVerdict& verdict) {
  verdict = target.verdictOn(header.version());
  if (verdict == VpdVerdict::Unlisted) return refuseUnlisted(kind, header.version());
  const bool listed = verdict == VpdVerdict::Listed;
  traceText(LogBit::Commands, "[CheckAbsImageFile] %s: *fVerified = %d. Use %s way\n", kind, numberOf(verdict),
            listed ? "eVPD" : "old");
  return listed ? RM_STATUS_OK : checkType(target.family, programCode(header.version()));
}

uint32_t checkFwc(const ImageTarget& target, ImageFile& file, const AifHeader& header, VpdVerdict& verdict) {
  if (const uint32_t status = checkByVersionWord("FWC", CheckFWCImageType, target, header, verdict)) return status;
  if (target.family == device::kNordel && IsAuthenticated_FWC(file) != RM_STATUS_OK)
    return refuseUnsigned("FWC", header);
  return RM_STATUS_OK;
}

void printHeader(const AifHeader& header) {
  if (!logging(LogBit::Commands)) return;
  rm_printf("gHostEndian: %s\nAif_header: \n", gHostEndian != 0 ? "BIG_ENDIAN_HOST" : "LITTLE_ENDIAN_HOST");
  rm_printf("compress_br: 0x%x\nreloc_br: 0x%x\nzinit_br: 0x%x\nentry_br: 0x%x\nArea_ID (exit_swi): 0x%x\n",
            header.compress_br, header.reloc_br, header.zinit_br, header.entry_br, header.exit_swi);
  rm_printf("rosize: 0x%x\nrwsize: 0x%x\ndbgsize: 0x%x\nzinitsize: 0x%x\ndbgtype: 0x%x\nimagebase: 0x%x\n",
            header.rosize, header.rwsize, header.dbgsize, header.zinitsize, header.dbgtype, header.imagebase);
  rm_printf("Area_Size: 0x%x (%dKB)\naddress_mode: 0x%x\ndata_base: 0x%x\nAVersion: 0x%x\n\n", header.Area_Size,
            header.Area_Size / 1024, header.address_mode, header.data_base, header.AVersion);
}

uint32_t endOfAllFile(AreaWalk& areas, ChecksumType type) {
  if (areas.failed()) {
    traceText(LogBit::Commands, "[CheckImbrelImageFile] %s\n",
              areas.end() == AreaWalk::End::SeekError ? "fseek(fptr, accuFileSize, SEEK_SET) failed"
                                                      : "fread return 0 AND feof return 0 (NOT End-of-file)");
    return RM_RAW_FILE_READ;
  }
  printHeader(areas.header());
  traceLastGoodHeader("CheckImbrelImageFile", areas.header());
  return type == ChecksumType::CheckWords && areas.fileChecksum() != 0 ? RM_RAW_BAD_CHECKSUM : RM_STATUS_OK;
}

uint32_t checkAllFile(const ImageTarget& target, ImageFile& file, ChecksumType type, KindReport& report,
                      VpdVerdict& verdict) {
  traceText(LogBit::Commands, "\n[CheckImbrelImageFile] extType=ALLext, familyid=0x%x\n", target.family);
  report = KindReport::All;
  AreaWalk areas(file, type);
  while (areas.next()) {
    printHeader(areas.header());
    traceText(LogBit::Commands, "[CheckImbrelImageFile] accuFileSize: 0x%lx\n\n", areas.covered());
    if (areas.header().zinit_br == FILE_TYPE_BWC) report = KindReport::AllWithBootCode;
    if (const uint32_t status = CheckAbsImageFile(target, file, areas.header(), verdict)) {
      traceText(LogBit::Commands, "[CheckImbrelImageFile] CheckAbsImageFile returns %d\n", status);
      return status;
    }
    traceText(LogBit::Commands, "[CheckImbrelImageFile] CheckAbsImageFile returns OK!!!\n");
  }
  return endOfAllFile(areas, type);
}

}  // namespace

uint32_t CheckAWCImageType(uint32_t family, uint32_t imageFamily, uint8_t marker, bool oemPlatform) {
  const FamilyRules& rules = rulesOf(family);
  const bool forFamily = rules.hasLoadAreas() && imageFamily == rules.awc.imageFamily;
  const bool byMarkerAlone = rules.awc.marker == Marker::Always;
  if (!byMarkerAlone && !(rules.awc.marker == Marker::OnOemPlatform && oemPlatform)) return compatibleIf(forFamily);

  const bool pellan = rules.awc.imageFamily == device::kPellan;
  const uint8_t needed = pellan ? kPellanMarker : kOstrelMarker;
  if (marker == needed && (byMarkerAlone || forFamily)) return RM_STATUS_OK;
  const char* edition = pellan ? "PELLAN_OEM/ENT/LONGWAVE" : "OSTREL_OEM/ENT";
  const char* platform = pellan ? "OEM_Platform_P PELLAN" : "OEM_Platform_P OSTREL";
  traceText(LogBit::Commands, "[CheckAWC] AWC: %s: type not %02X\n", byMarkerAlone ? edition : platform, needed);
  return RM_RAW_INCOMPATIBLE_IMAGE;
}

uint32_t CheckDWCImageType(uint32_t family, uint8_t areaId, bool oemPlatform) {
  const FamilyRules& rules = rulesOf(family);
  if (!rules.hasLoadAreas()) {
    traceLine(LogBit::Commands, "[CheckDWCImageType] fileType=FILE_TYPE_DWC (Initial SLI2. default case)");
    return RM_RAW_INCOMPATIBLE_IMAGE;
  }
  if (rules.takesOnlyAwc) return RM_RAW_INCOMPATIBLE_IMAGE;
  const IdTable ids = rules.downloadIds(kSli2Column, oemPlatform);
  if (ids == nullptr || checkId(areaId, ids) == 0) return RM_STATUS_OK;
  if (rules.traces != nullptr && rules.traces->dwcRefusal != nullptr) {
    traceText(LogBit::Commands, "[CheckDWCImageType] DWC: %s: T7 incompat\n", rules.traces->dwcRefusal);
  }
  return RM_RAW_INCOMPATIBLE_IMAGE;
}

uint32_t CheckBWCImageType(uint32_t family, uint8_t areaId) {
  const FamilyRules& rules = rulesOf(family);
  if (!rules.hasLoadAreas()) {
    traceLine(LogBit::Commands, "[CheckBWCImageType] fileType=FILE_TYPE_BWC (default case)");
    return RM_RAW_INCOMPATIBLE_IMAGE;
  }
  if (!rules.takesOnlyAwc && checkId(areaId, rules.programs[kBootBiosColumn].table) == 0) return RM_STATUS_OK;
  if (rules.traces != nullptr) {
    traceText(LogBit::Commands, "[CheckBWCImageType] BWC: %s: incompat\n", rules.traces->bwcRefusal);
  }
  return RM_RAW_INCOMPATIBLE_IMAGE;
}

uint32_t CheckFWCImageType(uint32_t family, uint8_t areaId) {
  if (const IdTable ids = rulesOf(family).fwc) return compatibleIf(checkId(areaId, ids) == 0);
  traceLine(LogBit::Commands, "[CheckFWCImageType] fileType=FILE_TYPE_FWC (default case)");
  return RM_RAW_INCOMPATIBLE_IMAGE;
}

uint32_t CheckAbsImageFile(const ImageTarget& target, ImageFile& file, const AifHeader& header, VpdVerdict& fVerified) {
  const auto data = file.position();
  if (!data) return RM_RAW_FILE_READ;
  switch (header.zinit_br) {
    case FILE_TYPE_AWC: return checkAwc(target, file, *data, header, fVerified);
    case FILE_TYPE_DWC: return checkDwc(target, file, *data, header, fVerified);
    case FILE_TYPE_BWC: return checkByVersionWord("BWC", CheckBWCImageType, target, header, fVerified);
    case FILE_TYPE_FWC: return checkFwc(target, file, header, fVerified);
    default:
      traceText(LogBit::Commands, "[CheckAbsImageFile] fileType=0x%x\n", header.zinit_br);
      return RM_RAW_INCOMPATIBLE_IMAGE;
  }
}

uint32_t CheckImbrelImageFile(const ImageTarget& target, FileKind kind, ImageFile& file, ChecksumType type,
                              KindReport& report, VpdVerdict& fVerified) {
  if (kind == FileKind::All) return checkAllFile(target, file, type, report, fVerified);
  AifHeader header{};
  const uint32_t status = file.read(header);
  if (status == RM_RAW_FILE_READ) return status;
  if (status == RM_RAW_FILE_END) rm_printf("End Of File");
  return CheckAbsImageFile(target, file, header, fVerified);
}

}  // namespace hbarm
