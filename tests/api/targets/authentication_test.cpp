/*
 * Checks the configuration, secrets and state of port authentication. listOf() builds the request
 * in the member list, and the library writes its answer into the same buffer, where the tests read
 * it afterwards. The simulated adapter keeps a working table and a persisted copy, and persists()
 * counts the driver calls that update the latter. Most calls name the Brevik port own and one of
 * two remote ports.
 */
#include <hbarm/authentication.h>

#include "base/list_buffer.h"
#include "runtime/registry/adapter_locks.h"
#include "sim/driver/parameters.h"
#include "sim/services/auth.h"
#include "support/library_test.h"

namespace test {
namespace {

class Authentication : public LibraryTest {
 protected:
  // The returned pointer belongs to the member and is valid until the next listOf(). With no
  // entries the count is set to the capacity of 20, which leaves a query room for its results.
  RM_AUTH_CONFIG_LIST* listOf(std::initializer_list<HLK_AUTH_ENTRY> entries, uint32_t kind = 0) {
    list = hlk::ListBuffer<RM_AUTH_CONFIG_LIST, HLK_AUTH_ENTRY>(20);
    std::ranges::copy(entries, list->entries);
    list->count = entries.size() != 0 ? static_cast<uint32_t>(entries.size()) : 20;
    list->entityKind = kind;
    return list.get();
  }
  size_t persists() { return driver.calls(185).size(); }

