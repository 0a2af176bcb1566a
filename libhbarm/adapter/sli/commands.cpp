#include "adapter/sli/commands.h"

#include "adapter/sli/sli_config.h"
#include "base/text.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

enum OpCode : uint8_t {
  COMMON_GET_PORT_NUMBER = 0x3A,
  COMMON_GET_BOOT_CONFIG = 0x42,
  COMMON_SET_BOOT_CONFIG = 0x43,
  COMMON_GET_PORT_NAME = 0x4D,
  COMMON_GET_VPD_DATA = 0x5B,
  COMMON_GET_PHY_CONFIG = 0x66,
  COMMON_GET_CNTL_ADDL_ATTRIBUTES = 0x79,
  COMMON_SET_FEATURES = 0xBF,
  VENDOR_READ_FRU_EEPROM = 3,
};

constexpr size_t kFeatureHeader = 8;
constexpr size_t kFeatureParametersAt = SLI_CFG_MBOX::kBody + kFeatureHeader;
constexpr size_t kFeatureRoom = SLI_CFG_MBOX::kEmbeddedPayload - kFeatureParametersAt;

SliCompletion issueTraced(const char* function, const char* name, uint32_t board, SLI_CFG_MBOX& command) {
  const SliCompletion done = command.issue(board);
  if (done.hlkStatus != HLK_OK) {
    traceText(LogBit::Commands, "[%s]Error issuing %s: hlkStatus x%04x, rsp status x%04x, rsp additionalStatus x%04x\n",
              function, name, done.hlkStatus, done.status, done.additionalStatus);
  }
  return done;
}

RM_STATUS readVpd(const char* function, const char* name, uint32_t board, const SLI_CFG_REQ_HDR& header,
                  uint32_t firstBodyWord, MutableBytes vpd, uint32_t& length) {
  if (!IsIssueMboxV2ExtSupported(board)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  if (vpd.size() < kSliVpdSize) return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
  auto command = SLI_CFG_MBOX::external(header, SLI_CFG_MBOX::kBody + kSliVpdSize);
  if (!command) return RM_STATUS_ERROR_MALLOC;
  command.request().le32(firstBodyWord);

  const SliCompletion done = issueTraced(function, name, board, command);
  if (done.hlkStatus != HLK_OK) length = 0;
  if (const RM_STATUS status = done.mapped()) return status;
  if (command.responseLength() < command.actualResponseLength()) return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
  copyBytes(vpd, command.response().take(kSliVpdSize));
  length = std::min(command.responseLength(), kSliVpdSize);
  return RM_STATUS_OK;
}

SLI_CFG_MBOX featureCommand(SliFeature feature, Bytes parameters, size_t requestLength) {
  auto command =
      SLI_CFG_MBOX::embedded({.opCode = COMMON_SET_FEATURES, .request_length = static_cast<uint32_t>(requestLength)});
  ByteWriter body = command.request();
  body.write(feature).le32(static_cast<uint32_t>(parameters.size()));
  copyBytes(body.rest(), parameters);
  return command;
}

}  // namespace

