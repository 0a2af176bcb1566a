// Each story hands secrets to the libraries with every log switched on. Then every kind of dump is taken, and all that
// was written on the host is searched.
#include <hbarm/authentication.h>
#include <hbarm/converged_dumps.h>
#include <hbarm/converged_host.h>
#include <hbarm/dump.h>
#include <hbarm/dump_files.h>
#include <hbarm/firmware.h>
#include <hbarm/inspection.h>
#include <hbarm/key_manager.h>
#include <hbarm/mal/harness.h>
#include <hbarm/secrets.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/list_buffer.h"
#include "base/text.h"
#include "sim/firmware/flash/download.h"
#include "sim/keyward/key_manager.h"
#include "support/converged_test.h"
#include "support/firmware_images.h"
#include "support/system_log.h"

namespace test {
namespace {

namespace fs = std::filesystem;

// Checks that passwords and keys given to the authentication, CHAP, key manager and download calls
// leave no readable piece in any output. Each test prepares its secrets and passes a story to
// expectKept, which runs it under capture, takes the dumps, gathers console, error, system log and
// file contents into one map by place, and looks there for every trace of every secret. The
// stories make calls succeed as well as fail, since error paths write logs of their own. They also
// check call results, because a secret that never reached the library would prove nothing by its
// absence.
constexpr char kKeysFile[] = "/etc/cim/vorkad/vorkadDownloadKeys";
constexpr uint32_t kSigningBoard = 8;

std::string hexOf(std::string_view bytes) { return hbarm::hexText(hbarm::bytesOf(bytes)); }

/// Each whole word of a secret as a log might show it: as it is or reversed, in characters or in hexadecimal.
std::vector<std::string> tracesOf(const std::string& secret) {
  std::vector<std::string> traces;
  // Words start at every fourth byte, and a tail shorter than four is dropped: 12 characters give
  // three words and so twelve traces, while 10 would give two words and leave the last two
  // characters unsearched. Secrets here therefore have lengths divisible by four.
  for (size_t at = 0; at + 4 <= secret.size(); at += 4) {
    const std::string word = secret.substr(at, 4);
    const std::string reversed(word.rbegin(), word.rend());
    traces.insert(traces.end(), {word, reversed, hexOf(word), hexOf(reversed)});
  }
  return traces;
}

/// Without what a listing puts between bytes, and with hexadecimal digits in lower case.
std::string squeezed(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == ':' || c == ','; });
  // Only A to F change, so "4B 65:79" becomes "4b6579". This touches plain text too, and the
  // traces are not squeezed themselves: a test secret must hold no capital A to F, space, colon or
  // comma, or its traces in characters could not match.
  for (char& c : text) c = c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

class Secrets : public ConvergedTest {
 protected:
  void SetUp() override {
    // The first line asks for the feature and board logs.
    writeFile("/etc/cim/vorkad/rm.conf", "/ LOG_MODE=0x00008000\nLOG_MODE=0xFFFFFFFF\n");
    writeFile("/scratch/libhlk.conf", "LogLevel ffffffff");
    ConvergedTest::SetUp();
    sim::AdapterModel signing = sim::olderAdapter(0xF180);
    signing.firmwareVersion = "2.11A4";
    host.add(signing);
    // The signing adapter is plugged in after the base set-up, so discovery has to run again
    // before a test can address it.
    rediscover();
    fs::create_directories("/vmfs/volumes/store");
    ASSERT_EQ(CRM_SetDumpDirectory("store"), 0u);
  }

  // The story runs once, with the dumps inside the same capture, so what dumping prints is
  // searched as well. A failed assertion in here ends only this method, and the test's own lines
  // after it still run.
  void expectKept(const std::vector<std::string>& secrets, const std::function<void()>& story) {
    std::map<std::string, std::string> outputs;
    testing::internal::CaptureStderr();
    outputs["console"] = consoleOf([&] {
      story();
      takeDumps();
    });
    outputs["errors"] = testing::internal::GetCapturedStderr();
    // Failure messages printed during the story went into the captured console, so they are shown
    // here; otherwise the cause would be lost.
    ASSERT_FALSE(HasFailure()) << "What the story reported was captured too:\n" << outputs["console"];
    for (const std::string& line : systemLog.take()) outputs["system log"] += line;
    // Flushes every open output stream of the process, so that log text still in a buffer is in
    // its file before the files are read.
    std::fflush(nullptr);
    for (const char* folder : {"/etc/cim", "/scratch", "/tmp", "/var", "/vmfs"}) addFiles(outputs, folder);
    for (const char* log : {"/tmp/rm.log", "/scratch/log/libhlk.log", "/etc/cim/vorkad/cnaboardmgmt.log", "console"}) {
      // An empty log would pass the search without proving anything. Indexing the map adds an
      // empty entry for a file that was not found, so a missing log fails here just like an empty
      // one.
      ASSERT_THAT(outputs[log], Not(IsEmpty())) << log;
    }

    for (const auto& [place, output] : outputs) {
      const std::string text = squeezed(output);
      for (const std::string& secret : secrets) {
        for (const std::string& trace : tracesOf(secret)) {
          // One aligned group of four characters is enough to fail, wherever it stands in the
          // output.
          EXPECT_EQ(text.find(trace), text.npos) << trace << " of " << secret << " is in " << place;
        }
      }
    }
  }

