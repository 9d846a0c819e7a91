#include "SheetTestSupport.h"

#include "platform/Paths.h"

#include <QFile>
#include <QProcess>

MemorySheetTable::MemorySheetTable(QString name, QStringList fields, QList<QStringList> records,
                                   QStringList numericFields)
    : name_(std::move(name)), fields_(std::move(fields)), records_(std::move(records)),
      numeric_(std::move(numericFields)) {}

void MemorySheetTable::begin() {
  ++beginCalls;
  pos_ = 0;
}

void MemorySheetTable::end() {
  ++endCalls;
  pos_ = positionBefore;
}

QString MemorySheetTable::text(const QString& field) const {
  const qsizetype i = fields_.indexOf(field);
  if (i < 0 || pos_ >= records_.size()) return QString();
  return records_[pos_].value(i).trimmed();
}

namespace SheetTestPython {

namespace {
QString Python() { return QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }
}  // namespace

bool HaveOpenpyxl() {
  bool ok = false;
  Run("import openpyxl", {}, &ok);
  return ok;
}

QString Run(const QString& script, const QStringList& args, bool* ok) {
  QProcess p;
  p.start(Python(), QStringList{"-c", script} + args);
  const bool finished = p.waitForFinished(60000);
  *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString DumpWithOpenpyxl(const QString& path, bool* ok) {
  static const char* kScript =
      "import sys, openpyxl\n"
      "sys.stdout.reconfigure(encoding='utf-8')\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
      "for row in ws.iter_rows(values_only=True):\n"
      "    print('\\t'.join(repr(v) for v in row))\n";
  return Run(kScript, {path}, ok);
}

}  // namespace SheetTestPython

QString SheetFixture(const QString& name) {
  return QStringLiteral(ORVANE_SOURCE_DIR "/tests/library/data/") + name;
}
