// The key-manager operations. Their arguments may be keys or passwords, so a trace names the call and its status only.
#include <hbarm/key_manager.h>

#include <array>

#include "api/key_manager/binding.h"
#include "base/buffer.h"
#include "base/text.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

constexpr std::array<uint32_t, 13> CryptoModeTable{
    0x00000000, 0x00010210, 0x00010220, 0x01010210, 0x01010220, 0x00010010, 0x00010020,
    0x00010120, 0x00010140, 0x02010010, 0x02010020, 0x02010120, 0x02010140,
};

std::optional<uint32_t> modeOf(uint32_t parameters) {
  constexpr uint32_t kCompared = 0x00FFFFFF;
  for (uint32_t mode = 0; mode < CryptoModeTable.size(); ++mode) {
    if (((CryptoModeTable[mode] ^ parameters) & kCompared) == 0) return mode;
  }
  return std::nullopt;
}

bool given(const char* text) { return !textOrEmpty(text).empty(); }

/// A caller's name as the library takes it. One that is too long is never cut: it might then name another LUN.
template <class Counted>
struct Name {
  explicit Name(const char* text) : fits(copyText(counted.text, textOrEmpty(text))) {
    counted.length = static_cast<uint32_t>(textOf(counted.text).size());
  }

  bool valid() const { return fits && counted.length != 0; }
  const Counted* orNull() const { return counted.length != 0 ? &counted : nullptr; }

  Counted counted{};
  bool fits;
};
using LunName = Name<CVNSEC_LUN_NAME>;

template <size_t kSize>
void copyOut(std::span<char> to, const CvnSecText<kSize>& from) {
  copyText(to, textOf(from.text).substr(0, from.length));
}

enum class Answer { Fixed, List };

template <class Function>
RM_STATUS admit(const KeywardEntryPoint<Function>& entryPoint, bool argumentsValid, Answer answer) {
  const bool retry = answer == Answer::List && gLastCvnSecStatus == kCvnSecMoreData;
  if (gLastCvnSecStatus != kCvnSecOk && !retry) return static_cast<RM_STATUS>(gLastCvnSecStatus);
  if (entryPoint.function == nullptr) return RM_STATUS_ERROR_CVNSEC_NOT_LOADED;
  return argumentsValid ? RM_STATUS_OK : RM_STATUS_ERROR_INVALID_VALUE;
}

template <class Function, class... Arguments>
RM_STATUS call(const KeywardEntryPoint<Function>& entryPoint, Arguments... arguments) {
  traceLine(LogBit::KeyManager, "Calling %s: ", entryPoint.logName);
  gLastCvnSecStatus = entryPoint.function(arguments...);
  traceText(LogBit::KeyManager, "eStatus=%d", gLastCvnSecStatus);
  return gLastCvnSecStatus == kCvnSecOk ? RM_STATUS_OK : RM_STATUS_ERROR_CVNSEC_FAILED;
}

template <class Function, class... Arguments>
RM_STATUS run(const KeywardEntryPoint<Function>& entryPoint, bool argumentsValid, Arguments... arguments) {
  const RM_STATUS status = admit(entryPoint, argumentsValid, Answer::Fixed);
  return status == RM_STATUS_OK ? call(entryPoint, arguments...) : status;
}

template <class Function>
RM_STATUS runOnLun(const KeywardEntryPoint<Function>& entryPoint, const char* lun) {
  const LunName name(lun);
  return run(entryPoint, name.valid(), &name.counted);
}

template <class Function>
RM_STATUS runOnText(const KeywardEntryPoint<Function>& entryPoint, const char* text) {
  return run(entryPoint, given(text), text);
}

/// Turns the outcome of the list call just made into the caller's status and count, and converts its entries.
template <class Entry, class CallersEntry>
RM_STATUS deliverList(Bytes entries, uint32_t reported, uint32_t& count, CallersEntry* list,
                      void (*convert)(const Entry&, CallersEntry&)) {
  if (gLastCvnSecStatus != kCvnSecOk) {
    const bool tooSmall = gLastCvnSecStatus == kCvnSecMoreData;
    count = tooSmall ? reported : 0;
    return tooSmall ? RM_STATUS_ERROR_MORE_DATA : RM_STATUS_ERROR_CVNSEC_FAILED;
  }
  count = std::min(count, reported);
  ByteReader in(entries);
  for (uint32_t i = 0; i < count; ++i) convert(in.read<Entry>(), list[i]);
  return RM_STATUS_OK;
}

/// `leading` is what the entry point takes in front of its count and entries.
template <class Function, class Entry, class CallersEntry, class... Leading>
RM_STATUS runList(const KeywardEntryPoint<Function>& entryPoint, bool leadingValid, uint32_t* count, CallersEntry* list,
                  void (*convert)(const Entry&, CallersEntry&), Leading... leading) {
  const bool valid = leadingValid && count != nullptr && list != nullptr && *count != 0;
  if (const RM_STATUS status = admit(entryPoint, valid, Answer::List); status != RM_STATUS_OK) return status;

  Buffer entries(sizeof(Entry) * *count);
  if (!entries) return RM_STATUS_ERROR_MALLOC;
  uint32_t reported = *count;
  call(entryPoint, leading..., &reported, reinterpret_cast<Entry*>(entries.data()));
  return deliverList(entries.bytes(), reported, *count, list, convert);
}

