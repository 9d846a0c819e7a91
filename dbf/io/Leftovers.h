// Files that work of the engine makes beside a table for a while (a pack's
// copy of the table, an index build's files) and that a stopped work
// leaves behind.
#pragma once

#include <functional>
#include <string>

namespace dbf::io {

// Removes the files of `folder` whose names `leftover` accepts and whose
// whole-file lock nobody holds: each was made, locked from its making on
// (CreateLockedFile), by work that holds it until the work is done, so a
// file whose lock can be taken is one a stopped work left, whatever
// process or PC made it (a number in its name proves nothing on a folder
// other PCs share). Removed under that lock, and only while the name is
// still that file (the work may have made it again meanwhile).
void RemoveUnlockedFiles(const std::string& folder, const std::function<bool(const std::string& name)>& leftover);

}  // namespace dbf::io
