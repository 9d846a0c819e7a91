/*
 * Feeds spreadsheet rows into the open month table and then recomputes the month's balances. Run
 * begins a totals note, shows the import window and finishes the note only after the recalculation
 * succeeded. It hands the window a pointer to this object, which the static ImportRow casts back
 * to reach importRow. Each row is written under its own EditScope, so a refused row leaves the
 * earlier ones in place.
 */
#include "tools/coin/TSLCoinImport.h"

#include "library/data/Dataset.h"
#include "library/data/EditScope.h"
#include "library/data/TotalsNote.h"
#include "library/sheet/windows/TFormExcel2DBF.h"
#include "library/text/Cp949.h"
#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"
#include "library/ui/Message.h"
#include "tools/coin/CoinBook.h"

SheetOutcome DatasetImportTable::emptyExclusive() {
  if (!table_.isOpen()) return SheetOutcome::Fail(QStringLiteral("자료가 열려있지 않습니다."));
  table_.close();
  DatasetOpen exclusive;
  exclusive.exclusive = true;
  DbResult r = table_.open(exclusive);
  if (r) r = table_.zap();
  table_.close();
  // The shared reopening is tried even when the exclusive opening or the emptying failed, so the
  // caller gets its table back if possible. The earlier error is reported before one from
  // reopening.
  const DbResult reopened = table_.open();
  if (reopened) table_.first();
  if (!r) return SheetOutcome::Fail(r.message);
  if (!reopened) return SheetOutcome::Fail(reopened.message);
  return SheetOutcome::Ok();
}

void TSLCoinImport::Run(QWidget* parent) {
  if (!Table || !Table->isOpen()) return;
  // The rows and the month's balances are one unit: an import stopped
  // before its balances are on the disk has them recomputed at the next
  // start (TotalsNote).
  TotalsNote note(CoinBook::DataFolderOf(*Table));
  const DbResult noted = note.Begin(CoinBook::kTotalsNote, CoinBook::PeriodOf(*Table));
  if (!noted) {
    xMessage(noted.message);
    return;
  }
  // Both this method and importRow switch to the description order, so the caller's order is
  // remembered here and set again after the recalculation.
  const int order = Table->order();
  Table->setOrder(QStringLiteral("SLB02"));
  DatasetImportTable emptier(*Table);
  {
    TFormExcel2DBF form(parent);
    form.Title = QStringLiteral(" 엑셀포맷을 지원합니다.");
    form.Importer = this;
    form.OnRow = &TSLCoinImport::ImportRow;
    form.Table = &emptier;
    form.MinimumColumns = 0;
    if (OnPrepare) OnPrepare(form);
    form.exec();
  }
  // The table can be closed here if emptyExclusive could not reopen it.
  if (!Table->isOpen()) return;  // the note stays: the balances are recomputed at the next start
  // The balances follow the entries as they now stand in the day order.
  const DbResult r = CoinBook::RecalcMonth(*Table);
  Table->setOrder(order);
  if (!r) {
    xMessage(r.message);
    return;
  }
  note.Finish({Table});
}

void TSLCoinImport::ImportRow(void* importer, const QString& mode, const QStringList& cells, RowAnswer& answer) {
  static_cast<TSLCoinImport*>(importer)->importRow(mode, cells, answer);
}

void TSLCoinImport::importRow(const QString& mode, const QStringList& cells, RowAnswer& answer) {
  // value() gives an empty string for a column the row lacks, so short rows need no length check.
  Day = cells.value(0);
  Description = cells.value(1);
  Remark = cells.value(2);
  Expense = cells.value(3);
  Income = cells.value(4);
  Balance = cells.value(5);
  Vat = cells.value(6);
  Other = cells.value(7);
  Memo = cells.value(8);
  if ((Day + Description).trimmed().isEmpty()) {
    answer.code = QStringLiteral("E");
    return;
  }
  Dataset& t = *Table;
  const QString day = CoinBook::DayText(Day);
  // The padded copies make up the fixed-width search key. The remark itself is stored unpadded
  // below.
  const QString description = xPadRight(Description.trimmed(), 12);
  const QString remark = xPadRight(Remark, 26);
  QString memo = Memo;
  // Existing CRLF pairs are reduced to LF first. Otherwise the next replacement would turn CR LF
  // into CR CR LF.
  memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  memo.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));

  bool found = false;
  // In "init" the search is skipped and found stays false, so rows with equal keys are all
  // appended.
  if (mode != QStringLiteral("init")) {
    t.setOrder(QStringLiteral("SLB02"));
    const DbResult sought = t.seekExact(description + remark + day, &found);
    if (!sought) {
      answer.code = QStringLiteral("R");
      answer.reason = sought.message;
      return;
    }
    if (found && mode == QStringLiteral("skip")) {
      answer.code = QStringLiteral("D");
      return;
    }
  }
  EditScope scope;
  DbResult r;
  if (found) {
    r = t.lockRecord();
    if (r) r = scope.keep(t);
  } else {
    r = t.appendBlank();
    if (r) scope.keepAppended(t);
  }
  auto text = [&](const char* field, const QString& value) {
    // After the first failure the remaining field writes are skipped, and r still holds that first
    // error for the answer.
    if (r) r = t.setText(QLatin1String(field), value);
  };
  auto number = [&](const char* field, const QString& value) {
    if (r) r = t.setInteger(QLatin1String(field), xToInt64(value));
  };
  text("SLB01", day);
  text("SLB02", description);
  text("SLB03", Remark);
  number("SLB12", Expense);
  number("SLB11", Income);
  number("SLB14", Vat);
  text("SLB04", Other);
  if (r) r = t.setMemo(QStringLiteral("SLB09"), memo);
  if (!r) {
    t.cancel();
    t.unlockRecord();
    answer.code = QStringLiteral("R");
    answer.reason = r.message;
    return;  // the scope takes the row back
  }
  r = t.unlockRecord();
  if (r) r = t.commit();
  if (!r) {
    answer.code = QStringLiteral("R");
    answer.reason = r.message;
    return;
  }
  // Reached only when unlocking and committing both succeeded. The returns above leave the scope
  // uncommitted, so the row is taken back.
  scope.commit();
  answer.code = QStringLiteral("N");
}
