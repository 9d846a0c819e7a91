// The system check under the crash-state test: lays out a data folder with
// one table of the shop (SLSMS.DBF: a tag and memo texts, some records
// deleted) and runs, under the file-call recorder, the check's general
// check (fitting, pack, tags built again, the table's opener) or its
// delete-all on that folder, as the system check window does, and marks
// in the recorder's log the moment it reports its end. Exits 0 when the
// table came through without a problem; otherwise prints what went wrong
// and exits with 1.
//
//   system_check_crash_driver prepare|general|delete-all FOLDER
#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <cstdio>
#include <memory>
#include <string>

#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "library/data/DataKit.h"
#include "library/data/Openers.h"
#include "library/data/TableLayouts.h"
#include "shell/admin/SystemCheck.h"

namespace {

const QString kTable = QStringLiteral("SLSMS.DBF");

void Mark(const std::string& what) {
  using MarkFn = void (*)(const char*);
  static MarkFn mark = reinterpret_cast<MarkFn>(::dlsym(RTLD_DEFAULT, "orvane_file_call_mark"));
  if (mark) mark(what.c_str());
}

int Failed(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  return 1;
}

// 40 messages with texts of various lengths; every fifth deleted.
int Prepare(const QString& folder) {
  const TableLayout* layout = FindTableLayout(kTable);
  if (!layout) return Failed("no layout of " + kTable.toStdString());
  const QString path = folder + QLatin1Char('/') + kTable;
  const DbResult made = xCreateTable(path, *layout);
  if (!made) return Failed(made.message.toStdString());
  dbf::OpenOptions o;
  o.exclusive = true;
  o.commit = dbf::CommitLevel::kFull;
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::Open(QFile::encodeName(path).toStdString(), o, &t);
  if (s.ok()) s = dbf::NsxIndexSet::Create(t.get(), xTagDefs(layout->tags));
  const int group = t ? t->FieldIndex("SMSGRP") : -1, message = t ? t->FieldIndex("SMSMSG") : -1,
            text = t ? t->FieldIndex("SMSMEM") : -1;
  for (int i = 1; s.ok() && i <= 40; ++i) {
    s = t->AppendBlank();
    if (s.ok()) s = t->SetText(group, "GROUP " + std::to_string(i % 7));
    if (s.ok()) s = t->SetText(message, "MESSAGE " + std::to_string(i));
    if (s.ok()) s = t->SetMemo(text, std::string(static_cast<size_t>(30 + (i * 37) % 300), static_cast<char>('a' + i % 26)));
    if (s.ok() && i % 5 == 0) s = t->Delete();
    if (s.ok()) s = t->Commit();
  }
  if (s.ok()) s = t->Close();
  return s.ok() ? 0 : Failed(s.ToString());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: system_check_crash_driver prepare|general|delete-all FOLDER\n");
    return 100;
  }
  const std::string op = argv[1];
  const QString folder = QFile::decodeName(argv[2]);
  if (op == "prepare") return Prepare(folder);
  SystemCheck check;
  check.setDataFolder(folder);
  if (op == "general") {
    check.RebuildIndexes();
  } else if (op == "delete-all") {
    check.DeleteAllData();
  } else {
    std::fprintf(stderr, "unknown operation %s\n", op.c_str());
    return 100;
  }
  // The folder holds only this table: the others registered are missing,
  // which the check reports; nothing may be wrong with this one.
  for (const QString& problem : check.Problems())
    if (problem.contains(kTable)) return Failed(problem.toStdString());
  Mark(op + " done");
  return 0;
}
