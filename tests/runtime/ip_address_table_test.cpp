/*
 * Checks the table that gives an IP address a made-up HBA_NAME and turns the name back into the
 * address, in one thread and in two.
 */
#include <hbarm/ip_address_table.h>

#include <thread>

#include "support/host_test.h"

namespace test {
namespace {

HBA_NAME add(const RM_IP_INFO& address) {
  HBA_NAME name;
  EXPECT_EQ(IPAddrTbl_AddIpAddress(&name, address), 0u);
  return name;
}

TEST(IpAddressTable, ANameStandsForItsAddressUntilItIsRemoved) {
  const RM_IP_INFO first{.address = {10, 0, 0, 1}, .port = 80};
  const HBA_NAME name = add(first);
  // Byte 4 holds the id. It stays 101 for the next address, whose fifth byte, port and flags
  // differ, while flags 1 gives an id of its own.
  EXPECT_THAT(name.wwn, ElementsAre(0xFF, 0xAE, 0, 0, 101, 0, 0, 0));
  EXPECT_THAT(add({.address = {10, 0, 0, 1, 9}, .port = 81, .flags = 2}).wwn,
              ElementsAre(0xFE, 0xAE, 0, 0, 101, 0, 0, 0));
  EXPECT_EQ(add({.address = {10, 0, 0, 1}, .flags = 1}).wwn[4], 102);

  RM_IP_INFO found{};
  ASSERT_EQ(IPAddrTbl_GetIpAddress(name, &found), 0u);
  EXPECT_EQ(memcmp(&found, &first, 20), 0);

  EXPECT_EQ(IPAddrTbl_RemoveIpAddress(first), 0u);
  EXPECT_EQ(IPAddrTbl_RemoveIpAddress(first), 0u);
  EXPECT_EQ(IPAddrTbl_GetIpAddress(name, &found), 301u);
  // A removed id is not given out again: the same address now gets 103.
  EXPECT_EQ(add(first).wwn[4], 103);
  EXPECT_EQ(IPAddrTbl_AddIpAddress(nullptr, first), 4u);
}

TEST(IpAddressTable, ThreadsThatAddTheSameAddressesGetOneIdForEach) {
  const auto addAll = [] {
    // Both threads add in the same order, so whichever reaches a host first finds all lower ones
    // numbered, and host 99 gets 200.
    for (uint8_t host = 0; host < 100; ++host) EXPECT_EQ(add({.address = {10, 0, 0, host}}).wwn[4], 101 + host);
  };
  const std::jthread other(addAll);
  addAll();
}

}  // namespace
}  // namespace test
