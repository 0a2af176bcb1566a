#include "firmware/outcome_log.h"

#include <hbarm/attribute_tags.h>
#include <hbarm/converged.h>
#include <hbarm/system_log.h>
#include <syslog.h>

#include "adapter/pci_config.h"
#include "api/attributes/builders.h"
#include "base/file.h"
#include "base/text.h"
#include "cna/converged_text.h"
#include "firmware/image/boot_code.h"
#include "runtime/log.h"
#include "runtime/registry/hba_handle.h"
#include "runtime/status/status_text.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

uint32_t traced(uint32_t status, const char* text) {
  traceText(LogBit::Commands, "[LegacyDownloadLog] %s\n", text);
  return status;
}

uint32_t examineAbsolute(FileKind kind, ImageFile& file, ChecksumType type, UpdatedParts& parts) {
  parts.firmware = true;
  traceText(LogBit::Commands, "[LegacyDownloadLog] Examining .ALL image for Boot Code Option ROM\n");
  if (ALLImageBootCodeCheck(kind, file, type, parts.bootCode) != RM_STATUS_OK) {
    return traced(RM_STATUS_ERROR, "An error occurred attempting to locate Boot Code Option ROM in the .ALL image");
  }
  return traced(RM_STATUS_OK, parts.bootCode ? ".ALL image contains Boot Code Option ROM"
                                             : ".ALL image does not contain Boot Code Option ROM");
}

uint32_t examineProgram(ImageFile& file, UpdatedParts& parts) {
  file.rewind();
  PrgHeader header{};
  if (ReadPRGImageHeader(file, header) != RM_STATUS_OK) {
    parts.bootCode = true;
    return traced(RM_STATUS_OK, "Failed to get Program ID Type. Default as Boot Code option ROM");
  }
  traceText(LogBit::Commands, "[LegacyDownloadLog] Program ID Type = %d\n", header.type());
  parts.bootCode = header.type() == BOOT_BIOS;
  return parts.bootCode ? traced(RM_STATUS_OK, "Program ID Type confirms Boot Code option ROM")
                        : traced(RM_STATUS_ERROR, "Program ID Type does not confirm Boot Code option ROM");
}

AdapterVersions readConverged(const HBA_NAME& name, uint32_t firmwareTag, uint32_t bootCodeTag) {
  AdapterVersions versions;
  versions.firmware = convergedText(name, firmwareTag).value_or(versions.firmware);
  versions.bootCode = convergedText(name, bootCodeTag).value_or(versions.bootCode);
  return versions;
}

/// Until the next reset the adapter may still run the old firmware, so what its flash holds comes first.
AdapterVersions versionsAfter(const DownloadOutcome& outcome) {
  if (outcome.adapterClass == AdapterClass::Converged) {
    CvnRefreshCNAAttrs(outcome.wwpn, RM_CNA_REFRESH_ADAPTER_AND_PORT);
    return readConverged(outcome.wwpn, RM_ATTR_FLASH_FIRMWARE_VERSION, RM_ATTR_BOOT_BIOS_VERSION);
  }
  const ScratchList adapter(buildHbaAttributes, outcome.wwpn);
  AdapterVersions versions;
  for (const RM_ATTR_TAG tag : {RM_ATTR_FIRMWARE_VERSION, RM_ATTR_FLASH_FIRMWARE_VERSION}) {
    if (adapter.find(tag)) versions.firmware = adapter.text(tag);
  }
  if (adapter.find(RM_ATTR_OPTION_ROM_VERSION)) versions.bootCode = adapter.text(RM_ATTR_OPTION_ROM_VERSION);
  return versions;
}

bool wasWritten(RM_STATUS status) {
  return status == RM_STATUS_OK || status == RM_STATUS_ERROR_REBOOT_REQUIRED ||
         status == RM_STATUS_ERROR_INT_REBOOT_REQ || status == RM_STATUS_CHANGES_PENDING;
}

void writeSentence(const DownloadOutcome& outcome, const char* part, const std::string& before,
                   const std::string& after) {
  const std::string adapter = wwnText(outcome.wwpn, HexCase::Upper);
  const std::string file(reportedName(outcome.fileName));
  if (wasWritten(outcome.status)) {
    CRM_SystemLog(LOG_INFO, "Adapter %s has been updated from version %s to version %s using %s file '%s'. %s",
                  adapter.c_str(), before.c_str(), after.c_str(), part, file.c_str(),
                  outcome.secureFirmwareDisabled ? "Secure Firmware is disabled." : "");
  } else {
    CRM_SystemLog(
        LOG_ERR,
        "Attempt to update active %s %s on adapter %s to new version using %s file '%s' failed - error %d. %s. %s.",
        part, before.c_str(), adapter.c_str(), part, file.c_str(), static_cast<int>(outcome.status),
        statusText(outcome.status), outcome.secureFirmwareDisabled ? "Secure Firmware is disabled" : "");
  }
}

}  // namespace

uint32_t LegacyDownloadLog(const char* fileName, std::FILE* image, FileKind& kind, UpdatedParts& parts) {
  parts = {};
  kind = kindByMention(fileName);
  if (kind != FileKind::All && kind != FileKind::Prg) return traced(RM_STATUS_ERROR, "Not a .ALL or .PRG file.");
  if (image == nullptr) return traced(RM_RAW_FILE_OPEN, "Open File Error");
  ImageFile file(image, ImageFile::Order::AlwaysReversed);
  file.rewind();
  uint32_t firstWord = 0;
  if (file.read(firstWord) != RM_STATUS_OK) return traced(RM_RAW_FILE_READ, "Invalid Image - Error Reading File");
  return firstWord == NOP_IMAGE_TYPE ? examineAbsolute(kind, file, GetFileChecksumType(fileName), parts)
                                     : examineProgram(file, parts);
}

AdapterVersions convergedVersions(const HBA_NAME& name) {
  return readConverged(name, RM_ATTR_OPERATIONAL_FIRMWARE, RM_ATTR_OPTION_ROM_VERSION);
}

std::optional<AdapterVersions> portVersions(const HBA_NAME& wwpn) {
  const HbaHandle hba(wwpn);
  if (!hba) return std::nullopt;
  HBA_ADAPTERATTRIBUTES adapter{};
  if (HBA_GetAdapterAttributes(hba.get(), &adapter) != HBA_STATUS_OK) return AdapterVersions{};
  return AdapterVersions{std::string(textOf(adapter.FirmwareVersion)), std::string(textOf(adapter.OptionROMVersion))};
}

void logOutcome(const DownloadOutcome& outcome) {
  UpdatedParts parts{.firmware = true};
  FileKind kind{};
  if (outcome.adapterClass == AdapterClass::Classic) LegacyDownloadLog(outcome.fileName, outcome.image, kind, parts);
  const AdapterVersions after = wasWritten(outcome.status) ? versionsAfter(outcome) : AdapterVersions{};
  if (parts.firmware) writeSentence(outcome, "firmware", outcome.before.firmware, after.firmware);
  if (parts.bootCode) writeSentence(outcome, "bootcode", outcome.before.bootCode, after.bootCode);
}

bool secureFirmwareIsDisabled(uint32_t board) {
  uint32_t state = kSecureFwEnabled;
  IsSecureFwEnabled(board, &state);
  rm_fprintf(LogFp, "secureFwStat %d\n", state);
  return state == kSecureFwDisabled;
}

}  // namespace hbarm