void convertAdapter(const CvnSecAdapter& from, RM_ENCRYPTION_ADAPTER& to) {
  copyOut(to.name, from.id.name);
  to.value = from.value;
  copyText(to.text, textOf(from.text));
}

void convertLun(const CVNSEC_LUN_NAME& from, RM_ELUN_NAME& to) { copyOut(to.name, from); }

void convertExtent(const CvnSecLunExtent& from, RM_ELUN_EXTENT& to) {
  std::ranges::copy(from.words, to.words);
  copyOut(to.name, from.name);
}

void convertMigration(const CvnSecMigration& from, RM_ELUN_MIGRATION_STATUS& to) {
  copyOut(to.name, from.name);
  std::ranges::copy(from.firstStatus, to.firstStatus);
  std::ranges::copy(from.counters, to.counters);
  std::ranges::copy(from.lastStatus, to.lastStatus);
  copyBytes(mutableBytesOf(to.timeStamps), bytesOf(from.timeStamps));
}

void convertMode(const uint32_t& parameters, uint32_t& mode) { mode = modeOf(parameters).value_or(mode); }

void convertClient(const CvnSecClientName& from, RM_KEY_MANAGER_CLIENT& to) { copyText(to.name, textOf(from.text)); }

void convertKey(const CVNSEC_KEY_NAME& from, RM_SERVER_KEY& to) { copyOut(to.name, from); }

