// orvane-kit's command line: --help prints the usage and makes nothing, an
// unknown option is an error, a folder is prepared.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct KitRun {
  // Stays -1 unless the program ends normally, so a crash matches none of the expected codes 0 and
  // 2.
  int code = -1;
  QString out, err;
};

// Runs the program to its end inside workDir, so a relative folder name in args lands there and
// the caller can look for what was made.
KitRun Kit(const QStringList& args, const QString& workDir) {
  QProcess p;
  p.setWorkingDirectory(workDir);
  p.start(QStringLiteral(ORVANE_KIT_PATH), args);
  p.waitForFinished(60000);
  KitRun r;
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

struct Case {
  QStringList args;
  int code;
  bool usageOnStdout;
};

}  // namespace

TEST(KitCommandLine, OptionsAreNeverTakenForAFolder) {
  const Case cases[] = {
      {{QStringLiteral("--help")}, 0, true},
      {{QStringLiteral("-h")}, 0, true},
      {{QStringLiteral("--frobnicate")}, 2, false},
      {{QStringLiteral("-x"), QStringLiteral("home")}, 2, false},
      {{}, 2, false},
      {{QStringLiteral("a"), QStringLiteral("b")}, 2, false},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps what one run leaves from failing the next.
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const KitRun r = Kit(c.args, work.path());
    const std::string what = c.args.join(' ').toStdString();
    EXPECT_EQ(r.code, c.code) << what << "\n" << r.err.toStdString();
    // Compared both ways: a refused call must also keep the usage off stdout, where only -h and
    // --help put it.
    EXPECT_EQ(r.out.contains(QLatin1String("usage: orvane-kit")), c.usageOnStdout) << what;
    if (c.code != 0) EXPECT_TRUE(r.err.contains(QLatin1String("usage"))) << what;
    // Hidden entries count too; for "-x home" this also shows that "home" was not prepared despite
    // the bad option.
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << what << " left something behind";
  }
}

TEST(KitCommandLine, PreparesTheNamedFolderAlsoAfterDoubleDash) {
  QTemporaryDir work;
  ASSERT_TRUE(work.isValid());
  // After "--" the leading dash belongs to the name, so the folder is "-home" under the working
  // directory.
  const KitRun r = Kit({QStringLiteral("--"), QStringLiteral("-home")}, work.path());
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(QFileInfo(QDir(work.path()).filePath(QStringLiteral("-home/DATA"))).isDir());
}
