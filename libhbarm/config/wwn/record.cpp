#include "config/wwn/record.h"

#include <ostream>

#include "adapter/mailbox/mailbox.h"
#include "adapter/port_names.h"
#include "base/status_map.h"
#include "runtime/identity/families.h"
#include "runtime/registry/board_map.h"

namespace hbarm {

constexpr std::array<HBA_NAME CCvnWWN::Fields::*, 10> CCvnWWN::kStoredNames{
    &Fields::wwpn,   &Fields::wwnn,         &Fields::vWwpn,        &Fields::vWwnn,          &Fields::nvWwpn,
    &Fields::nvWwnn, &Fields::originalWwpn, &Fields::originalWwnn, &Fields::configuredWwpn, &Fields::configuredWwnn};

RM_STATUS statusOfNameAccess(uint32_t result) {
  constexpr StatusMap kResults{{{HLK_OK, RM_STATUS_OK},
                                {MAILBOX_STATUS_OVERHEAT, RM_STATUS_ERROR_OVERHEATED},
                                {MAILBOX_STATUS_DRIVER_ERROR, RM_STATUS_ERROR_MBOX_FAILED},
                                {MAILBOX_STATUS_BUSY_RETRY, RM_STATUS_ERROR_MBOX_BUSY},
                                {MAILBOX_STATUS_DRIVER_BUSY, RM_STATUS_ERROR_MBOX_BUSY},
                                {MAILBOX_STATUS_TIMEOUT, RM_STATUS_ERROR_MBOX_TIMEOUT}},
                               /*otherwise=*/RM_STATUS_ERROR};
  return kResults(result);
}

void CCvnWWN::SetAdapterAddress(uint32_t board, HBA_NAME portName) {
  SetBoardNumber(board);
  SetWWPN(portName);
}

void CCvnWWN::setNonVolatileNames(const NamePair& names) {
  SetNVWWPN(names.wwpn);
  SetNVWWNN(names.wwnn);
}

void CCvnWWN::setPendingChange(PendingChange kind, const NamePair& names) {
  SetPendingConfigFlag(kind);
  SetConfiguredWWPN(names.wwpn);
  SetConfiguredWWNN(names.wwnn);
}

void CCvnWWN::takeVolatileNames(const NamePair& names) {
  SetVWWPN(names.wwpn);
  SetVWWNN(names.wwnn);
  SetVolatileValid(true);
  SetVolatileSupportFlag(true);
}

uint32_t CCvnWWN::readFactoryNames() {
  NamePair names;
  const uint32_t result = ReadAdapterWWN(GetBoardNumber(), CVN_READ_WWN_DEFAULT, names.wwpn, names.wwnn);
  SetOriginalValid(result == HLK_OK);
  if (result != HLK_OK) return result;
  SetOriginalWWPN(names.wwpn);
  SetOriginalWWNN(names.wwnn);
  return HLK_OK;
}

uint32_t CCvnWWN::readNonVolatileNames() {
  // An adapter whose region was never written runs on its factory names.
  NamePair names = factoryNames();
  const uint32_t result = ReadAdapterWWN(GetBoardNumber(), CVN_READ_WWN_NON_VOLATILE, names.wwpn, names.wwnn);
  SetNonVolatileValid(result == HLK_OK || IsOriginalValid());
  if (!IsNonVolatileValid()) return result;
  setNonVolatileNames(names);
  return HLK_OK;
}

uint32_t CCvnWWN::readRunningNames() {
  const uint32_t board = GetBoardNumber();
  NamePair names;
  if (const uint32_t result = ReadAdapterWWN(board, CVN_READ_WWN_VOLATILE, names.wwpn, names.wwnn); result != HLK_OK) {
    SetVolatileValid(false);
    return result;
  }
  if (IsVolatileSupported() || IsPCIExpressUsingBoardNum(board) > kBusGarrow || isTroskBoard(AdapterFamily(board))) {
    takeVolatileNames(names);
  }
  return HLK_OK;
}

RM_STATUS CCvnWWN::FillObject(uint32_t kind) {
  static constexpr std::pair<uint32_t, uint32_t (CCvnWWN::*)()> kReads[] = {
      {CVN_READ_WWN_DEFAULT, &CCvnWWN::readFactoryNames},
      {CVN_READ_WWN_NON_VOLATILE, &CCvnWWN::readNonVolatileNames},
      {CVN_READ_WWN_VOLATILE, &CCvnWWN::readRunningNames}};

  uint32_t last = HLK_OK;
  bool allRead = true;
  for (const auto& [its, read] : kReads) {
    if (kind != its && kind != kEveryKind) continue;
    last = (this->*read)();
    allRead &= last == HLK_OK;
  }
  if (!allRead || kind == kEveryKind) SetInitialized(allRead);
  return statusOfNameAccess(last);
}

RM_STATUS CCvnWWN::VolatileTraining() {
  if (currentNames() != nonVolatileNames()) {
    takeVolatileNames(currentNames());
  } else if (ChangeAdapterWWN(GetBoardNumber(), {}, {}, CVN_WRITE_WWN_VOLATILE) == HLK_OK) {
    SetVolatileSupportFlag(true);
  }
  return RM_STATUS_OK;
}

RM_STATUS CCvnWWN::CheckExisting(HBA_NAME portName, HBA_NAME /*nodeName*/, RM_WWN_STATUS* detail) const {
  for (const HBA_NAME& own : {GetWWPN(), GetNVWWPN(), GetVWWPN(), GetOriginalWWPN()}) {
    if (own != portName) continue;
    *detail = RM_WWN_STATUS_DUPLICATE;
    return RM_STATUS_ERROR_WWN_DUPLICATE;
  }
  return RM_STATUS_OK;
}

bool CCvnWWN::CheckFormat(HBA_NAME portName, HBA_NAME nodeName) {
  const auto usable = [](const HBA_NAME& name) { return !isZero(name) && ByteReader(name.wwn).be64() != UINT64_MAX; };
  return usable(portName) && usable(nodeName);
}

bool CCvnWWN::initBuffer(IOBuffer* buffer) {
  constexpr int32_t kWord = sizeof(uint32_t);
  if (buffer == nullptr) return false;
  buffer->setBufferSize(0);
  buffer->setNumFields(0);
  return buffer->addField(kWord) &&
         std::ranges::all_of(kStoredNames, [buffer](auto) { return buffer->addField(sizeof(HBA_NAME)); }) &&
         buffer->addField(kWord) && buffer->addField(kWord) && buffer->addField(kWord);
}

bool CCvnWWN::pack(IOBuffer* buffer) const {
  if (buffer == nullptr) return false;
  buffer->clearBuffer();
  return buffer->add(GetBoardNumber()) &&
         std::ranges::all_of(kStoredNames, [&](auto name) { return buffer->add(fields_.*name); }) &&
         buffer->add(GetPendingConfigFlag()) && buffer->add(int32_t{IsVolatileSupported()}) &&
         buffer->add(int32_t{IsRunningVolatileWWNs()});
}

bool CCvnWWN::unpack(IOBuffer* buffer) {
  int32_t supported = 0;
  int32_t running = 0;
  const bool whole = buffer != nullptr && buffer->remove(fields_.boardNumber) &&
                     std::ranges::all_of(kStoredNames, [&](auto name) { return buffer->remove(fields_.*name); }) &&
                     buffer->remove(fields_.pendingConfig) && buffer->remove(supported) && buffer->remove(running);
  if (!whole) return false;
  SetVolatileSupportFlag(supported != 0);
  SetRunningVolatileFlag(running != 0);
  return true;
}

std::ostream& operator<<(std::ostream& out, const CCvnWWN& record) {
  const auto line = [&out](const char* label, const std::string& value) { out << label << value << '\n'; };
  line("Board:         ", std::to_string(record.GetBoardNumber()));
  line("Current WWPN:  ", wwnText(record.GetWWPN()));
  line("Current WWNN:  ", wwnText(record.GetWWNN()));
  line("Config. Type:  ", std::to_string(static_cast<uint32_t>(record.GetPendingConfigFlag())));
  line("Config. WWPN:  ", wwnText(record.GetConfiguredWWPN()));
  line("Config. WWNN:  ", wwnText(record.GetConfiguredWWNN()));
  line("Non-vol.WWPN:  ", wwnText(record.GetNVWWPN()));
  line("Non-vol.WWNN:  ", wwnText(record.GetNVWWNN()));
  line("Manufac.WWPN:  ", wwnText(record.GetOriginalWWPN()));
  line("Manufac.WWNN:  ", wwnText(record.GetOriginalWWNN()));
  line("Vol. Support:  ", record.IsVolatileSupported() ? "true" : "false");
  line("Vol. Running:  ", record.IsRunningVolatileWWNs() ? "true" : "false");
  line("Volat.  WWPN:  ", wwnText(record.GetVWWPN()));
  line("Volat.  WWNN:  ", wwnText(record.GetVWWNN()));
  return out;
}

}  // namespace hbarm