  const HBA_NAME own = wwpn(kBrevik);
  const HBA_NAME first = sim::toSnia(0x51);
  const HBA_NAME second = sim::toSnia(0x52);
  sim::Authentication& auth = port(kBrevik).adapter.part<sim::Authentication>();
  hlk::ListBuffer<RM_AUTH_CONFIG_LIST, HLK_AUTH_ENTRY> list;
  // The 10 is the length of the secret text that follows.
  HLK_AUTH_PASSWORD secrets{own, first, {10, 1, "swordfish!"}};
  HLK_AUTH_STATUS state{own, first};
};

TEST_F(Authentication, TwoPairsAreStoredOnceAndReadBackBySelection) {
  ASSERT_EQ(LRM_SetAuthenticationConfigV2(own, listOf({{own, first, 45, 2, 0xFF}, {own, second, 20}})), 0u);
  // Two pairs in one request cost a single write to persistent storage.
  EXPECT_EQ(persists(), 1u);
  EXPECT_THAT(auth.persisted.value().entries, SizeIs(2));

  ASSERT_EQ(LRM_GetAuthenticationConfigV2(own, listOf({}), 0), 0u);
  EXPECT_EQ(list->count, 2u);
  EXPECT_EQ(list->entries[0].flags, 1);
  // The kind decides how the entry selects. Kind 0 with flag 0x80 returns one pair instead of
  // both, kind 1 looks up a single name, and kind 2 matches a pair of names.
  ASSERT_EQ(LRM_GetAuthenticationConfigV2(own, listOf({{.flags = 0x80}}), 0), 0u);
  EXPECT_EQ(list->count, 1u);
  EXPECT_EQ(list->entries[0].flags, 0x81);
  ASSERT_EQ(LRM_GetAuthenticationConfigV2(own, listOf({{second}}, 1), 0), 0u);
  EXPECT_EQ(list->entries[0].timeout, 20);
  ASSERT_EQ(LRM_GetAuthenticationConfigV2(own, listOf({{own, first}}, 2), 0), 0u);
  EXPECT_EQ(list->entries[0].timeout, 45);
  ASSERT_EQ(LRM_GetAuthenticationConfigV2(wwpn(3), listOf({}), 1), 0u);
  EXPECT_EQ(list->count, 2u);
}

TEST_F(Authentication, APartlyRefusedChangeMarksItsEntriesAndStoresTheRest) {
  EXPECT_EQ(LRM_SetAuthenticationConfigV2(own, listOf({{kNoSuchPort, first}})), 93u);
  EXPECT_EQ(persists(), 0u);
  // The middle entry fails with 72, yet the pairs around it are stored. The total status is 93
  // either way, so a caller has to look at each entry.
  EXPECT_EQ(LRM_SetAuthenticationConfigV2(own, listOf({{own, first}, {kNoSuchPort, first}, {own, second}})), 93u);
  EXPECT_EQ(list->entries[0].status, 0u);
  EXPECT_EQ(list->entries[1].status, 72u);
  EXPECT_EQ(persists(), 1u);

  // Only a flag of exactly 1 means every pair.
  EXPECT_EQ(LRM_DeleteAuthenticationConfigV2(own, listOf({{own, own}, {own, first}}), 2), 93u);
  EXPECT_EQ(list->entries[0].status, 70u);
  EXPECT_THAT(auth.persisted.value().entries, SizeIs(1));
  // A failure to persist does not fail the deletion. It succeeds on the working table and leaves
  // its trace in the log.
  driver.fail({.callback = 185, .status = 0x8040});
  EXPECT_EQ(LRM_DeleteAuthenticationConfigV2(own, nullptr, 1), 0u);
  EXPECT_THAT(auth.table.entries, IsEmpty());
  EXPECT_THAT(logText(), HasSubstr("LRM_DeleteAuthenticationConfigV2: Board 2, WWPN 10:00:02:56:4B:00:02:00 "
                                   "HLK_PerstistAuthConfig, status=0x8040."));
}

TEST_F(Authentication, ASecretReadsBackAndReachesNoLog) {
  // Both logs are opened up fully, so that the search at the end covers as much output as
  // possible.
  writeFile("/scratch/libhlk.conf", "LogLevel ffffffff");
  restart();
  setLogMode(0xFFFFFFFF);
  HLK_AUTH_PASSWORD read{own, first};
  EXPECT_EQ(LRM_GetAuthenticationSecret(own, &read, 0), 70u);
  // The secret is accepted before its pair exists but is not persisted. After the pair is
  // configured, setting it again brings the count from 1 to 2.
  ASSERT_EQ(LRM_SetAuthenticationSecret(own, &secrets), 0u);
  EXPECT_EQ(persists(), 0u);
  ASSERT_EQ(LRM_SetAuthenticationConfigV2(own, listOf({{own, first}})), 0u);
  ASSERT_EQ(LRM_SetAuthenticationSecret(own, &secrets), 0u);
  EXPECT_EQ(persists(), 2u);
  ASSERT_EQ(LRM_GetAuthenticationSecret(own, &read, 1), 0u);
  EXPECT_EQ(sim::Memory(&read, 280).text(20, 128), "swordfish!");

  EXPECT_EQ(LRM_InitiateAuthentication(own, first), 0u);
  EXPECT_EQ(LRM_GetAuthenticationState(own, &state), 0u);
  const std::string logs = logText() + readFile("/scratch/log/libhlk.log");
  EXPECT_THAT(logs, HasSubstr("LRM_GetAuthenticationState: auth state=2, failure reason=0, local=1 and remote=1."));
  // Looks for the secret as text and as hexadecimal digits, in both byte orders: "swor" reversed
  // within a four-byte word reads "rows", or 726f7773.
  EXPECT_THAT(logs, Not(ContainsRegex("swordf|rows|73 ?77 ?6[fF]|726[fF]7773")));
}

TEST_F(Authentication, TheStoredTableStaysWhileAPortOfTheAdapterAuthenticates) {
  ASSERT_EQ(LRM_PersistAuthenticationConfig(own), 0u);
  // Board 3 shares the adapter with own, while the Fennix port does not. Clearing the parameter on
  // board 3 is therefore enough to allow the deletion, though the Fennix port keeps its 1.
  for (const uint32_t board : {3u, kFennix}) port(board).part<sim::Parameters>()["enable-auth"].value = 1;
  EXPECT_EQ(LRM_DeleteAuthConfigObject(own), 76u);
  EXPECT_TRUE(auth.persisted);
  port(3).part<sim::Parameters>()["enable-auth"].value = 0;
  EXPECT_EQ(LRM_DeleteAuthConfigObject(own), 0u);
  EXPECT_FALSE(auth.persisted);
  // With the parameter missing the call returns 2 instead of assuming that authentication is off.
  port(3).part<sim::Parameters>().remove("enable-auth");
  EXPECT_EQ(LRM_DeleteAuthConfigObject(own), 2u);
}

TEST_F(Authentication, EachCallHasItsOwnRefusals) {
  // Each row pairs a call with its status on an older board, after a driver refusal and without
  // the lock. The same cause gives different codes: an older board is 251, 76 or 86 depending on
  // the call.
  const struct {
    std::function<RM_STATUS(HBA_NAME)> call;
    RM_STATUS olderBoard, driverRefuses, noLock;
  } kCalls[] = {
      {[&](HBA_NAME port) { return LRM_GetAuthenticationConfigV2(port, listOf({}), 0); }, 251, 650, 3},
      {[&](HBA_NAME port) { return LRM_SetAuthenticationConfigV2(port, listOf({{own}})); }, 76, 650, 64},
      {[&](HBA_NAME port) { return LRM_DeleteAuthenticationConfigV2(port, nullptr, 1); }, 76, 650, 64},
      {[&](HBA_NAME port) { return LRM_GetAuthenticationSecret(port, &secrets, 0); }, 251, 650, 3},
      {[&](HBA_NAME port) { return LRM_SetAuthenticationSecret(port, &secrets); }, 76, 650, 64},
      {[&](HBA_NAME port) { return LRM_InitiateAuthentication(port, first); }, 86, 80, 3},
      {[&](HBA_NAME port) { return LRM_GetAuthenticationState(port, &state); }, 86, 80, 3},
      {LRM_PersistAuthenticationConfig, 251, 80, 64},
      {LRM_DeleteAuthConfigObject, 251, 80},
  };
  // The refusal stays set for the whole loop, but an unknown port and an older board must still
  // give their own codes.
  auth.refusal = 0x800D;
  for (const auto& row : kCalls) {
    EXPECT_EQ(row.call(kNoSuchPort), 3u);
    EXPECT_EQ(row.call(wwpn(kUlmar)), row.olderBoard);
    EXPECT_EQ(row.call(own), row.driverRefuses);
  }
  // An empty list here means 20 blank entries, which are refused with 653. Deleting with neither a
  // list nor the flag for every pair gives 1.
  EXPECT_EQ(LRM_SetAuthenticationConfigV2(own, listOf({})), 653u);
  EXPECT_EQ(LRM_DeleteAuthenticationConfigV2(own, nullptr, 0), 1u);

  // Must come last, because the calls after it can no longer take the lock.
  hbarm::closeHbaSemaphore();
  // The last call takes the lock earlier, to look at the ports' parameters.
  for (const auto& row : std::span(kCalls).first(8)) EXPECT_EQ(row.call(own), row.noLock);
}

}  // namespace
}  // namespace test
