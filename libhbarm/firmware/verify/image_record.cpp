#include "firmware/verify/image_record.h"

#include "adapter/identification.h"
#include "base/file.h"
#include "base/text.h"
#include "firmware/checks/area_checks.h"
#include "firmware/checks/boot_image.h"
#include "firmware/image/image_wakeup.h"
#include "firmware/image/key_trailer.h"
#include "runtime/identity/device_ids.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

constexpr size_t kLongestVpdText = 256;

void describeAs(Sra& sra, uint16_t kind) {
  sra.valid = 1;
  sra.Rsc_subtype = kind;
}

void traceModel(Column column, uint32_t family) {
  static constexpr std::array<const char*, kColumnCount> kTitles{"Func FW", "Boot Bios", "SLI1_OVERLAY", "SLI2_OVERLAY",
                                                                 "SLI3_OVERLAY"};
  std::string_view model = "";
  GetAdapterType(family, model);
  traceText(LogBit::Commands, "[VerifyPrg] %s: %.*s\n", kTitles[column], static_cast<int>(model.size()), model.data());
}

void lookUpProgram(Column column, uint8_t id, const ImageTarget& target, Sra& sra) {
  static constexpr std::array<const char*, kColumnCount> kTitles{"FUNC_FW", "BOOT BIOS", "SLI1_OVERLAY", "SLI2_OVERLAY",
                                                                 "SLI3_OVERLAY"};
  sra.Rsc_progtype = programBitOf(column);
  traceText(LogBit::Commands, "[VerifyPrg] %s. AdapterFamily=0x%x\n", kTitles[column], target.family);
  const FamilyRules& rules = rulesOf(target.family);
  const IdTable ids = rules.verifiedIds(column, target.oemPlatform);
  if (ids == nullptr || checkId(id, ids) != 0) return;
  sra.Hba_type = rules.hbaTypeOfProgram(sra.Rsc_progtype);
  if (rules.traces != nullptr || (rules.tracesBootModel && column == kBootBiosColumn))
    traceModel(column, target.family);
}

RM_STATUS checkForNordel(ImageFile& file, const PrgHeader& header) {
  if (header.type() == BOOT_BIOS) return ValidateUlmarOrNordelBootProgId(file, device::kNordel);
  if (IsAuthenticated_PRG(file, header, /*readOneWordEarly=*/false) == RM_STATUS_OK) return RM_STATUS_OK;
  traceUnsignedProgram("VerifyPrg", "PRG", header);
  return RM_RAW_NOT_SIGNED;
}

RM_STATUS checkAreas(ImageFile& file, FileKind kind, ChecksumType type, const ImageTarget& target,
                     VpdVerdict& verdict) {
  KindReport report{};
  const uint32_t status = CheckImbrelImageFile(target, kind, file, type, report, verdict);
  if (status == RM_STATUS_OK) {
    traceText(LogBit::Commands, "[VerifyImbrelFile] CheckImbrelImageFile ok\n");
    return status;
  }
  const bool bySignature = status == RM_STATUS_ERROR_SIGNATURE_MISSING_OR_WRONG || status == RM_RAW_NOT_SIGNED ||
                           status == RM_STATUS_AUTH_STATUS_GENERAL_ERROR;
  traceText(LogBit::Commands, "[VerifyImbrelFile] CheckImbrelImageFile %s (status=0x%x, extType=%d)\n",
            bySignature ? "Signature INCORRECT" : "INCOMPATIBLE", status, static_cast<int>(kind));
  return bySignature ? RM_STATUS_ERROR_SIGNATURE_MISSING_OR_WRONG : RM_STATUS_ERROR_INCOMP_IMAGE;
}

struct AreaKind {
  uint32_t word;
  uint16_t subtype;
  const char* name;
};

constexpr AreaKind kAreaKinds[] = {{FILE_TYPE_AWC, RM_SRA_AWC, "FILE_TYPE_AWC"},
                                   {FILE_TYPE_DWC, RM_SRA_DWC, "FILE_TYPE_DWC"},
                                   {FILE_TYPE_BWC, RM_SRA_BWC, "FILE_TYPE_BWC"},
                                   {FILE_TYPE_FWC, RM_SRA_FWC, "FILE_TYPE_FWC"}};

RM_STATUS describeByLastArea(ImageFile& file, ChecksumType type, Sra& sra) {
  uint32_t last = 0;
  AreaWalk areas(file, type);
  while (areas.next()) last = areas.header().zinit_br;
  if (areas.failed()) return RM_STATUS_ERROR_INCOMP_IMAGE;
  if (areas.end() == AreaWalk::End::NoArea) traceLastGoodHeader("VerifyImbrelFile", areas.header());
  for (const AreaKind& kind : kAreaKinds) {
    if (kind.word != last) continue;
    traceText(LogBit::Commands, "[VerifyImbrelFile] Aif_header.zinit_br == %s\n", kind.name);
    describeAs(sra, kind.subtype);
    return RM_STATUS_OK;
  }
  traceText(LogBit::Commands,
            "[VerifyImbrelFile] ERROR: Aif_header.zinit_br=0x%08x. Returning RM_STATUS_ERROR_READING_RESOURCE\n", last);
  return RM_STATUS_ERROR_READING_RESOURCE;
}

}  // namespace

