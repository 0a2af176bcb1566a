#pragma once

#include <hbarm/dump.h>
#include <hbarm/dump_files.h>
#include <hbarm/dump_sections.h>

#include <cstdlib>
#include <filesystem>

#include "sim/firmware/dump_sources.h"
#include "support/library_test.h"
#include "support/test_time.h"

namespace test {

using testing::AllOf;
using testing::EndsWith;
using testing::StartsWith;

inline const std::string kDumps = "/vmfs/volumes/store/dumps";

/// What `write` puts into a stream.
inline std::string written(const std::function<void(FILE*)>& write) {
  char* data = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&data, &size);
  write(stream);
  std::fclose(stream);
  const std::string contents(data, size);
  std::free(data);
  return contents;
}

inline void chooseDumpDirectory() {
  std::filesystem::create_directories(kDumps);
  ASSERT_EQ(CRM_SetDumpDirectory("store/dumps"), 0u);
}

/// The names in the dump directory that end so, sorted.
inline std::vector<std::string> dumpFiles(std::string_view ending = "") {
  std::vector<std::string> names = filesIn(kDumps);
  std::erase_if(names, [ending](const std::string& name) { return !name.ends_with(ending); });
  return names;
}

inline std::string dumpFile(std::string_view ending, size_t index = 0) {
  return readFile(kDumps + "/" + dumpFiles(ending).at(index));
}

inline void expectInOrder(const std::string& text, std::initializer_list<const char*> parts) {
  size_t at = 0;
  for (const char* part : parts) {
    at = text.find(part, at);
    ASSERT_NE(at, text.npos) << part << "\n" << text;
  }
}

/// The default host with a dump directory. The clock stands at 231114-221320.
class DumpTest : public LibraryTest {
 protected:
  void SetUp() override {
    freezeClock(1'700'000'000);
    LibraryTest::SetUp();
    chooseDumpDirectory();
  }

  RM_STATUS dump(uint32_t board) { return LRM_GenerateDump(0, wwpn(board)); }
};

}  // namespace test
