/*
 * Runs the library's key manager calls against a simulated client loaded from /usr/local/lib, and
 * compares the answers with the state held in server. The fixture installs and loads the client
 * before a test, so a test that needs it absent or different closes it first and mounts over the
 * folder. Sizes go both ways through count: the room on entry, the number of entries afterwards.
 */
#include "sim/keyward/key_manager.h"

#include <hbarm/key_manager.h>

#include <filesystem>

#include "support/failing_allocations.h"
#include "support/library_test.h"

namespace test {
namespace {

class KeyManager : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    install("libkeyward.so");
    ASSERT_EQ(RM_LoadCvnSecLibrary(), 0u);
  }

  static void install(const std::string& library) {
    // A new volume hides whatever link an earlier call made; without it create_symlink would fail
    // on the existing name.
    mountVolume("/usr/local/lib", 4096);
    std::filesystem::create_symlink(SIMULATOR_LIBRARIES "/" + library, "/usr/local/lib/libkeyward.so");
  }

  sim::KeyManager& server = sim::keyManager();
  uint32_t count = 4;
};

TEST_F(KeyManager, WorksOnlyBetweenLoadAndClose) {
  EXPECT_EQ(RM_LoadCvnSecLibrary(), 0u);
  EXPECT_EQ(LRM_ProvisionELun("lun-a"), 0u);
  // One close undoes both loads: the client is gone from the process's memory map, and later calls
  // answer 501.
  EXPECT_EQ(RM_CloseCvnSecLibrary(), 0u);
  EXPECT_FALSE(server.initialised);
  EXPECT_THAT(readFile("/proc/self/maps"), Not(HasSubstr("libkeyward")));
  EXPECT_EQ(LRM_ProvisionELun("lun-b"), 501u);

  mountVolume("/usr/local/lib", 4096);
  EXPECT_EQ(RM_LoadCvnSecLibrary(), 1u);
  EXPECT_EQ(LRM_ListEAdapters(nullptr, nullptr), 501u);
  EXPECT_STREQ(LRM_GetCvnSecErrorString(nullptr, 0), "CvnSec library load failed");

  install("libkeyward_without_shred.so");
  // A client that lacks one function still loads; the missing one answers 501 while another works.
  // lun-a is still there because the server's state outlives the unloading.
  EXPECT_EQ(RM_LoadCvnSecLibrary(), 0u);
  EXPECT_EQ(LRM_ShredELun("lun-a"), 501u);
  EXPECT_EQ(LRM_UnprovisionELun("lun-a"), 0u);
}

TEST_F(KeyManager, AFailureHoldsUntilTheNextLoad) {
  std::array<RM_ELUN_NAME, 4> luns;
  server.nextStatus = -77;
  // The failed call reports 500 and sets count to 0. The status itself is kept and returned by the
  // next call as 4294967219, which is -77 in 32 unsigned bits.
  EXPECT_EQ(LRM_ListELuns(&count, luns.data()), 500u);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(LRM_ProvisionELun("lun-a"), static_cast<uint32_t>(-77));
  EXPECT_STREQ(LRM_GetCvnSecErrorString(nullptr, 0), "The key manager refused.");

  server.nextStatus = -10016;
  // The load answers 0 even though the client's initialisation failed, so the failure has to be
  // read from the error text. A second load clears it.
  EXPECT_EQ(RM_LoadCvnSecLibrary(), 0u);
  EXPECT_STREQ(LRM_GetCvnSecErrorString(nullptr, 0), "CvnSec library initialization failed.");
  EXPECT_EQ(RM_LoadCvnSecLibrary(), 0u);
  EXPECT_EQ(LRM_ProvisionELun("lun-a"), 0u);
}

