// Another user of the host than root. The simulated host has one only when root starts it; a test that needs one is
// skipped elsewhere, and says why, as the last line of a ctest run does (other_user_check.cpp).
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace test {

/// The visitor of the simulated host's /etc/passwd, and its group.
inline constexpr uid_t kOtherUser = 1000;
inline constexpr gid_t kOtherGroup = 1000;

/// Why no test can be the other user here; empty where one can.
std::string whyNoOtherUser();

/// `body` as the other user, with its group alone and none of root's rights: the body of a ChildProcess. The child
/// fails with 125 when it cannot become that user.
std::function<int()> asOtherUser(std::function<int()> body);

/// Runs `work` in this process as root, or in a child process as the other user.
void runAs(bool otherUser, const std::function<void()>& work);

/// A file of root's that no one else may read, holding "secret\n", for a test to show that nothing wrote it.
inline constexpr char kRootsOnly[] = "/etc/cim/vorkad/secret";
void makeRootsOnlyFile();

/// A folder of root's, to which every link on a Way leads, that nothing should reach.
inline constexpr char kLinkedFolder[] = "/etc/cron.d";

/// What the other user or root may have laid on the way to a name in `folder`, a path that passes through /tmp or a
/// folder of root's; `reached` is the folder that the path leads to where its links may be followed, or null.
struct Way {
  const char* what;
  bool byOtherUser;
  void (*lay)();
  const char* folder;
  const char* reached;
};

/// A link in /tmp, whoever made it, and one in a folder of the other user's, which must not be followed; a folder of
/// theirs, and root's link in root's folder, which lead on.
extern const std::vector<Way> kWays;

/// Takes away what an earlier way laid, leaves kLinkedFolder empty, and has the way laid by the user who lays it.
void lay(const Way& way);

/// A test that needs the other user, skipped where there is none.
template <class Base>
class WithOtherUser : public Base {
 protected:
  void SetUp() override {
    if (const std::string why = whyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    Base::SetUp();
  }
};

}  // namespace test
