/*
 * Gathers the table layouts that the subsystems declare into one sorted list, built on the first
 * call of TableLayouts() and kept for the life of the program, so pointers and references into it
 * stay valid. Layouts with the COIN or TIME home are left out of that list and served by two
 * functions of their own. The field builders here are what the layout files compose their tables
 * from.
 */
#include "library/data/TableLayouts.h"

#include <QFileInfo>

#include <cstdio>

dbf::FieldDesc CharField(const char* name, int width) {
  dbf::FieldDesc f;
  f.name = name;
  f.type = 'C';
  f.length = static_cast<uint16_t>(width);
  return f;
}

dbf::FieldDesc NumField(const char* name, int width, int decimals) {
  dbf::FieldDesc f;
  f.name = name;
  f.type = 'N';
  f.length = static_cast<uint16_t>(width);
  f.decimals = static_cast<uint8_t>(decimals);
  return f;
}

dbf::FieldDesc MemoField(const char* name) {
  dbf::FieldDesc f;
  f.name = name;
  f.type = 'M';
  f.length = 10;
  return f;
}

void AddCharFields(std::vector<dbf::FieldDesc>* fields, const char* pattern, int from, int to, int width) {
  char name[16];
  for (int i = from; i <= to; ++i) {
    // "H%02d" with 1 to 30 yields H01 to H30; the buffer holds names of up to 15 characters.
    std::snprintf(name, sizeof name, pattern, i);
    fields->push_back(CharField(name, width));
  }
}

bool TableLayout::hasMemo() const {
  for (const dbf::FieldDesc& f : fields)
    if (f.type == 'M') return true;
  return false;
}

int TableLayout::field(const QString& name) const {
  for (size_t i = 0; i < fields.size(); ++i)
    if (QString::fromLatin1(fields[i].name.c_str()).compare(name, Qt::CaseInsensitive) == 0)
      return static_cast<int>(i);
  return -1;
}

QString TableLayout::baseName() const { return QFileInfo(fileName).completeBaseName(); }

const std::vector<TableLayout>& TableLayouts() {
  static const std::vector<TableLayout> all = [] {
    std::vector<TableLayout> v;
    // `part` is a copy because the elements of an initializer list are const; the move below
    // empties that copy.
    for (auto part : {CommonTableLayouts(), CustomerTableLayouts(), MessagingTableLayouts(), CompanyTableLayouts(),
                      EtaxTableLayouts(), ToolTableLayouts(), CallerTableLayouts()})
      for (TableLayout& t : part)
        if (t.home != TableHome::kCoin && t.home != TableHome::kTime) v.push_back(std::move(t));
    std::stable_sort(v.begin(), v.end(), [](const TableLayout& a, const TableLayout& b) {
      if (a.home != b.home) return a.home < b.home;
      return a.fileName < b.fileName;
    });
    return v;
  }();
  return all;
}

const TableLayout* FindTableLayout(const QString& fileName) {
  // A folder in the argument is dropped, so "DATA/anm.dbf" still finds ANM.DBF.
  const QString name = QFileInfo(fileName).fileName();
  for (const TableLayout& t : TableLayouts())
    if (t.fileName.compare(name, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

namespace {

TableLayout FindPeriod(TableHome home) {
  for (TableLayout& t : CommonTableLayouts())
    if (t.home == home) return t;
  // Without a match the caller gets an empty layout.
  return {};
}

}  // namespace

const TableLayout& CoinMonthLayout() {
  static const TableLayout layout = FindPeriod(TableHome::kCoin);
  return layout;
}

const TableLayout& TimeYearLayout() {
  static const TableLayout layout = FindPeriod(TableHome::kTime);
  return layout;
}