TEST_F(KeyManager, ACreatedKeyIsListedAfterARetryWithItsAttributes) {
  char name[1024];
  EXPECT_EQ(LRM_CreateServerKey(192, name), 21u);
  ASSERT_EQ(LRM_CreateServerKey(256, name), 0u);
  EXPECT_STREQ(name, "key-1");
  setLogMode(~0u);
  EXPECT_EQ(LRM_InstallServerKeys("top secret"), 0u);
  EXPECT_THAT(logText(), testing::EndsWith("\nCalling CvnSec_InstallKey: eStatus=0"));

  std::array<RM_SERVER_KEY, 2> keys{{{.unused = 9}}};
  count = 1;
  // Two keys do not fit into room for one: the answer is 7 and count becomes 2, which the retry
  // then uses as its room.
  EXPECT_EQ(LRM_ListServerKeys(&count, keys.data()), 7u);
  EXPECT_EQ(LRM_InitializeKeyManagerClient(), static_cast<uint32_t>(-10016));
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(LRM_ListServerKeys(&count, keys.data()), 0u);
  EXPECT_STREQ(keys[1].name, "key-1");
  // The listing leaves this field as the caller had it.
  EXPECT_EQ(keys[0].unused, 9u);

  std::array<RM_SERVER_KEY_ATTRIBUTE, 2> attributes{};
  EXPECT_EQ(LRM_ListServerKeyAttributes(name, &count, attributes.data()), 0u);
  EXPECT_STREQ(attributes[1].name, "Length");
  EXPECT_STREQ(attributes[1].value, "256");
}

TEST_F(KeyManager, AProvisionedLunIsListedDescribedAndMigrated) {
  ASSERT_EQ(LRM_ProvisionELun("lun-a"), 0u);
  EXPECT_EQ(LRM_ExportELunAssociation("lun-a", "/tmp/association"), 0u);
  // One more than the longest name of 127 characters.
  const std::string tooLong(128, 'n');
  for (const auto& [lun, destination] :
       {std::pair{"", "/tmp/refused"}, {tooLong.c_str(), "/tmp/refused"}, {"lun-a", nullptr}, {"lun-a", ""}}) {
    EXPECT_EQ(LRM_ExportELunAssociation(lun, destination), 21u) << lun << " " << (destination ? destination : "null");
  }
  EXPECT_FALSE(std::filesystem::exists("/tmp/refused"));
  EXPECT_EQ(LRM_AssociateELun("lun-b", "/tmp/association"), 0u);
  EXPECT_EQ(LRM_UnprovisionELun("lun-a"), 0u);
  // With an empty name the one in the exported file is used: lun-a was just unprovisioned and is
  // listed again below.
  EXPECT_EQ(LRM_AssociateELun("", "/tmp/association"), 0u);
  std::array<RM_ELUN_NAME, 4> luns;
  ASSERT_EQ(LRM_ListELuns(&count, luns.data()), 0u);
  ASSERT_EQ(count, 2u);
  EXPECT_STREQ(luns[0].name, "lun-a");

  std::array<RM_ELUN_MIGRATION_STATUS, 2> migrations{};
  for (const auto& [step, state] : {std::pair(&LRM_StartELunMigration, 1u),
                                    {LRM_PauseELunMigration, 2u},
                                    {LRM_ResumeELunMigration, 1u},
                                    {LRM_StopELunMigration, 0u}}) {
    EXPECT_EQ(step("lun-b"), 0u);
    // Without a name both LUNs are reported and lun-b is at index 1; asked for by name, further
    // down, it is at index 0.
    EXPECT_EQ(LRM_GetELunMigrationStatus(nullptr, &count, migrations.data()), 0u);
    EXPECT_EQ(migrations[1].firstStatus[0], state);
  }
  EXPECT_EQ(LRM_GetELunMigrationStatus("lun-b", &count, migrations.data()), 0u);
  const sim::Memory migration(migrations.data(), 176);
  EXPECT_EQ(migration.text(0, 128), "lun-b");
  EXPECT_EQ(migration.le64(144), 0x200000u);
  EXPECT_EQ(migration.le32(156), 7u);
  EXPECT_EQ(migration.le16(174), 2026);

  sim::Data room(296 + 2 * 144);
  auto* const information = reinterpret_cast<RM_ELUN_INFORMATION*>(room.data());
  // The head takes 296 bytes and a record 144. Room for one record gets 7 and the needed number
  // stored in count, so the same call then succeeds. The second record starts at 440, and its name
  // 16 bytes further on.
  information->count = 1;
  EXPECT_EQ(LRM_GetELunInformation("lun-a", information), 7u);
  EXPECT_EQ(LRM_GetELunInformation("lun-a", information), 0u);
  EXPECT_STREQ(information->text, "lun-a");
  EXPECT_EQ(sim::Memory(room).le64(440), 1ull << 32);
  EXPECT_EQ(sim::Memory(room).text(456, 128), "lun-a:1");
}

