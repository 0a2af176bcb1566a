// A host with another user than root, who keeps a folder of their own in /tmp, into which root's links may lead.
#pragma once

#include <unistd.h>

#include <filesystem>

#include "support/library_test.h"
#include "support/other_user.h"

namespace test {

inline constexpr char kTheirs[] = "/tmp/theirs";

/// A host on which LRM_InitLib has run, with the other user and their folder kTheirs; skipped where there is no such
/// user. Each test takes a Row.
template <class Row>
class BesideTheirFolder : public WithOtherUser<LibraryTest>, public testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    WithOtherUser<LibraryTest>::SetUp();
    if (this->IsSkipped()) return;
    std::filesystem::create_directory(kTheirs);
    ASSERT_EQ(chown(kTheirs, kOtherUser, kOtherGroup), 0);
  }
};

}  // namespace test
