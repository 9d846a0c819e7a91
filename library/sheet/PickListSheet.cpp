/*
 * Replaces a pick list with the rows of a sheet, record by record, and opens the windows for its
 * export and import. Import() checks all rows first, then lets a PickListStore append and write.
 * The store over a table commits each record by itself, so a stop midway leaves the records before
 * it already replaced. ShowImport() hands the store, the columns and the chosen file to the form
 * and returns what the form says it wrote.
 */
#include "library/sheet/PickListSheet.h"

#include "dbf/Table.h"
#include "library/data/DbResult.h"
#include "library/sheet/SheetProgress.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/sheet/windows/TFormSLTableImport.h"
#include "library/text/Cp949.h"

namespace {

class DbfPickListStore : public PickListStore {
 public:
  explicit DbfPickListStore(dbf::Table* table) : table_(table) {}

  // Deleted records count too, which fits write(): it addresses records by their physical number.
  qint64 recordCount() override { return table_->RecCount(); }

  int fieldWidth(const QString& field) const override {
    const int i = table_->FieldIndex(field.toStdString());
    return i < 0 ? 0 : table_->field(i).length;
  }

  SheetOutcome appendBlank() override {
    dbf::Status s = table_->AppendBlank();
    // The new record is released at once; write() takes its own lock when it fills it.
    if (s.ok()) s = table_->Unlock(table_->RecNo());
    if (s.ok()) s = table_->Commit();
    return Result(s);
  }

  SheetOutcome write(qint64 recno, const QList<QPair<QString, QString>>& values) override {
    // Record numbers start at 1 and have to fit 32 bits.
    const uint32_t n = static_cast<uint32_t>(recno);
    dbf::Status s = table_->GoTo(n);
    if (s.ok()) s = table_->Lock(n);
    for (const auto& [field, value] : values) {
      if (!s.ok()) break;
      const int i = table_->FieldIndex(field.toStdString());
      if (i < 0) {
        s = dbf::Status::NotFound(field.toStdString());
        break;
      }
      const QByteArray bytes = Cp949::Encode(value);
      s = table_->SetText(i, std::string_view(bytes.constData(), size_t(bytes.size())));
    }
    // Drops what was set before the failing field, so that a two-column entry is not stored with
    // one column new and the other old.
    if (!s.ok()) table_->DiscardChanges();
    const dbf::Status unlocked = table_->Unlock(n);
    // The first error is kept: a failed unlock is reported only when everything before it went
    // well.
    if (s.ok()) s = unlocked;
    if (s.ok()) s = table_->Commit();
    // A write the engine refused is dropped: the table moves on without it.
    if (!s.ok()) {
      table_->DiscardChanges();
      table_->Unlock(n);
    }
    return Result(s);
  }

 private:
  SheetOutcome Result(const dbf::Status& s) const {
    if (s.ok()) return SheetOutcome::Ok();
    if (s.code() == dbf::Status::Code::kLocked) {
      return SheetOutcome::Fail(QStringLiteral("다른 사용자가 사용중인 자료라서 저장하지 못했습니다."));
    }
    // What the engine refused, in the sentence the user reads.
    return SheetOutcome::Fail(xDbResultFor(s, table_->path()).message);
  }

  dbf::Table* table_;
};

// Gives the reason for a refusal, or an empty text when the value fits. Characters are tested
// first, since a length in CP949 bytes means something only for text CP949 can hold. A Hangul
// syllable takes two bytes, so eleven of them (22 bytes) are refused in a column of width 20.
QString CheckValue(const QString& value, int width) {
  if (Cp949::Unmappable(value) >= 0) return QStringLiteral("저장할 수 없는 문자가 있습니다");
  if (Cp949::ByteLength(value) > width) return QStringLiteral("%1바이트를 넘습니다").arg(width);
  return QString();
}

}  // namespace

std::unique_ptr<PickListStore> MakeDbfPickListStore(dbf::Table* table) {
  return std::make_unique<DbfPickListStore>(table);
}

