#include "PickListTable.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

#include "dbf/Table.h"
#include "library/text/Cp949.h"

namespace {

std::string TablePath(const QString& folder) {
  return QFile::encodeName(folder + QStringLiteral("/SLWITH.DBF")).toStdString();
}

}  // namespace

void MakePickListTable(const QString& folder, int records, const QMap<QString, QStringList>& columns) {
  const std::pair<const char*, int> layout[] = {
      {"SLM04", 10},     {"SLM26", 14},     {"SLMS04", 20},    {"IP032", 6},      {"SLLST03", 52},
      {"SLB0211", 12},   {"SLB0212", 4},    {"SLFRONT06", 40}, {"SLFRONT09", 10}, {"SLFRONT11", 40},
      {"SLFRONT13", 40}, {"SLFRONT14", 40}, {"SLFRONT15", 40}, {"SLFRONT16", 40}, {"ASM03", 44},
      {"ASM04", 22},     {"ASM08", 22},     {"ASM19", 10},     {"SLB022", 12},    {"SLC14", 40},
      {"SLC15", 40}};
  std::vector<dbf::FieldDesc> fields;
  for (const auto& [name, width] : layout) {
    dbf::FieldDesc f;
    f.name = name;
    f.type = 'C';
    f.length = static_cast<uint16_t>(width);
    fields.push_back(f);
  }
  ASSERT_TRUE(dbf::Table::Create(TablePath(folder), fields, dbf::CreateOptions()).ok());
  dbf::OpenOptions opts;
  opts.exclusive = true;
  std::unique_ptr<dbf::Table> table;
  ASSERT_TRUE(dbf::Table::Open(TablePath(folder), opts, &table).ok());
  for (int r = 0; r < records; ++r) {
    ASSERT_TRUE(table->AppendBlank().ok());
    for (auto it = columns.begin(); it != columns.end(); ++it) {
      if (r >= it.value().size()) continue;
      const int f = table->FieldIndex(it.key().toStdString());
      ASSERT_GE(f, 0) << it.key().toStdString();
      ASSERT_TRUE(table->SetText(f, Cp949::Encode(it.value()[r]).toStdString()).ok());
    }
    ASSERT_TRUE(table->Commit().ok());
  }
  ASSERT_TRUE(table->Close().ok());
}

QStringList ReadPickListColumn(const QString& folder, const QString& column) {
  std::unique_ptr<dbf::Table> table;
  dbf::OpenOptions opts;
  opts.readOnly = true;
  if (!dbf::Table::Open(TablePath(folder), opts, &table).ok()) return {QStringLiteral("<cannot open>")};
  const int f = table->FieldIndex(column.toStdString());
  QStringList out;
  for (uint32_t r = 1; r <= table->RecCount(); ++r) {
    table->GoTo(r);
    out.append(Cp949::Decode(table->Text(f)));
  }
  return out;
}
