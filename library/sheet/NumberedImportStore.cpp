/*
 * Writes imported rows into a table keyed by the field SLM05 and runs the modal import window with
 * the table's order saved around it. contains(), storedText(), mayTake() and write() all find
 * their record through locate(), which seeks in the tag named SLM05 or, without one, scans the
 * records; record number 0 means none. locate() may move the table and leave another order
 * selected, so beginImport() and endImport() have to enclose these calls if the caller's order is
 * to come back.
 */
#include "library/sheet/NumberedImportStore.h"

#include "library/sheet/windows/TFormExcel2DBF.h"

#include "dbf/Table.h"
#include "library/data/DbResult.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/text/Cp949.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>

namespace {

class DbfNumberedImportStore : public NumberedImportStore {
 public:
  DbfNumberedImportStore(std::unique_ptr<dbf::Table>* table, std::shared_ptr<NewNumberLock> numberLock,
                         QString notOpen, QString busy, QString deletedHolder, NumberedTableOpener opener,
                         NumberedStoreSides sides)
      : table_(table),
        emptier_(table, opener),
        numberLock_(std::move(numberLock)),
        notOpen_(std::move(notOpen)),
        busy_(std::move(busy)),
        deletedHolder_(std::move(deletedHolder)),
        sides_(std::move(sides)) {}

  // The records go first, then what lay under their numbers: a stop in
  // between leaves no record with a part of it, only what the next system
  // check sets aside (and no number under which it lies is handed out).
  SheetOutcome emptyExclusive() override {
    // Read while the handle still holds the table, since emptying closes and resets it. With no
    // table open the folder is empty, but then emptying fails and sides_.empty is not called with
    // it.
    const QString folder = dataFolder();
    SheetOutcome outcome = emptier_.emptyExclusive();
    if (outcome.ok && sides_.empty) outcome = sides_.empty(folder);
    return outcome;
  }

  QString dataFolder() const override {
    if (!*table_) return QString();
    return QFileInfo(QFile::decodeName((*table_)->path().c_str())).absolutePath();
  }

  SheetOutcome lockNumbers() override {
    if (!*table_) return SheetOutcome::Fail(notOpen_);
    // The lock lives in the data folder.
    const DbResult r = numberLock_->Acquire(dataFolder());
    return r ? SheetOutcome::Ok() : SheetOutcome::Fail(r.message);
  }

  void unlockNumbers() override { numberLock_->Release(); }

  // Order 1 is the first tag, whatever its name; locate() looks for the SLM05 tag by name and
  // switches to it when it is another one. There is one saved order, so a second call before
  // endImport() would overwrite the order to restore.
  void beginImport() override {
    if (*table_) {
      savedOrder_ = (*table_)->order();
      if ((*table_)->index()) (*table_)->SetOrder(1);
    }
  }

  void endImport() override {
    if (*table_) (*table_)->SetOrder(savedOrder_);
  }

  int fieldWidth(const QString& field) const override {
    if (!*table_) return 0;
    const int i = (*table_)->FieldIndex(field.toStdString());
    return i < 0 ? 0 : (*table_)->field(i).length;
  }

  bool contains(const QString& number) override {
    if (!*table_) return false;
    uint32_t recno = 0;
    // A lookup that fails counts as not held; write() repeats the lookup and reports the engine's
    // error.
    return locate(Cp949::Encode(number), &recno).ok() && recno > 0;
  }

  QString storedText(const QString& number, const QString& field) override {
    if (!*table_) return QString();
    dbf::Table& t = **table_;
    const int i = t.FieldIndex(field.toStdString());
    uint32_t recno = 0;
    // locate() promises a record number, not a position, so the table is moved to the record
    // before its text is read.
    if (i < 0 || !locate(Cp949::Encode(number), &recno).ok() || recno == 0 || !t.GoTo(recno).ok()) return QString();
    const std::string bytes = t.Text(i);
    return Cp949::Decode(QByteArrayView(bytes.data(), qsizetype(bytes.size()))).trimmed();
  }

