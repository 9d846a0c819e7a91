// The tables of the subsystems after the customers as an earlier data-folder
// kit laid them out: only the fields their index tags and the shared field
// numbers needed, some of them narrower than the programs now write
// (11-character owner keys held in 10, the call log without owner name and
// address and a 20-character serial, ...). A shop's folder may also carry
// memo fields already (the call log's caller text, the consultation text).
//
// LayOutEarlierTables() puts them in place of a kit-made folder's tables
// and fills each with a few records, so that tests can check that bringing
// the folder to today's layouts keeps every value and memo.
//
// Tests of other folders include it as "../library/support/EarlierKit.h".
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <map>
#include <string>
#include <vector>

#include "dbf/Table.h"
#include "library/data/DataKit.h"
#include "library/data/TableLayouts.h"
#include "library/text/Cp949.h"

namespace earlier_kit {

inline TableLayout Earlier(const char* file, std::vector<dbf::FieldDesc> fields) {
  TableLayout t;
  t.fileName = QString::fromLatin1(file);
  t.fields = std::move(fields);
  return t;
}

inline std::vector<TableLayout> EarlierLayouts() {
  const auto callLog = [](bool memo) {
    std::vector<dbf::FieldDesc> f = {CharField("CIDDATE", 10), CharField("CIDTIME", 8), CharField("CIDSERI", 10),
                                     CharField("CIDSNUM", 20), CharField("CIDMODE", 1)};
    if (memo) f.push_back(MemoField("CIDMEMO"));
    return f;
  };
  return {
      Earlier("ASDOC.DBF", {CharField("ASDOC01", 10), CharField("ASDOC03", 10), CharField("ASDOC35", 10)}),
      Earlier("ASDOCLST.DBF", {CharField("LST01", 10), CharField("LST02", 10), CharField("LST10", 4),
                               CharField("LST11", 2), CharField("LST12", 2)}),
      Earlier("SLC.DBF", {CharField("SLM05", 10), CharField("SLM01", 30), CharField("SLM04", 10),
                          CharField("SLC06", 20), CharField("SLM07", 10), CharField("SLM12", 14),
                          CharField("SLM13", 14), CharField("SLM17", 20), CharField("SLM18", 34),
                          CharField("SLM21", 20), CharField("SLM27", 14), CharField("SLM31", 7),
                          CharField("SLM32", 40), CharField("SLM33", 40), CharField("SLM39", 1),
                          CharField("SLM49", 1), CharField("SLM64", 20), CharField("SLM65", 80),
                          CharField("SLM66", 70), CharField("SLM99", 4)}),
      Earlier("SLCID.DBF", callLog(false)),
      Earlier("SLCIDT.DBF", callLog(true)),
      Earlier("SLCMEM.DBF", {CharField("SLCMEM01", 10), CharField("SLCMEM05", 10), CharField("SLCMEM06", 10)}),
      Earlier("SLCOM.DBF", {CharField("SLCOM01", 10)}),
      Earlier("SLCOMT.DBF", {CharField("SLCOMT01", 10)}),
      Earlier("SLDOC.DBF", {CharField("SLDOC01", 11), NumField("SLDOC02", 5)}),
      Earlier("SLECASH.DBF", {CharField("SLEC01", 10), CharField("SLEC04", 10), CharField("SLEC10", 8),
                              CharField("SLEC18", 20), CharField("SLEC65", 80), CharField("SLEC99", 4)}),
      Earlier("SLFRONT.DBF", {CharField("SLFRONT01", 10), CharField("SLFRONT02", 5), CharField("SLFRONT03", 10),
                              CharField("SLFRONT04", 10), CharField("SLFRONT07", 10), CharField("SLFRONT08", 5),
                              CharField("SLFRONT09", 10), CharField("SLFRONT10", 10), CharField("SLFRONT77", 10),
                              CharField("SLFRONT99", 4), MemoField("SLFRONT88")}),
      Earlier("SLLST.DBF", {CharField("SLLST01", 10), CharField("SLLST02", 10), CharField("SLLST03", 52),
                            CharField("SLLST08", 5), CharField("SLLST09", 10)}),
      Earlier("SLM.DBF", {CharField("SLM00", 10), CharField("SLM01", 30), CharField("SLM02", 30),
                          CharField("SLM04", 10), CharField("SLM05", 10), CharField("SLM06", 20),
                          CharField("SLM07", 10), CharField("SLM08", 20), CharField("SLM09", 20),
                          CharField("SLM12", 14), CharField("SLM13", 14), CharField("SLM17", 20),
                          CharField("SLM18", 34), CharField("SLM19", 20), CharField("SLM20", 20),
                          CharField("SLM21", 20), CharField("SLM24", 20), CharField("SLM31", 7),
                          CharField("SLM39", 1), CharField("SLM49", 1), CharField("SLM65", 80),
                          CharField("SLM66", 70), CharField("SLM67", 20), CharField("SLM99", 4)}),
      Earlier("SLMAIL.DBF", {CharField("MAILGRP", 20), CharField("MAILMSG", 60)}),
      Earlier("SLMODEL.DBF", {CharField("SLMODEL01", 20), CharField("SLMODEL03", 44), CharField("SLMODEL04", 22),
                              CharField("SLMODEL05", 10), CharField("SLMODEL06", 10), CharField("SLMODEL07", 10),
                              CharField("SLMODEL09", 10), CharField("SLMODEL66", 70)}),
      Earlier("SLREL.DBF", {CharField("SLREL01", 10)}),
      Earlier("SLSMS.DBF", {CharField("SMSGRP", 20), CharField("SMSMSG", 80)}),
      Earlier("SLTAX.DBF", {CharField("SLTAX01", 10), CharField("SLTAX02", 10), CharField("SLTAX03", 10),
                            CharField("SLTAX04", 10), CharField("SLTAX05", 10), CharField("SLTAX29", 8),
                            CharField("SLTAX99", 4)}),
      Earlier("SLTAXB.DBF", {CharField("SLTAXB01", 10), CharField("SLTAXB02", 5)}),
  };
}

// The value record `n` (1-based) holds in a field: as long as the field
// allows, Korean and ASCII mixed; a number for numeric fields; several
// lines for memos.
inline std::string ValueFor(const dbf::FieldDesc& f, int n) {
  if (f.type == 'N') return std::to_string(n * 7);
  if (f.type == 'M') return Cp949::Encode(QStringLiteral("%1 메모 %2\r\n둘째 줄").arg(QString::fromLatin1(f.name.c_str())).arg(n)).toStdString();
  if (f.length < 4) return std::string(f.length, static_cast<char>('0' + n));
  std::string v = Cp949::Encode(QStringLiteral("가%1%2").arg(n).arg(QString::fromLatin1(f.name.c_str()))).toStdString();
  v += std::string(f.length, 'x');
  v.resize(f.length);
  return v;
}

constexpr int kRecords = 3;

// Replaces the tables of a kit-made data folder by the earlier ones, each
// with kRecords records.
inline void LayOutEarlierTables(const QString& dataFolder) {
  for (const TableLayout& t : EarlierLayouts()) {
    const QString path = dataFolder + QLatin1Char('/') + t.fileName;
    QFile::remove(path);
    QFile::remove(dataFolder + QLatin1Char('/') + t.baseName() + QStringLiteral(".SMT"));
    QFile::remove(dataFolder + QLatin1Char('/') + t.baseName() + QStringLiteral(".NSX"));
    ASSERT_TRUE(xCreateTable(path, t).ok) << t.fileName.toStdString();
    std::unique_ptr<dbf::Table> table;
    dbf::OpenOptions o;
    o.exclusive = true;
    ASSERT_TRUE(dbf::Table::Open(QFile::encodeName(path).toStdString(), o, &table).ok());
    for (int n = 1; n <= kRecords; ++n) {
      ASSERT_TRUE(table->AppendBlank().ok());
      for (int i = 0; i < table->FieldCount(); ++i) {
        const dbf::FieldDesc& f = table->field(i);
        const dbf::Status s =
            f.type == 'M' ? table->SetMemo(i, ValueFor(f, n)) : table->SetText(i, ValueFor(f, n));
        ASSERT_TRUE(s.ok()) << f.name << ": " << s.ToString();
      }
      ASSERT_TRUE(table->Commit().ok());
    }
    ASSERT_TRUE(table->Close().ok());
  }
}

// What of the earlier records a table no longer holds (field by field, in
// record order, memos included); empty when every value is there.
inline std::vector<std::string> MissingValues(const QString& dataFolder, const TableLayout& earlier,
                                              const QByteArray& password = {}) {
  std::vector<std::string> missing;
  std::unique_ptr<dbf::Table> table;
  dbf::OpenOptions o;
  o.readOnly = true;
  o.password = password.toStdString();
  const dbf::Status s =
      dbf::Table::Open(QFile::encodeName(dataFolder + QLatin1Char('/') + earlier.fileName).toStdString(), o, &table);
  if (!s.ok()) return {s.ToString()};
  if (table->RecCount() != static_cast<uint32_t>(kRecords)) missing.push_back("record count");
  for (int n = 1; n <= kRecords && n <= static_cast<int>(table->RecCount()); ++n) {
    if (!table->GoTo(static_cast<uint32_t>(n)).ok()) return {"record " + std::to_string(n)};
    for (const dbf::FieldDesc& f : earlier.fields) {
      const int i = table->FieldIndex(f.name);
      std::string got;
      if (i >= 0 && table->field(i).type == 'M') table->Memo(i, &got);
      else if (i >= 0) got = table->Text(i);
      std::string want = ValueFor(f, n);
      if (f.type == 'C') want.erase(want.find_last_not_of(' ') + 1);
      if (i < 0 || got != want) missing.push_back(f.name + " of record " + std::to_string(n));
    }
  }
  return missing;
}

}  // namespace earlier_kit
