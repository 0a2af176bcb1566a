#include "firmware/checks/program_checks.h"

#include "runtime/identity/vpd_program_types.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

int majorVersion(const RM_PROG_ID& program) { return programVersion(program) >> 4; }
int minorVersion(const RM_PROG_ID& program) { return programVersion(program) & 0x0F; }

uint32_t checkColumn(Column column, uint32_t family, const RM_PROG_ID& program, bool oemPlatform) {
  const FamilyRules& rules = rulesOf(family);
  const IdTable ids = rules.downloadIds(column, oemPlatform);
  if (ids == nullptr) return RM_STATUS_OK;
  if (rules.hasVersionRule && column != kBootBiosColumn && breaksVersionRule(program)) return RM_RAW_VERSION_REFUSED;
  if (rules.traces != nullptr && rules.traces->programChecks[column] != nullptr) {
    traceText(LogBit::Commands, "%s\n", rules.traces->programChecks[column]);
  }
  return checkId(programCode(program), ids) == 0 ? RM_STATUS_OK : RM_RAW_INCOMPATIBLE_IMAGE;
}

}  // namespace

VpdVerdict ImageTarget::verdictOn(const RM_PROG_ID& program) const {
  if (vpdProgramTypes.empty()) return VpdVerdict::NoList;
  const bool listed = checkVPDProgType(vpdProgramTypes, programType(program), programCode(program)) == 0;
  return listed ? VpdVerdict::Listed : VpdVerdict::Unlisted;
}

bool ImageTarget::excludes(const RM_PROG_ID& program) const {
  return !oemPlatform && programType(program) != TEST_PROGRAM && verdictOn(program) == VpdVerdict::Unlisted;
}

uint32_t CheckFuncFwPrg(uint32_t family, const RM_PROG_ID& program, bool oemPlatform) {
  return checkColumn(kFirmwareColumn, family, program, oemPlatform);
}

uint32_t CheckBootBiosPrg(uint32_t family, const RM_PROG_ID& program, bool oemPlatform) {
  return checkColumn(kBootBiosColumn, family, program, oemPlatform);
}

uint32_t CheckSli1Prg(uint32_t family, const RM_PROG_ID& program, bool oemPlatform) {
  return checkColumn(kSli1Column, family, program, oemPlatform);
}

uint32_t CheckSli2Prg(uint32_t family, const RM_PROG_ID& program, bool oemPlatform) {
  return checkColumn(kSli2Column, family, program, oemPlatform);
}

uint32_t CheckSli3Prg(uint32_t family, const RM_PROG_ID& program, bool oemPlatform) {
  return checkColumn(kSli3Column, family, program, oemPlatform);
}

uint32_t checkProgram(Column column, const ImageTarget& target, const RM_PROG_ID& program) {
  static constexpr std::array kChecks{CheckFuncFwPrg, CheckBootBiosPrg, CheckSli1Prg, CheckSli2Prg, CheckSli3Prg};
  return kChecks[column](target.family, program, target.oemPlatform);
}

bool breaksVersionRule(const RM_PROG_ID& program) { return majorVersion(program) > 2 && minorVersion(program) > 7; }

bool IsLargeSizeNordelDwcPrg(RM_PROG_ID program) {
  const uint8_t type = programType(program);
  return (type == FUNC_FIRMWARE || type == SLI2_OVERLAY || type == SLI3_OVERLAY) &&
         (majorVersion(program) == 0 || minorVersion(program) == 0);
}

}  // namespace hbarm
