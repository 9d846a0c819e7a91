// A fresh data folder with the cash book's month tables for the tests:
// entries written straight into a month table, and the balances read back
// in day order.
#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "library/settings/Folders.h"
#include "tools/coin/CoinBook.h"

inline QString U8(const char* utf8) { return QString::fromUtf8(utf8); }

struct CoinRow {
  const char* day;
  const char* description;
  qint64 income;
  qint64 expense;
  const char* remark = "";
  bool vat = false;
  qint64 vatAmount = 0;
};

inline CoinBook::Entry EntryOf(const CoinRow& r) {
  CoinBook::Entry e;
  e.day = QLatin1String(r.day);
  e.description = U8(r.description);
  e.remark = U8(r.remark);
  e.income = r.income;
  e.expense = r.expense;
  e.vat = r.vat;
  e.vatAmount = r.vatAmount;
  return e;
}

// Adds entries the way the window saves them (balances recomputed).
inline void AddEntries(Dataset& month, std::initializer_list<CoinRow> rows) {
  for (const CoinRow& r : rows) {
    const DbResult saved = CoinBook::SaveEntry(month, true, EntryOf(r));
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
  }
}

// "day description balance" per entry in day order; the table's order and
// position are kept.
inline QStringList Balances(Dataset& month) {
  const int order = month.order();
  const quint32 at = month.recNo();
  month.setOrder(QStringLiteral("SLB01"));
  QStringList out;
  for (month.first(); !month.eof(); month.next())
    out << QStringLiteral("%1 %2 %3")
               .arg(month.text(QStringLiteral("SLB01")), month.text(QStringLiteral("SLB02")))
               .arg(month.integer(QStringLiteral("SLB13")));
  month.setOrder(order);
  month.go(at);
  return out;
}

inline bool SeekEntry(Dataset& month, const char* description) {
  for (month.first(); !month.eof(); month.next())
    if (month.text(QStringLiteral("SLB02")) == U8(description)) return true;
  return false;
}
