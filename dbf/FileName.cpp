/*
 * Resolves file paths on disk without regard to ASCII case and takes paths apart as plain strings.
 * The lookup first tries the whole path, then walks it from the left, carrying the part already
 * resolved and scanning a folder only for a component that does not exist as written. The first
 * component without a match ends the search with an empty result. The string helpers never touch
 * the disk, so a path they return need not exist.
 */
#include "dbf/FileName.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace dbf {

namespace {

bool Exists(const std::string& p) {
  struct stat st;
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // gone.
  return ::lstat(p.c_str(), &st) == 0;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// The entry of dir whose name equals name without case, or "".
std::string MatchInFolder(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (EqualsNoCase(e->d_name, name)) {
      found = e->d_name;
      // Only an exact name ends the scan; among entries differing in case alone, the last one
      // readdir gives is kept.
      if (found == name) break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash == 0 ? 1 : slash);
}

std::string FindPathNoCase(const std::string& path) {
  if (path.empty()) return {};
  if (Exists(path)) return path;
  // Split into components and resolve one by one.
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  std::string cur = path[0] == '/' ? "/" : "";
  bool first = true;
  for (const std::string& part : parts) {
    // Leading, doubled and trailing slashes give empty parts, so "DATA/" can resolve to "data",
    // without its slash.
    if (part.empty()) continue;
    std::string candidate = cur.empty() ? part : (cur == "/" ? "/" + part : cur + "/" + part);
    if (!Exists(candidate)) {
      if (part == "." || part == "..") return {};
      std::string match = MatchInFolder(cur.empty() ? "." : cur, part);
      if (match.empty()) return {};
      candidate = cur.empty() ? match : (cur == "/" ? "/" + match : cur + "/" + match);
    }
    cur = candidate;
    first = false;
  }
  return first ? std::string() : cur;
}

std::string SiblingPath(const std::string& path, std::string_view ext) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "/data.old/CUST" has its dot at 5 and slash
  // at 9, so ".SMT" is appended.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return path + std::string(ext);
  std::string oldExt = path.substr(dot);
  // One lower-case letter is enough: ".Dbf" turns ".SMT" into ".smt".
  bool lower = false;
  for (char c : oldExt)
    if (c >= 'a' && c <= 'z') lower = true;
  std::string newExt(ext);
  if (lower)
    for (char& c : newExt) c = Lower(c);
  return path.substr(0, dot) + newExt;
}

}  // namespace dbf
