/*
 * Checks the map between port names, the library's board numbers, the HBA API's adapter numbers
 * and handles, and what is looked up through it: serial numbers, families and bus generations.
 * Tests set up simulated adapters or planted failures, restart the library so that it builds the
 * map anew, and then ask. The last tests look for daemons in /proc, real at first and then
 * replaced by a mounted volume with made-up processes.
 */
#include "runtime/registry/board_map.h"

#include <sys/mount.h>

#include <filesystem>

#include "platform/maker_ids.h"
#include "runtime/registry/daemons.h"
#include "runtime/registry/hba_handle.h"
#include "sim/daemon.h"
#include "sim/hbaapi/vendor_library.h"
#include "support/library_test.h"

namespace test {
namespace {

using namespace hbarm;
using BoardMap = LibraryTest;

/// libHBAAPI keeps the order in which it first met the adapters, so it is reversed before the first start.
class ReversedBoardMap : public LibraryTest {
  void SetUp() override { sim::vendorLibrary().listsInReverse = true; }
};

TEST_F(ReversedBoardMap, NameNumberHandleAndSerialAgree) {
  // The restart must get over a stale-data error from the HBA API and still build a full map.
  sim::vendorLibrary().fail("HBA_GetAdapterPortAttributes", HBA_STATUS_ERROR_STALE_DATA, 1, 5);
  ASSERT_EQ(restart(), 0u);

  for (uint32_t board = 0; board < 6; ++board) {
    EXPECT_EQ(CvnGetBoardNumber(wwpn(board)), board);
    // The API lists the six adapters backwards, so board 0 is its number 5 and board 5 its number
    // 0. Mixing up the two numberings would show at every board.
    EXPECT_EQ(CvnBrdNumToHbaApiBrdNum(board), 5 - board);
    EXPECT_EQ(CvnHbaApiBrdNumToBrdNum(5 - board), board);
    EXPECT_EQ(AdapterFamily(board), port(board).adapter.deviceId);
    SerialNumber serial{};
    EXPECT_EQ(GetSerialNumUsingBoardNum(board, serial.data()), 0u);
    EXPECT_EQ(serial.data(), port(board).adapter.serialNumber);
    HBA_PORTATTRIBUTES attributes{};
    EXPECT_EQ(readPortAttributes(HbaHandle(wwpn(board)).get(), attributes), 0u);
    EXPECT_EQ(sim::fromSnia(attributes.PortWWN), port(board).wwpn);
  }

  HBA_PORTATTRIBUTES byNode{};
  // The node name is not the port name, so the search has to be told to compare node names; it
  // must still lead to port 3 itself.
  readPortAttributes(HbaHandle(findHbaByWwn(sim::toSnia(port(3).wwnn), kFindByNodeName)).get(), byNode);
  EXPECT_EQ(sim::fromSnia(byNode.PortWWN), port(3).wwpn);
  EXPECT_FALSE(HbaHandle(kNoSuchPort));
  // Each HbaHandle above is a temporary that closes at the end of its statement, so none may be
  // left open.
  EXPECT_EQ(sim::vendorLibrary().openHandles(), 0u);
}

TEST_F(BoardMap, APortThatTheHbaApiCannotReadKeepsItsNumberOnly) {
  useOnly(sim::olderAdapter(0xFE00));
  // Adapter attributes fail for good here, so the port is known by number while no handle can be
  // had for it.
  sim::vendorLibrary().fail("HBA_GetAdapterAttributes", HBA_STATUS_ERROR, sim::kAlways);
  ASSERT_EQ(restart(), 0u);
  EXPECT_EQ(CvnGetBoardNumber(wwpn(0)), 0u);
  EXPECT_FALSE(HbaHandle(wwpn(0)));
  EXPECT_EQ(sim::vendorLibrary().openHandles(), 0u);
}

TEST_F(BoardMap, ListsTellTheRoomThatTheyNeed) {
  std::array<uint32_t, 6> boards{};
  // One too few for six boards. The first call fails with 7 but sets the count to 6, so the same
  // call then succeeds.
  uint32_t count = 5;
  EXPECT_EQ(GetAllLocalHBAInstances(&count, boards.data()), 7u);
  EXPECT_EQ(GetAllLocalHBAInstances(&count, boards.data()), 0u);
  EXPECT_THAT(boards, ElementsAre(0, 1, 2, 3, 4, 5));

  // The count takes the first 8 bytes and each name 8 more, so the sixth name lies at 8 + 5 * 8 =
  // 48.
  sim::Data list(8 + 6 * 8);
  list[0] = 5;
  EXPECT_EQ(GetAllNodeAddr(nullptr, list.data()), 191u);
  EXPECT_EQ(GetAllNodeAddr(nullptr, list.data()), 0u);
  EXPECT_EQ(sim::Memory(list).le32(0), 6u);
  EXPECT_EQ(sim::Memory(list).wwn(48), port(5).wwpn);
}

TEST_F(BoardMap, BusGenerationsGoByFamilyAndForGarrowByModel) {
  EXPECT_EQ(IsPCIExpressUsingHbaName(wwpn(kUlmar)), 5u);
  EXPECT_EQ(IsPCIExpressUsingHbaName(wwpn(kBrevik)), 6u);
  EXPECT_EQ(IsPCIExpressUsingHbaName(wwpn(kFennix)), 8u);
  EXPECT_EQ(IsPCIExpressUsingHbaName(kNoSuchPort), 0xFFFFFFFFu);
  EXPECT_EQ(IsPCIExpressUsingBoardNum(200), 0u);
  EXPECT_EQ(IsPCIExpressUsingBoardNum(300), 7u);

  sim::AdapterModel garrow = sim::olderAdapter(0xFA00);
  restartWith(garrow);
  EXPECT_EQ(IsPCIExpressUsingBoardNum(0), 2u);
  // The device id stays the same; only the model name changes, and that alone moves the answer
  // from 2 to 4.
  garrow.name = maker::kGarrowPciExpressModels[1];
  restartWith(garrow);
  EXPECT_EQ(IsPCIExpressUsingBoardNum(0), 4u);
}

TEST(WwnFormats, GoByTheFirstNibble) {
  // Each value is the top 16 bits of a name. After a first nibble of 1 the next three must be
  // zero, so 0x1001 and 0x1100 are refused, while 0x2FFF passes.
  const std::pair<uint16_t, RM_STATUS> kCases[] = {{0x1000, 0}, {0x1001, 5}, {0x1100, 5}, {0x0000, 5}, {0x2FFF, 0},
                                                   {0x3000, 0}, {0x4000, 5}, {0x5000, 0}, {0xB000, 5}, {0xC000, 0}};
  for (const auto& [front, status] : kCases) {
    const HBA_NAME name = sim::toSnia(uint64_t{front} << 48 | 1);
    EXPECT_EQ(ValidateWwn(&name), status) << std::hex << front;
  }
}

TEST_F(BoardMap, ADaemonIsFoundOnlyWhileItRuns) {
  const sim::Daemon zari("zari2d");
  EXPECT_THAT(readFile("/proc/" + std::to_string(GetZariPid()) + "/stat"), HasSubstr("(zari2d)"));
  EXPECT_EQ(GetRmServerPid(), 0);
  EXPECT_THAT(logText(), HasSubstr("\nGetRmServerPid: ERROR: No cvnrmsd parent process found!"));
}

TEST_F(BoardMap, AnUnreadableProcessIsPassedOver) {
  // Resolve the log's path before /proc is covered, since /proc/self/fd cannot be read afterwards.
  const std::string log = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fileno(LogFp)));
  mountVolume("/proc", 1 << 20);
  writeFile("/proc/20/stat", "");
  writeFile("/proc/30/stat", "30 (" + std::string(5000, 'x') + ") S 1");
  // Its parent is 50, not 1, so it is not taken for the parent process. Once 50 appears with
  // parent 1, that one is found, although the broken entries are still there.
  writeFile("/proc/40/stat", "40 (cvnrmsd) S 50");
  EXPECT_EQ(GetRmServerPid(), 0);
  EXPECT_EQ(GetZariPid(), 0);
  EXPECT_THAT(readFile(log), HasSubstr("\nGetRmServerPid: ERROR: fscanf of file /proc/20/stat"));
  writeFile("/proc/50/stat", "50 (cvnrmsd) S 1");
  EXPECT_EQ(GetRmServerPid(), 50);
  // Uncovers the real /proc again; a lazy unmount works even while something still holds the
  // volume open.
  umount2("/proc", MNT_DETACH);
}

}  // namespace
}  // namespace test
