#include "dump_test.h"

#include "sim/firmware/hardware.h"
#include "sim/firmware/mailbox.h"
#include "sim/hbaapi/vendor_library.h"
#include "sim/kettor/asic.h"
#include "sim/services/dumps.h"

namespace test {
namespace {

struct DmpRecord {
  uint8_t id;  ///< The section's, or the type of a table entry.
  uint32_t address;
  sim::Data data;
};

/// Reads a ".dmp" file as an analysing tool does; throws when it does not lead from its first mark to its last.
std::vector<DmpRecord> recordsOf(std::string contents) {
  const sim::Memory file(contents.data(), contents.size());
  EXPECT_EQ(file.le32(0), 0x80u);
  std::vector<DmpRecord> records;
  size_t at = 4;
  while (file.u8(at) != 0x82) {
    const bool ofHost = file.u8(at) == 0x83;
    if (ofHost) at = contents.find('\0', at + 2) + 1;
    const uint8_t id = file.u8(at);
    const bool isText = ofHost && id >= 144 && id <= 146;
    size_t size = (id & 0x20) != 0 ? file.u8(at + 1) * file.le16(at + 2) : file.le32(at) >> 8;
    if (!isText) size &= ~3u;
    const uint32_t address = ofHost ? 0 : file.le32(at + 4);
    at += ofHost ? 4 : 8;
    records.push_back({id, address, file.bytes(at, size)});
    at = isText ? (at + size + 3) / 4 * 4 : at + size;
  }
  EXPECT_EQ(at + 1, file.size());
  return records;
}

auto record(uint8_t id, uint32_t address, const sim::Data& data) { return testing::FieldsAre(id, address, data); }

class OlderAdapterDump : public DumpTest {
 protected:
  std::vector<DmpRecord> memoryRecords(RM_STATUS expected) {
    const auto write = [&](FILE* dmp) {
      written([&](FILE* text) { EXPECT_EQ(Dump_HbaDump(0, text, dmp), expected); });
    };
    return recordsOf(std::string("\x80\0\0\0", 4) + written(write) + "\x82");
  }