  SystemLog systemLog;

 private:
  void takeDumps() {
    for (const uint32_t board : {kBrevik, kSigningBoard}) {
      EXPECT_EQ(LRM_GenerateDump(0, wwpn(board)), 0u);
      LRM_SecretCommand(wwpn(board), 2, 0, 0, 0);
    }
    EXPECT_EQ(Dump_UserInitiatedEpt(0, kIscsi, nullptr), 0u);
    EXPECT_EQ(LRM_GenerateEfdDump(kIscsi, 1, 0), 0u);
    EXPECT_EQ(Dump_DriverDumpEpt(kSigningBoard, nullptr, 0), 0u);
  }

  /// The checkout and the build, which may lie in one of these folders, are mounted from outside.
  static void addFiles(std::map<std::string, std::string>& outputs, const fs::path& folder) {
    struct stat root = {}, here = {};
    // A folder that does not exist is skipped quietly. The device is compared again at each level
    // of the recursion, so a mount further down is left out too.
    if (stat("/", &root) != 0 || stat(folder.c_str(), &here) != 0 || here.st_dev != root.st_dev) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (entry.is_directory()) addFiles(outputs, entry.path());
      // The keys file is left out because a test itself writes the key there in hexadecimal.
      if (entry.is_regular_file() && entry.path() != kKeysFile) outputs[entry.path()] = readFile(entry.path());
    }
  }
};

TEST_F(Secrets, OfDhChap) {
  const HBA_NAME own = wwpn(kBrevik);
  const HBA_NAME peer = sim::toSnia(0x51);
  hlk::ListBuffer<RM_AUTH_CONFIG_LIST, HLK_AUTH_ENTRY> list(1);
  list->count = 1;
  list->entries[0] = {own, peer};
  HLK_AUTH_PASSWORD pair{own, peer, {12, 1, "qZ7xWv9kJq2z"}, {12, 1, "Xk4qVz8wQj6x"}};
  HLK_AUTH_STATUS state{own, peer};

  expectKept({"qZ7xWv9kJq2z", "Xk4qVz8wQj6x"}, [&] {
    for (const bool refused : {false, true}) {
      if (refused) {
        // From the second round on, both callbacks fail, so the secret calls must report an error
        // while the other three still succeed.
        for (const uint64_t callback : {182, 183}) driver.fail({.callback = callback, .status = 0x800D});
      }
      EXPECT_EQ(LRM_SetAuthenticationConfigV2(own, list.get()), 0u);
      EXPECT_EQ(LRM_SetAuthenticationSecret(own, &pair) != 0, refused);
      EXPECT_EQ(LRM_GetAuthenticationSecret(own, &pair, 0) != 0, refused);
      EXPECT_EQ(LRM_InitiateAuthentication(own, peer), 0u);
      EXPECT_EQ(LRM_GetAuthenticationState(own, &state), 0u);
    }
  });
}

TEST_F(Secrets, OfChap) {
  const std::string initiators = "qZ7xWv9kJq2zKw5v", targets = "Xk4qVz8wQj6x";
  const std::string list = "me," + initiators + ",you," + targets;
  const auto run = [](uint32_t code, const zari::Node& node, const char* method = "", const char* pieces = "") {
    return LRM_MalTest({}, code, std::to_string(node.tag).c_str(), method, pieces, "", "", "");
  };

  expectKept({initiators, targets}, [&] {
    // Each row pairs a node with the code that writes its CHAP settings and the code that reads
    // them back.
    for (const auto& [node, write, read] :
         {std::tuple{&logicalHba, 43, 40}, {&iscsi["Discovery/SendTargetPortal0"], 52, 50}, {&target, 73, 70}}) {
      // The fault strikes once and is used up by the first write, which lets the last write of the
      // round succeed with the same list.
      provider.fail({.operation = zari::Operation::Action, .name = "ConfigureCHAP", .times = 1});
      EXPECT_NE(run(write, *node, "Mutual CHAP", list.c_str()), 0u);
      // Nine more characters make the 16-character secret 25 long, which must be refused; its
      // first 16 still count as traces.
      EXPECT_NE(run(write, *node, "Mutual CHAP", ("me," + initiators + "-too-long,you," + targets).c_str()), 0u);
      EXPECT_EQ(run(write, *node, "Mutual CHAP", list.c_str()), 0u);
      EXPECT_EQ(run(read, *node), 0u);
    }
    rediscover();

    RM_ISCSI_CHAP_RECORD record{.initiatorSecretSet = 1};
    // Copies the 16 characters without a terminator; the rest of the record was zeroed by its
    // initializer.
    std::ranges::copy(initiators, record.initiatorSecret);
    EXPECT_EQ(encryptChapData(0, &record), 0u);
    EXPECT_EQ(encryptChapData(1, &record), 0u);
  });
}

