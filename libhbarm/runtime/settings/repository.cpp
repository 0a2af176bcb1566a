#include "runtime/settings/repository.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>

#include "base/text.h"

namespace hbarm {

char clientRepository[kPathSize];

void splitpath(std::string_view path, std::string_view* directory, std::string_view* name,
               std::string_view* extension) {
  *directory = path.substr(0, path.rfind('/') + 1);
  path.remove_prefix(directory->size());
  *name = path.substr(0, path.rfind('.'));
  *extension = path.substr(name->size());
}

char* GenerateRepositoryNameUNIX(std::string_view path, char* out) {
  std::string staged(path);
  if (!IsReadOnlyFS()) {
    std::string_view directory;
    std::string_view name;
    std::string_view extension;
    splitpath(path, &directory, &name, &extension);
    staged = name;
    std::replace(staged.begin(), staged.end(), ' ', '_');
    staged.insert(0, textOf(clientRepository)).append(extension);
  }
  copyText({out, kPathSize}, staged);
  return out;
}

char* GenerateRepositoryNameA(std::string_view path, char* out) { return GenerateRepositoryNameUNIX(path, out); }

void GenerateRepositoryNameW(const wchar_t* /*path*/, wchar_t* /*out*/) {}

bool IsReadOnlyFS() {
  enum class Root { Unknown, Writable, ReadOnly };
  static std::atomic<Root> root = Root::Unknown;
  struct statvfs system {};
  if (root == Root::Unknown && statvfs("/", &system) == 0) {
    root = (system.f_flag & ST_RDONLY) != 0 ? Root::ReadOnly : Root::Writable;
  }
  return root == Root::ReadOnly;
}

}  // namespace hbarm
