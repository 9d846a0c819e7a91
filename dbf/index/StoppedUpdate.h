// An update a stopped writer (a killed program, a PC switched off) left in
// the index's journal, or an index such a writer left marked busy, is
// settled by the next open of the table in any process, before the open
// reads anything: through a short writing open of the table with its index
// under the locks every writing open takes (see NsxFile::MendBusyIndex). So
// no open ever reads a half-written update, and an open without the index
// (the system check's) never builds on one. The index module installs
// SettleStoppedUpdate as the settler of every table open
// (Table::SetStoppedUpdateSettler).
#pragma once

#include <string>
#include <vector>

#include "dbf/Options.h"
#include "dbf/Status.h"
#include "dbf/Table.h"

namespace dbf {

// For an open of the table at tablePath (opts: its options): settles an
// update waiting in the journal of the table's index, if there is one.
// Nothing while the writing open it makes is under way (that open settles
// it itself). Fails when the update stays waiting: with the status of the
// writing open when that open failed for a reason of its own (damage,
// another program's exclusive use), else with cause kStoppedUpdate (the
// files or their folder may not be written). *notices: a line for each
// journal entry the settle set aside (see TableIdentity.h).
Status SettleStoppedUpdate(const std::string& tablePath, const OpenOptions& opts, StoppedUpdate* how,
                           std::vector<std::string>* notices);

}  // namespace dbf