TEST_F(Secrets, OfChapThatGoByPath) {
  const std::string secret = "qZ7xWv9kJq2z";
  const auto path = [](const char* name) {
    return "/Melvant0/iSCSIPhysicalHBA0/Target0/TargetLoginOptions/Authentication/" + std::string(name);
  };

  expectKept({secret}, [&] {
    std::string method = "AuthenticationMethod=Mutual CHAP", argument = "TargetSecret=" + secret;
    char* arguments[] = {argument.data(), method.data()};
    char value[32]{};
    uint32_t length = sizeof value, code = 0;
    // The temporary path string lives until the end of the full expression, so its buffer is valid
    // throughout the call.
    EXPECT_EQ(RM_DoZariActionFromPath(path("ConfigureCHAP").data(), 2, arguments, &code), 0u);
    EXPECT_EQ(RM_SetZariPropValFromPath(path("initiatorsecret").data(), secret.c_str(), 12, &code), 0u);
    EXPECT_EQ(RM_GetZariPropValFromPath(path("TargetSecret").data(), value, &length, &code), 0u);
    // The buffer starts zeroed, so the 12 characters read back end in a null. Equality shows that
    // the action above really stored the secret.
    EXPECT_EQ(value, secret);
  });
}

TEST_F(Secrets, OfTheKeyManager) {
  mountVolume("/usr/local/lib", 4096);
  fs::create_symlink(SIMULATOR_LIBRARIES "/libkeyward.so", "/usr/local/lib/libkeyward.so");

  expectKept({"qZ7xWv9kJq2z", "Xk4qVz8wQj6x"}, [] {
    // Both calls run once accepted and once refused, four in all, with the library loaded anew
    // before each.
    for (const int32_t refusal : {0, -77}) {
      for (const auto& [call, text] : {std::pair{&LRM_InstallServerKeys, "qZ7xWv9kJq2z"},
                                       {LRM_ConfigureKeyManagerClient, "pafahdfj=En4zVd2eGn8u"}}) {
        ASSERT_EQ(RM_LoadCvnSecLibrary(), 0u);
        sim::keyManager().nextStatus = refusal;
        EXPECT_EQ(call(text) != 0, refusal != 0);
      }
    }
  });
}

TEST_F(Secrets, OfADownload) {
  const std::string key = "qZ7xWv9kJq2zKw5vXk4qVz8wQj6xZv3kWx1qJz0v";
  writeFile(kKeysFile, "Kek1Id:0102030405060708\nKek1Key:" + hexOf(key) + "\n");
  chmod(kKeysFile, 0600);
  writeFile("/scratch/new.prg", prgImage({.id = 0x02782197, .kek = "VORKAD DOWNLOAD KEK 1"}));
  sim::Port& board = port(kSigningBoard);

  expectKept({key}, [&] {
    // Limits the fault to those 0xF9 commands whose image has 13 in byte 7, so the first download
    // fails there and other uses of the command go through.
    const auto setsKey = [](const sim::Mailbox& mailbox) { return mailbox.image.u8(7) == 13; };
    board.part<sim::Mailboxes>().fail({.command = 0xF9, .when = setsKey});
    EXPECT_NE(LRM_DownloadFirmware(nameOf(board), "/scratch/new.prg", 0), 0u);
    board.part<sim::Mailboxes>().clearFaults();
    EXPECT_EQ(LRM_DownloadFirmware(nameOf(board), "/scratch/new.prg", 0), 0u);
  });
  // The board must hold the 40 raw bytes, not the 80 hexadecimal digits of the file, which shows
  // that the key was decoded and delivered in the story.
  EXPECT_EQ(board.part<sim::DownloadKeys>().installed.at(0).value, sim::Data(key.begin(), key.end()));
}

}  // namespace
}  // namespace test
