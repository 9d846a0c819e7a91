// The command line of dbfutil: a command, its positional arguments and its
// options.
//
//   dbfutil COMMAND TABLE.DBF [ARGUMENT...] [--OPTION [VALUE]...]
//
// Options may stand anywhere after the command; "--" ends them, so that a
// value beginning with "--" can still be given. Plain value type.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace dbfutil {

struct CommandLine {
  std::string command;
  std::vector<std::string> args;               // positional, the table first
  std::map<std::string, std::string> values;   // options with a value ("password")
  std::set<std::string> flags;                 // options without one ("deleted")

  bool Has(const std::string& flag) const { return flags.count(flag) > 0; }
  std::string Value(const std::string& option) const {
    auto it = values.find(option);
    return it == values.end() ? std::string() : it->second;
  }
  bool HasValue(const std::string& option) const { return values.count(option) > 0; }
};

// What one command accepts.
struct CommandSpec {
  const char* name;
  int minArgs;   // positional arguments, the table included
  int maxArgs;   // -1: no limit
  std::set<std::string> valueOptions;
  std::set<std::string> flagOptions;
};

// Splits argv (without the program name) by the rules of `spec`. On a usage
// error *error says what is wrong and false is returned.
bool ParseCommandLine(const std::vector<std::string>& argv, const CommandSpec& spec, CommandLine* out,
                      std::string* error);

}  // namespace dbfutil