TEST_F(KeyManager, ANameThatIsTooLongIsRefusedAndNotCutToAnotherLun) {
  const std::string longest(127, 'n');
  ASSERT_EQ(LRM_ProvisionELun(longest.c_str()), 0u);
  // Cut to 127 characters, the first name would become that of the provisioned LUN, and the wrong
  // one would be shredded.
  for (const std::string& name : {longest + "2", std::string()}) EXPECT_EQ(LRM_ShredELun(name.c_str()), 21u);
  EXPECT_EQ(LRM_SelectKeyManagerClient(longest.c_str()), 21u);
  EXPECT_FALSE(server.luns[longest].shredded);
  EXPECT_EQ(LRM_ShredELun(longest.c_str()), 0u);
  EXPECT_TRUE(server.luns[longest].shredded);
}

TEST_F(KeyManager, CryptoModesAreMatchedByTheirLow24Bits) {
  uint32_t mode = 0;
  EXPECT_EQ(LRM_SetCryptoParams(13), 21u);
  EXPECT_EQ(LRM_SetCryptoParams(3), 0u);
  EXPECT_EQ(server.cryptoParameters, 0x01010210u);
  EXPECT_EQ(LRM_GetCryptoParams(&mode), 0u);
  // Mode 3 reads back as 1: the two are not told apart when the parameters are read.
  EXPECT_EQ(mode, 1u);
  server.cryptoParameters = 0x00070000;
  EXPECT_EQ(LRM_GetCryptoParams(&mode), 28u);

  std::array<uint32_t, 4> modes{99, 99, 99, 99};
  EXPECT_EQ(LRM_ListCryptoParams(&count, modes.data()), 0u);
  // 99 is what the array held before: the third place gets no mode and is left unwritten.
  EXPECT_THAT(modes, ElementsAre(1, 1, 99, 8));
}

TEST_F(KeyManager, ClientPolicyAndAdapterSettingsReadBack) {
  std::array<RM_KEY_MANAGER_CLIENT, 4> clients;
  char text[268];
  ASSERT_EQ(LRM_ListKeyManagerClients(&count, clients.data()), 0u);
  EXPECT_EQ(LRM_SelectKeyManagerClient(clients[1].name), 0u);
  EXPECT_EQ(LRM_GetSelectedKeyManagerClient(text), 0u);
  EXPECT_STREQ(text, "network-store");
  EXPECT_EQ(LRM_GetKeyManagerVersion(text), 0u);
  EXPECT_STREQ(text, "2.4");
  uint32_t words[3];
  EXPECT_EQ(LRM_GetCvnSecInfo(text, words), 0u);
  EXPECT_THAT(words, ElementsAre(1, 2, 3));

  EXPECT_EQ(LRM_ConfigureKeyManagerClient("port=5696"), 0u);
  EXPECT_EQ(LRM_GetKeyManagerClientParamsFile("/tmp/client"), 0u);
  EXPECT_EQ(readFile("/tmp/client"), "port=5696");
  EXPECT_EQ(LRM_ApplyPolicy("encrypt all"), 0u);
  EXPECT_EQ(LRM_GetPolicyFile("/tmp/policy"), 0u);
  EXPECT_EQ(readFile("/tmp/policy"), "encrypt all");

  std::array<RM_ENCRYPTION_ADAPTER, 2> adapters{};
  EXPECT_EQ(LRM_SetSoftwareEncryption("vmhba5", 2), 21u);
  EXPECT_EQ(LRM_SetSoftwareEncryption("vmhba5", 1), 0u);
  EXPECT_EQ(LRM_ListEAdapters(&count, adapters.data()), 0u);
  EXPECT_STREQ(adapters[1].name, "vmhba5");
  EXPECT_EQ(adapters[1].value, 1u);
  EXPECT_EQ(adapters[1].text, std::string(255, 'd'));
}

// The client is loaded after the tests' failing allocations first looked for the simulated host's code, and is of
// the simulated host: where only the library's allocations fail, its own pass, and none leaves it as an exception.
TEST_F(KeyManager, TheClientLoadedLaterIsOfTheSimulatedHost) {
  ASSERT_EQ(RM_CloseCvnSecLibrary(), 0u);
  { const FailingAllocations beforeItsLoad({.simulatorToo = false}); }
  ASSERT_EQ(RM_LoadCvnSecLibrary(), 0u);
  RM_STATUS status = 99;
  {
    // Ends before the check, so that the call alone runs while allocations fail.
    const FailingAllocations theLibrarys({.simulatorToo = false});
    status = LRM_ProvisionELun("lun-a");
  }
  EXPECT_EQ(status, 0u);
  EXPECT_TRUE(server.luns.contains("lun-a"));
}

}  // namespace
}  // namespace test
