// A small key-manager client library. It lays its records out by offset, not by libhbarm's declarations of them.
#include <fstream>
#include <utility>

#include "sim/keyward/key_manager.h"
#include "sim/memory.h"

namespace sim {
namespace {

// Doubles as the value of nextStatus that forces nothing.
constexpr int32_t kOk = 0;
constexpr int32_t kRefused = -10001;
constexpr int32_t kNoRoom = -10016;

using Migration = KeyManager::Migration;

struct ClientName {
  char text[80];
};

KeyManager& state() { return keyManager(); }

// Reads a record of a 4-byte length and up to `width` bytes of text. The length is capped at the
// width: 200 in a 128-byte field reads no more than 128.
std::string counted(const void* record, size_t width) {
  const Memory memory(const_cast<void*>(record), 4 + width);
  return memory.text(4, std::min<size_t>(memory.le32(0), width));
}

// Only the length ends such a text.
void setCounted(Memory record, size_t width, const std::string& text) {
  record.setLe32(0, static_cast<uint32_t>(text.size()));
  // The "#" stands outside the count: "key-1" is stored with length 5 and followed by "#", so a
  // reader that ignores the length gets a wrong name.
  record.setText(4, width, text + "#");
}

template <class Step>
int32_t answer(Step step) {
  // A forced status works once: the exchange resets it, and the step does not run.
  if (state().nextStatus != kOk) return std::exchange(state().nextStatus, kOk);
  return step() ? kOk : kRefused;
}

template <class Step>
int32_t serve(Step step) {
  // The forced status is looked at first, so it is answered even before the library is
  // initialised.
  return answer([&] { return state().initialised && step(); });
}

// The setting alone decides Value, as type_identity_t keeps the second argument out of deduction.
// That lets a const char* be assigned to a std::string setting.
template <class Value>
int32_t assign(Value& setting, const std::type_identity_t<Value>& value) {
  return serve([&] {
    setting = value;
    return true;
  });
}

// On entry *count is the room in entries, on return the number of items. With three keys and room
// for two it becomes 3, the answer is kNoRoom and no entry is written; the caller can then come
// back with enough room. If serve() refuses, *count keeps its value.
template <class Items, class Write>
int32_t list(const Items& items, uint32_t* count, void* entries, size_t entrySize, Write write) {
  if (const int32_t status = serve([] { return true; }); status != kOk) return status;
  if (std::exchange(*count, static_cast<uint32_t>(items.size())) < items.size()) return kNoRoom;
  const Memory table(entries, entrySize * items.size());
  for (size_t at = 0; const auto& item : items) write(table.window(entrySize * at++, entrySize), item);
  return kOk;
}

template <class Step>
int32_t onLun(const void* name, Step step) {
  return serve([&] {
    const auto lun = state().luns.find(counted(name, 128));
    // An unknown LUN and a step that returns false both end as kRefused.
    return lun != state().luns.end() && step(lun->second);
  });
}

int32_t migrate(const void* name, std::initializer_list<Migration> from, Migration to) {
  return onLun(name, [&](KeyManager::EncryptedLun& lun) {
    // From a state that isn't listed the move is refused and the LUN keeps its state.
    if (std::count(from.begin(), from.end(), lun.migration) == 0) return false;
    lun.migration = to;
    return true;
  });
}

int32_t writeOut(const char* file, const std::string& text) {
  // The file is opened inside the step, so a refused or forced answer leaves an existing file
  // untouched. A file that can't be opened gives kRefused.
  return serve([&] { return static_cast<bool>(std::ofstream(file) << text); });
}

}  // namespace

extern "C" {

int32_t CvnSec_LibraryInitialize() {
  // Goes through answer(), since serve() would refuse as long as the library isn't initialised.
  // Initialising again succeeds.
  return answer([] { return state().initialised = true; });
}
// Closing a library that isn't initialised is refused. Only the flag changes: keys, LUNs and
// settings are there at the next initialisation.
int32_t CvnSec_LibraryClose() { return assign(state().initialised, false); }
const char* CvnSec_GetErrorString(int32_t status) { return status == kOk ? "Success" : "The key manager refused."; }

int32_t CvnSec_GetInfo(void* words, void* text) {
  return serve([&] {
    for (uint32_t i = 0; i < 3; ++i) Memory(words, 12).setLe32(4 * i, i + 1);
    Memory(text, 268).setText(0, 268, "Simulated key-manager client");
    return true;
  });
}

int32_t CvnSec_GetKeyManagerVersion(void* version) {
  return serve([&] {
    Memory(version, 84).setLe32(0, 3);
    Memory(version, 84).setText(4, 80, "2.4");
    return true;
  });
}

int32_t CvnSec_ListKeyManagerClients(uint32_t* count, void* names) {
  return list(state().clients, count, names, 80, [](Memory entry, const auto& name) { entry.setText(0, 80, name); });
}

int32_t CvnSec_ChooseKeyManagerClient(ClientName name) {
  const std::string client = Memory(&name, 80).text(0, 80);
  // The name must be in the list of clients; otherwise the selection stays as it is.
  return std::ranges::count(state().clients, client) != 0 ? assign(state().selectedClient, client) : kRefused;
}

int32_t CvnSec_GetSelectedKeyManagerClient(void* name) {
  return serve([&] {
    Memory(name, 80).setText(0, 80, state().selectedClient);
    return true;
  });
}

int32_t CvnSec_ConfigureKeyManagerClient(const char* text) { return assign(state().clientConfiguration, text); }
int32_t CvnSec_GetKeyManagerClientParameters(const char* file) { return writeOut(file, state().clientConfiguration); }
int32_t CvnSec_InitializeKeyManagerClient() { return assign(state().clientStarted, true); }
int32_t CVnSec_ApplyPolicies(const char* policy) { return assign(state().policy, policy); }
int32_t CvnSec_ListCurrentPolicies(const char* file) { return writeOut(file, state().policy); }

int32_t CvnSec_SetCryptoParameters(uint32_t word) { return assign(state().cryptoParameters, word); }
// Here the caller's word is the setting, so it is written only when the call succeeds.
int32_t CvnSec_GetCurrentCryptoParameters(uint32_t* word) { return assign(*word, state().cryptoParameters); }

int32_t CvnSec_ListSupportedCryptoParameters(uint32_t* count, void* words) {
  return list(state().supportedCryptoParameters, count, words, 4,
              [](Memory entry, uint32_t word) { entry.setLe32(0, word); });
}

int32_t CvnSec_ListEAdapters(uint32_t* count, void* adapters) {
  // An entry is 1548 bytes: the counted name from byte 4, its text up to 1031, the flag at 1032
  // and 512 bytes of text from 1036.
  return list(state().softwareEncryption, count, adapters, 1548, [](Memory entry, const auto& adapter) {
    setCounted(entry.from(4), 1024, adapter.first);
    entry.setLe32(1032, adapter.second ? 1 : 0);
    entry.setText(1036, 512, std::string(300, 'd'));
  });
}

int32_t CvnSec_SetSoftwareEncryption(void* id, uint32_t enable) {
  // The id has the layout of a listed adapter's first 1032 bytes, with the counted name from byte
  // 4, so such an entry can be passed back.
  const auto adapter = state().softwareEncryption.find(counted(Memory(id, 1032).from(4).data(), 1024));
  return adapter != state().softwareEncryption.end() ? assign(adapter->second, enable == 1) : kRefused;
}

int32_t CvnSec_CreateKey(void* name, uint32_t bits) {
  return serve([&] {
    // Numbered by the keys present, an installed one included: after one CvnSec_InstallKey() the
    // first created key is "key-2".
    const std::string created = "key-" + std::to_string(state().keyBits.size() + 1);
    setCounted(Memory(name, 1028), 1024, created);
    return state().keyBits.emplace(created, bits).second;
  });
}

int32_t CvnSec_InstallKey(const char* key) {
  // The size in bits comes from the text's length, so 32 characters make 256. The name is fixed
  // and emplace() never overwrites, so a second install is refused while the first key is there.
  return serve([&] { return state().keyBits.emplace("installed", 8 * std::string(key).size()).second; });
}

int32_t CvnSec_ListKeys(uint32_t* count, void* names) {
  return list(state().keyBits, count, names, 1028,
              [](Memory entry, const auto& key) { setCounted(entry, 1024, key.first); });
}

int32_t CvnSec_ListKeyAttributes(const void* name, uint32_t* count, void* attributes) {
  const auto key = state().keyBits.find(counted(name, 1024));
  if (key == state().keyBits.end()) return kRefused;
  // The map sorts by name, so "Algorithm" comes before "Length". Each entry takes 68 bytes for the
  // name and 452 for the value, 520 together.
  const std::map<std::string, std::string> all{{"Algorithm", "AES"}, {"Length", std::to_string(key->second)}};
  return list(all, count, attributes, 520, [](Memory entry, const auto& attribute) {
    setCounted(entry, 64, attribute.first);
    setCounted(entry.from(68), 448, attribute.second);
  });
}

int32_t CvnSec_ProvisionELun(const void* name) {
  // A LUN that is already there is refused and keeps its migration state and shredded flag.
  return serve([&] { return state().luns.try_emplace(counted(name, 128)).second; });
}

int32_t CvnSec_UnprovisionELun(const void* name) {
  return serve([&] { return state().luns.erase(counted(name, 128)) != 0; });
}

int32_t CvnSec_ShredELun(const void* name) {
  // The assignment's value, true, is the step's result. The LUN stays listed, and shredding it
  // again succeeds.
  return onLun(name, [](auto& lun) { return lun.shredded = true; });
}

int32_t CvnSec_GetELunStatus(const void* name, uint32_t* status) {
  return onLun(name, [&](auto& lun) {
    *status = lun.shredded ? 1 : 0;
    return true;
  });
}

int32_t CvnSec_ExportELunAssociation(const void* name, const char* file) {
  return state().luns.contains(counted(name, 128)) ? writeOut(file, counted(name, 128)) : kRefused;
}

int32_t CvnSec_AssociateELun(const char* file, const void* name) {
  return serve([&] {
    std::string exported;
    if (!std::getline(std::ifstream(file), exported)) return false;
    // A given name wins over the one in the file, but the file must still yield a line. With a
    // null name, exporting "a", unprovisioning it and associating the file brings "a" back with a
    // fresh state.
    return state().luns.try_emplace(name != nullptr ? counted(name, 128) : exported).second;
  });
}

int32_t CvnSec_ListAvailableELuns(uint32_t* count, void* names) {
  return list(state().luns, count, names, 132,
              [](Memory entry, const auto& lun) { setCounted(entry, 128, lun.first); });
}

int32_t CvnSec_GetELunInformation(const void* name, void* record) {
  const std::string lun = counted(name, 128);
  if (!state().luns.contains(lun)) return kRefused;
  // The head is filled before list() runs, so it is written even when the answer is kNoRoom or a
  // forced status.
  const Memory head(record, 296);
  head.setLe32(0, static_cast<uint32_t>(lun.size()));
  head.setText(4, 256, lun);
  head.setLe32(288, state().cryptoParameters);

  // The head's last word is the count of the 152-byte parts behind it. It goes through a local for
  // list() to update and is put back whatever the status: room for 1 comes back as 2 with kNoRoom.
  uint32_t count = head.le32(292);
  const int32_t status =
      list(std::vector<uint64_t>{0, 1}, &count, head.data() + 296, 152, [&](Memory entry, auto part) {
        // Part 1 gets 0x100000000, a value that needs the upper half of the field.
        entry.setLe64(0, part << 32);
        entry.setLe64(8, 4096);
        setCounted(entry.from(16), 128, lun + ":" + std::to_string(part));
      });
  head.setLe32(292, count);
  return status;
}

int32_t CvnSec_StartELunMigration(const void* name) { return migrate(name, {Migration::None}, Migration::Running); }
int32_t CvnSec_PauseELunMigration(const void* name) { return migrate(name, {Migration::Running}, Migration::Paused); }
int32_t CvnSec_ResumeELunMigration(const void* name) { return migrate(name, {Migration::Paused}, Migration::Running); }
int32_t CvnSec_StopELunMigration(const void* name) {
  // A LUN that isn't migrating can't be stopped and is refused.
  return migrate(name, {Migration::Running, Migration::Paused}, Migration::None);
}

int32_t CvnSec_ListELunMigrationStatus(const void* name, uint32_t* count, void* entries) {
  // A copy, so that filtering by name doesn't remove LUNs from the state. An unknown name leaves
  // it empty, which answers kOk with a count of 0, not a refusal.
  auto luns = state().luns;
  if (name != nullptr) std::erase_if(luns, [&](const auto& lun) { return lun.first != counted(name, 128); });
  return list(luns, count, entries, 184, [](Memory entry, const auto& lun) {
    setCounted(entry, 128, lun.first);
    // Sent as the enum's number, so the order of its values matters: 0 None, 1 Running, 2 Paused.
    entry.setLe32(132, static_cast<uint32_t>(lun.second.migration));
    entry.setLe64(152, 0x200000);
    entry.setLe32(164, 7);
    entry.setLe16(182, 2026);
  });
}

}  // extern "C"
}  // namespace sim
