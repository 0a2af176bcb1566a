/*
 * Hands each option file writer a table with one extra row behind the given count and checks that
 * this row stays out of the file. Tables are fixed-width rows in one block; the Linux, Solaris and
 * modprobe writers each get the same two rows and must replace the old text with just these.
 */
#include <hbarm/option_files.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "support/library_test.h"

namespace test {
namespace {

using LineTables = LibraryTest;

constexpr uint32_t kWidth = 8;

/// A table of `rows` from malloc, followed by one more row that is no part of it.
char* tableWithAStranger(const std::vector<std::string>& rows) {
  // Zeroed memory pads each row: a=1; with its newline fills five of the eight bytes, and copy
  // adds no terminator of its own.
  auto* table = static_cast<char*>(std::calloc(rows.size() + 1, kWidth));
  for (size_t i = 0; i < rows.size(); ++i) rows[i].copy(table + i * kWidth, kWidth);
  std::memcpy(table + rows.size() * kWidth, "z=9;\n", 5);
  return table;
}

TEST_F(LineTables, AWriterTakesJustTheRowsItIsGiven) {
  const std::vector<std::string> rows{"a=1;\n", "b=2;\n"};
  const auto count = static_cast<uint32_t>(rows.size());
  const struct {
    const char* name;
    const char* path;
    std::function<RM_STATUS()> write;
  } cases[] = {
      {"Linux", "/etc/driver/tmfc.conf",
       [&] {
         char* table = tableWithAStranger(rows);
         const RM_STATUS status = LinuxWriteConfFile(count, kWidth, table);
         std::free(table);
         return status;
       }},
      {"Solaris", "/kernel/drv/tmfc.conf",
       [&] {
         // The byte behind the states would have the stranger written too.
         auto* states = static_cast<uint8_t*>(std::malloc(count + 1));
         std::memset(states, RM_CONF_ROW_TO_WRITE, count + 1);
         return SolarisWriteConfFile(count, 0, kWidth, tableWithAStranger(rows), states, 3, "tmfc");
       }},
      {"Modprobe", "/etc/modprobe.conf",
       [&] {
         char* table = tableWithAStranger(rows);
         const RM_STATUS status = LinuxWriteModprobeFile(count, kWidth, table, 1, "");
         std::free(table);
         return status;
       }},
  };
  std::filesystem::create_directories("/etc/driver");
  // The Linux writer is given no path; the host's name /etc/tmfc.conf leads to the file that is
  // checked, relative to /etc.
  std::filesystem::create_symlink("driver/tmfc.conf", "/etc/tmfc.conf");
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    writeFile(row.path, "old=1;\n");
    ASSERT_EQ(row.write(), 0u);
    EXPECT_EQ(readFile(row.path), "a=1;\nb=2;\n");
  }
}

}  // namespace
}  // namespace test
