/*
 * Collects the matching names first, then tries each file in turn under a lock it does not wait
 * for.
 */
#include "dbf/io/Leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace dbf::io {

void RemoveUnlockedFiles(const std::string& folder, const std::function<bool(const std::string& name)>& leftover) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d))
    if (leftover(e->d_name)) names.emplace_back(e->d_name);
  ::closedir(d);
  for (const std::string& n : names) {
    const std::string path = folder + "/" + n;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat locked, named;
    // The lock belongs to the opened file, not to its name, so device and inode are compared
    // before the unlink. A file that is locked, gone or replaced is skipped.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &named) == 0 &&
        locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
      ::unlink(path.c_str());
    ::close(fd);
  }
}

}  // namespace dbf::io
