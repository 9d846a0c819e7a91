/*
 * Writes imported customers row by row into the table the caller has open. A map from number to
 * record, read from the live records, decides whether write() updates a customer or appends one.
 * beginImport() and endImport() enclose the rows, since the first saves the index order that the
 * second restores. The table is reached through the caller's pointer, so it may be closed or
 * replaced between calls.
 */
#include "customers/import/CustomerImportStore.h"

#include "dbf/Table.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/text/Cp949.h"

#include <QHash>

namespace {

class DbfCustomerImportStore : public CustomerImportStore {
 public:
  DbfCustomerImportStore(std::unique_ptr<dbf::Table>* table, CustomerTableOpener opener)
      : table_(table), emptier_(table, opener) {}

  SheetOutcome emptyExclusive() override {
    const SheetOutcome out = emptier_.emptyExclusive();
    // Forces a new scan at the next use. Comparing addresses is not enough, since the emptied
    // table may be the same object or a new one at the same address.
    mapped_ = nullptr;
    return out;
  }

  void beginImport() override {
    if (*table_) {
      savedOrder_ = (*table_)->order();
      // Skipped for a table without an index, which has no first order to select.
      if ((*table_)->index()) (*table_)->SetOrder(1);
    }
  }

  void endImport() override {
    if (*table_) (*table_)->SetOrder(savedOrder_);
  }

  int fieldWidth(const QString& field) const override {
    if (!*table_) return 0;
    const int i = (*table_)->FieldIndex(field.toStdString());
    // 0 stands both for an unknown field and for no open table.
    return i < 0 ? 0 : (*table_)->field(i).length;
  }

  bool contains(const QString& number) override {
    refreshMap();
    // Keys are the raw bytes of SLM05 at full width, so the number must come right-aligned: "12"
    // does not find "        12".
    return numbers_.contains(Cp949::Encode(number));
  }

  SheetOutcome write(const QString& number, const CustomerValues& values) override {
    if (!*table_) return SheetOutcome::Fail(QStringLiteral("고객자료가 열려있지 않습니다."));
    refreshMap();
    dbf::Table& t = **table_;
    const QByteArray key = Cp949::Encode(number);
    const bool isNew = !numbers_.contains(key);
    dbf::Status s;
    uint32_t recno = 0;
    if (isNew) {
      s = t.AppendBlank();
      recno = t.RecNo();
    } else {
      // An existing customer is locked before any field changes, so a record in use elsewhere
      // fails the row at this point.
      recno = numbers_.value(key);
      s = t.GoTo(recno);
      if (s.ok()) s = t.Lock(recno);
    }
    // The number goes in before the other values, so a table without SLM05 fails before any of
    // them is set.
    if (s.ok() && isNew) s = SetText(t, QStringLiteral("SLM05"), number);
    for (const auto& [field, text] : values.texts) {
      // The first error ends both loops and stays in s for the message below.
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
        // A number bound for a field of another type is stored as its digits: 1500 becomes the
        // text "1500".
        s = SetText(t, field, QString::number(value));
      }
    }
    if (!s.ok()) {
      t.DiscardChanges();
      if (isNew && recno > 0 && t.RecNo() == recno) t.Delete();
    }
    if (recno > 0) {
      const dbf::Status unlocked = t.Unlock(recno);
      // An unlock error counts only when all went well before, so it never hides the first cause.
      if (s.ok()) s = unlocked;
    }
    if (s.ok()) s = t.Commit();
    if (!s.ok()) {
      // A lock held by another user gets its own sentence, because trying again later can help;
      // other errors carry the table's own text.
      if (s.code() == dbf::Status::Code::kLocked) {
        return SheetOutcome::Fail(QStringLiteral("다른 사용자가 사용중인 고객이라 저장하지 못했습니다"));
      }
      return SheetOutcome::Fail(QStringLiteral("저장하지 못했습니다 (%1)").arg(QString::fromStdString(s.ToString())));
    }
    // Entered only after a successful commit. A later row with the same number then updates this
    // record instead of appending a second one.
    if (isNew) numbers_.insert(key, recno);
    return SheetOutcome::Ok();
  }

 private:
  static dbf::Status SetText(dbf::Table& t, const QString& field, const QString& text) {
    const int i = t.FieldIndex(field.toStdString());
    if (i < 0) return dbf::Status::NotFound(field.toStdString());
    const QByteArray bytes = Cp949::Encode(text);
    // The view points into bytes, which has to live until SetText returns.
    return t.SetText(i, std::string_view(bytes.constData(), size_t(bytes.size())));
  }

  // The numbers of the live customers, read once per opened table.
  void refreshMap() {
    if (!*table_ || mapped_ == table_->get()) return;
    // Set before the field test, so a table without SLM05 is looked at once and leaves the map
    // empty.
    mapped_ = table_->get();
    numbers_.clear();
    const int field = mapped_->FieldIndex("SLM05");
    if (field < 0) return;
    const dbf::FieldDesc desc = mapped_->field(field);
    mapped_->ScanRecords([&](uint32_t recno, const uint8_t* record) {
      // In a dBASE record the first byte is the deletion mark, '*' for deleted.
      if (record[0] != '*') {
        const QByteArray key(reinterpret_cast<const char*>(record) + desc.offset, desc.length);
        // If several live records hold the same number, the first one scanned is the one that gets
        // updated.
        if (!numbers_.contains(key)) numbers_.insert(key, recno);
      }
      return true;
    });
  }

  // Points to the caller's owning pointer and owns nothing, so the caller's pointer must outlive
  // this store.
  std::unique_ptr<dbf::Table>* table_;
  DbfImportTable emptier_;
  // The table numbers_ was read from; null means that the map has to be read again.
  dbf::Table* mapped_ = nullptr;
  QHash<QByteArray, uint32_t> numbers_;
  int savedOrder_ = 0;
};

}  // namespace

std::unique_ptr<CustomerImportStore> MakeDbfCustomerImportStore(std::unique_ptr<dbf::Table>* table,
                                                                CustomerTableOpener opener) {
  return std::make_unique<DbfCustomerImportStore>(table, std::move(opener));
}
