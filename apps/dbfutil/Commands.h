// The commands of dbfutil. Each takes its parsed command line, writes its
// results to `out` (UTF-8 lines) and returns its outcome; the caller prints
// the outcome's message as "dbfutil: <message>" on standard error.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace dbfutil {

// Exit status and, unless ok, one line naming the file and the problem.
struct Outcome {
  // 0 ok, 1 the work failed or (check) found problems, 2 usage error or
  // (check) not checked: the table in use, tags that could not be checked.
  int code = 0;
  std::string message;

  bool ok() const { return code == 0; }
  static Outcome Ok() { return {}; }
  static Outcome Failure(std::string m) { return {1, std::move(m)}; }
  static Outcome Usage(std::string m) { return {2, std::move(m)}; }
  static Outcome NotChecked(std::string m) { return {2, std::move(m)}; }
};

using CommandFunction = Outcome (*)(const CommandLine&, std::ostream& out);

struct Command {
  CommandSpec spec;
  const char* synopsis;  // for the usage text
  CommandFunction run;
};

// Every command, in the order of the usage text.
const std::vector<Command>& Commands();
std::string UsageText();

Outcome RunInfo(const CommandLine& cl, std::ostream& out);
Outcome RunDump(const CommandLine& cl, std::ostream& out);
Outcome RunSeek(const CommandLine& cl, std::ostream& out);
Outcome RunQuery(const CommandLine& cl, std::ostream& out);
Outcome RunCreate(const CommandLine& cl, std::ostream& out);
Outcome RunAppend(const CommandLine& cl, std::ostream& out);
Outcome RunIndex(const CommandLine& cl, std::ostream& out);
Outcome RunReindex(const CommandLine& cl, std::ostream& out);
Outcome RunCheck(const CommandLine& cl, std::ostream& out);

}  // namespace dbfutil