namespace PickListSheet {

QList<ExportField> ExportFields(const QString& column, const QString& secondColumn) {
  QList<ExportField> fields{{column, QString()}};
  if (!secondColumn.isEmpty()) fields.append({secondColumn, QString()});
  return fields;
}

SheetOutcome Import(const SheetRows& sheet, PickListStore* store, const QString& column,
                    const QString& secondColumn, SheetProgress* progress) {
  const bool two = !secondColumn.isEmpty();
  // The list's own export begins with an empty caption row (its fields have
  // no captions); a blank first row is that row, not a first entry.
  SheetRows rows = sheet;
  // value() gives an empty text for a missing cell, so a short row counts as blank as well. In a
  // two-column list a first row with text in its second cell alone is kept as an entry.
  if (!rows.isEmpty() && rows.first().value(0).trimmed().isEmpty() &&
      (!two || rows.first().value(1).trimmed().isEmpty())) {
    rows.removeFirst();
  }
  const int width1 = store->fieldWidth(column);
  const int width2 = two ? store->fieldWidth(secondColumn) : 0;
  // A missing column has width 0 and stops the import before anything is written.
  if (width1 <= 0 || (two && width2 <= 0)) {
    return SheetOutcome::Fail(QStringLiteral("테이블에 해당 항목(%1)이 없습니다.").arg(two ? column + "," + secondColumn : column));
  }
  QStringList problems;
  for (qsizetype r = 0; r < rows.size(); ++r) {
    const QString a = rows[r].value(0).trimmed();
    QString why = CheckValue(a, width1);
    // A row adds one problem at most: its second cell is checked only when the first one passes.
    if (why.isEmpty() && two) why = CheckValue(rows[r].value(1).trimmed(), width2);
    if (!why.isEmpty()) problems.append(QStringLiteral("%1행: %2").arg(r + 1).arg(why));
  }
  if (!problems.isEmpty()) {
    QString text = QStringLiteral("엑셀자료에 저장할 수 없는 내용이 있어서 아무것도 저장하지 않았습니다.");
    for (qsizetype i = 0; i < problems.size() && i < 10; ++i) text += QStringLiteral("\r  ") + problems[i];
    // With 13 problems the message lists ten and counts the other 3.
    if (problems.size() > 10) text += QStringLiteral("\r  ... 외 %1개").arg(problems.size() - 10);
    return SheetOutcome::Fail(text);
  }
  const qint64 before = store->recordCount();
  // The longer side decides. With 5 records and 3 rows, records 4 and 5 are written blank; with 5
  // records and 7 rows, records 6 and 7 are appended.
  const qint64 total = std::max<qint64>(before, rows.size());
  if (progress) progress->setMax(total);
  for (qint64 n = 1; n <= total; ++n) {
    if (progress) progress->setProgress(n);
    // The count is asked again at each step, so a record another user has appended meanwhile is
    // filled instead of a further one being added.
    if (n > store->recordCount()) {
      const SheetOutcome added = store->appendBlank();
      if (!added.ok) return SheetOutcome::Fail(QStringLiteral("%1번째 자료에서 멈췄습니다. ").arg(n) + added.message);
    }
    const bool fromSheet = n <= rows.size();
    // Trimmed just as in the check above, so the text written is the text that was measured.
    QList<QPair<QString, QString>> values{{column, fromSheet ? rows[n - 1].value(0).trimmed() : QString()}};
    if (two) values.append({secondColumn, fromSheet ? rows[n - 1].value(1).trimmed() : QString()});
    const SheetOutcome written = store->write(n, values);
    if (!written.ok) return SheetOutcome::Fail(QStringLiteral("%1번째 자료에서 멈췄습니다. ").arg(n) + written.message);
  }
  return SheetOutcome::Ok();
}

// The form works on the caller's table, which has to stay alive until exec() returns.
void ShowExport(QWidget* parent, SheetTable* table, const QString& column, const QString& secondColumn) {
  TFormDBF2Excel form(parent);
  form.Mode = QStringLiteral("DBF");
  form.SaveName = QStringLiteral("TableData");
  form.Table = table;
  form.Fields = ExportFields(column, secondColumn);
  form.exec();
}

bool ShowImport(QWidget* parent, PickListStore* store, const QString& column, const QString& secondColumn) {
  TFormSLTableImport form(parent);
  form.Store = store;
  form.Column = column;
  form.SecondColumn = secondColumn;
  // A form without a file chooser is treated like a cancelled choice: the window is not shown and
  // nothing is written.
  const QString path = form.chooseFile ? form.chooseFile() : QString();
  if (path.isEmpty()) return false;
  form.FileName = path;
  form.exec();
  // The answer comes from what the form wrote, not from the way its window was closed.
  return form.written();
}

}  // namespace PickListSheet
