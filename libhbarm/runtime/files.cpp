#include "runtime/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <tuple>

#include "base/text.h"

namespace hbarm {
namespace {

bool writeAndClose(Stream file, std::string_view contents) {
  if (!contents.empty()) std::fwrite(contents.data(), 1, contents.size(), file.get());
  // Some file systems have nothing to synchronise and say so with EINVAL.
  const bool stored = std::fflush(file.get()) == 0 && (fsync(fileno(file.get())) == 0 || errno == EINVAL);
  return closeWritten(std::move(file)) && stored;
}

/// The lock of a shared file is a file of its own beside it, which nothing renames or deletes. A lock on the shared
/// file itself would not hold: the rename puts a new file in its place, and whoever waited on the old one would then
/// hold a lock that the next writer, who opens the new one, never meets. flock and not fcntl, since its lock belongs
/// to the open file: threads of one process, each opening the lock file for itself, exclude each other as processes
/// do, and closing some other descriptor of the file does not drop it. A signal does not end the wait: a writer that
/// gave up would report a failed change for no reason but the signal.
Descriptor lockOf(const std::string& path, mode_t mode) {
  Descriptor lock(open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode));
  if (!lock) return lock;
  while (!lockWholeFile(lock.get())) {
    if (errno != EINTR) return {};
  }
  return lock;
}

}  // namespace

bool lockWholeFile(int descriptor, Wait wait) {
  return flock(descriptor, wait == Wait::UntilFree ? LOCK_EX : LOCK_EX | LOCK_NB) == 0;
}

bool unlockWholeFile(int descriptor) { return flock(descriptor, LOCK_UN) == 0; }

void appendLine(std::string& text, std::string_view line) { text.append(missingNewline(text)).append(line); }

std::string withLine(std::string_view text, std::string_view line,
                     const std::function<bool(std::string_view line)>& matches, size_t longest) {
  std::string changed;
  bool replaced = false;
  for (const std::string_view old : linesOf(text, longest)) {
    const bool match = matches(old);
    changed += match ? line : old;
    replaced |= match;
  }
  if (!replaced) appendLine(changed, line);
  return changed;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  const Stream file = openStream(path, "r");
  if (!file) return std::nullopt;
  std::string contents;
  std::array<char, 4096> block;
  while (const size_t size = std::fread(block.data(), 1, block.size(), file.get())) contents.append(block.data(), size);
  if (std::ferror(file.get()) != 0) return std::nullopt;
  return contents;
}

std::vector<std::string_view> linesOf(std::string_view text, size_t longest) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::string_view piece = text.substr(0, longest);
    const size_t newline = piece.find('\n');
    lines.push_back(newline == piece.npos ? piece : piece.substr(0, newline + 1));
    text.remove_prefix(lines.back().size());
  }
  return lines;
}

std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(directory, error), end; entry != end; entry.increment(error)) {
    names.push_back(entry->path().filename());
  }
  return names;
}

bool writeWholeFile(const std::string& path, std::string_view contents) {
  Stream file = openStream(path, "w");
  return file && writeAndClose(std::move(file), contents);
}

bool appendToFile(const std::string& path, std::string_view text) {
  const Descriptor file(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, DEFFILEMODE));
  if (!file) return false;
  const ssize_t written = write(file.get(), text.data(), text.size());
  if (written == std::ssize(text)) return true;
  if (written > 0) std::ignore = ftruncate(file.get(), lseek(file.get(), 0, SEEK_CUR) - written);
  return false;
}

bool replaceFile(const std::string& path, std::string_view contents, const std::string& temporary) {
  Stream file = openStream(temporary, "w");
  if (!file) return false;
  struct stat old {};
  if (stat(path.c_str(), &old) == 0) fchmod(fileno(file.get()), old.st_mode & ALLPERMS);
  if (writeAndClose(std::move(file), contents) && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

std::optional<std::string> linkedPath(const std::string& path) {
  // As many as the kernel follows before it gives up with ELOOP.
  constexpr int kMostLinks = 40;
  std::filesystem::path at = path;
  for (int link = 0; link <= kMostLinks; ++link) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(at, error);
    if (error == std::errc::invalid_argument || error == std::errc::no_such_file_or_directory) {
      const std::filesystem::path resolved = std::filesystem::weakly_canonical(at, error);
      return error ? std::nullopt : std::optional(resolved.string());
    }
    if (error) return std::nullopt;
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return std::nullopt;
}

ChangeResult changeSharedFile(const std::string& path, mode_t mode, const FileChange& change) {
  return changeSharedFile(SharedFile{.path = path, .mode = mode}, change);
}

ChangeResult changeSharedFile(const SharedFile& shared, const FileChange& change) {
  using enum ChangeResult::End;
  // A rename over a link would put a file in its place and leave what it leads to as it was.
  const auto file = linkedPath(shared.path);
  if (!file) return {NotRead};
  const Descriptor lock = lockOf(*file, shared.mode);
  if (!lock) return {NotRead};
  if (!shared.mustExist && !Descriptor(open(file->c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, shared.mode)))
    return {NotRead};
  const auto text = readWholeFile(*file);
  if (!text) return {NotRead};
  const FileEdit edit = change(*text);
  if (edit.fails()) return {Failed, edit.status()};
  // The backup keeps the text from before the last real change.
  if (edit.keeps() || edit.text() == *text) return {Done};
  // Several files may keep their backups under one name, each under a lock of its own.
  const std::string backup = shared.backup.starts_with('/') ? shared.backup : *file + shared.backup;
  if (!shared.backup.empty() && !replaceFile(backup, *text)) return {NotWritten};
  // Only the holder of the lock writes the work file, so it needs no name of its own.
  return {replaceFile(*file, edit.text(), *file + ".%") ? Done : NotWritten};
}

bool replaceFile(const std::string& path, std::string_view contents) {
  return replaceFile(path, contents, formatText("%s.%d.tmp", path.c_str(), gettid()));
}

}  // namespace hbarm