RM_STATUS VerifyPrg(ImageFile& file, Sra& sra, const ImageTarget& target, VpdVerdict& fVerified) {
  PrgHeader header{};
  if (const uint32_t status = file.read(header)) {
    return status == RM_RAW_FILE_END ? RM_STATUS_ERROR_SHORT_FWIMAGE : RM_STATUS_ERROR_READING_RESOURCE;
  }
  if (!header.checksOut()) return RM_STATUS_ERROR_BAD_CHECKSUM;
  describeAs(sra, RM_SRA_PRG);

  fVerified = target.verdictOn(header.id);
  if (fVerified == VpdVerdict::Listed) {
    traceText(LogBit::Commands, "[VerifyPrg] *fVerified = %d. Use eVPD way (Type=0x%x, Image_header.id.ID=0x%x)\n",
              numberOf(fVerified), header.type(), header.idByte());
    return RM_STATUS_OK;
  }
  if (target.excludes(header.id)) {
    rm_fprintf(LogFp,
               "[VerifyPrg] eVPD_EXIST_NO_MATCH. (Type=0x%x, Image_header.id.ID=0x%x). OEM_Platform_P: FALSE. "
               "Returning as Incompatible... \n",
               header.type(), header.idByte());
    return RM_RAW_INCOMPATIBLE_IMAGE;
  }
  traceText(LogBit::Commands,
            "[VerifyPrg] *fVerified = %d. OEM_Platform_P = %d. Use old way (Type=0x%x, Image_header.id.ID=0x%x)\n",
            numberOf(fVerified), target.oemFlag(), header.type(), header.idByte());
  if (const auto column = columnOf(header.type())) lookUpProgram(*column, header.idByte(), target, sra);
  return target.family == device::kNordel ? checkForNordel(file, header) : RM_STATUS_OK;
}

RM_STATUS VerifyAwcDwc(ImageFile& file, Sra& sra) {
  AifHeader header{};
  if (file.read(header) != RM_STATUS_OK) return RM_STATUS_ERROR_READING_RESOURCE;
  const uint32_t base = header.imagebase;
  if (base != 0 && base != kProgramBase && base != kHighProgramBase) return RM_STATUS_ERROR_INVALID_FWIMAGE_BASE;
  if (const uint32_t status = file.checkLength(header.areaLength(ChecksumType::CheckWords))) {
    return status == RM_RAW_FILE_END ? RM_STATUS_ERROR_SHORT_FWIMAGE : RM_STATUS_ERROR_READING_RESOURCE;
  }
  if (base == kHighProgramBase) return RM_STATUS_OK;
  if (base == 0) {
    describeAs(sra, RM_SRA_AWC);
    const uint32_t family = GetAbsImageType(file);
    if (isSingleAreaFamily(family)) sra.Hba_type = rulesOf(family).hbaType;
    return RM_STATUS_OK;
  }
  describeAs(sra, RM_SRA_DWC);
  file.rewind();
  RM_WAKEUP_REGION wakeup{};
  if (FwBuildWakeupParms(file, header, wakeup) != kSlotsFilled) return RM_STATUS_ERROR_READING_RESOURCE;
  sra.Hba_type = rulesOf(familyOfInitialProgram(programCode(wakeup.initial_prog_id))).hbaType;
  return RM_STATUS_OK;
}

RM_STATUS VerifyImbrelFile(ImageFile& file, FileKind kind, ChecksumType type, const ImageTarget& target, Sra& sra,
                           VpdVerdict& fVerified) {
  if (const RM_STATUS status = checkAreas(file, kind, type, target, fVerified)) return status;
  if (const RM_STATUS status = describeByLastArea(file, type, sra)) return status;
  const FamilyRules& rules = rulesOf(target.family);
  if (!rules.hasLoadAreas() || rules.hbaType == 0) return RM_STATUS_ERROR_INCOMP_IMAGE;
  sra.Hba_type = rules.hbaType;
  return RM_STATUS_OK;
}

bool suitsFamily(const Sra& sra, uint32_t family) {
  const FamilyRules& rules = rulesOf(family);
  if (sra.Rsc_subtype != RM_SRA_PRG)
    return sra.Hba_type == rules.hbaType && (rules.accepts.imageKinds & sra.Rsc_subtype) != 0;
  return sra.Hba_type == rules.hbaTypeOfProgram(sra.Rsc_progtype) &&
         (rules.accepts.programTypes & sra.Rsc_progtype) != 0;
}

}  // namespace hbarm

using namespace hbarm;

RM_STATUS RM_GetSra(const char* path, uint32_t family, Sra* sra, const char* vpdProgramTypes, uint8_t* fVerified) {
  if (sra == nullptr || fVerified == nullptr) return RM_STATUS_ERROR_ARG;
  if (!isUsableImageName(textOrEmpty(path))) return RM_STATUS_ERROR_OPENING_RESOURCE;
  const FileKind kind = kindByEnding(path);
  if (kind == FileKind::Ufi) return RM_STATUS_ERROR_INCOMP_IMAGE;
  *sra = {};
  const Stream stream = openImage(path);
  if (!stream) return RM_STATUS_ERROR_OPENING_RESOURCE;
  ImageFile file(stream.get());
  uint32_t firstWord = 0;
  if (file.read(firstWord) != RM_STATUS_OK) return RM_STATUS_ERROR_READING_RESOURCE;
  file.rewind();
  if (firstWord == NOP_IMAGE_TYPE && !familyHasExpansionRom(family)) return VerifyAwcDwc(file, *sra);

  const ImageTarget target{family, vpdProgramTypes != nullptr ? textOf({vpdProgramTypes, kLongestVpdText}) : "",
                           *fVerified != 0};
  VpdVerdict verdict{*fVerified};
  const RM_STATUS status = firstWord == NOP_IMAGE_TYPE
                               ? VerifyImbrelFile(file, kind, GetFileChecksumType(path), target, *sra, verdict)
                               : VerifyPrg(file, *sra, target, verdict);
  *fVerified = static_cast<uint8_t>(verdict);
  return status;
}
