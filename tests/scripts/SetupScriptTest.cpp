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
