// Rights in use and a user logged in, as Orvane's start logs the user in:
// the login keys written with this test process's mark and kept as this
// process's login until the object goes (TestLogin). OtherProgram is
// another program of this PC (a second Orvane) that logs a user in and
// later ends, with or without logging out. RightsInUse() switches the
// rights on in the shared settings of the current data folder.
//
// Tests of other folders include it as "../library/support/TestLogin.h".
#pragma once

#include <gtest/gtest.h>

#include <QDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/settings/Rights.h"

inline void RightsInUse(bool inUse = true) {
  QDir().mkpath(xSharedSettingsFolder());
  EXPECT_TRUE(IniFile(xSharedSettingsFile(QStringLiteral("SLUSER.INI")))
                  .writeString(QStringLiteral("PASS"), QStringLiteral("PassNoUse"), inUse ? "N" : "Y"));
}

// The guide's two users: the administrator, and a clerk allowed only to add.
inline LoginKeys AdminKeys() {
  LoginKeys k;
  k.name = QStringLiteral("전산관리자");
  k.id = QStringLiteral("ADMIN");
  return k;
}

inline LoginKeys ClerkKeys() {
  LoginKeys k;
  k.name = QStringLiteral("박점원");
  k.id = QStringLiteral("CLERK");
  k.change = k.del = k.print = k.admin = k.money = false;
  return k;
}

class TestLogin {
 public:
  explicit TestLogin(const LoginKeys& keys) { EXPECT_TRUE(xLogIn(keys)); }
  ~TestLogin() { xLogOut(); }
  TestLogin(const TestLogin&) = delete;
  TestLogin& operator=(const TestLogin&) = delete;

  // Another user of this program from now on (a login again).
  void As(const LoginKeys& keys) { EXPECT_TRUE(xLogIn(keys)); }
};

// Another program of this PC, a process of its own: it logs `keys` in as
// Orvane's start does and runs until End(), which closes it (it logs out on
// its way, as Orvane's end does) or kills it (the keys stay behind, as after
// a crash or a power cut).
class OtherProgram {
 public:
  explicit OtherProgram(const LoginKeys& keys) {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      const char in = xLogIn(keys) ? 'y' : 'n';
      (void)!::write(ready[1], &in, 1);
      char how = 0;
      if (::read(go[0], &how, 1) == 1 && how == 'o') xLogOut();
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    go_ = go[1];
    char in = 0;
    loggedIn_ = ::read(ready[0], &in, 1) == 1 && in == 'y';
    ::close(ready[0]);
    EXPECT_TRUE(loggedIn_);
  }
  ~OtherProgram() { End(false); }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  void End(bool logOut) {
    if (pid_ <= 0) return;
    if (logOut) {
      const char how = 'o';
      (void)!::write(go_, &how, 1);
    } else {
      ::kill(pid_, SIGKILL);
    }
    ::close(go_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1;
  bool loggedIn_ = false;
};
