// Runs the built dbfutil tool and captures what it prints, for the tests of
// the command-line tool (DbfutilReadTest, DbfutilWriteTest, DbfutilCheckTest).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace dbfutiltest {

struct ToolRun {
  int code = -1;
  std::string out;
  std::string err;

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// dbfutil ARGS..., with standard output and error captured; run in folder
// cwd when given, under a file-size limit of fileSizeLimit bytes when given
// (the signal of a write past it left at its default). A run that takes
// longer than a minute is stopped; one ended by a signal has code 128 + its
// number.
inline ToolRun Dbfutil(const std::vector<std::string>& args, const std::string& cwd = "",
                       rlim_t fileSizeLimit = 0) {
  dbftest::TempDir io;
  const std::string outPath = io.File("out"), errPath = io.File("err");
  std::vector<char*> argv;
  std::string program = DBFUTIL_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  ToolRun r;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int o = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(o, 1);
    ::dup2(e, 2);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    if (fileSizeLimit > 0) {
      ::signal(SIGXFSZ, SIG_DFL);
      struct rlimit lim;
      lim.rlim_cur = lim.rlim_max = fileSizeLimit;
      if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(126);
    }
    ::alarm(60);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  r.out = Slurp(outPath);
  r.err = Slurp(errPath);
  return r;
}

inline std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cols;
  size_t start = 0;
  for (;;) {
    const size_t p = line.find('\t', start);
    cols.push_back(line.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) return cols;
    start = p + 1;
  }
}

// A dump column back to its text: \\ \t \r \n and \xHH undone.
inline std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    if (c == 't') {
      out += '\t';
    } else if (c == 'r') {
      out += '\r';
    } else if (c == 'n') {
      out += '\n';
    } else if (c == 'x' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// Record numbers of dump lines (first column), in order.
inline std::vector<uint32_t> Recnos(const ToolRun& r) {
  std::vector<uint32_t> v;
  for (const std::string& l : r.Lines()) v.push_back(static_cast<uint32_t>(std::stoul(SplitTabs(l)[0])));
  return v;
}

}  // namespace dbfutiltest
