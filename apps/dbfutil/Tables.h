// Opening tables and their structural index for the commands, with the
// failures turned into one-line outcomes that name the file.
#pragma once

#include <memory>
#include <string>

#include "CommandLine.h"
#include "Commands.h"
#include "dbf/Status.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"

namespace dbfutil {

enum class Access {
  kRead,            // shared, read-only: others may go on working
  kWrite,           // shared, writes reach the disk before each call returns
  kExclusive,       // nobody else has the table open; writable
  kExclusiveRead,   // nobody else has the table open; nothing is written
  kExclusiveLook,   // the same, and what stopped writers left in the journals
                    // is left as it is (not even settled)
};

// The engine's text of a failure, in UTF-8.
std::string Describe(const dbf::Status& s);

// "<file>: <doing>: <engine text>"; usage code for syntax errors and
// invalid arguments when `inputFault` says the input caused them.
Outcome FromStatus(const std::string& file, const std::string& doing, const dbf::Status& s,
                   bool inputFault = false);

// Opens cl.args[0] with the --password option. On failure *out stays null
// and *why (when given) holds the engine's status.
Outcome OpenTable(const CommandLine& cl, Access access, std::unique_ptr<dbf::Table>* out,
                  dbf::Status* why = nullptr);

// Attaches the table's structural index. *attached false (and ok) when the
// table has no index file and `required` is false.
Outcome AttachIndex(dbf::Table* table, bool required, bool* attached);

// The tag number (1-based) of a tag name given in UTF-8, or a failure.
Outcome FindTag(dbf::Table* table, const std::string& name, int* tag);

// A UTF-8 argument as CP949 bytes, or a usage outcome naming `what`.
Outcome ArgToCp949(const std::string& utf8, const std::string& what, std::string* out);

// Says on the standard error the lines of the table's JournalNotices from
// `from` on: journal entries an open set aside as not the table's.
void TellJournalNotices(const dbf::Table& table, size_t from);

// The file name of a path, for messages and listings.
std::string FileName(const std::string& path);

}  // namespace dbfutil
