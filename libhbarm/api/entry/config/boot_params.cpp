#include <hbarm/boot_params.h>
#include <hbarm/inspection.h>

#include "runtime/registry/board_map.h"

using namespace hbarm;

namespace {

template <class Params>
RM_STATUS validateAndSet(HBA_NAME wwpn, const Params* params, RM_STATUS (*validate)(HBA_NAME, const Params*),
                         RM_STATUS (*set)(uint32_t, const Params*)) {
  const RM_STATUS status = params != nullptr ? validate(wwpn, params) : RM_STATUS_OK;
  return status != RM_STATUS_OK ? status : set(CvnGetBoardNumber(wwpn), params);
}

}  // namespace

RM_STATUS LRM_GetBootParamsX86(HBA_NAME wwpn, RM_BOOT_PARAMS_X86* params) {
  return CRM_GetBootParamsX86(CvnGetBoardNumber(wwpn), params);
}

RM_STATUS LRM_GetBootParamsEFI(HBA_NAME wwpn, RM_BOOT_PARAMS_EFI* params) {
  return CRM_GetBootParamsEFI(CvnGetBoardNumber(wwpn), params);
}

RM_STATUS LRM_GetBootParamsEFI_V2(HBA_NAME wwpn, RM_BOOT_PARAMS_EFI_V2* params) {
  return CRM_GetBootParamsEFI_V2(CvnGetBoardNumber(wwpn), params);
}

RM_STATUS LRM_GetBootParamsOB(HBA_NAME wwpn, RM_BOOT_PARAMS_OB* params) {
  return CRM_GetBootParamsOB(CvnGetBoardNumber(wwpn), params);
}

RM_STATUS LRM_SetBootParamsX86(HBA_NAME wwpn, const RM_BOOT_PARAMS_X86* params) {
  return validateAndSet(wwpn, params, BFS_ValidateBootParamsX86, CRM_SetBootParamsX86);
}

RM_STATUS LRM_SetBootParamsEFI(HBA_NAME wwpn, const RM_BOOT_PARAMS_EFI* params) {
  return validateAndSet(wwpn, params, BFS_ValidateBootParamsEFI, CRM_SetBootParamsEFI);
}

RM_STATUS LRM_SetBootParamsEFI_V2(HBA_NAME wwpn, const RM_BOOT_PARAMS_EFI_V2* params) {
  return validateAndSet(wwpn, params, BFS_ValidateBootParamsEFI_V2, CRM_SetBootParamsEFI_V2);
}

RM_STATUS LRM_SetBootParamsOB(HBA_NAME wwpn, const RM_BOOT_PARAMS_OB* params) {
  return validateAndSet(wwpn, params, BFS_ValidateBootParamsOB, CRM_SetBootParamsOB);
}

RM_STATUS LRM_SecretCommand(HBA_NAME wwpn, uint32_t operation, uint32_t kind, uint32_t place, uint32_t words) {
  return CRM_SecretCommand(CvnGetBoardNumber(wwpn), operation, kind, place, words);
}
