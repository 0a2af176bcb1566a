#include "adapter/sli/firmware_status.h"

#include "adapter/sli/sli_config.h"
#include "base/text.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

constexpr uint8_t COMMON_GET_FW_VERSION = 0x23;
constexpr uint8_t COMMON_GET_RESET_NEEDED = 0x54;

RM_STATUS failureOfResetQuery(const SliCompletion& done) {
  constexpr uint32_t kUnknownToFirmware = 0x69;
  return done.additionalStatus == kUnknownToFirmware ? RM_STATUS_ERROR_UNSUPPORTED_BY_FIRMWARE : RM_STATUS_ERROR;
}

}  // namespace

RM_STATUS SLI_CFG_GetFwVersion(uint32_t board, FirmwareVersions* versions) {
  traceLine(LogBit::Commands, "[SLI_CFG_GetFwVersion] Entered\n");
  if (versions == nullptr) return RM_STATUS_ERROR_ARG;
  if (!IsIssueMboxV2ExtSupported(board)) return RM_STATUS_ERROR_NOT_SUPPORTED;

  auto command = SLI_CFG_MBOX::embedded({.opCode = COMMON_GET_FW_VERSION, .request_length = sizeof *versions});
  const SliCompletion done = command.issue(board);
  traceStrictCompletion("SLI_CFG_GetFwVersion", done);
  if (!done.strictSuccess()) {
    traceLine(LogBit::Commands, "[SLI_CFG_GetFwVersion]: Failed to retrieve the firmware version\n");
    return RM_STATUS_ERROR;
  }
  ByteReader in = command.response();
  copyText(versions->running, in.text(sizeof versions->running));
  copyText(versions->flash, in.text(sizeof versions->flash));
  return RM_STATUS_OK;
}

RM_STATUS CLU_SLI_CFG_GetFwVersion(uint32_t board, char* running, char* flash) {
  if (running == nullptr || flash == nullptr) return RM_STATUS_ERROR_ARG;
  FirmwareVersions versions{};
  if (const RM_STATUS status = SLI_CFG_GetFwVersion(board, &versions)) return status;
  copyText({running, sizeof versions.running}, versions.running);
  copyText({flash, sizeof versions.flash}, versions.flash);
  return RM_STATUS_OK;
}

RM_STATUS SLI_CFG_GetResetNeededStatus_V0(uint32_t board, RM_RESET_NEEDED_STATUS* needed) {
  traceLine(LogBit::Commands, "[SLI_CFG_GetResetNeededStatus_V0] Entered\n");
  if (needed == nullptr) return RM_STATUS_ERROR_ARG;
  if (!IsIssueMboxV2ExtSupported(board)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  *needed = {};

  constexpr SLI_CFG_REQ_HDR kHeader{.opCode = COMMON_GET_RESET_NEEDED, .request_length = 4};
  auto command = SLI_CFG_MBOX::embedded(kHeader);
  traceLine(LogBit::Commands,
            "[SLI_CFG_GetResetNeededStatus_V0] MBX Cmd: opCode=0x%x, subSystem=0x%x, request_length=0x%x, "
            "version=0x%x\n",
            kHeader.opCode, static_cast<unsigned>(kHeader.subSystem), kHeader.request_length, kHeader.version);
  const SliCompletion done = command.issue(board);
  traceLine(LogBit::Commands,
            "[SLI_CFG_GetResetNeededStatus_V0] MBX Rsp: hlkStat=%x, sliConfigStat=0x%x, SubCmdStat=0x%x, "
            "SubCmdAddlStat=0x%x\n",
            done.hlkStatus, done.mbxStatus, done.status, done.additionalStatus);
  if (!done.strictSuccess()) {
    const RM_STATUS status = failureOfResetQuery(done);
    traceLine(LogBit::Commands,
              "[SLI_CFG_GetResetNeededStatus_V0]: Failed to retrieve the firmware version status. rmStatus=%d\n",
              status);
    return status;
  }
  needed->change_status = command.response().u8();
  traceLine(LogBit::Commands, "[SLI_CFG_GetResetNeededStatus_V0] Succeeded: change_status=0x%x\n",
            needed->change_status);
  return RM_STATUS_OK;
}

RM_STATUS SLI_CFG_GetResetNeededStatus_V1(uint32_t board, RM_RESET_NEEDED_STATUS* needed) {
  constexpr uint8_t kPciResetCapable = 0x04;
  traceLine(LogBit::Commands, "[SLI_CFG_GetResetNeededStatus_V1] Entered\n");
  if (needed == nullptr) return RM_STATUS_ERROR_ARG;
  if (!IsIssueMboxV2ExtSupported(board)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const bool pciReset = IsPciBusResetSupported(board);
  *needed = {};

  auto command = SLI_CFG_MBOX::embedded({.opCode = COMMON_GET_RESET_NEEDED, .request_length = 4, .version = 1});
  command.request().u8(pciReset ? kPciResetCapable : 0);
  traceLine(LogBit::Commands, "[SLI_CFG_GetResetNeededStatus_V1] MBX Cmd: pmc=0x%x, ndc=0x%x, prc=0x%x\n", 0, 0,
            pciReset);
  const SliCompletion done = command.issue(board);
  const auto answer = command.response().read<RM_RESET_NEEDED_STATUS>();
  needed->versionFlags = answer.versionFlags & RM_RESET_ANSWERED_IN_V1;
  const bool inV1 = needed->versionFlags != 0;
  traceLine(LogBit::Commands,
            "[SLI_CFG_GetResetNeededStatus_V1] MBX Rsp: hlkStat=%x, sliConfigStat=0x%x, SubCmdStat=0x%x, "
            "SubCmdAddlStat=0x%x, v1=%d\n",
            done.hlkStatus, done.mbxStatus, done.status, done.additionalStatus, inV1);
  if (!done.strictSuccess() || !inV1) {
    const RM_STATUS status = failureOfResetQuery(done);
    traceLine(LogBit::Commands,
              "[SLI_CFG_GetResetNeededStatus_V1]: Failed to retrieve the firmware version status. rmStatus = %d\n",
              status);
    return status;
  }
  needed->change_status = answer.change_status;
  needed->flags = answer.flags & RM_RESET_FLAG_CSF;
  traceLine(LogBit::Commands, "[SLI_CFG_GetResetNeededStatus_V1] Succeeded: change_status=0x%x, csf=%d, v1=%d\n",
            needed->change_status, needed->flags, inV1);
  return RM_STATUS_OK;
}

}  // namespace hbarm
