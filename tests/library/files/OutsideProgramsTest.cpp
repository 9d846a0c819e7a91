/*
 * Checks how files, web pages, help pages and provider components are handed to the desktop or to
 * another program. LauncherCapture records each request and sets the result the caller sees, so
 * the tests compare addresses, programs and arguments instead of watching something open.
 * MessageCapture does the same for what the user is told. Both must exist before the call under
 * test.
 */
#include "library/files/OutsidePrograms.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "library/ui/Message.h"

namespace {

void WriteFile(const QString& path, bool executable = false) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.close();
  if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// Sets an environment variable for one test.
class ScopedEnv {
 public:
  // A null value removes the variable, while an empty one sets it to nothing. The old value and
  // whether it was set are kept apart, because qgetenv alone does not let the destructor put back
  // an empty variable as distinct from an absent one. Only the pointer to the name is kept, so the
  // name must outlive the object.
  ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  ~ScopedEnv() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

}  // namespace

TEST(OutsidePrograms, ShellOpenChoosesOpenerOrProgram) {
  QTemporaryDir dir;
  WriteFile(dir.filePath("VNERR.TXT"));
  WriteFile(dir.filePath("ringwatch"), true);
  LauncherCapture launcher;

  EXPECT_TRUE(xShellOpen("http://www.example.com/page"));
  EXPECT_TRUE(xShellOpen(dir.path() + "\\vnerr.txt"));
  EXPECT_TRUE(xShellOpen(dir.path() + "\\Ringwatch.EXE", {"1"}));
  EXPECT_FALSE(xShellOpen(dir.path() + "\\MISSING.EXE", {"1"}));

  // Four calls leave three requests: the missing program is refused before the launcher is asked.
  const auto& r = launcher.requests();
  ASSERT_EQ(r.size(), 3);
  EXPECT_EQ(r[0].url, QUrl("http://www.example.com/page"));
  EXPECT_EQ(r[1].url, QUrl::fromLocalFile(dir.filePath("VNERR.TXT")));
  // "Ringwatch.EXE" is matched to the file "ringwatch", without its extension and whatever its
  // case, and started in its own folder.
  EXPECT_EQ(r[2].program, dir.filePath("ringwatch"));
  EXPECT_EQ(r[2].args, QStringList({"1"}));
  EXPECT_EQ(r[2].workingFolder, dir.path());
}

TEST(OutsidePrograms, ShellOpenReportsADesktopThatCannotOpen) {
  LauncherCapture launcher;
  launcher.setResult(false);
  EXPECT_FALSE(xShellOpen("https://www.example.com"));
}

TEST(OutsidePrograms, TextFilesOpenInTheUsersEditor) {
  QTemporaryDir dir;
  const QString file = dir.filePath("SLPRT91.TXT");
  WriteFile(file);
  LauncherCapture launcher;
  {
    // VISUAL wins over EDITOR, and its text is split at the blank: "gedit" becomes the program and
    // "--new-window" goes ahead of the file. Each block restores both variables at its end.
    ScopedEnv visual("VISUAL", "gedit --new-window");
    ScopedEnv editor("EDITOR", "vi");
    EXPECT_TRUE(xEditTextFile(file));
  }
  {
    ScopedEnv visual("VISUAL", QByteArray());
    ScopedEnv editor("EDITOR", "kate");
    EXPECT_TRUE(xEditTextFile(file));
  }
  {
    // With neither variable set, the file goes to the desktop as a local address.
    ScopedEnv visual("VISUAL", QByteArray());
    ScopedEnv editor("EDITOR", QByteArray());
    EXPECT_TRUE(xEditTextFile(file));
  }
  EXPECT_FALSE(xEditTextFile(dir.filePath("NONE.TXT")));
  const auto& r = launcher.requests();
  ASSERT_EQ(r.size(), 3);
  EXPECT_EQ(r[0].program, "gedit");
  EXPECT_EQ(r[0].args, QStringList({"--new-window", file}));
  EXPECT_EQ(r[1].program, "kate");
  EXPECT_EQ(r[1].args, QStringList({file}));
  EXPECT_EQ(r[2].url, QUrl::fromLocalFile(file));
}

TEST(OutsidePrograms, HelpAndUpgradePages) {
  const QString site = "http://" + xSupportWebAddress();
  // Kind "h" joins the page as given to the manual folder; kind "u" takes a bare name and adds
  // ".htm".
  EXPECT_EQ(xHelpAddress("/guest.htm", "h"), site + "/manualRoom/guest.htm");
  EXPECT_EQ(xHelpAddress("opt2024", "u"), site + "/dataRoom/upgrade/co/opt2024.htm");

  MessageCapture messages;
  LauncherCapture launcher;
  EXPECT_TRUE(xOpenHelp("opt2024", "u"));
  ASSERT_EQ(launcher.requests().size(), 1);
  EXPECT_EQ(launcher.requests()[0].url, QUrl(site + "/dataRoom/upgrade/co/opt2024.htm"));
  EXPECT_EQ(messages.count(), 0);

  launcher.setResult(false);
  // The result stays true even when the desktop cannot open the page; the failure shows only in
  // the message.
  EXPECT_TRUE(xOpenHelp("/guest.htm", "h"));
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("인터넷을 통한 도움말자료실에 연결이 안됩니다.")));
  EXPECT_TRUE(messages.texts().first().contains(xSupportWebAddress()));
}

TEST(OutsidePrograms, RegisteringAProviderComponentNeverPretendsSuccess) {
  QTemporaryDir dir;
  WriteFile(dir.filePath("SMSCall.DLL"));
  MessageCapture messages;
  LauncherCapture launcher;

  EXPECT_FALSE(xRegisterDll(dir.filePath("NamooSMSCOM.DLL")));
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("을 찾을수가 없습니다")));

  // The file is there under another case, so this reaches the second message, not the "not found"
  // one, and still returns false.
  EXPECT_FALSE(xRegisterDll(dir.filePath("smscall.dll")));
  ASSERT_EQ(messages.count(), 2);
  EXPECT_TRUE(messages.texts()[1].contains(QStringLiteral("를 레지스터에 등록할 수 없습니다.")));
  EXPECT_FALSE(messages.texts()[1].contains(QStringLiteral("정상적으로 등록")));
  EXPECT_TRUE(launcher.requests().isEmpty());
}

TEST(OutsidePrograms, WindowsGeneration) { EXPECT_EQ(xWindowsVersion(), "98"); }
