#include "library/ui/PickListData.h"

#include "dbf/Table.h"
#include "library/data/DbResult.h"
#include "library/data/Openers.h"
#include "library/text/Cp949.h"
#include "library/text/TextConvert.h"

namespace {

const QString kTable = QStringLiteral("테이블 파일(SLWITH.DBF)");

}  // namespace

namespace {

// `path`: the table's file, for what the engine refused.
QString TableError(const QString& table, const std::string& path, const dbf::Status& s) {
  switch (s.code()) {
    case dbf::Status::Code::kNotFound:
      return table + QStringLiteral("이 자료폴더에 없습니다.");
    case dbf::Status::Code::kInUse:
    case dbf::Status::Code::kLocked:
      return table + QStringLiteral("을 다른 곳에서 사용하고 있습니다.\r잠시 후 다시 하십시오.");
    case dbf::Status::Code::kCorruption:
      return table + QStringLiteral("이 손상되었습니다.\r시스템점검을 하거나 고객지원팀에 문의하십시오.");
    default:
      return xDbResultFor(s, path).message;
  }
}

}  // namespace

QString PickListError(const dbf::Status& s) { return TableError(kTable, "SLWITH.DBF", s); }

std::unique_ptr<PickListData> PickListData::Open(const QString& dataFolder, const QStringList& columns,
                                                 QString* error) {
  return Open(dataFolder, columns, error, OpenSLWITHTable, kTable, 0);
}

std::unique_ptr<PickListData> PickListData::Open(const QString& dataFolder, const QStringList& columns,
                                                 QString* error, Opener opener, const QString& tableLabel,
                                                 int maxRows) {
  std::unique_ptr<PickListData> data(new PickListData(columns, {}));
  data->tableLabel_ = tableLabel;
  data->maxRows_ = maxRows;
  const DbResult r = opener(dataFolder, data->dataset_, true, false);
  if (!r) {
    if (error) *error = r.message;
    return nullptr;
  }
  data->table_ = data->dataset_.table();
  for (const QString& c : columns) {
    const int f = data->table_->FieldIndex(c.toStdString());
    if (f < 0 || data->table_->field(f).type != 'C') {
      if (error) *error = tableLabel + QStringLiteral("에 '%1' 목록이 없습니다.").arg(c);
      return nullptr;
    }
    data->fields_.append(f);
  }
  data->reload();
  return data;
}

PickListData::PickListData(QStringList columns, QVector<int> fields)
    : columns_(std::move(columns)), fields_(std::move(fields)) {}

PickListData::~PickListData() = default;

int PickListData::width(int column) const { return table_->field(fields_[column]).length; }

QString PickListData::entry(int row, int column) const {
  if (row < 0 || row >= entries_.size() || column < 0 || column >= columns_.size()) return QString();
  return entries_[row][column];
}

void PickListData::reload() {
  recnos_.clear();
  entries_.clear();
  table_->Refresh();
  for (dbf::Status s = table_->GoTop(); s.ok() && !table_->Eof(); s = table_->Skip(1)) {
    QStringList row;
    for (int f : fields_) row.append(Cp949::Decode(table_->Text(f)));
    recnos_.append(static_cast<int>(table_->RecNo()));
    entries_.append(row);
  }
}

int PickListData::find(const QString& text, int fromRow, bool prefixOnly) const {
  if (entries_.isEmpty()) return -1;
  const QString t = text.trimmed();
  if (t.startsWith(QLatin1Char('/')) && t.size() > 1) {
    const int recno = xToInt(t.mid(1));
    for (int row = 0; row < recnos_.size(); ++row)
      if (recnos_[row] >= recno) return row;
    return rowCount() - 1;
  }
  for (int row = std::max(fromRow, 0); row < rowCount(); ++row) {
    const QString& e = entries_[row][0];
    if (prefixOnly ? e.startsWith(t) : e.contains(t)) return row;
  }
  return rowCount() - 1;
}

