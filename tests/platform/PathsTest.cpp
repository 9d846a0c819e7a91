#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override { Paths::SetProgramFolderForTesting(dir.path()); }
  void TearDown() override { Paths::SetProgramFolderForTesting(QString()); }
  QTemporaryDir dir;
};

TEST_F(PathsTest, NativeTurnsWindowsPathsIntoLinuxPaths) {
  const QString prog = dir.path() + "/";
  struct Case { QString in; QString out; };
  const Case cases[] = {
      {prog + "\\LOG", prog + "LOG"},
      {"/data/\\SLEVENT.NSX", "/data/SLEVENT.NSX"},
      {"C:\\VNERR.TXT", prog + "VNERR.TXT"},
      {"C:\\", prog},
      {"c:", prog},
      {"d:DATA", prog + "DATA"},
      {"D:\\VORNIK\\DATA\\", prog + "VORNIK/DATA/"},
      {"e:/BACKUP/vornik.zip", prog + "BACKUP/vornik.zip"},
      {"\\\\SERVER\\DATA", "//SERVER/DATA"},
  };
  for (const Case& c : cases) EXPECT_EQ(Paths::Native(c.in), c.out) << c.in.toStdString();
}

TEST_F(PathsTest, NoWindowsPathMakesAFolderNamedAfterADrive) {
  // Whatever a caller makes of a drive path (a file at the drive's root, a
  // folder on another drive), nothing named after the drive letter appears
  // in the program folder.
  for (const char* path : {"C:\\VNERR.TXT", "C:\\TEMP\\OUT.TXT", "d:\\", "E:BACKUP\\X.ZIP"}) {
    const QString native = Paths::Resolve(Paths::Native(path));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(native).absolutePath())) << path;
    QFile f(native);
    if (!native.endsWith('/')) ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path;
  }
  for (const char* letter : {"C", "c", "D", "d", "E", "e"})
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(letter))) << letter;
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("VNERR.TXT")));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("TEMP/OUT.TXT")));
}

// An installation that keeps a drive's files in a folder named after it
// (as earlier versions placed them) keeps finding its data there.
TEST_F(PathsTest, AFolderAnEarlierVersionMadeForADriveStaysInUse) {
  ASSERT_TRUE(QDir(dir.path()).mkpath("D/VORNIK/DATA"));
  const QString prog = Paths::ProgramFolder();
  EXPECT_EQ(Paths::Native("D:\\VORNIK\\DATA"), prog + "D/VORNIK/DATA");
  EXPECT_EQ(Paths::Native("d:DATA"), prog + "D/DATA");
  EXPECT_EQ(Paths::Native("E:\\VORNIK\\DATA"), prog + "VORNIK/DATA") << "no folder E: the program folder";
}

TEST_F(PathsTest, ProgramFolderEndsWithSeparator) {
  EXPECT_TRUE(Paths::ProgramFolder().endsWith('/'));
  EXPECT_EQ(Paths::Join(Paths::ProgramFolder(), "\\LOG"), dir.path() + "/LOG");
}

TEST_F(PathsTest, ResolveFindsFilesWhateverTheirCase) {
  QDir(dir.path()).mkpath("Data/sys");
  QFile f(dir.filePath("Data/sys/AnPrt.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_EQ(Paths::Resolve(dir.path() + "/DATA/SYS/ANPRT.TXT"), dir.path() + "/Data/sys/AnPrt.txt");
  EXPECT_TRUE(Paths::Exists(dir.path() + "\\data\\SYS\\anprt.TXT"));
  // A missing file keeps its own name inside the resolved folders.
  EXPECT_EQ(Paths::Resolve(dir.path() + "/DATA/SYS/NEW.TXT"), dir.path() + "/Data/sys/NEW.TXT");
  EXPECT_FALSE(Paths::Exists(dir.path() + "/DATA/SYS/NEW.TXT"));
}
