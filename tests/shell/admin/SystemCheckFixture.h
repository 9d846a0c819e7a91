// Helpers of the system check tests: an index checker run on a table's
// index file, a second process that holds a table open, and a progress
// recorder.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <memory>

#include "dbf/Table.h"
#include "dbf/index/KeyList.h"
#include "dbf/index/NsxCheck.h"
#include "dbf/index/NsxIndex.h"
#include "dbf/index/NsxIndexSet.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/data/TableLayouts.h"
#include "shell/admin/SystemCheck.h"

namespace admin_test {

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

// What is wrong with a table's index file: tags missing or out of order, a
// damaged tree, keys that do not match the records. Empty when sound.
inline QStringList IndexProblems(const QString& tablePath, const TableLayout& layout) {
  QStringList problems;
  const std::string path = QFile::encodeName(tablePath).toStdString();
  dbf::OpenOptions o;
  o.readOnly = true;
  o.password = layout.password.toStdString();
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::Open(path, o, &t);
  if (!s.ok()) return {QString::fromStdString("table: " + s.ToString())};
  bool exists = false;
  const std::string indexPath = dbf::NsxIndexSet::PathFor(path, &exists);
  if (layout.tags.empty()) return exists ? QStringList({"an index file where none belongs"}) : problems;
  if (!exists) return {"no index file"};
  std::unique_ptr<dbf::NsxIndex> ix;
  s = dbf::NsxIndex::Open(indexPath, {}, &ix);
  if (!s.ok()) return {QString::fromStdString("index: " + s.ToString())};
  if (ix->TagCount() != static_cast<int>(layout.tags.size()))
    problems << QStringLiteral("%1 tags instead of %2").arg(ix->TagCount()).arg(layout.tags.size());
  for (int i = 0; i < ix->TagCount() && i < static_cast<int>(layout.tags.size()); ++i)
    if (QString::fromStdString(ix->Tag(i).name).compare(layout.tags[i].name, Qt::CaseInsensitive) != 0)
      problems << QStringLiteral("tag %1 is %2").arg(i + 1).arg(QString::fromStdString(ix->Tag(i).name));
  s = ix->BindRecords(t->layout(), nullptr);
  if (!s.ok()) return problems << QString::fromStdString("bind: " + s.ToString());
  dbf::CheckReport file;
  s = dbf::CheckFile(*ix, &file);
  if (!s.ok()) problems << QString::fromStdString("check: " + s.ToString());
  for (const std::string& p : file.problems) problems << QString::fromStdString(p);
  const dbf::RecordWalk walk = [&](const dbf::RecordVisitor& visit) { return t->ScanRecords(visit); };
  for (int tag = 0; tag < ix->TagCount(); ++tag) {
    dbf::KeyList expected;
    s = ix->CollectKeys(tag, walk, &expected);
    if (!s.ok()) {
      problems << QString::fromStdString("keys: " + s.ToString());
      continue;
    }
    dbf::CheckReport rep;
    s = dbf::CheckTag(*ix, tag, &expected, &rep);
    if (!s.ok()) problems << QString::fromStdString("check tag: " + s.ToString());
    for (const std::string& p : rep.problems) problems << QString::fromStdString(p);
  }
  return problems;
}

// The dbfutil program of this build tree, or "" when it is not built.
inline QString DbfUtil() {
  const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  const QString candidate = QFileInfo(self).absolutePath() + QStringLiteral("/../../bin/dbfutil");
  return QFileInfo(candidate).isExecutable() ? QFileInfo(candidate).canonicalFilePath() : QString();
}

inline int Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return -1;
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Another program that has one table open (shared, with its index) until
// the object goes away.
class HeldElsewhere {
 public:
  HeldElsewhere(const QString& dataFolder, TableOpener opener) {
    if (::pipe(toChild_) != 0 || ::pipe(toParent_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toChild_[1]);
      ::close(toParent_[0]);
      Dataset ds;
      char c = opener(dataFolder, ds, false, false).ok ? 'o' : 'x';
      Send(c);
      while (::read(toChild_[0], &c, 1) == 1 && c == 'r') Send(ds.first().ok && ds.last().ok ? 'o' : 'x');
      ::_exit(0);
    }
    ::close(toChild_[0]);
    ::close(toParent_[1]);
    holding_ = Receive() == 'o';
  }
  ~HeldElsewhere() {
    if (pid_ <= 0) return;
    const char q = 'q';
    (void)::write(toChild_[1], &q, 1);
    ::close(toChild_[1]);
    ::close(toParent_[0]);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  HeldElsewhere(const HeldElsewhere&) = delete;
  HeldElsewhere& operator=(const HeldElsewhere&) = delete;

  bool holding() const { return holding_; }
  // Whether the other program can still walk its table through its index.
  bool stillReads() {
    const char r = 'r';
    if (::write(toChild_[1], &r, 1) != 1) return false;
    return Receive() == 'o';
  }

 private:
  void Send(char c) { (void)::write(toParent_[1], &c, 1); }
  char Receive() {
    char c = 0;
    return ::read(toParent_[0], &c, 1) == 1 ? c : 0;
  }

  int toChild_[2] = {-1, -1};
  int toParent_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool holding_ = false;
};

struct RecordingProgress : SystemCheckProgress {
  void begin(int max, int position) override {
    maximum = max;
    start = position;
  }
  void label(const QString& text) override { labels << text; }
  void advance() override { ++advances; }
  void end() override { ended = true; }
  void records(uint32_t done, uint32_t total) override {
    read << QStringLiteral("%1/%2").arg(done).arg(total);
    readAt << labels.value(labels.size() - 1);
  }
  int maximum = -1;
  int start = -1;
  int advances = 0;
  QStringList read;    // "done/total" as told while indexes were built
  QStringList readAt;  // the label shown at each
  bool ended = false;
  QStringList labels;
};

}  // namespace admin_test