  // Asks for a deleted holder first, then for what sides_.under names in the data folder; without
  // that function the second test passes. A live holder is not looked for here: that is the
  // question contains() answers.
  SheetOutcome mayTake(const QString& number) override {
    if (!*table_) return SheetOutcome::Fail(notOpen_);
    uint32_t deleted = 0;
    const dbf::Status s = locate(Cp949::Encode(number), &deleted, true);
    if (!s.ok()) return Refused(s);
    if (deleted > 0) return SheetOutcome::Fail(deletedHolder_.arg(number.trimmed()));
    const QString under = sides_.under ? sides_.under(dataFolder(), number) : QString();
    // Both texts go in with one arg() call, so a "%2" inside the number is not taken for a place
    // marker.
    if (!under.isEmpty()) return SheetOutcome::Fail(sides_.underText.arg(number.trimmed(), under));
    return SheetOutcome::Ok();
  }

  // s carries the first error through the steps: once it is set, the remaining fields and the
  // commit are skipped and the end of the method reports it.
  SheetOutcome write(const QString& number, const ImportValues& values) override {
    if (!*table_) return SheetOutcome::Fail(notOpen_);
    dbf::Table& t = **table_;
    uint32_t recno = 0;
    const QByteArray key = Cp949::Encode(number);
    dbf::Status s = locate(key, &recno);
    if (!s.ok()) return Refused(s);
    const bool isNew = recno == 0;
    if (isNew) {
      // What a deleted record owns (side records, memo, picture) is still
      // filed under its number: a new record never takes it.
      uint32_t deleted = 0;
      // Tested here as well as in mayTake(), so a call without that question is refused too. What
      // sides_ knows of the number is not asked again.
      s = locate(key, &deleted, true);
      if (!s.ok()) return Refused(s);
      if (deleted > 0) return SheetOutcome::Fail(deletedHolder_.arg(number.trimmed()));
    }
    if (isNew) {
      s = t.AppendBlank();
      recno = t.RecNo();
    } else {
      s = t.GoTo(recno);
      if (s.ok()) s = t.Lock(recno);
    }
    // An existing record was found by its number and keeps it. In a new one the number goes in
    // first, so an SLM05 entry among the texts would replace it.
    if (s.ok() && isNew) s = SetText(t, QStringLiteral("SLM05"), number);
    for (const auto& [field, text] : values.texts) {
      if (!s.ok()) break;
      s = SetText(t, field, text);
    }
    for (const auto& [field, value] : values.numbers) {
      if (!s.ok()) break;
      const int i = t.FieldIndex(field.toStdString());
      if (i < 0) {
        s = dbf::Status::NotFound(field.toStdString());
      } else if (t.field(i).type == 'N' || t.field(i).type == 'F') {
        s = t.SetInt(i, value);
      } else {
        // A number meant for a field that is not numeric is stored as its decimal digits: 1200
        // becomes the text "1200".
        s = SetText(t, field, QString::number(value));
      }
    }
    if (!s.ok()) {
      t.DiscardChanges();
      if (isNew && recno > 0 && t.RecNo() == recno) t.Delete();
    }
    if (recno > 0) {
      const dbf::Status unlocked = t.Unlock(recno);
      // An unlock error counts when nothing failed before it; otherwise the earlier cause is the
      // one to report.
      if (s.ok()) s = unlocked;
    }
    if (s.ok()) s = t.Commit();
    if (!s.ok()) {
      // A write the engine refused is dropped: the table moves on without it.
      t.DiscardChanges();
      if (recno > 0) t.Unlock(recno);
      if (s.code() == dbf::Status::Code::kLocked) {
        return SheetOutcome::Fail(busy_);
      }
      return Refused(s);
    }
    return SheetOutcome::Ok();
  }

  // What the engine refused, in the sentence the user reads.
  SheetOutcome Refused(const dbf::Status& s) const {
    // REQUIRES: the table is open, because its path goes into the message.
    return SheetOutcome::Fail(xDbResultFor(s, (*table_)->path()).message);
  }

 private:
  static dbf::Status SetText(dbf::Table& t, const QString& field, const QString& text) {
    const int i = t.FieldIndex(field.toStdString());
    // A field the table lacks fails the whole row instead of being passed over.
    if (i < 0) return dbf::Status::NotFound(field.toStdString());
    const QByteArray bytes = Cp949::Encode(text);
    return t.SetText(i, std::string_view(bytes.constData(), size_t(bytes.size())));
  }

