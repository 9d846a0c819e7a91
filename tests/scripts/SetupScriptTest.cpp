// scripts/setup.sh names only packages Debian can install, and on a machine
// that has them all it never reaches for the package manager.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString SetupScript() { return QStringLiteral(ORVANE_SOURCE_DIR "/scripts/setup.sh"); }

QStringList PackageNames() {
  QFile f(SetupScript());
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(f.readAll());
  const qsizetype from = text.indexOf(QLatin1String("PACKAGES=("));
  const qsizetype to = text.indexOf(QLatin1Char(')'), from);
  if (from < 0 || to < 0) return {};
  QString list = text.mid(from + 10, to - from - 10);
  list.remove(QRegularExpression(QStringLiteral("#[^\n]*")));
  return list.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QString RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  p.waitForFinished(60000);
  if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

bool Installed(const QString& package) {
  int code = 0;
  const QString out = RunTool(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), package}, &code);
  return code == 0 && out.contains(QLatin1String("ok installed"));
}

}  // namespace

TEST(SetupScript, EveryPackageHasAnInstallCandidate) {
  if (QStandardPaths::findExecutable(QStringLiteral("apt-cache")).isEmpty()) GTEST_SKIP() << "no apt-cache here";
  const QStringList names = PackageNames();
  ASSERT_GT(names.size(), 10);
  for (const QString& name : names) {
    if (Installed(name)) continue;
    const QString policy = RunTool(QStringLiteral("apt-cache"), {QStringLiteral("policy"), name});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Candidate:\\s*(\\S+)")).match(policy);
    EXPECT_TRUE(m.hasMatch() && m.captured(1) != QLatin1String("(none)"))
        << name.toStdString() << " cannot be installed on this system";
  }
  // What the programs and the window tests need at run time is named too.
  for (const char* needed : {"qt6-translations-l10n", "openbox", "xvfb"})
    EXPECT_TRUE(names.contains(QLatin1String(needed))) << needed;
}

TEST(SetupScript, AFullyInstalledMachineNeverRunsThePackageManager) {
  for (const QString& name : PackageNames())
    if (!Installed(name)) GTEST_SKIP() << name.toStdString() << " is not installed here";
  // A package manager that leaves a mark when it is called.
  QTemporaryDir bin;
  ASSERT_TRUE(bin.isValid());
  const QString mark = bin.filePath(QStringLiteral("called"));
  for (const char* tool : {"apt-get", "sudo", "apt"}) {
    QFile f(QDir(bin.path()).filePath(QLatin1String(tool)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\necho \"$0 $*\" >> '%1'\nexit 1\n").arg(mark).toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
  int code = -1;
  const QString out = RunTool(QStringLiteral("bash"), {SetupScript(), QStringLiteral("--check")}, &code, env);
  EXPECT_EQ(code, 0) << out.toStdString();
  EXPECT_FALSE(QFile::exists(mark));
}

// scripts/run.sh builds only what it starts (the programs and the data-folder
// kit), never the tests and benchmarks; scripts/test.sh builds everything.
TEST(SetupScript, RunBuildsTheProgramsOnlyAndTestBuildsEverything) {
  // cmake, ctest and dpkg-query that only note how they were called (every
  // package counts as installed, so the package manager is never reached).
  QTemporaryDir bin;
  QTemporaryDir home;
  ASSERT_TRUE(bin.isValid() && home.isValid());
  const QString log = bin.filePath(QStringLiteral("calls"));
  for (const char* tool : {"cmake", "ctest"}) {
    QFile f(QDir(bin.path()).filePath(QLatin1String(tool)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\nexit 0\n").arg(QLatin1String(tool), log).toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  }
  {
    QFile f(QDir(bin.path()).filePath(QStringLiteral("dpkg-query")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\necho 'install ok installed'\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  }
  struct Case {
    const char* script;
    const char* build;  // the build command's arguments after the build folder
  };
  for (const Case& c : {Case{"run.sh", "--target orvane ringwatch orvane-kit dbfutil"}, Case{"test.sh", ""}}) {
    SCOPED_TRACE(c.script);
    QFile::remove(log);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("ORVANE_HOME"), home.path());
    env.insert(QStringLiteral("JOBS"), QStringLiteral("2"));
    // No display: run.sh stops before starting the program.
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(var));
    int code = -1;
    const QString out =
        RunTool(QStringLiteral("bash"), {QStringLiteral(ORVANE_SOURCE_DIR "/scripts/") + QLatin1String(c.script)}, &code, env);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << out.toStdString();
    const QStringList calls = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList builds = calls.filter(QRegularExpression(QStringLiteral("^cmake --build ")));
    ASSERT_EQ(builds.size(), 1) << calls.join(QLatin1Char('\n')).toStdString();
    const QString expected = QStringLiteral("cmake --build build -j2") +
                             (*c.build ? QLatin1Char(' ') + QLatin1String(c.build) : QString());
    EXPECT_EQ(builds.first().trimmed(), expected);
  }
}

// The window tests fail, never skip, when their virtual display does not
// come up: an X server that never answers (a machine under load) is waited
// for, then reported.
TEST(WindowManagerScript, FailsWhenTheVirtualDisplayNeverComesUp) {
  QTemporaryDir bin;
  ASSERT_TRUE(bin.isValid());
  for (const char* tool : {"Xvfb", "openbox"}) {
    QFile f(QDir(bin.path()).filePath(QLatin1String(tool)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nsleep 30\n");  // never names a display
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
  env.insert(QStringLiteral("ORVANE_DISPLAY_WAIT"), QStringLiteral("2"));
  int code = -1;
  const QString out = RunTool(QStringLiteral("bash"),
                              {QStringLiteral(ORVANE_SOURCE_DIR "/scripts/with-window-manager.sh"), QStringLiteral("true")},
                              &code, env);
  EXPECT_EQ(code, 1) << out.toStdString();
  EXPECT_TRUE(out.contains(QLatin1String("could not be started"))) << out.toStdString();
}
