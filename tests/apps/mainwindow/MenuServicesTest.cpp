/*
 * Runs xStartRingwatch against real files in a temporary folder and checks which start request and
 * which message come out of it. Both capture objects are set up before the call, so the launch and
 * the message text can be read back afterwards. The cases cover a start, a file name in another
 * case, a folder without a usable program, and a launch that fails.
 */
#include "apps/orvane/mainwindow/MenuServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "library/files/OutsidePrograms.h"
#include "library/ui/Message.h"

namespace {

// Creates the parent folders first, because opening a file for writing does not make them and
// "sub/ringwatch" needs one. A failed ASSERT_TRUE here leaves this helper but not the test that
// called it.
void MakeFile(const QString& path, bool executable) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n");
  f.close();
  if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

TEST(StartRingwatch, StartsTheProgramBesideOrvaneDetachedWithArgumentOne) {
  QTemporaryDir bin;
  MakeFile(bin.filePath("ringwatch"), true);
  LauncherCapture launcher;
  MessageCapture messages;
  EXPECT_TRUE(xStartRingwatch(bin.path()));
  ASSERT_EQ(launcher.requests().size(), 1);
  EXPECT_EQ(launcher.requests()[0].program, QFileInfo(bin.filePath("ringwatch")).absoluteFilePath());
  EXPECT_EQ(launcher.requests()[0].args, QStringList{"1"});
  EXPECT_EQ(launcher.requests()[0].workingFolder, QFileInfo(bin.path()).absoluteFilePath());
  EXPECT_EQ(messages.count(), 0);
}

TEST(StartRingwatch, FindsTheWindowsNameWhateverItsCase) {
  QTemporaryDir bin;
  MakeFile(bin.filePath("RINGWATCH.exe"), true);
  LauncherCapture launcher;
  MessageCapture messages;
  EXPECT_TRUE(xStartRingwatch(bin.path()));
  ASSERT_EQ(launcher.requests().size(), 1);
  // The request must carry the name as it is spelled on disk, or a case-sensitive file system
  // would not find it.
  EXPECT_TRUE(launcher.requests()[0].program.endsWith("RINGWATCH.exe"));
}

TEST(StartRingwatch, MissingOrNotRunnableProgramAsksToInstallIt) {
  QTemporaryDir bin;
  MakeFile(bin.filePath("ringwatch.txt"), true);  // another file
  MakeFile(bin.filePath("sub/ringwatch"), true);   // not beside Orvane
  MakeFile(bin.filePath("Ringwatch"), false);      // not a program
  LauncherCapture launcher;
  MessageCapture messages;
  EXPECT_FALSE(xStartRingwatch(bin.path()));
  EXPECT_TRUE(launcher.requests().isEmpty());
  EXPECT_EQ(messages.texts(),
            QStringList{QString::fromUtf8("발신자표시 프로그램 Ringwatch.EXE\"를 별도로 설치하셔야 합니다\r"
                                          "고객지원실 문의 ☏9999-0000")});
}

TEST(StartRingwatch, AStartThatFailsIsReported) {
  QTemporaryDir bin;
  MakeFile(bin.filePath("ringwatch"), true);
  LauncherCapture launcher;
  // The program is found here but its launch is refused, so the failure text is expected, not the
  // request to install.
  launcher.setResult(false);
  MessageCapture messages;
  EXPECT_FALSE(xStartRingwatch(bin.path()));
  EXPECT_EQ(messages.texts(), QStringList{xRingwatchFailedText()});
}

}  // namespace