bool PickListData::checkValues(const QStringList& values, QString* error) const {
  for (int c = 0; c < columns_.size() && c < values.size(); ++c) {
    const QString& v = values[c];
    const qsizetype bad = Cp949::Unmappable(v);
    if (bad >= 0) {
      if (error) *error = QStringLiteral("'%1'은(는) 저장할 수 없는 글자입니다.").arg(v.mid(bad, 1));
      return false;
    }
    if (Cp949::ByteLength(v) > width(c)) {
      if (error)
        *error = QStringLiteral("'%1'이(가) 너무 깁니다.\r이 목록에는 한글 %2자, 영문·숫자 %3자까지 넣을 수 있습니다.")
                     .arg(v)
                     .arg(width(c) / 2)
                     .arg(width(c));
      return false;
    }
  }
  return true;
}

bool PickListData::rewrite(int from, const QVector<QStringList>& entries, bool appendFirst, QString* error) {
  dbf::Status s = table_->LockFile();
  if (!s.ok()) {
    if (error) *error = TableError(tableLabel_, table_->path(), s);
    return false;
  }
  if (appendFirst) {
    s = table_->AppendBlank();
    if (s.ok()) s = table_->Commit();
    if (s.ok()) {
      recnos_.append(static_cast<int>(table_->RecNo()));
      entries_.append(QStringList());
    }
  }
  for (int row = from; s.ok() && row < rowCount() && row < entries.size(); ++row) {
    s = table_->GoTo(static_cast<uint32_t>(recnos_[row]));
    for (int c = 0; s.ok() && c < fields_.size(); ++c)
      s = table_->SetText(fields_[c], Cp949::Encode(entries[row].value(c)).toStdString());
  }
  if (s.ok()) s = table_->Commit();
  // A write the engine refused is dropped: the list is read again without it.
  if (!s.ok()) table_->DiscardChanges();
  table_->UnlockAll();
  const dbf::Status unlocked = table_->UnlockFile();
  if (s.ok()) s = unlocked;
  reload();
  if (!s.ok()) {
    if (error) *error = TableError(tableLabel_, table_->path(), s);
    return false;
  }
  return true;
}

bool PickListData::write(int row, const QStringList& values, QString* error) {
  if (row < 0 || row >= rowCount()) return false;
  if (!checkValues(values, error)) return false;
  dbf::Status s = table_->GoTo(static_cast<uint32_t>(recnos_[row]));
  if (s.ok()) s = table_->Lock(static_cast<uint32_t>(recnos_[row]));
  for (int c = 0; s.ok() && c < fields_.size(); ++c)
    s = table_->SetText(fields_[c], Cp949::Encode(values.value(c)).toStdString());
  if (s.ok()) s = table_->Commit();
  if (!s.ok()) table_->DiscardChanges();
  table_->Unlock(static_cast<uint32_t>(recnos_[row]));
  reload();
  if (!s.ok()) {
    if (error) *error = TableError(tableLabel_, table_->path(), s);
    return false;
  }
  return true;
}

bool PickListData::insertBlankAfter(int row, QString* error) {
  reload();
  if (maxRows_ > 0 && rowCount() >= maxRows_) {
    if (error)
      *error = QStringLiteral("목록에는 %1개까지 넣을 수 있습니다.\r이미 %2개가 있어 더 넣을 수 없습니다.\r필요 없는 자료를 삭제한 후 다시 작업하십시오.")
                   .arg(maxRows_)
                   .arg(rowCount());
    return false;
  }
  const int at = std::clamp(row + 1, 0, rowCount());
  QVector<QStringList> entries = entries_;
  entries.insert(at, QStringList(QList<QString>(columns_.size())));
  return rewrite(at, entries, true, error);
}

bool PickListData::remove(int row, QString* error) {
  reload();
  if (row < 0 || row >= rowCount()) return false;
  QVector<QStringList> entries = entries_;
  entries.remove(row);
  entries.append(QStringList(QList<QString>(columns_.size())));
  return rewrite(row, entries, false, error);
}