RM_STATUS SC_PerformCommonGetCntlAddlAttributes(uint32_t board, BootAttributes& attributes) {
  constexpr uint32_t kPayload = 620;
  constexpr size_t kVersionsAt = 404;
  constexpr size_t kVersionWidth = 32;
  constexpr size_t kIplFileNameAt = 540;
  if (!IsIssueMboxV2ExtSupported(board)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  auto command = SLI_CFG_MBOX::external({.opCode = COMMON_GET_CNTL_ADDL_ATTRIBUTES}, kPayload);
  if (!command) return RM_STATUS_ERROR_MALLOC;
  const RM_STATUS status =
      issueTraced("SC_PerformCommonGetCntlAddlAttributes", "COMMON_GET_CNTL_ADDL_ATTRIBUTES", board, command).mapped();
  if (status != RM_STATUS_OK) return status;

  ByteReader in = command.response(kVersionsAt);
  for (char* field : {attributes.universalBootVersion, attributes.x86BiosVersion, attributes.efiBiosVersion,
                      attributes.fcodeVersion}) {
    const std::string_view text = in.text(kVersionWidth);
    copyText({field, kVersionWidth}, text.substr(0, text.find(' ')));
  }
  copyText(attributes.iplFileName, in.at(kIplFileNameAt).text(sizeof attributes.iplFileName));
  return RM_STATUS_OK;
}

RM_STATUS SC_PerformCommonGetBootConfig(uint32_t board, uint8_t& value) {
  auto command = SLI_CFG_MBOX::embedded({.opCode = COMMON_GET_BOOT_CONFIG});
  const RM_STATUS status = command.issue(board).mapped();
  if (status == RM_STATUS_OK) value = command.response().u8();
  return status;
}

RM_STATUS SC_PerformCommonSetBootConfig(uint32_t board, uint8_t value) {
  constexpr uint8_t kValueIsValid = 1;
  auto command = SLI_CFG_MBOX::embedded({.opCode = COMMON_SET_BOOT_CONFIG, .request_length = 4});
  command.request().u8(value).u8(kValueIsValid);
  return command.issue(board).mapped();
}

RM_STATUS SC_GetVPD_V0(uint32_t board, MutableBytes vpd, uint32_t& length) {
  constexpr uint32_t kVpdKind = 2 << 16;
  return readVpd("SC_GetVPD_V0", "COMMON_GET_VPD_DATA_V0", board, {.opCode = COMMON_GET_VPD_DATA}, kVpdKind, vpd,
                 length);
}

RM_STATUS SC_GetVPD_V1(uint32_t board, uint8_t selector, MutableBytes vpd, uint32_t& length) {
  return readVpd("SC_GetVPD_V1", "COMMON_GET_VPD_DATA_V1", board,
                 {.opCode = COMMON_GET_VPD_DATA, .selector = selector, .version = 1}, 0, vpd, length);
}

RM_STATUS SC_GetFRUVPD(uint32_t board, uint8_t* vpd, uint32_t* length) {
  constexpr uint32_t kEepromSize = 1536;
  constexpr uint32_t kPiece = 128;
  if (vpd == nullptr || length == nullptr) return RM_STATUS_ERROR_ARG;

  ByteWriter out(mutableBytesAt(vpd, *length));
  while (out.position() < kEepromSize) {
    auto command = SLI_CFG_MBOX::embedded(
        {.opCode = VENDOR_READ_FRU_EEPROM, .subSystem = SliSubsystem::Vendor, .request_length = 8});
    command.request().le32(kPiece).le32(static_cast<uint32_t>(out.position()));
    const SliCompletion done = issueTraced("SC_GetFRUVPD", "VENDOR_READ_FRU_EEPROM", board, command);
    if (done.hlkStatus == HLK_MBOX_FAILED) return RM_STATUS_ERROR_NOT_SUPPORTED;
    if (const RM_STATUS status = done.mapped()) return status;

    const uint32_t delivered = command.responseLength();
    if (delivered == 0 || delivered > kPiece) return RM_STATUS_ERROR;
    if (!out.put(command.response().take(delivered)).ok()) {
      traceText(LogBit::Commands, "[SC_GetFRUVPD]Insufficient VPD Buffer Length");
      return RM_STATUS_ERROR_BUFFER_SIZE;
    }
  }
  *length = static_cast<uint32_t>(out.position());
  return RM_STATUS_OK;
}

RM_STATUS SC_GetPhyConfig(uint32_t board, std::array<uint32_t, 7>& values) {
  auto command = SLI_CFG_MBOX::embedded({.opCode = COMMON_GET_PHY_CONFIG});
  if (const RM_STATUS status = command.issue(board).mapped()) return status;
  ByteReader in = command.response();
  // The last four come in pairs, each with its upper half first.
  values = {in.le16(), in.le16(), in.le32(), in.at(26).le16(), in.at(24).le16(), in.at(30).le16(), in.at(28).le16()};
  return RM_STATUS_OK;
}

RM_STATUS SC_CommonSetFeature(uint32_t board, SliFeature feature, Bytes parameters) {
  if (parameters.size() > kFeatureRoom) return RM_STATUS_ERROR_ARG;
  return featureCommand(feature, parameters, kFeatureHeader + parameters.size()).issue(board).mapped();
}

RM_STATUS SC_CommonSetFeatureNvmeBootDevice(uint32_t board, SliFeature feature, Bytes parameters) {
  return featureCommand(feature, parameters, parameters.size()).issue(board).mapped();
}

uint32_t SLI_CFG_GetOEMIndicator(uint32_t board) {
  auto command = featureCommand(SliFeature::OemIndicator, {}, kFeatureHeader);
  const SliCompletion done = command.issue(board);
  traceText(LogBit::Commands,
            "[SLI_CFG_GetOEMIndicator]SLI_GET_OEM_IND_FEATURE: hlkStatus x%04x, mbx status = %04x rsp status x%04x, "
            "rsp additionalStatus x%04x\n",
            done.hlkStatus, done.mbxStatus, done.status, done.additionalStatus);
  return done.mapped() == RM_STATUS_OK ? command.response(kFeatureParametersAt).u8() & 1 : 0;
}

uint32_t SLI_CFG_GetPortNumber(uint32_t board) {
  constexpr size_t kPortNumberAt = 24;
  traceLine(LogBit::Commands, "[SLI_CFG_GetPortNumber] Entered\n");
  if (!IsIssueMboxV2ExtSupported(board)) return kUnknownPhysicalPort;

  auto command = SLI_CFG_MBOX::embedded({.opCode = COMMON_GET_PORT_NUMBER, .request_length = 16});
  const SliCompletion done = command.issue(board);
  traceStrictCompletion("SLI_CFG_GetPortNumber", done);
  if (done.strictSuccess()) return command.response(kPortNumberAt).le32();
  traceLine(LogBit::Commands, "[SLI_CFG_GetPortNumber]: Failed to retrieve the physical port number\n");
  return kUnknownPhysicalPort;
}

RM_STATUS SLI_CFG_GetPortName(uint32_t board, std::array<uint8_t, 4>& names, bool ofTrunkLinks) {
  constexpr uint8_t kPorts = 1;
  constexpr uint8_t kTrunkLinks = 2;
  traceLine(LogBit::Commands, "[SLI_CFG_GetPortName] Entered\n");
  if (!IsIssueMboxV2ExtSupported(board)) return RM_STATUS_ERROR;

  auto command = SLI_CFG_MBOX::embedded({.opCode = COMMON_GET_PORT_NAME, .request_length = 4, .version = 1});
  command.request().u8(ofTrunkLinks ? kTrunkLinks : kPorts);
  const SliCompletion done = command.issue(board);
  const Bytes answer = command.response().take(names.size());
  traceStrictCompletion("SLI_CFG_GetPortName", done);
  traceLine(LogBit::Commands,
            "[SLI_CFG_GetPortName] pSubRsp->port0_name=%d, pSubRsp->port1_name=%d, pSubRsp->port2_name=%d, "
            "pSubRsp->port3_name=%d\n",
            answer[0], answer[1], answer[2], answer[3]);
  names = {};
  if (done.strictSuccess()) copyBytes(names, answer);
  return done.mapped();
}

}  // namespace hbarm
