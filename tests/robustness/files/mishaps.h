// What can befall a process while it writes a file.
#pragma once

#include <functional>
#include <string>

namespace test {

inline constexpr size_t kPage = 4096;

/// Fills a volume from mountVolume up to its last `pages` pages.
void leaveRoom(const std::string& volume, size_t pages);

/// Runs `work` in a child process and kills that right behind the n-th system call that changes a file under `folder`.
/// So n = 1, 2, ... shows every state that a kill can leave there. False when `work` has made fewer changes.
bool killAfterChange(size_t n, const std::string& folder, const std::function<void()>& work);

}  // namespace test
