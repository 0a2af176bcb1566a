// Reading a whole file, and writing all of a text: of regular files alone, since a pipe may wait and a device act.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hbarm {

/// A path may lead to a pipe, which an open without O_NONBLOCK waits on, or to a device, whose reading may never end:
/// the libraries read only regular files.
bool isRegularFile(int descriptor);

/// Writes all of `contents`, going on where a write stops short or a signal cuts it. False at the first write that
/// fails or takes nothing, as one to a full pipe opened without waiting does.
[[nodiscard]] bool writeAll(int descriptor, std::string_view contents);

/// None when the file cannot be opened or read, or is not a regular file: a pipe is not waited on, nor a device opened.
std::optional<std::string> readWholeFile(const std::string& path);

/// What is left to read of an open file, when it is a regular file.
std::optional<std::string> readRest(int descriptor);

/// Some file systems have nothing to synchronise and say so with EINVAL.
bool synchronised(int descriptor);

/// Creates the file if need be. When the disk has no room for all of `text`, none of it stays.
[[nodiscard]] bool appendToFile(const std::string& path, std::string_view text);

}  // namespace hbarm
