#include "library/sheet/DbfSheetTable.h"

#include "dbf/Table.h"
#include "library/data/DbResult.h"
#include "library/sheet/SheetCells.h"
#include "library/text/Cp949.h"
#include "library/text/Cp949Utf8.h"

#include <QFileInfo>

DbfSheetTable::DbfSheetTable(dbf::Table* table) : table_(table) {}

QString DbfSheetTable::fileName() const {
  return QFileInfo(QString::fromStdString(table_->path())).fileName();
}

qint64 DbfSheetTable::count() const {
  if (table_->HasQuery()) return table_->QueryCount();
  if (table_->showDeleted() || !table_->engine().hideDeleted) return table_->RecCount();
  qint64 live = 0;
  const dbf::Status s = table_->ScanRecords([&live](uint32_t, const uint8_t* record) {
    if (record[0] != '*') ++live;
    return true;
  });
  return s.ok() ? live : table_->RecCount();
}

bool DbfSheetTable::isNumeric(const QString& field) const {
  const int i = table_->FieldIndex(field.toStdString());
  return i >= 0 && (table_->field(i).type == 'N' || table_->field(i).type == 'F');
}

void DbfSheetTable::begin() {
  saved_ = table_->Eof() ? 0 : table_->RecNo();
  walk_.reset();
  record_ = nullptr;
  std::vector<uint32_t> recnos;
  if (table_->VisibleRecNos(&recnos).ok()) {
    walk_ = std::make_unique<dbf::RecordScanner::ListWalk>(table_, std::move(recnos));
    next();
  } else {
    table_->GoTop();
  }
}

bool DbfSheetTable::atEnd() const { return walk_ ? record_ == nullptr : table_->Eof(); }

void DbfSheetTable::next() {
  if (walk_) {
    uint32_t recno = 0;
    // A record that cannot be read ends the walk.
    if (!walk_->Next(&recno, &record_).ok()) record_ = nullptr;
    return;
  }
  // A failed move leaves the walk where it is; the export stops at its row
  // count in any case.
  table_->Skip(1);
}

void DbfSheetTable::end() {
  walk_.reset();
  record_ = nullptr;
  if (saved_ > 0) {
    table_->GoTo(saved_);
  } else {
    table_->GoTop();
  }
}

bool DbfSheetTable::FieldBytes(int i, std::string_view* bytes) const {
  if (i < 0) return false;
  // The field's text as the table gives it (a memo field none, blanks and
  // zero bytes cut), read in place in the record.
  const dbf::FieldDesc& f = table_->field(i);
  if (f.type == 'M' || (walk_ && !record_)) return false;
  std::string_view b = walk_ ? std::string_view(reinterpret_cast<const char*>(record_) + f.offset, f.length)
                             : table_->Raw(i);
  while (!b.empty() && (b.back() == ' ' || b.back() == '\0')) b.remove_suffix(1);
  if (f.type != 'C')
    while (!b.empty() && b.front() == ' ') b.remove_prefix(1);
  *bytes = b;
  return !b.empty();
}

QString DbfSheetTable::text(const QString& field) const {
  // The export reads the same few fields of every record.
  auto known = fieldIndexes_.constFind(field);
  if (known == fieldIndexes_.constEnd()) known = fieldIndexes_.insert(field, table_->FieldIndex(field.toStdString()));
  // A blank field (most of a record's, often) shares one empty text.
  static const QString kEmpty = Cp949::Decode(QByteArrayView());
  if (*known < 0) return QString();
  std::string_view bytes;
  if (!FieldBytes(*known, &bytes)) return kEmpty;
  return Cp949::Decode(QByteArrayView(bytes.data(), qsizetype(bytes.size()))).trimmed();
}

void DbfSheetTable::setColumns(const QStringList& fields) {
  SheetTable::setColumns(fields);
  columnFields_.clear();
  for (const QString& f : fields) columnFields_.push_back(table_->FieldIndex(f.toStdString()));
}

void DbfSheetTable::textUtf8(qsizetype column, std::string* out) const {
  out->clear();
  std::string_view bytes;
  if (column < 0 || size_t(column) >= columnFields_.size() || !FieldBytes(columnFields_[size_t(column)], &bytes))
    return;
  // Straight from the record's bytes, trimmed as text() trims.
  out->resize(bytes.size() * 3);
  out->resize(size_t(Cp949::DecodeToUtf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())), out->data())));
  TrimUtf8(out);
}

DbfImportTable::DbfImportTable(std::unique_ptr<dbf::Table>* table, Opener opener)
    : table_(table), opener_(std::move(opener)) {
  if (!opener_) {
    opener_ = [](const std::string& path, const dbf::OpenOptions& options, std::unique_ptr<dbf::Table>* out) {
      return dbf::Table::Open(path, options, out);
    };
  }
}

SheetOutcome DbfImportTable::emptyExclusive() {
  if (!table_ || !*table_) return SheetOutcome::Fail(QStringLiteral("자료가 열려있지 않습니다."));
  const std::string path = (*table_)->path();
  dbf::OpenOptions shared;
  shared.exclusive = false;
  shared.engine = (*table_)->engine();
  (*table_)->Close();
  table_->reset();

  dbf::OpenOptions exclusive = shared;
  exclusive.exclusive = true;
  std::unique_ptr<dbf::Table> own;
  dbf::Status status = opener_(path, exclusive, &own);
  if (status.ok()) status = own->Zap();
  if (own) {
    const dbf::Status closed = own->Close();
    if (status.ok()) status = closed;
    own.reset();
  }
  const dbf::Status reopened = opener_(path, shared, table_);
  if (reopened.ok()) (*table_)->GoTop();
  // What the engine refused, in the sentence the user reads.
  if (!status.ok()) return SheetOutcome::Fail(xDbResultFor(status, path).message);
  if (!reopened.ok()) return SheetOutcome::Fail(xDbResultFor(reopened, path).message);
  return SheetOutcome::Ok();
}
