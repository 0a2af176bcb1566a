/*
 * Runs the firmware verification calls against a simulated adapter and freshly built image files,
 * then compares status codes, reported sentences and port traffic. Tests of a whole adapter go
 * through verify, after restartWith has put another model or program type list in place. Others
 * call RM_GetSra or VerifyCNAFirmware directly, which lets them choose family, list or revision as
 * plain arguments. A check on sentences covers the calls made before it in the test, so its place
 * matters.
 */
#include <sys/mman.h>
#include <unistd.h>

#include "firmware_test.h"
#include "runtime/registry/adapter_locks.h"
#include "support/test_time.h"

namespace test {
namespace {

using Verification = FirmwareTest;

TEST_F(Verification, AcceptsMatchingFilesAndChangesNothing) {
  EXPECT_EQ(verify("fw.prg", prgImage({kNewFirmware})), 0u);
  EXPECT_EQ(verify("fw.all", allImage({ulmarAwc(), ulmarDwc(), bwcOf(kNewBootBios, 0xF100)})), 0u);
  // Each is also satisfied by an empty list, so this limits which mailbox commands may be sent
  // without asking that one was.
  EXPECT_THAT(mailboxes().commands(), Each(testing::AnyOf(0x02, 0x0B, 0x11, 0x17)));
  EXPECT_THAT(resets(), IsEmpty());

  for (const sim::AdapterModel& model : {sim::brevikG5(), sim::brevikG6(), sim::fennix()}) {
    restartWith(model);
    EXPECT_EQ(verify("fw.grp", grpImage(model.deviceId, "1", 140)), 0u) << model.name;
    // A zero status would not reveal a 0xAC request, hence the look at what the port received.
    EXPECT_THAT(port(0).part<sim::SliConfig>().received(0xAC), IsEmpty());
  }
  EXPECT_THAT(sentences, IsEmpty());
}

TEST_F(Verification, RefusesTheFilesOfAnotherFamily) {
  restartWith(sim::olderAdapter(0xFE05));
  EXPECT_EQ(verify("fw.prg", prgImage({kNewFirmware})), 194u);
  EXPECT_THAT(sentences, IsEmpty());
  EXPECT_EQ(verify("fw.all", allImage({ulmarAwc(), ulmarDwc()})), 194u);
  // The .prg refusal left the list empty, so this one sentence comes from the .all file. A single
  // check at the end could not tell the two apart.
  EXPECT_THAT(sentences, SizeIs(1));
  EXPECT_EQ(verify("fw.ufi", ufiImage({"2"})), 194u);

  restartWith(sim::fennix());
  EXPECT_EQ(verify("fw.grp", grpImage(0xE200, "1")), 194u);
  sim::Data otherGeneration = grpImage(0xF400, "1");
  // 0xF400 is the fennix device id, so byte 9 alone sets this file apart from one built for the
  // device.
  otherGeneration[9] = 0xA2;
  EXPECT_EQ(verify("fw.grp", otherGeneration), 245u);
  // The accepted .grp files above are built with 140; one less is refused with 197 even though the
  // device id fits.
  EXPECT_EQ(verify("fw.grp", grpImage(0xF400, "1", 139)), 197u);
  EXPECT_EQ(RM_VerifyFirmwareW(0, wwpn(0), "/scratch/missing.grp"), 199u);
}

TEST_F(Verification, ReportsADamagedFile) {
  sim::Data image = prgImage({kNewFirmware});
  image[20] ^= 1;
  EXPECT_EQ(verify("fw.prg", image), 195u);
  image.resize(40);
  // Byte 20 is still altered when the image is cut to 40 bytes, so 197 in place of 195 shows that
  // the missing length decides first. The sentence must name fw.prg without the directory before
  // the backslash. Its being the sole element also shows that the 195 above reported nothing.
  EXPECT_EQ(verify("a\\fw.prg", image), 197u);
  EXPECT_THAT(sentences,
              ElementsAre("3 Attempt to update adapter 10:00:02:56:4B:00:01:00 using image file 'fw.prg' failed - "
                          "error 197. Short FW Image ."));
  // An empty image gets 199, the code of a missing path, while a null path has its own code, 200.
  EXPECT_EQ(verify("fw.prg", {}), 199u);
  EXPECT_EQ(RM_VerifyFirmwareA(0, wwpn(0), nullptr), 200u);
}

TEST_F(Verification, TheAdaptersOwnListComesBeforeTheTables) {
  restartWith(sim::ulmar(), "T02:0XEE");
  // The entry T02:0XEE fits the two top bytes of 0x02EE2197, 02 and EE. The next file,
  // kNewFirmware, passes in the first test without this list but is refused under it.
  EXPECT_EQ(verify("fw.prg", prgImage({0x02EE2197})), 0u);
  EXPECT_EQ(verify("fw.prg", prgImage({kNewFirmware})), 0xFFF70001u);
}

TEST_F(Verification, AgreesWithTheDownloadOnAnAdapterFromTheFactory) {
  useOnly(sim::ulmar());
  ASSERT_EQ(restart(), 0u);
  const sim::Data image = allImage({ulmarAwc(), ulmarDwc(), bwcOf(kNewBootBios, 0xF100)});
  // Verification has to come first: after the download it would be judging an adapter that already
  // holds the new image.
  EXPECT_EQ(verify("fw.all", image), 0u);
  EXPECT_EQ(download("fw.all", image), 0u);
}

TEST_F(Verification, GivesUpWithoutAReportAfterAMinuteWithoutTheLock) {
  hbarm::closeHbaSemaphore();
  hbarm::createHbaSemaphore(hbarm::kServerMode);
  // Must stay alive until verify returns, since the refusal depends on the lock being held
  // elsewhere.
  const hbarm::LongTaskLock held(0);
  // Discards the pauses recorded so far, so that the count below belongs to verify alone: 60
  // pauses of one second make the minute.
  takePauses();
  EXPECT_EQ(verify("fw.prg", prgImage({kNewFirmware})), 64u);
  EXPECT_EQ(std::ranges::count(takePauses(), 1s), 60);
  EXPECT_THAT(sentences, IsEmpty());
}

TEST_F(Verification, DescribesAnImageInItsRecord) {
  struct Case {
    uint32_t family;
    const char* name;
    sim::Data image;
    RM_STATUS status;
    uint64_t record;
  };
  // Builds a file of one area marked kDwc whatever its base, so a row can vary the base and the
  // contents separately.
  const auto single = [](uint32_t base, const sim::Data& data) {
    return areaImage({.kind = kDwc, .base = base, .data = data});
  };
  // One byte short of a complete area: the last row expects 197 and an untouched record.
  sim::Data cut = single(0, familyData(32));
  cut.pop_back();
  // The record is the first eight bytes of the Sra read as one little-endian number, grouped by
  // field. 0x2700'0004'10'01 therefore means the bytes 01 10 04 00 00 27 00 00. Some failures
  // still fill part of it: g.awc is refused with 194 but has 0x0001 in bytes 2 and 3.
  const Case cases[] = {
      {0xF100, "a.prg", prgImage({kNewSli3}), 0, 0x2700'0004'10'01},
      {0xF185, "b.prg", prgImage({0x07390000}), 0, 0x0500'0004'08'01},
      {0xF180, "c.prg", prgImage({0x01740000}), 0xFFEB0000, 0x0000'0004'00'01},
      {0xF180, "d.prg", prgImage({.id = 0x02740000, .kek = "VORKAD DOWNLOAD KEK 1"}), 0, 0x2B00'0004'01'01},
      {0xF180, "e.all", allImage({{.kind = kAwc, .data = familyData(114)}}), 245, 0},
      {0xF100, "f.all", allImage({ulmarAwc(), ulmarDwc(), bwcOf(kNewBootBios, 0xF100)}), 0, 0x2700'0010'00'01},
      {0xFB00, "g.awc", areaImage({.kind = kAwc, .data = familyData(160)}), 194, 0x0000'0001'00'01},
      {0xF800, "h.awc", single(0, familyData(64)), 0, 0x0700'0001'00'01},
      {0xF800, "i.dwc", single(0x20000, prgImage({0x02220000})), 0, 0x0400'0002'00'01},
      {0xF800, "j.dwc", single(0x20000, sim::Data(64, 0xFF)), 199, 0x0000'0002'00'01},
      {0xF800, "k.dwc", single(0x30000, {}), 198, 0},
      {0xF800, "l.dwc", single(0x40000, {}), 0, 0},
      {0xF800, "m.awc", cut, 197, 0},
  };
  for (const Case& c : cases) {
    // Zeroed for each row, so an expected record of 0 means that the call put nothing into those
    // bytes.
    Sra sra{};
    uint8_t verified = 0;
    EXPECT_EQ(RM_GetSra(stored(c.name, c.image).c_str(), c.family, &sra, "", &verified), c.status) << c.name;
    EXPECT_EQ(sim::Memory(&sra, 8).le64(0), c.record) << c.name;
  }
}

TEST_F(Verification, AnOemPlatformFallsBackOnTheTablesButNotForBootAreas) {
  // The verified byte carries a request in and a verdict out, so both it and the status are
  // returned.
  const auto judge = [](const std::string& path, uint8_t verified) {
    Sra sra{};
    const RM_STATUS status = RM_GetSra(path.c_str(), 0xF100, &sra, "T02:0XEE", &verified);
    return std::pair(status, int{verified});
  };
  const std::string dwc = stored("fw.dwc", areaImage(dwcOf({prgImage({kNewSli2})})));
  EXPECT_EQ(judge(dwc, 0), std::pair(194u, 2));
  // The same file and list as above: passing 3 instead of 0 turns the refusal into acceptance, yet
  // the verdict stays 2 because the list itself did not match. The boot area below gets no such
  // relief.
  EXPECT_EQ(judge(dwc, 3), std::pair(0u, 2));
  EXPECT_EQ(judge(stored("fw.bwc", areaImage(bwcOf(kNewBootBios, 0xF100))), 3), std::pair(194u, 2));
}

// The adapter's list may fill its whole field without a terminator. Here the field ends where the readable memory
// does, so that a read past it ends the test.
TEST_F(Verification, AProgramTypeListThatFillsItsFieldIsReadNoFurther) {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* const pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
  // The field's last byte is the last one before the protected page. With pages of 4096 bytes it
  // covers offsets 3840 to 4095.
  char* const field = static_cast<char*>(pages) + page - 256;
  const std::string dwc = stored("fw.dwc", areaImage(dwcOf({prgImage({kNewSli2})})));
  for (const auto& [list, verdict] : {std::pair{std::string("T07:0X78"), 1}, {std::string("T02:0XEE"), 2}}) {
    const std::string filled = list + std::string(256 - list.size(), ',');
    // std::string::copy adds no terminator, which is what leaves the field without one. An
    // 8-character list is followed by 248 commas.
    filled.copy(field, 256);
    Sra sra{};
    std::array<uint8_t, 2> verified{};
    // The same characters are judged twice, first from a terminated string and then from the bare
    // field. The string's result is the yardstick for the field's.
    const std::array statuses{RM_GetSra(dwc.c_str(), 0xF100, &sra, list.c_str(), &verified[0]),
                              RM_GetSra(dwc.c_str(), 0xF100, &sra, field, &verified[1])};
    EXPECT_EQ(statuses[1], statuses[0]) << list;
    EXPECT_EQ(verified[1], verified[0]) << list;
    // Guards against both reads being wrong in the same way: 1 means that the list matched, 2 that
    // it did not.
    EXPECT_EQ(verified[0], verdict) << list;
  }
  munmap(pages, 2 * page);
}

TEST_F(Verification, AUfiFileMustBeOfTheAdaptersGeneration) {
  struct Case {
    uint32_t device;
    uint32_t revision;
    Ufi ufi;
    RM_STATUS status;
  };
  // Neighbouring rows mostly differ in one value, which is then what decides. Last fields 0x0704
  // and 0x0714 separate 0 from 194, and 260 or 2048 in place of 256 gives 200 or 1. Device 0x0710
  // at revision 16 takes files of revision 16 and 17 but not 18, and at revision 18 it refuses 16.
  const Case cases[] = {
      {0x0700, 0, {"11.2", 0x5A11, 0x0700}, 0},
      {0x0700, 0, {"2.0", 0x5A10, 0x0700}, 194},
      {0x0700, 0, {"3 4.0", 0x5A11, 0x0700}, 194},
      {0x0700, 0, {"2.0", 0x5A11, 0x0001, 0, 256, 0x0704}, 0},
      {0x0700, 0, {"2.0", 0x5A11, 0x0001, 0, 256, 0x0714}, 194},
      {0x0700, 0, {"2.0", 0x5A11, 0x0001, 0, 260, 0x0704}, 200},
      {0x0700, 0, {"2.0", 0x5A11, 0x0001, 0, 2048, 0x0704}, 1},
      {0x0710, 15, {"3 4.0"}, 0},
      {0x0710, 15, {"4 10.0"}, 194},
      {0x0710, 16, {.build = "3", .asicRevision = 16}, 0},
      {0x0710, 16, {.build = "3", .asicRevision = 17}, 0},
      {0x0710, 16, {.build = "3", .asicRevision = 18}, 194},
      {0x0710, 18, {.build = "3", .asicRevision = 16}, 194},
      {0x0720, 2, {.build = "4 10.0", .asicRevision = 2}, 0},
      {0x0720, 2, {.build = "4 10.0", .asicRevision = 1}, 194},
      {0x0720, 0, {"5"}, 194},
  };
  // The rows have no names, so a failure prints the row's index, counted from 0.
  for (const Case& c : cases) {
    EXPECT_EQ(VerifyCNAFirmware(c.device, 0x5A11, 0, 0, c.revision, stored("fw.ufi", ufiImage(c.ufi)).c_str()),
              c.status)
        << &c - cases;
  }
  // One byte past 4096 is reported as 196, one byte short as 197, and so is a file cut down to 90
  // bytes.
  for (const auto& [size, status] : {std::pair{4097, 196u}, {4095, 197u}, {90, 197u}}) {
    sim::Data image = ufiImage({"4"});
    image.resize(size);
    EXPECT_EQ(VerifyCNAFirmware(0x0720, 0, 0, 0, 0, stored("fw.ufi", image).c_str()), status);
  }
  // The contents are those of a .ufi file, so the refusal comes from the extension.
  EXPECT_EQ(VerifyCNAFirmware(0x0720, 0, 0, 0, 0, stored("fw.bin", ufiImage({"4"})).c_str()), 194u);
}

TEST_F(Verification, AnAwcAreaIsJudgedByTheAdaptersListUnderItsOwnType) {
  // A family the tables refuse, in a file whose family word carries no program type of its own.
  sim::Data data = familyData(0x58);
  // Written big-endian, bytes 496 to 499 become 00 58 00 00: family 0x58 with a zero where the
  // program type would be.
  sim::Memory(data).setBe32(496, 0x00580000);
  const std::string path = stored("fw.awc", areaImage({.kind = kAwc, .data = data}));
  const auto judge = [&path](const char* programTypes, uint8_t& verified) {
    Sra sra{};
    return RM_GetSra(path.c_str(), 0xF100, &sra, programTypes, &verified);
  };
  uint8_t verified = 0;
  EXPECT_EQ(judge("TFF:0X58", verified), 0u);
  EXPECT_EQ(verified, 1);
  // An entry must name both type FF and family 58. T58:0X58 has the right family under the wrong
  // type and is refused. The adapter's own list and the same list passed as an argument have to
  // agree.
  for (const auto& [programTypes, status] : {std::pair{"TFF:0X58", 0u}, {"TFF:0X59", 194u}, {"T58:0X58", 194u}}) {
    restartWith(sim::ulmar(), programTypes);
    EXPECT_EQ(logged(RM_VerifyFirmwareA(0, wwpn(0), path.c_str())), status) << programTypes;
    EXPECT_EQ(judge(programTypes, verified), status) << programTypes;
  }
}

}  // namespace
}  // namespace test
