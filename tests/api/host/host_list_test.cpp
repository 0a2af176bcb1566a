/*
 * Drives the host list at kList through the public calls and compares the file's bytes afterwards.
 * The early tests cover what a list line is made of: address text, the proxy name and the line
 * parser. The later ones run adds and removes against a full volume, a second process, a symbolic
 * link and other holders of the named lock. addressOf makes the arguments, and entry spells out
 * the layout that the library writes.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <hbarm/host_list.h>
#include <hbarm/ip_address_table.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "api/host/host_names.h"
#include "base/file.h"
#include "runtime/files/flocks.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "support/host_files.h"
#include "support/host_test.h"
#include "support/lock_holder.h"

namespace test {
namespace {

constexpr char kList[] = "/etc/cim/vorkad/hbahosts.lst";

// A colon decides the family: flags becomes 1 for IPv6 and stays 0 for IPv4, and inet_pton then
// fills the same address field either way. Text that does not parse fails the test here.
RM_IP_INFO addressOf(const std::string& text) {
  RM_IP_INFO address{.flags = text.find(':') != text.npos};
  EXPECT_EQ(inet_pton(address.flags != 0 ? AF_INET6 : AF_INET, text.c_str(), address.address), 1) << text;
  return address;
}

std::string entry(const std::string& address, const std::string& name) {
  return address + std::string(48 - address.size(), ' ') + "# " + name + "\n";
}

// The first run counts even when it is a single group and a later one is longer: 1::3:0:0:0:0:8
// drops one zero and keeps four. The last group is written even when it is zero, hence ::0 and
// fe80::0.
TEST(AddressText, OnlyTheFirstRunOfZerosIsLeftOut) {
  for (const char* text : {"10.0.200.3", "fe80::1", "2001:db8::1:0:0:1", "1::3:0:0:0:0:8", "::0", "::1", "fe80::0",
                           "1:2:3:4:5:6:7:0", "1::3:4:5:6:7:0", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:100"}) {
    const RM_IP_INFO address = addressOf(text);
    char written[40];
    EXPECT_STREQ(RM_IPtoStrA(&address, written), text);
  }
}

TEST(ProxyName, OnlyTheIpv4LoopbackIsThisHost) {
  const auto nameFor = [](const char* text) {
    HBA_NAME name{};
    IPAddrTbl_AddIpAddress(&name, addressOf(text));
    return name;
  };
  EXPECT_TRUE(hbarm::IsProxyLocalhost(sim::toSnia(0xFF0000007F000001)));
  EXPECT_FALSE(hbarm::IsProxyLocalhost(sim::toSnia(0xFFAE00007F000001)));
  EXPECT_TRUE(hbarm::IsProxyLocalhost(nameFor("127.0.0.1")));
  EXPECT_FALSE(hbarm::IsProxyLocalhost(nameFor("7f00:1::")));
}

TEST(HostList, ALineGivesAddressPortAndName) {
  const struct {
    std::string line;
    const char* address;  // Null: refused.
    uint32_t port;
    const char* name;
  } cases[] = {
      {" 10.1.2.3:5988   # hostA more\n", "10.1.2.3", 5988, "hostA"},
      {"10.1.2.3 : 0x10#b", "10.1.2.3", 16, "b"},
      {"1.2.3.4#c\n", "1.2.3.4", 1, "c"},
      {"1.2.3.4\n", "1.2.3.4", 1, ""},
      {"[fe80::1]:2000 # d", "fe80::1", 2000, "d"},
      {"fe80::1\t# e", "fe80::1", 1, "e"},
      {"1.2.3.4.5 # f", "1.2.3.4.5 # f", 1, ""},
      {"1.2.3"},
      {"name.example # g"},
      {"[] # h"},
      {"[fe80::1 # i"},
      {"# a comment: with colons: two"},
      {" \t\n"},
  };
  for (auto row : cases) {
    SCOPED_TRACE(row.line);
    char *name, *address;
    // The rows without a port expect this 1 back, so the parser must leave port alone when the
    // line gives none.
    uint32_t port = 1;
    ASSERT_EQ(CRM_ParseHostFileEntry(row.line.data(), &name, &address, &port), row.address != nullptr ? 0u : 4u);
    if (row.address == nullptr) continue;
    EXPECT_STREQ(address, row.address);
    EXPECT_EQ(port, row.port);
    EXPECT_STREQ(name, row.name);
  }
}

TEST(HostList, AddingAppendsAndAChangeRewrites) {
  EXPECT_EQ(CRM_RemoveHostInHostFile("a", addressOf("10.0.0.1")), 0u);
  EXPECT_FALSE(exists(kList));

  // The last line has no newline, so an append has to supply one before its own entry.
  const std::string byHand = "# hosts\n10.0.0.1:99 # a\n10.0.0.2 # b\n10.0.0.3 # c";
  writeFile(kList, byHand);
  // This pair is already listed, with a port that does not count in the comparison, so not a byte
  // may change.
  EXPECT_EQ(CRM_AddOrReplaceHostInHostFile("a", addressOf("10.0.0.1")), 0u);
  EXPECT_EQ(CRM_AddOrReplaceHostInHostFile("x\n6.6.6.6 # y", addressOf("10.0.0.9")), 1u);
  EXPECT_EQ(readFile(kList), byHand);
  EXPECT_EQ(CRM_AddOrReplaceHostInHostFile("d", addressOf("fe80::4")), 0u);
  EXPECT_EQ(readFile(kList), byHand + "\n" + entry("fe80::4", "d"));

  // Both the old line of name a and the line of b, which holds the new address, give way to one
  // entry at the end. The heading comment is lost in the rewrite.
  EXPECT_EQ(CRM_AddOrReplaceHostInHostFile("a", addressOf("10.0.0.2")), 0u);
  EXPECT_EQ(readFile(kList), "10.0.0.3 # c\n" + entry("fe80::4", "d") + entry("10.0.0.2", "a"));
  // Name and address are matched separately: c goes by its name and d by its address.
  EXPECT_EQ(CRM_RemoveHostInHostFile("c", addressOf("fe80::4")), 0u);
  EXPECT_EQ(readFile(kList), entry("10.0.0.2", "a"));
}

TEST(HostList, AFailedRewriteKeepsTheList) {
  mountVolume("/etc/cim/vorkad", 64 << 10);
  const std::string list = "10.0.0.1 # a\n10.0.0.2 # b\n";
  writeFile(kList, list);
  // With no room left both changes have to fail, and the old list must still be there in full:
  // emptying it first would lose it.
  fillVolume("/etc/cim/vorkad");
  EXPECT_EQ(CRM_AddOrReplaceHostInHostFile("a", addressOf("10.0.0.5")), 1u);
  EXPECT_EQ(CRM_RemoveHostInHostFile("a", addressOf("10.0.0.1")), 1u);
  EXPECT_EQ(readFile(kList), list);

  std::filesystem::remove("/etc/cim/vorkad/filler");
  EXPECT_EQ(CRM_RemoveHostInHostFile("a", addressOf("10.0.0.1")), 0u);
}

TEST(HostList, TwoProcessesLoseNoneOfEachOthersChangesAndALinkStaysALink) {
  const auto addAndMove = [](const std::string& network) {
    RM_STATUS status = 0;
    for (int host = 0; host < 40; ++host) {
      const std::string name = "host" + network + std::to_string(host % 20);
      status |= CRM_AddOrReplaceHostInHostFile(name.c_str(), addressOf(network + std::to_string(host)));
    }
    return static_cast<int>(status);
  };
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "a linked list" : "a list");
    constexpr char kTarget[] = "/etc/cim/vorkad/lists/hbahosts.lst";
    std::filesystem::remove(kList);
    if (linked) {
      writeFile(kTarget, "");
      std::filesystem::create_symlink("lists/hbahosts.lst", kList);
    }
    ChildProcess other([&] { return addAndMove("10.0.1."); });
    EXPECT_EQ(addAndMove("10.0.2."), 0);
    EXPECT_EQ(other.wait(), 0);
    // Twenty lines from either process; a change lost to the other's rewrite shows here as a wrong
    // count, or below as an old address.
    EXPECT_EQ(std::ranges::count(readFile(kList), '\n'), 40);
    EXPECT_THAT(readFile(kList), HasSubstr(entry("10.0.1.20", "host10.0.1.0")));
    // Renaming a new file over kList would turn the link into a plain file.
    EXPECT_EQ(std::filesystem::is_symlink(kList), linked);
    if (linked) {
      EXPECT_EQ(readFile(kTarget), readFile(kList));
    }
  }
}

TEST(HostList, AChangeWaitsForAnotherToolThatHoldsTheNamedLock) {
  // Other management tools, and older releases, keep off the list only through this lock.
  std::filesystem::create_directories("/etc/cim/vorkad/misc");
  const std::string list = entry("10.0.0.1", "a") + entry("10.0.0.2", "b");
  const struct {
    const char* name;
    RM_STATUS (*change)(const char*, RM_IP_INFO);
    const char *host, *address;
    std::string after;
  } cases[] = {
      {"add", CRM_AddOrReplaceHostInHostFile, "c", "10.0.0.3", list + entry("10.0.0.3", "c")},
      {"remove", CRM_RemoveHostInHostFile, "b", "10.0.0.2", entry("10.0.0.1", "a")},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    writeFile(kList, list);
    auto holder = holdStopped("/etc/cim/vorkad/misc/hbahost_lock.sem");
    Signal done;
    RM_STATUS status = 99;
    std::thread change([&] {
      status = row.change(row.host, addressOf(row.address));
      done.send();
    });
    // A change that went ahead has already said so, and is not waited for again.
    const bool early = done.await(200);
    EXPECT_FALSE(early) << "the change went ahead while the lock was held";
    EXPECT_EQ(readFile(kList), list);
    holder->kill();
    EXPECT_TRUE(early || done.await());
    change.join();
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(readFile(kList), row.after);
  }
}

constexpr char kNamedLock[] = "/etc/cim/vorkad/misc/hbahost_lock.sem";

// A link at the named lock's name leads to a file that anybody may hold for ever: it is not taken for the lock, and
// the change fails at once.
TEST(HostList, AChangeFollowsNoLinkAtTheNamedLock) {
  std::filesystem::create_directories("/etc/cim/vorkad/misc");
  const std::string list = entry("10.0.0.1", "a");
  writeFile(kList, list);
  writeFile("/tmp/held", "");
  const auto holder = holdStopped("/tmp/held");
  std::filesystem::create_symlink("/tmp/held", kNamedLock);
  // The call stays behind when it waits, and must then find its answer alive.
  const auto status = std::make_shared<std::atomic<RM_STATUS>>(99);
  EXPECT_TRUE(returnsInTime([status] { *status = CRM_AddOrReplaceHostInHostFile("c", addressOf("10.0.0.3")); }));
  EXPECT_EQ(*status, 1u);
  EXPECT_EQ(readFile(kList), list);
  EXPECT_TRUE(std::filesystem::is_symlink(kNamedLock));
}

// A clean-up removes the named lock while a tool holds it, and another tool makes and takes a new one: a change that
// waited on the old one waits for the holder of the new one too.
TEST(HostList, AChangeThatWaitedOnARemovedNamedLockWaitsForTheHolderOfTheNewOne) {
  std::filesystem::create_directories("/etc/cim/vorkad/misc");
  const std::string list = entry("10.0.0.1", "a");
  writeFile(kList, list);
  auto first = holdStopped(kNamedLock);
  Signal done;
  RM_STATUS status = 99;
  std::thread change([&] {
    status = CRM_AddOrReplaceHostInHostFile("c", addressOf("10.0.0.3"));
    done.send();
  });
  bool early = done.await(200);
  EXPECT_FALSE(early) << "the change went ahead while the lock was held";
  // Removing the name does not release the first lock: its holder keeps the unlinked file open,
  // and the second holder locks a different file under the same name.
  std::filesystem::remove(kNamedLock);
  auto second = holdStopped(kNamedLock);
  // Now the change can get the old lock, which guards nothing any more. It has to notice that the
  // name leads to another file and wait again.
  first->kill();
  early = early || done.await(200);
  EXPECT_FALSE(early) << "the change went ahead while the new lock was held";
  EXPECT_EQ(readFile(kList), list);
  second->kill();
  EXPECT_TRUE(early || done.await());
  change.join();
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(readFile(kList), list + entry("10.0.0.3", "c"));
}

// Other management tools and older releases make the named lock with their own mode, and hold it while they read the
// list and write it back: an add waits for them whatever the mode, and so keeps their change as they keep its.
TEST(HostList, AChangeWaitsForAToolThatHoldsTheNamedLockWhateverItsMode) {
  const std::string list = entry("10.0.0.1", "a");
  const std::string tools = list + entry("10.0.0.9", "tool");
  for (const mode_t mode : {0644, 0664, 0755, 0600}) {
    SCOPED_TRACE(mode);
    std::filesystem::create_directories("/etc/cim/vorkad/misc");
    std::filesystem::remove(kNamedLock);
    writeFile(kList, list);
    Signal held;
    Signal go;
    ChildProcess tool([&] {
      // Without this the umask could clear bits from the mode, for example turn 0664 into 0644
      // under 022.
      umask(0);
      const hbarm::Descriptor lock(open(kNamedLock, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode));
      if (!lock || !hbarm::lockWholeFile(lock.get())) return 1;
      held.send();
      if (!go.await()) return 1;
      writeFile(kList, tools);
      return 0;
    });
    ASSERT_TRUE(held.await());
    int tries = 0;
    bool letGo = false;
    RM_STATUS status = 99;
    {
      // Runs before the file calls of the change. The first flock on the named lock passes and
      // meets the tool's lock; the second shows that the change came back to try again. At that
      // point the list must be untouched. The tool is then let go and waited for, so its list is
      // written and its lock released before the second try goes on.
      const BeforeFileCalls waiting([&](std::string_view call, const std::string& path, size_t) {
        if (letGo || call != "flock" || path != kNamedLock || ++tries < 2) return;
        EXPECT_EQ(readFile(kList), list) << "the change went on beside the tool";
        letGo = true;
        go.send();
        EXPECT_EQ(tool.wait(), 0);
      });
      status = CRM_AddOrReplaceHostInHostFile("c", addressOf("10.0.0.3"));
    }
    // If the hook never let the tool go, it is still waiting for this signal.
    if (!letGo) go.send();
    EXPECT_TRUE(letGo) << "the change did not wait";
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(readFile(kList), tools + entry("10.0.0.3", "c"));
  }
}

}  // namespace
}  // namespace test
