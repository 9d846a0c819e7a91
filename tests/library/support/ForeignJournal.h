// A customer table as a writer of it stopped inside a batch leaves it (its
// index marked busy), with another table's batch journal in place of its
// own: what an open, the system check or a restore must never apply.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include "dbf/Table.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"

namespace journal_test {

inline QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The index journal a batch of another table (SLC) holds while it runs.
inline QByteArray AnotherTablesBatchJournal(const QString& data) {
  Dataset slc;
  EXPECT_TRUE(OpenSLCTable(data, slc, false, false).ok);
  EXPECT_TRUE(slc.appendBlank().ok);
  EXPECT_TRUE(slc.setText(QStringLiteral("SLM05"), QStringLiteral("1")).ok);
  EXPECT_TRUE(slc.commit().ok);
  dbf::Table* t = slc.table();
  EXPECT_TRUE(dbf::Table::BeginBatch({t}).ok());
  EXPECT_TRUE(dbf::Table::JournalBatch({{t, {t->RecNo()}}}).ok());
  EXPECT_TRUE(slc.setText(QStringLiteral("SLM05"), QStringLiteral("2")).ok);
  EXPECT_TRUE(slc.commit().ok);
  const QByteArray journal = ReadFile(QDir(data).filePath(QStringLiteral("SLC.NSJ")));
  EXPECT_TRUE(dbf::Table::EndBatch({t}).ok());
  return journal;
}

// The customer table as a writer of it stopped inside its batch would
// leave it (the index marked busy), with SLC's journal where its own
// should be. *journal: the journal's bytes.
inline void LeaveAnotherTablesJournalBesideTheCustomers(const QString& data, QByteArray* journal) {
  const QDir dir(data);
  {
    Dataset customers;  // lays out the index file
    ASSERT_TRUE(OpenCustomerTable(data, customers, false, false).ok);
  }
  *journal = AnotherTablesBatchJournal(data);
  ASSERT_FALSE(journal->isEmpty());
  ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("ANM.NSJ")), *journal));
  QFile index(dir.filePath(QStringLiteral("ANM.NSX")));
  ASSERT_TRUE(index.open(QIODevice::ReadWrite) && index.seek(1) && index.putChar('\x01'));
}

}  // namespace journal_test
