/*
 * Passes the data rows of a sheet one by one to a callback, sorts each answer into a counter and
 * words the totals for the user. Run fills the ImportSummary and message() turns it into text.
 * CheckColumns and EmptyForInit are separate steps that Run does not call, so they belong before
 * it.
 */
#include "library/sheet/SheetImport.h"

#include "library/sheet/SheetProgress.h"
#include "library/sheet/SheetTable.h"

namespace {
constexpr int kRefusalsShown = 10;
}

QString ImportSummary::message() const {
  // Worked out as the remainder: 10 rows with 1 blank, 2 duplicate, 1 refused and 3 not reached
  // leave 3.
  const qint64 processed = total - blank - duplicate - refused - notReached;
  QString text = QStringLiteral("전체 자료갯수 %1중에 \r자료가 공백이라서 제외된 자료가 %2개 이고\r"
                                "기존에 존재하는 자료라서 제외된 자료가 %3개 입니다.")
                     .arg(total)
                     .arg(blank)
                     .arg(duplicate);
  if (refused > 0) {
    text += QStringLiteral("\r입력값이 올바르지 않아서 제외된 자료가 %1개 입니다.").arg(refused);
    for (qsizetype i = 0; i < refusals.size() && i < kRefusalsShown; ++i) {
      text += QStringLiteral("\r  ") + refusals[i];
    }
    // With 13 refusals, ten are listed and this line counts the other 3.
    if (refusals.size() > kRefusalsShown) {
      text += QStringLiteral("\r  ... 외 %1개").arg(refusals.size() - kRefusalsShown);
    }
  }
  if (cancelled) {
    text += QStringLiteral("\r작업을 중단하여 처리하지 않은 자료가 %1개 입니다.").arg(notReached);
  }
  text += QStringLiteral("\r\r정상적으로 %1개의 자료가 처리되었습니다.").arg(processed);
  return text;
}

namespace SheetImport {

QStringList CellsOf(const QStringList& row) {
  QStringList cells;
  cells.reserve(kCells);
  // A short row is padded: 3 cells give 3 texts and 97 empty ones. Columns past the 100th are
  // dropped.
  for (int c = 0; c < kPassedColumns; ++c) cells.append(c < row.size() ? row[c] : QString());
  cells.append(QString());
  return cells;
}

ImportSummary Run(const SheetRows& rows, const QString& mode, void* importer, const RowCallback& onRow,
                  SheetProgress* progress) {
  ImportSummary summary;
  summary.total = rows.isEmpty() ? 0 : rows.size() - 1;
  if (progress) progress->setMax(summary.total);
  for (qint64 r = 1; r < rows.size(); ++r) {
    if (progress) {
      // Called before cancelled() because it lets window events run, and a press of the cancel
      // button arrives with them.
      progress->setProgress(r);
      if (progress->cancelled()) {
        summary.cancelled = true;
        // Row r itself was not handled, so it counts too: of 10 rows, stopping at r = 4 leaves 6.
        summary.notReached = rows.size() - r;
        break;
      }
    }
    RowAnswer answer;
    onRow(importer, mode, CellsOf(rows[r]), answer);
    if (answer.code == QStringLiteral("E")) {
      ++summary.blank;
    } else if (answer.code == QStringLiteral("D")) {
      ++summary.duplicate;
    } else if (answer.code == QStringLiteral("R")) {
      ++summary.refused;
      // Row 0 is sheet row 1, hence r + 1.
      summary.refusals.append(QStringLiteral("%1행: %2").arg(r + 1).arg(answer.reason));
    } else {
      ++summary.written;
    }
  }
  return summary;
}

SheetOutcome CheckColumns(const SheetRows& rows, int minimum) {
  qsizetype widest = 0;
  for (const QStringList& row : rows) widest = std::max(widest, row.size());
  if (widest >= minimum) return SheetOutcome::Ok();
  return SheetOutcome::Fail(QStringLiteral("이 작업에는 %1개의 열(A열부터)이 있는 엑셀자료가 필요한데 "
                                           "불러온 자료에는 %2개의 열만 있습니다.\r엑셀파일의 양식을 확인하십시오.")
                                .arg(minimum)
                                .arg(widest));
}

SheetOutcome EmptyForInit(ImportTable* table, LinkedView* linked) {
  const bool reopenLinked = linked && linked->isOpen();
  if (reopenLinked) linked->close();
  SheetOutcome outcome = table ? table->emptyExclusive() : SheetOutcome::Fail(QString());
  // Reopened before the outcome is looked at, so the caller gets its view back on failure too. A
  // null table takes the same failure path.
  if (reopenLinked) linked->reopen();
  if (!outcome.ok) return SheetOutcome::Fail(InUseMessage());
  return SheetOutcome::Ok();
}

QString InitQuestion() {
  return QStringLiteral("기존 자료를 모두 삭제하고 초기화합니다.\r\r확실히 진행하겠습니까 ?");
}

QString InitDoneMessage() { return QStringLiteral("관련 자료를 삭제하였습니다"); }

QString InUseMessage() {
  return QStringLiteral(
      "데이타베이스를 다른곳에서 사용중이라 실패하였습니다.\r모든 프로그램을 종료하고 네트웍상에서 다른 "
      "사용자가 있는지 확인하시고\r컴퓨터를 껏다 키신후에 다시 실행하십시오.");
}

}  // namespace SheetImport
