/*
 * Ties each command's name, argument limits and options to its usage line and the function that
 * runs it, in one table that the usage text is also built from. A new row therefore shows up in
 * the usage by itself.
 */
#include "Commands.h"

namespace dbfutil {

const std::vector<Command>& Commands() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The limits count the table file: create's 2 and -1 mean a table, at least one field and
  // no upper limit.
  static const std::vector<Command> commands = {
      {{"info", 1, 1, {"password"}, {}}, "info T.DBF", RunInfo},
      {{"dump", 1, 1, {"password", "tag"}, {"deleted"}}, "dump T.DBF [--tag NAME] [--deleted]", RunDump},
      {{"create", 2, -1, {"password"}, {}}, "create T.DBF NAME:TYPE:LEN[:DEC]...", RunCreate},
      {{"append", 1, -1, {"password"}, {}}, "append T.DBF FIELD=VALUE...", RunAppend},
      {{"index", 3, 3, {"password"}, {"descending"}}, "index T.DBF TAG \"KEY\" [--descending]", RunIndex},
      {{"seek", 3, 3, {"password"}, {"exact", "deleted"}}, "seek T.DBF TAG KEY [--exact] [--deleted]", RunSeek},
      {{"query", 2, 2, {"password"}, {"deleted"}}, "query T.DBF \"EXPR\" [--deleted]", RunQuery},
      {{"check", 1, 1, {"password"}, {}}, "check T.DBF", RunCheck},
      {{"reindex", 1, 1, {"password"}, {}}, "reindex T.DBF", RunReindex},
  };
  return commands;
}

std::string UsageText() {
  std::string s = "usage: dbfutil COMMAND ...\n";
  for (const Command& c : Commands()) s += std::string("  dbfutil ") + c.synopsis + "\n";
  s +=
      "options: --password PW opens an encrypted table. Texts are typed and printed in UTF-8.\n"
      "exit status: 0 done, 1 failed, 2 usage error; check: 0 every tag checked and sound, 1 problems found,\n"
      "  2 not checked (the table open in another program, its index busy until the next writing open has\n"
      "  settled what a stopped writer left, or the files could not be read), or a usage error\n";
  return s;
}

}  // namespace dbfutil
