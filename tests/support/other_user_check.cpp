// Run by ctest after the tests, whose own output it hides where they are skipped: says why those that need another user
// than root skip, and nothing where the simulated host has one.
#include <cstdio>

#include "support/other_user.h"

int main() {
  if (const std::string why = test::whyNoOtherUser(); !why.empty()) {
    std::printf("Skipped the tests that need a second user: %s.\n", why.c_str());
  }
  return 0;
}
