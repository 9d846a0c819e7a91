/*
 * Sorts the words after the command into flags, options with a value and positional arguments as
 * the spec allows, then checks how many arguments there are. The result is built aside and moved
 * to the caller only at the end, so a usage error leaves *out as it was.
 */
#include "CommandLine.h"

namespace dbfutil {

bool ParseCommandLine(const std::vector<std::string>& argv, const CommandSpec& spec, CommandLine* out,
                      std::string* error) {
  CommandLine cl;
  cl.command = spec.name;
  bool optionsEnded = false;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && a.size() > 2 && a.compare(0, 2, "--") == 0) {
      const std::string name = a.substr(2);
      if (spec.flagOptions.count(name)) {
        cl.flags.insert(name);
      } else if (spec.valueOptions.count(name)) {
        if (i + 1 >= argv.size()) {
          *error = "option " + a + " needs a value";
          return false;
        }
        // The next word is taken whatever it looks like, even "--"; an option given twice keeps
        // its last value.
        cl.values[name] = argv[++i];
      } else {
        *error = std::string("the command ") + spec.name + " has no option " + a;
        return false;
      }
      continue;
    }
    cl.args.push_back(a);
  }
  const int n = static_cast<int>(cl.args.size());
  if (n < spec.minArgs) {
    *error = std::string("the command ") + spec.name + (n == 0 ? " needs a table file" : " needs more arguments");
    return false;
  }
  // args[maxArgs] is the first one too many.
  if (spec.maxArgs >= 0 && n > spec.maxArgs) {
    *error = std::string("the command ") + spec.name + " takes no argument '" + cl.args[spec.maxArgs] + "'";
    return false;
  }
  *out = std::move(cl);
  return true;
}

}  // namespace dbfutil
