/*
 * Creates a file exclusively, then drops its inherited ACL through the open descriptor, removing
 * the name again if that fails.
 */
#include "runtime/files/new_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/files/file_attributes.h"
#include "runtime/files/file_names.h"

namespace hbarm {

Descriptor makeNewFile(const std::string& name, int access, mode_t mode) {
  Descriptor made(open(name.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!made || dropFolderAcl(made.get())) return made;
  // Kept because fstat and the removal may overwrite the errno of the failed drop.
  const int error = errno;
  struct stat kept {};
  if (fstat(made.get(), &kept) == 0) removeLookedAt(name, kept);
  errno = error;
  return {};
}

}  // namespace hbarm
