// An image to check or download, a file to import, or one to read a flash object into, whose path leads to a pipe, a
// device or a folder, as an agent may name one by mistake or another user may put one at a name: no call waits on it
// or holds a port meanwhile, none opens it, writes anything for it or leaves anything behind, and each answers as for
// a file that it cannot open. What a
// download writes is the file that it looked at, whatever is put at the name afterwards.
#include <hbarm/attributes.h>
#include <hbarm/brevik_test.h>
#include <hbarm/firmware.h>
#include <hbarm/firmware_verification.h>
#include <hbarm/repository.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "firmware/firmware_test.h"
#include "runtime/settings/repository.h"
#include "runtime/wwn.h"
#include "sim/firmware/flash/download.h"
#include "sim/firmware/flash/flash_objects.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "support/firmware_images.h"
#include "support/library_test.h"
#include "support/lock_holder.h"

namespace test {
namespace {

namespace fs = std::filesystem;

struct ImageCall {
  const char* name;
  const char* file;
  std::function<RM_STATUS(const std::string& path)> call;
  RM_STATUS cannotOpen;  ///< What the call answers for a file that is not there.
};

class ImageNodes : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    fs::create_directories("/scratch/nodes");
  }

  /// Calls that read the file whole, on board 0, whose adapter has no flash file system, and on the Brevik board, whose
  /// adapter has one.
  std::vector<ImageCall> calls() {
    const HBA_NAME classic = wwpn(kUlmar);
    const HBA_NAME brevik = wwpn(kBrevik);
    return {
        {"RM_VerifyFirmwareA", "fw.all",
         [=](const std::string& path) { return RM_VerifyFirmwareA(0, classic, path.c_str()); }, 200},
        {"RM_VerifyFirmwareA of a GRP file", "fw.grp",
         [=](const std::string& path) { return RM_VerifyFirmwareA(0, brevik, path.c_str()); }, 199},
        {"LRM_DownloadFirmware", "fw.all",
         [=](const std::string& path) { return LRM_DownloadFirmware(classic, path.c_str(), 0); }, 1},
        {"RM_LocalDownloadFirmware", "fw.prg",
         [=](const std::string& path) { return RM_LocalDownloadFirmware(classic, path.c_str()); }, 1},
        {"LRM_DownloadFirmware of a GRP file", "fw.grp",
         [=](const std::string& path) { return LRM_DownloadFirmware(brevik, path.c_str(), 0); }, 200},
        {"RM_GetSra", "fw.all",
         [](const std::string& path) {
           Sra sra{};
           uint8_t verified = 0;
           return RM_GetSra(path.c_str(), 0xF100, &sra, "", &verified);
         },
         200},
        {"VerifyCNAFirmware", "fw.ufi",
         [](const std::string& path) { return VerifyCNAFirmware(0x0710, 0x5A10, 0, 0, 0, path.c_str()); }, 199},
        {"RM_ImportHBAFileUNIX", "fw.all", [](const std::string& path) { return RM_ImportHBAFileUNIX(path.c_str()); },
         1},
    };
  }

  /// Another agent of the host, with locks of its own, reads the attributes of both ports.
  void askAsAnotherAgent() {
    LRM_ExitLib();
    ASSERT_EQ(LRM_InitLib(), 0u);
    for (const uint32_t board : {kUlmar, kBrevik}) {
      std::vector<uint8_t> list(4096);
      uint32_t size = list.size();
      EXPECT_EQ(LRM_GetHBAAttributes(wwpn(board), reinterpret_cast<RM_ATTR_LIST*>(list.data()), &size), 0u) << board;
    }
  }

  bool flashesUntouched() {
    return port(kUlmar).part<sim::Flash>().untouched() && port(kBrevik).part<sim::Flash>().untouched();
  }
};

// A pipe that nobody writes to holds up an open of it until a writer comes, and with it the port that the call holds.
TEST_F(ImageNodes, APipeIsRefusedAtOnceAndHoldsUpNoPort) {
  for (const ImageCall& row : calls()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.call(std::string("/scratch/missing/") + row.file), row.cannotOpen);
    const std::string pipe = std::string("/scratch/nodes/") + row.file;
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_TRUE(endsInTime([&] {
      Signal calling;
      ChildProcess caller([&] {
        size_t opened = 0;
        const BeforeFileCalls watch([&](std::string_view call, const std::string& path, size_t) {
          if (call == "open" && path == pipe) ++opened;
        });
        calling.send();
        EXPECT_EQ(row.call(pipe), row.cannotOpen);
        EXPECT_EQ(opened, 0u) << "the pipe was opened";
        return HasFailure() ? 1 : 0;
      });
      ASSERT_TRUE(calling.await());
      askAsAnotherAgent();
      EXPECT_EQ(caller.wait(), 0);
    }));
    fs::remove(pipe);
  }
  EXPECT_TRUE(flashesUntouched());
  EXPECT_FALSE(fs::exists(std::string(hbarm::clientRepository) + "fw.all"));
}

