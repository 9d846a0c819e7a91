// File names of tables on a case-sensitive file system.
//
// Data folders come from Windows installations, where "cust.dbf", "CUST.DBF"
// and "Cust.Dbf" are one file. These helpers find an existing file whatever
// the letter case of each path component, and derive the names of a table's
// companion files (memo, index). Plain functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace dbf {

// Finds an existing file or folder. The exact path wins; otherwise each
// component that does not exist as written is matched against the entries
// of its folder without regard to ASCII letter case. Returns the path as it
// exists on disk, or an empty string when nothing matches.
std::string FindPathNoCase(const std::string& path);

// The path with its extension replaced by ext (given with its dot, in upper
// case, e.g. ".SMT"). The new extension follows the case of the old one: a
// lower-case ".dbf" gives ".smt". A path without extension gets ext.
std::string SiblingPath(const std::string& path, std::string_view ext);

// The last component of a path ("/data/CUST.DBF" gives "CUST.DBF").
std::string BaseName(const std::string& path);
// The folder of a path ("/data/CUST.DBF" gives "/data", "CUST.DBF" gives
// ".", "/CUST.DBF" gives "/").
std::string FolderOf(const std::string& path);

// ASCII case-insensitive equality.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace dbf