void convertAttribute(const CvnSecKeyAttribute& from, RM_SERVER_KEY_ATTRIBUTE& to) {
  copyOut(to.name, from.name);
  copyOut(to.value, from.value);
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_ListEAdapters(uint32_t* count, RM_ENCRYPTION_ADAPTER* adapters) {
  return runList(pCvnSec_ListEAdapters, true, count, adapters, convertAdapter);
}

RM_STATUS CRM_SetSoftwareEncryption(const char* adapter, uint32_t enable) {
  const Name<decltype(CVNSEC_ADAPTER_ID::name)> name(adapter);
  const CVNSEC_ADAPTER_ID id{.name = name.counted};
  return run(pCvnSec_SetSoftwareEncryption, adapter != nullptr && name.fits && enable <= 1, &id, enable);
}

RM_STATUS CRM_ListELuns(uint32_t* count, RM_ELUN_NAME* luns) {
  return runList(pCvnSec_ListAvailableELuns, true, count, luns, convertLun);
}

RM_STATUS CRM_ProvisionELun(const char* lun) { return runOnLun(pCvnSec_ProvisionELun, lun); }
RM_STATUS CRM_UnprovisionELun(const char* lun) { return runOnLun(pCvnSec_UnprovisionELun, lun); }
RM_STATUS CRM_ShredELun(const char* lun) { return runOnLun(pCvnSec_ShredELun, lun); }

RM_STATUS CRM_AssociateELun(const char* lun, const char* association) {
  const LunName name(lun);
  return run(pCvnSec_AssociateELun, name.fits && given(association), association, name.orNull());
}

RM_STATUS CRM_ExportELunAssociation(const char* lun, const char* destination) {
  const LunName name(lun);
  return run(pCvnSec_ExportELunAssociation, name.valid() && given(destination), &name.counted, destination);
}

RM_STATUS CRM_GetELunInformation(const char* lun, RM_ELUN_INFORMATION* information) {
  const LunName name(lun);
  const bool valid = name.valid() && information != nullptr && information->count != 0;
  RM_STATUS status = admit(pCvnSec_GetELunInformation, valid, Answer::List);
  if (status != RM_STATUS_OK) return status;

  Buffer record(sizeof(CvnSecLunInformation) + sizeof(CvnSecLunExtent) * information->count);
  if (!record) return RM_STATUS_ERROR_MALLOC;
  ByteWriter(record.bytes()).write(CvnSecLunInformation{.count = information->count});
  call(pCvnSec_GetELunInformation, &name.counted, reinterpret_cast<CvnSecLunInformation*>(record.data()));

  ByteReader in(record.bytes());
  const auto head = in.read<CvnSecLunInformation>();
  status = deliverList(in.rest(), head.count, information->count, information->entries, convertExtent);
  if (status != RM_STATUS_OK) return status;
  information->length = head.title.length;
  copyText(information->text, textOf(head.title.text));
  std::ranges::copy(head.words, information->words);
  return RM_STATUS_OK;
}

RM_STATUS CRM_StartELunMigration(const char* lun) { return runOnLun(pCvnSec_StartELunMigration, lun); }
RM_STATUS CRM_PauseELunMigration(const char* lun) { return runOnLun(pCvnSec_PauseELunMigration, lun); }
RM_STATUS CRM_ResumeELunMigration(const char* lun) { return runOnLun(pCvnSec_ResumeELunMigration, lun); }
RM_STATUS CRM_StopELunMigration(const char* lun) { return runOnLun(pCvnSec_StopELunMigration, lun); }

RM_STATUS CRM_GetELunMigrationStatus(const char* lun, uint32_t* count, RM_ELUN_MIGRATION_STATUS* migrations) {
  const LunName name(lun);
  return runList(pCvnSec_ListELunMigrationStatus, name.fits, count, migrations, convertMigration, name.orNull());
}

RM_STATUS CRM_GetCryptoParams(uint32_t* mode) {
  uint32_t parameters = 0;
  const RM_STATUS status = run(pCvnSec_GetCurrentCryptoParameters, mode != nullptr, &parameters);
  if (status != RM_STATUS_OK) return status;
  const auto known = modeOf(parameters);
  if (!known) return RM_STATUS_ERROR_INTERNAL_CALL;
  *mode = *known;
  return RM_STATUS_OK;
}

RM_STATUS CRM_SetCryptoParams(uint32_t mode) {
  const bool known = mode < CryptoModeTable.size();
  return run(pCvnSec_SetCryptoParameters, known, known ? CryptoModeTable[mode] : 0);
}

RM_STATUS CRM_ListCryptoParams(uint32_t* count, uint32_t* modes) {
  return runList(pCvnSec_ListSupportedCryptoParameters, true, count, modes, convertMode);
}

RM_STATUS CRM_ListKeyManagerClients(uint32_t* count, RM_KEY_MANAGER_CLIENT* clients) {
  return runList(pCvnSec_ListKeyManagerClients, true, count, clients, convertClient);
}

RM_STATUS CRM_SelectKeyManagerClient(const char* client) {
  CvnSecClientName name{};
  const bool valid = client != nullptr && copyText(name.text, client);
  return run(pCvnSec_ChooseKeyManagerClient, valid, name);
}

RM_STATUS CRM_GetSelectedKeyManagerClient(char client[RM_KEY_MANAGER_TEXT_SIZE]) {
  CvnSecClientName name{};
  const RM_STATUS status = run(pCvnSec_GetSelectedKeyManagerClient, client != nullptr, &name);
  if (status == RM_STATUS_OK) copyText({client, RM_KEY_MANAGER_TEXT_SIZE}, textOf(name.text));
  return status;
}

RM_STATUS CRM_ConfigureKeyManagerClient(const char* configuration) {
  return runOnText(pCvnSec_ConfigureKeyManagerClient, configuration);
}

RM_STATUS CRM_GetKeyManagerClientParamsFile(const char* file) {
  return runOnText(pCvnSec_GetKeyManagerClientParameters, file);
}

RM_STATUS CRM_InitializeKeyManagerClient() { return run(pCvnSec_InitializeKeyManagerClient, true); }

RM_STATUS CRM_GetKeyManagerVersion(char version[RM_KEY_MANAGER_TEXT_SIZE]) {
  CVNSEC_VERSION_TEXT reply{};
  const RM_STATUS status = run(pCvnSec_GetKeyManagerVersion, version != nullptr, &reply);
  if (status == RM_STATUS_OK) copyText({version, RM_KEY_MANAGER_TEXT_SIZE}, textOf(reply.text));
  return status;
}

RM_STATUS CRM_GetCvnSecInfo(char text[RM_CVNSEC_INFO_SIZE], uint32_t words[3]) {
  std::array<uint32_t, 3> replyWords{};
  std::array<char, kCvnSecInfoTextSize> replyText{};
  const RM_STATUS status =
      run(pCvnSec_GetInfo, text != nullptr && words != nullptr, replyWords.data(), replyText.data());
  if (status != RM_STATUS_OK) return status;
  copyText({text, RM_CVNSEC_INFO_SIZE}, textOf(replyText));
  std::ranges::copy(replyWords, words);
  return RM_STATUS_OK;
}

RM_STATUS CRM_ApplyPolicy(const char* policy) { return runOnText(pCvnSec_ApplyPolicies, policy); }
RM_STATUS CRM_GetPolicyFile(const char* file) { return runOnText(pCvnSec_ListCurrentPolicies, file); }

RM_STATUS CRM_CreateServerKey(uint32_t bits, char name[RM_SERVER_KEY_NAME_SIZE]) {
  CVNSEC_KEY_NAME created{};
  const bool valid = (bits == 128 || bits == 256 || bits == 512) && name != nullptr;
  const RM_STATUS status = run(pCvnSec_CreateKey, valid, &created, bits);
  if (status == RM_STATUS_OK) copyOut({name, RM_SERVER_KEY_NAME_SIZE}, created);
  return status;
}

RM_STATUS CRM_InstallServerKeys(const char* keys) { return runOnText(pCvnSec_InstallKey, keys); }

RM_STATUS CRM_ListServerKeys(uint32_t* count, RM_SERVER_KEY* keys) {
  return runList(pCvnSec_ListKeys, true, count, keys, convertKey);
}

RM_STATUS CRM_ListServerKeyAttributes(const char* key, uint32_t* count, RM_SERVER_KEY_ATTRIBUTE* attributes) {
  const Name<CVNSEC_KEY_NAME> name(key);
  return runList(pCvnSec_ListKeyAttributes, name.valid(), count, attributes, convertAttribute, &name.counted);
}