// Nor does a download wait for its port to look at its image: it answers at once while another holds the port.
TEST_F(ImageNodes, APipeIsRefusedWhileAnotherHoldsThePort) {
  ASSERT_EQ(mkfifo("/scratch/nodes/fw.all", 0600), 0);
  ASSERT_EQ(mkfifo("/scratch/nodes/fw.grp", 0600), 0);
  const auto holder = holdStopped("/etc/cim/vorkad/misc/hba_sflock_" + hbarm::hexText(wwpn(kUlmar).wwn) + ".txt");
  const auto brevikHolder =
      holdStopped("/etc/cim/vorkad/misc/hba_sflock_" + hbarm::hexText(wwpn(kBrevik).wwn) + ".txt");
  const HBA_NAME classic = wwpn(kUlmar);
  const HBA_NAME brevik = wwpn(kBrevik);
  EXPECT_TRUE(endsInTime([&] {
    EXPECT_EQ(LRM_DownloadFirmware(classic, "/scratch/nodes/fw.all", 0), 1u);
    EXPECT_EQ(LRM_DownloadFirmware(brevik, "/scratch/nodes/fw.grp", 0), 200u);
  }));
  EXPECT_TRUE(flashesUntouched());
}

// A device reads as it will: one as empty, another without end. A folder cannot be read at all. Each stands at the name
// by a link, so that the name tells the kind of image, as a link would lead an administrator's name to the device.
TEST_F(ImageNodes, ADeviceOrAFolderIsRefusedAsAFileThatIsNotThere) {
  fs::create_directory("/scratch/folder");
  for (const char* node : {"/dev/zero", "/dev/null", "/scratch/folder"}) {
    SCOPED_TRACE(node);
    for (const ImageCall& row : calls()) {
      SCOPED_TRACE(row.name);
      const std::string link = std::string("/scratch/nodes/") + row.file;
      fs::create_symlink(node, link);
      EXPECT_TRUE(endsInTime([&] { EXPECT_EQ(row.call(link), row.cannotOpen); }));
      fs::remove(link);
    }
  }
  EXPECT_TRUE(flashesUntouched());
  // An empty copy would pass for an image that was imported.
  EXPECT_EQ(RM_ImportHBAFileUNIX("/dev/zero"), 1u);
  EXPECT_TRUE(!fs::exists(hbarm::clientRepository) || fs::is_empty(hbarm::clientRepository));
}

// The adapter's test command that writes a flash object takes its bytes from a host file.
TEST_F(ImageNodes, APipeIsNotWrittenIntoAFlashObject) {
  restartWith(sim::brevikG5());
  ASSERT_EQ(mkfifo("/scratch/nodes/port.cfg", 0600), 0);
  const HBA_NAME brevik = wwpn(0);
  const auto write = [brevik](const char* path) {
    return CRM_BrevikTest(brevik, RM_BREVIK_TEST_WRITE_OBJECT, "/cfg/port.cfg", path, nullptr, nullptr, nullptr);
  };
  EXPECT_EQ(write("/scratch/missing/port.cfg"), 200u);
  EXPECT_TRUE(endsInTime([&] { EXPECT_EQ(write("/scratch/nodes/port.cfg"), 200u); }));
}