  // The live record that holds `key` now (0: none); with `deleted`, a
  // deleted one instead. The number tag's seek sees what other PCs
  // committed; a table without the tag is read record by record.
  dbf::Status locate(const QByteArray& key, uint32_t* recno, bool deleted = false) {
    *recno = 0;
    dbf::Table& t = **table_;
    const int tag = numberTag(t);
    if (tag > 0) {
      dbf::Status s = t.order() == tag ? dbf::Status::Ok() : t.SetOrder(tag);
      const bool shown = t.showDeleted();
      // The setting belongs to the table, not to this search: no return may stand between here and
      // the line that puts it back.
      t.SetShowDeleted(deleted);
      bool found = false;
      if (s.ok()) s = t.SeekExact(std::string_view(key.constData(), size_t(key.size())), &found);
      // Deleted holders lie among live ones in the tag: the first of them.
      const int field = t.FieldIndex("SLM05");
      const auto holds = [&] { return !t.Eof() && field >= 0 && QByteArrayView(t.Text(field)) == key; };
      while (s.ok() && found && holds() && t.Deleted() != deleted) s = t.Skip(1);
      if (s.ok() && found && holds() && t.Deleted() == deleted) *recno = t.RecNo();
      t.SetShowDeleted(shown);
      return s;
    }
    const int field = t.FieldIndex("SLM05");
    if (field < 0) return dbf::Status::NotFound("SLM05");
    const dbf::FieldDesc desc = t.field(field);
    return t.ScanRecords([&](uint32_t at, const uint8_t* record) {
      // The first byte of a DBF record is its deletion mark, "*" when deleted.
      if ((record[0] == '*') != deleted) return true;
      // The whole field is compared, padding included, so the key needs the field's full width: in
      // a 10-byte field a 3-byte key matches no record.
      if (QByteArrayView(reinterpret_cast<const char*>(record) + desc.offset, desc.length) != key) return true;
      *recno = at;
      return false;
    });
  }

  // Tags count from 1, which leaves 0 free for "no such tag". The tag is looked up for each
  // search, because emptying may have put another table and index behind the handle.
  static int numberTag(const dbf::Table& t) {
    if (!t.index()) return 0;
    for (int tag = 1; tag <= t.index()->TagCount(); ++tag)
      if (QString::fromStdString(t.index()->TagName(tag)).compare(QStringLiteral("SLM05"), Qt::CaseInsensitive) == 0)
        return tag;
    return 0;
  }

  // The caller's handle, not the table itself: emptier_ closes the table and fills the handle with
  // a new one, so a dbf::Table* kept here would dangle.
  std::unique_ptr<dbf::Table>* table_;
  DbfImportTable emptier_;
  std::shared_ptr<NewNumberLock> numberLock_;
  QString notOpen_;
  QString busy_;
  QString deletedHolder_;
  NumberedStoreSides sides_;
  int savedOrder_ = 0;
};

}  // namespace

// The handle has to outlive the store, and numberLock must not be null once lockNumbers() or
// unlockNumbers() is called.
std::unique_ptr<NumberedImportStore> MakeDbfNumberedImportStore(std::unique_ptr<dbf::Table>* table,
                                                                std::shared_ptr<NewNumberLock> numberLock,
                                                                const QString& notOpen, const QString& busy,
                                                                const QString& deletedHolder,
                                                                NumberedTableOpener opener, NumberedStoreSides sides) {
  return std::make_unique<DbfNumberedImportStore>(table, std::move(numberLock), notOpen, busy, deletedHolder,
                                                  std::move(opener), std::move(sides));
}

// The importer travels as a bare pointer beside the function that casts it back, so the two must
// belong together; xRunNumberedImport() pairs them by type.
void xRunNumberedImportWindow(QWidget* parent, NumberedImportStore* store, int minimumColumns, void* importer,
                              void (*row)(void* importer, const QString& mode, const QStringList& cells,
                                          RowAnswer& answer)) {
  if (!store) return;
  store->beginImport();
  {
    // The inner block destroys the form before the order is put back, so nothing of the window
    // still works on the table by then.
    TFormExcel2DBF form(parent);
    form.Title = QStringLiteral("표준 엑셀포맷을 지원합니다.");
    form.Importer = importer;
    form.OnRow = row;
    form.LinkedDataSet = nullptr;
    form.Table = store;
    form.MinimumColumns = minimumColumns;
    form.exec();
  }
  store->endImport();
}