  sim::Mailboxes& mailboxes() { return port(0).part<sim::Mailboxes>(); }
};

TEST_F(OlderAdapterDump, AUsersDumpHasEverySectionAndLeavesThePortOnline) {
  port(kUlmar).part<sim::DriverDumps>().regions[6] = sim::Data(64, 0xD6);
  ASSERT_EQ(dump(kUlmar), 0u);
  EXPECT_THAT(dumpFiles(),
              ElementsAre("simhost_100002564b000100_231114-221320.dmp", "simhost_100002564b000100_231114-221320.txt"));
  expectInOrder(dumpFile(".txt"),
                {"Revision Information: OS Version\n",
                 " Driver Type: Linux tmfc\n Driver Name: tmfc\n",
                 " Vorkad Varnoth Version: 12.8.132.0\n HLK Lib Version: ",
                 "HBA Information: Adapter Model\n Model: ",
                 "Adapter Serial Number: VK",
                 " Firmware Version: 2.01A4\n Operational FW Version: ",
                 " Boot Bios State: 1\n",
                 " Port WWN: 10:00:02:56:4b:00:01:00\n",
                 "Link Module Serial Data: Page A0",
                 " VendorOui:     ",
                 " RxPower:  ",
                 "Driver Parameters: Table: \n IDX",
                 "Config Region 0: Non-volatile Params\n",
                 " Initial Load: 02782054 00005102\n Flags       : 00000000\n",
                 "Config Region 14: VPD\n Name: Vorkad VKU802 ",
                 "\n SN: VK26000001\n",
                 "Config Region 32: IEEE Address",
                 "Dump is included in the DMP file",
                 "Dump Table\n Addr=00000654: w0=00000900\n Addr=00000900: w0=01000000\n Addr=00000904: w0=05000064, "
                 "w1=00001000\n",
                 "Dump File End\n"});
  sim::Data rings(16, 0xD6);
  rings.resize(64);
  const auto records = recordsOf(dumpFile(".dmp"));
  EXPECT_THAT(records, testing::IsSupersetOf({record(155, 0, sim::Data(64, 0xE1)), record(8, 0, sim::Data(16, 0xD0)),
                                              record(169, 0, rings), record(5, 0x1000, sim::Data(100, 0xB1)),
                                              record(0x26, 0x2000, sim::Data(16, 0xA2))}));
  EXPECT_EQ(std::ranges::count(records, 145, &DmpRecord::id), 5);
  EXPECT_EQ(port(kUlmar).state, sim::BoardState::Online);
}

TEST_F(OlderAdapterDump, ACallersStreamTakesThePlaceOfAllFiles) {
  hbarm::Options.DBG_MODE = 0x70;
  const std::string text =
      written([&](FILE* stream) { EXPECT_EQ(Dump_UserInitiatedEpt(0, wwpn(kUlmar), stream), 0u); });
  EXPECT_THAT(text, AllOf(HasSubstr("Adapter WWN"), Not(HasSubstr("Config Region")), Not(HasSubstr("Dump Table")),
                          EndsWith("Dump File End\n")));
  EXPECT_THAT(dumpFiles(), IsEmpty());
}

TEST_F(OlderAdapterDump, AFullDiskIsReported) {
  mountVolume(kDumps, 64 << 10);
  fillVolume(kDumps);
  EXPECT_EQ(dump(kUlmar), 34u);
  EXPECT_EQ(port(kUlmar).state, sim::BoardState::Online);
}

TEST_F(OlderAdapterDump, TheTableDecidesWhatIsRead) {
  sim::setDumpTable(port(0), {0x05000010, 0x3E0000, 0x05000008, 0x3000, 0x05000007, 0x1000, 0x04000000});
  mailboxes().fail(
      {.command = 23, .when = [](const sim::Mailbox& mailbox) { return mailbox.image.le32(12) == 0x3000; }});
  EXPECT_THAT(memoryRecords(0), ElementsAre(record(5, 0x1000, sim::Data(4, 0xB1))));

  sim::setDumpTable(port(0), {0x05000004, 0x80003000, 0x05000004, 0x1000, 0x02000000});
  EXPECT_THAT(memoryRecords(0xFFFFFFFF), IsEmpty());

  sim::setDumpTable(port(0), {0x26200000, 0x100000, 0x03000000});
  EXPECT_THAT(written([](FILE* dmp) { written([&](FILE* text) { Dump_HbaDump(0, text, dmp); }); }), SizeIs(8 + 8192));

  for (const uint32_t tableAt : {0, 0x200000}) {
    port(0).part<sim::AdapterMemory>().setWord(0x654, tableAt);
    EXPECT_THAT(memoryRecords(36), IsEmpty());
  }
}

TEST_F(OlderAdapterDump, TheEventLogComesInBlocksWhenItMust) {
  sim::Data& log = port(0).part<sim::EventLog>().bytes;
  const auto copied = [](RM_STATUS expected) {
    return written(
        [&](FILE* dmp) { written([&](FILE* text) { EXPECT_EQ(Dump_UlmarNVLog(0, text, dmp), expected); }); });
  };
  const struct {
    int size;
    bool firstReadFails;
    size_t reads;
  } cases[] = {{2500, false, 1}, {2500, true, 4}, {5000, false, 5}};
  for (const auto& [size, firstReadFails, reads] : cases) {
    log.resize(size);
    for (int at = 0; at < size; ++at) log[at] = static_cast<uint8_t>(at / 100);
    mailboxes().forget();
    if (firstReadFails) mailboxes().fail({.command = 0x38, .times = 1});
    EXPECT_THAT(copied(0), EndsWith(std::string(log.begin(), log.end())));
    EXPECT_THAT(mailboxes().received(0x38), SizeIs(reads));
  }
  mailboxes().fail({.command = 0x38, .after = 2});
  EXPECT_THAT(copied(1), IsEmpty());
  mailboxes().fail({.command = 0x37, .status = 0x12});
  EXPECT_THAT(written([](FILE* text) { Dump_UlmarNVLog(0, text, nullptr); }),
              HasSubstr("NV Log not supported by the driver"));
}

TEST_F(OlderAdapterDump, ADriversDumpSavesTheStateFirstAndLeavesTheBoardToTheDriver) {
  for (const uint16_t device : {0xF100, 0xFE00}) {
    restartWith(sim::olderAdapter(device)).part<sim::DriverDumps>().regions[6].resize(32);
    ASSERT_EQ(Dump_DriverDumpEpt(0, nullptr, 0), 0u);
    const std::string text = dumpFile(".txt");
    expectInOrder(text,
                  {"SLI Interface Structures: SLIM\n\n0000: d1d1d1d1", "Dump Table", "OS Version", "Dump File End\n"});
    EXPECT_EQ(text.find("Config Region") != text.npos, device == 0xFE00);
    EXPECT_EQ(text.find("Link Module") != text.npos, device == 0xFE00);
    EXPECT_EQ(recordsOf(dumpFile(".dmp")).front().id, 8);
    EXPECT_EQ(port(0).state, sim::BoardState::WarmStart);
    Dump_DeleteDumpFiles(wwpn(0));
  }
  EXPECT_NE(Dump_DriverDumpEpt(40, nullptr, 0), 0u);
}

TEST_F(OlderAdapterDump, ASabrelDumpHasTheAsicsLogs) {
  sim::Kettor& asic = restartWith(sim::sabrel()).adapter.part<sim::Kettor>();
  for (const char* line : {"one", "two", "three", "four"}) asic.logs[0].write(line);
  asic.logs[1].write("only");
  ASSERT_EQ(dump(0), 0u);
  expectInOrder(dumpFile(".cee"),
                {"(CEE) Log: \n", "\n  4         3      24    events", "Log 0: events\n---",
                 "---\n  1: two\n  2: three\n  0: four\n", "---\n  0: only\n\nPanic Log Registers",
                 "\nType         = c002\nRegsEpc      = 0000c003", "RegsGp[1f]   = 0000c025",
                 "NumEntries   = 00000002\nEntrySize    = 24.", "Panic Log Entries", "Dump File End\n"});
  EXPECT_FALSE(asic.maintenance);

  asic.logs[1].head = 0xFFFF;
  advanceClock(1s);
  ASSERT_EQ(Dump_DriverDumpEpt(0, nullptr, 0), 0u);
  EXPECT_THAT(dumpFile(".cee", 1), HasSubstr("\n  3: \n\nPanic Log Registers"));
}

TEST_F(OlderAdapterDump, ATemperatureDumpIsTextOnly) {
  ASSERT_EQ(Dump_TemperatureDumpEpt(kUlmar, 2, 91), 0u);
  EXPECT_THAT(dumpFiles(), ElementsAre(EndsWith(".txt")));
  EXPECT_THAT(dumpFile(".txt"),
              AllOf(StartsWith(" WARNING: HBA Temperature Event:\n Event Type  = 2 (Threshold)\n Temperature = 91\n\n"),
                    HasSubstr("Link Module"), EndsWith("Dump File End\n")));
  sim::vendorLibrary().fail("HBA_OpenAdapter", 1, sim::kAlways);
  EXPECT_EQ(Dump_TemperatureDumpEpt(kUlmar, 1, 99), 5u);
  EXPECT_EQ(dumpFile(".txt", 1), " Fatal Temperature Event; cannot obtain adapter information.\nDump File End\n");
}

}  // namespace
}  // namespace test