// The test command that reads a flash object writes it to the host file that the caller names: only to a regular file,
// which it empties first, or to one that it makes there. A pipe that nobody reads would hold up the call until a reader
// came, and a device or a folder is no file to keep the object in: each is refused at once, unopened and as it was.
TEST_F(ImageNodes, AnObjectIsReadIntoARegularOrANewFileAlone) {
  restartWith(sim::brevikG5());
  port(0).part<sim::FlashObjects>().objects["/cfg/port.cfg"] = sim::Data(5, 'x');
  const HBA_NAME brevik = wwpn(0);
  const std::string out = "/scratch/nodes/port.cfg";
  const auto read = [brevik, &out] {
    return CRM_BrevikTest(brevik, RM_BREVIK_TEST_READ_OBJECT, "/cfg/port.cfg", out.c_str(), nullptr, nullptr, nullptr);
  };
  const struct {
    const char* what;
    void (*plant)(const std::string& out);
    RM_STATUS answer;
  } cases[] = {
      {"nothing", [](const std::string&) {}, 0},
      {"a longer file", [](const std::string& out) { writeFile(out, "an older and longer text"); }, 0},
      {"a pipe", [](const std::string& out) { ASSERT_EQ(mkfifo(out.c_str(), 0600), 0); }, 1},
      {"a link to a device", [](const std::string& out) { fs::create_symlink("/dev/null", out); }, 1},
      {"a folder", [](const std::string& out) { fs::create_directory(out); }, 1},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    fs::remove_all(out);
    row.plant(out);
    const bool refused = row.answer != 0;
    struct stat planted {};
    if (refused) planted = statusOf(out);
    EXPECT_TRUE(endsInTime([&] {
      size_t opened = 0;
      const BeforeFileCalls watch([&](std::string_view call, const std::string& path, size_t) {
        if (call == "open" && path == out) ++opened;
      });
      EXPECT_EQ(read(), row.answer);
      if (refused) {
        EXPECT_EQ(opened, 0u) << "what stands there was opened";
      }
    }));
    if (!refused) {
      EXPECT_EQ(readFile(out), "xxxxx");
    } else {
      const struct stat left = statusOf(out);
      EXPECT_EQ(std::tuple(left.st_ino, left.st_mode), std::tuple(planted.st_ino, planted.st_mode));
    }
  }
}

// The converged check reads the file four times, each time by its name: a pipe put there after any of those looks is
// not opened by the next.
TEST_F(ImageNodes, APipePutAtTheNameBetweenReadsIsNotOpened) {
  const std::string image = "/scratch/fw.ufi";
  const auto check = [&image] { return VerifyCNAFirmware(0x0700, 0x5A11, 0, 0, 0, image.c_str()); };
  const auto store = [&image] {
    fs::remove(image);
    writeFile(image, ufiImage({"2.0", 0x5A11, 0x0001, 0, 256, 0x0704}));
  };
  store();
  size_t looks = 0;
  {
    const BeforeFileCalls count([&](std::string_view, const std::string& path, size_t) { looks += path == image; });
    EXPECT_EQ(check(), 0u);
  }
  ASSERT_GE(looks, 4u);
  for (size_t swapped = 1; swapped <= looks; ++swapped) {
    SCOPED_TRACE(swapped);
    store();
    ASSERT_EQ(mkfifo("/scratch/nodes/pipe", 0600), 0);
    const auto story = [&] {
      size_t seen = 0;
      const BeforeFileCalls swap([&](std::string_view, const std::string& path, size_t) {
        if (path == image && ++seen == swapped) fs::rename("/scratch/nodes/pipe", image);
      });
      // What it answers depends on what it had read by then.
      check();
    };
    EXPECT_TRUE(endsInTime(story));
    fs::remove("/scratch/nodes/pipe");
  }
}

using SwappedImage = FirmwareTest;

// What another puts at the name while the download waits for its port is neither written nor reported on.
TEST_F(SwappedImage, ADownloadWritesTheFileThatItLookedAtBeforeItLocked) {
  const std::string path = stored("fw.all", allImage({ulmarAwc(), ulmarDwc(), bwcOf(kNewBootBios, 0xF100)}));
  writeFile("/scratch/other.all", sim::Data(4096, 0x5A));
  bool swapped = false;
  RM_STATUS status = 99;
  {
    const BeforeFileCalls swap([&](std::string_view call, const std::string&, size_t) {
      if (call == "flock" && !swapped) swapped = rename("/scratch/other.all", path.c_str()) == 0;
    });
    status = LRM_DownloadFirmware(wwpn(0), path.c_str(), 0);
  }
  ASSERT_TRUE(swapped);
  EXPECT_EQ(status, 0u);
  EXPECT_THAT(loadList().flashIds(), testing::UnorderedElementsAre(kNewFirmware, kNewSli2, kNewSli3, kNewBootBios));
  EXPECT_THAT(systemLog.take(),
              ElementsAre(HasSubstr("using firmware file '/scratch/fw.all'"), HasSubstr("using bootcode file")));
}

}  // namespace
}  // namespace test
