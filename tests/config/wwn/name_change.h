// Agents that change names, each a process of its own on one simulated host.
#pragma once

#include <hbarm/wwn_management.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "config/wwn/manager.h"
#include "sim/firmware/flash/names.h"
#include "support/child_process.h"
#include "support/library_test.h"
#include "support/test_time.h"

namespace test {

using sim::NamePair;
using Answer = std::pair<RM_STATUS, RM_WWN_STATUS>;
using Reading = std::pair<RM_WWN_STATUS, sim::Wwn>;

inline constexpr NamePair kNew{0x2001025357AA0001, 0x2000025357AA0001};
inline constexpr NamePair kOther{0x2001025357BB0001, 0x2000025357BB0001};
inline constexpr uint32_t kUnchecked = 0x80000000;
inline const std::string kFile = "/etc/cim/vorkad/RMRepository/wwnmgmt.dat";
/// The first time that board 2's change finds the file's lock held by another.
inline const std::string kFoundBusy = "The record file's lock is busy. Board 2: the port is let go between tries.";
/// Board 2's change, which found the file's lock busy, then found its port held by another.
inline const std::string kPortTakenMeanwhile = "The record file's lock is busy. Board 2: its port is held by another";

/// Stops the board's writes of its stored names, as the request that makes them comes in, until `go` is sent.
inline void stopStoredNameWrites(uint32_t board, Signal& stopped, Signal& go) {
  sim::driver().before(118, [board, &stopped, &go](const sim::Request& request) {
    if (request.word(0) != board || request.buffers[1].u8(1) != 3) return;
    stopped.send();
    go.await();
  });
}

/// The manager is never reset, so each life of the agent is a process of its own. They all meet the same adapters.
class NameChange : public LibraryTest {
 protected:
  void SetUp() override { writeFile("/etc/cim/vorkad/rm.conf", "/ LOG_MODE=0x00008000\n"); }

  /// The agent ends with its workers still running.
  static void agent(const std::function<void()>& story) { EXPECT_EQ(startAgent(story)->wait(), 0); }

  /// An agent beside others.
  static std::unique_ptr<ChildProcess> startAgent(const std::function<void()>& story) {
    return std::make_unique<ChildProcess>([&story]() -> int {
      // As at load, but with the INI file in place.
      std::destroy_at(&hbarm::gMainWWNMgmt);
      std::construct_at(&hbarm::gMainWWNMgmt);
      EXPECT_EQ(LRM_InitLib(), 0u);
      story();
      // A failed story may have left a worker stuck behind a lock, which the unload would wait for.
      if (HasFailure()) {
        std::fflush(nullptr);
        _exit(1);
      }
      std::exit(0);
    });
  }

  static Answer untilDone(const std::function<RM_STATUS(RM_WWN_STATUS*)>& request) {
    Answer answer;
    EXPECT_EQ(request(&answer.second), 97u);
    EXPECT_TRUE(eventually([&] { return (answer.first = request(&answer.second)) != 97; }))
        << "The request still answered that it was in progress.";
    return answer;
  }
  Answer changeOnce(uint32_t board, NamePair names, uint32_t type) {
    Answer answer;
    answer.first = LRM_ChangeWWN(wwpn(board), sim::toSnia(names.wwpn), sim::toSnia(names.wwnn), type, &answer.second);
    return answer;
  }
  Answer change(uint32_t board, NamePair names, uint32_t type) {
    return untilDone([&](RM_WWN_STATUS* detail) {
      return LRM_ChangeWWN(wwpn(board), sim::toSnia(names.wwpn), sim::toSnia(names.wwnn), type, detail);
    });
  }
  Answer restore(uint32_t board, uint32_t type) {
    return untilDone([&](RM_WWN_STATUS* detail) { return LRM_RestoreWWN(wwpn(board), type, detail); });
  }
  /// The detail, and the port name if one was written.
  Reading read(uint32_t board, uint32_t kind) {
    HBA_NAME portName{};
    HBA_NAME nodeName{};
    RM_WWN_STATUS detail = 99;
    EXPECT_EQ(LRM_ReadWWN(wwpn(board), kind, &portName, &nodeName, &detail), 0u);
    return {detail, sim::fromSnia(portName)};
  }
  NamePair factory(uint32_t board) { return port(board).part<sim::Names>().factory; }
  static std::string wwnLog() { return readFile("/etc/cim/vorkad/wwnmgmt.log"); }
  /// How many times the log has the text.
  static size_t timesLogged(const std::string& text) {
    const std::string log = wwnLog();
    size_t found = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
    return found;
  }
  /// Until the log of this process has it.
  static bool logged(const std::string& line) {
    return eventually([&line] { return wwnLog().find(line) != std::string::npos; });
  }
  /// The pending change that the file holds for a board: its kind and port name.
  static Reading recordedChange(uint32_t board) {
    std::string file = readFile(kFile);
    if (file.size() < (board + 1) * 96) return {};
    const sim::Memory record(&file[board * 96], 96);
    return {record.le32(84), record.wwn(68)};
  }
  /// The lock that every request on the port takes, or the one that a long task takes first.
  std::string portLock(uint32_t board, const char* kind = "sflock") {
    char name[64];
    std::snprintf(name, sizeof name, "/etc/cim/vorkad/misc/hba_%s_%016llx.txt", kind,
                  static_cast<unsigned long long>(port(board).wwpn));
    return name;
  }
};

}  // namespace test
