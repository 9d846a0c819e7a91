// dbfutil: the table engine on the command line, for administrators and
// tests. See UsageText() in Commands.cpp for the commands.
#include <csignal>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Commands.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // A write past the file-size limit then fails with EFBIG like a full disk,
  // and the engine reports it and leaves the files as they were, instead of
  // the process being stopped half-way through the write.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << dbfutil::UsageText();
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << dbfutil::UsageText();
    return 0;
  }
  const dbfutil::Command* command = nullptr;
  for (const dbfutil::Command& c : dbfutil::Commands())
    if (args[0] == c.spec.name) command = &c;
  if (!command) {
    std::cerr << "dbfutil: unknown command '" << args[0] << "'\n" << dbfutil::UsageText();
    return 2;
  }
  dbfutil::CommandLine cl;
  std::string error;
  if (!dbfutil::ParseCommandLine(args, command->spec, &cl, &error)) {
    std::cerr << "dbfutil: " << error << "\nusage: dbfutil " << command->synopsis << "\n";
    return 2;
  }
  dbfutil::Outcome outcome;
  try {
    outcome = command->run(cl, std::cout);
  } catch (const std::exception& e) {
    outcome = dbfutil::Outcome::Failure(cl.args.empty() ? std::string(e.what()) : cl.args[0] + ": " + e.what());
  }
  std::cout.flush();
  if (!outcome.ok()) std::cerr << "dbfutil: " << outcome.message << "\n";
  return outcome.code;
}
