/*
 * Builds the filter expressions and titles for lists of tax documents, finds documents by typed
 * text, widens document numbers, deletes a document with its lines, and cancels a document's link
 * to the e-tax service. The filters are plain expression text; the other work moves the caller's
 * open datasets, so position, order or query can differ afterwards. Renumbering passes each move
 * through a journal, so that a stopped run can be finished by the next. Deletion locks the header
 * and every line before it changes anything. The link cancel leaves the service call to a callback
 * and writes only its outcome to the document.
 */
#include "etax/tax/logic/TaxList.h"

#include <QHash>
#include <QSet>

#include "etax/tax/logic/TaxDocument.h"
#include "etax/tax/logic/TaxExchange.h"
#include "library/data/EditScope.h"
#include "library/renumber/RenumberJournal.h"
#include "library/text/TextFill.h"

namespace TaxList {

namespace {

// RangeFilter counts both states as issued, while CancelCurrent accepts only the first.
const QString kIssued1 = QStringLiteral("연동완료");
const QString kIssued2 = QStringLiteral("발행완료");

QString DateCondition(int kind, const QString& from, const QString& to) {
  switch (kind) {
    case kDay:
      return QStringLiteral("( SLTAX02 = %1 )").arg(xQuote(from));
    case kMonth:
      // Dates compare as text, so the strict bounds take in the whole month: for "2024.05" they
      // are "2024.05.00" and "2024.05.32", which hold days 01 to 31 whatever the month's length.
      return QStringLiteral("( SLTAX02 > %1 ) .and. ( SLTAX02 < %2 )")
          .arg(xQuote(from + QStringLiteral(".00")), xQuote(from + QStringLiteral(".32")));
    case kPeriod:
      return QStringLiteral("( SLTAX02 >= %1 ) .and. ( SLTAX02 <= %2 )").arg(xQuote(from), xQuote(to));
    default:
      return QString();
  }
}

}  // namespace

// Excluded documents are left out whatever the arguments. A kind other than day, month or period
// adds no date condition, and a sendOption other than 2 (not issued) or 3 (issued) adds no state
// condition.
QString RangeFilter(int kind, const QString& from, const QString& to, int sendOption) {
  QString f = QStringLiteral("( SLTAX21 <> \"제외\" )");
  switch (kind) {
    case kDay:
      f += QStringLiteral(" .and. ( SLTAX02 = %1 )").arg(xQuote(from));
      break;
    case kMonth:
      f += QStringLiteral(" .and. ( substr(SLTAX02,1,7) = %1 )").arg(xQuote(from));
      break;
    case kPeriod:
      f += QStringLiteral(" .and. ( SLTAX02 >= %1 .and. SLTAX02 <= %2 )").arg(xQuote(from), xQuote(to));
      break;
    default:
      break;
  }
  // The outer parentheses matter: the .not. put in front for option 2 has to negate both states,
  // not just the first comparison.
  const QString issued = QStringLiteral("( SLTAX29 = %1 .or. SLTAX29 = %2 )").arg(xQuote(kIssued1), xQuote(kIssued2));
  if (sendOption == 2) f += QStringLiteral(" .and. .not. ") + issued;
  if (sendOption == 3) f += QStringLiteral(" .and. ") + issued;
  return f;
}

QString IssueListTitle(const IssueListRange& r) {
  const QString head = r.periodList ? QStringLiteral("기간별 발행내역서 ( ") : QStringLiteral("업체별 세금계산서 발행내역 ( ");
  switch (r.kind) {
    case kDay:
      return head + QStringLiteral("일별: ") + r.from + QStringLiteral(" )");
    case kMonth:
      return head + QStringLiteral("월별: ") + r.from + QStringLiteral(" )");
    default:
      return head + QStringLiteral("기간: ") + r.from + QStringLiteral(" ~ ") + r.to + QStringLiteral(" )");
  }
}

// Company text is matched on SLTAX05 (kind 2, padded to 26) or SLTAX04 (kind 3, padded to 12), and
// blank text adds nothing. The issue option counts only for the period list; there 2 keeps just
// the excluded documents and 3 drops them.
QString IssueListCondition(const IssueListRange& r) {
  QString c = DateCondition(r.kind, r.from, r.to);
  const QString text = r.companyText.trimmed();
  if (r.companyKind == 2 && !text.isEmpty())
    c += QStringLiteral(" .and. ( SLTAX05 = %1)").arg(xQuote(xPadRight(text, 26)));
  if (r.companyKind == 3 && !text.isEmpty())
    c += QStringLiteral(" .and. ( SLTAX04 = %1)").arg(xQuote(xPadRight(text, 12)));
  if (r.periodList && r.issueOption == 2) c += QStringLiteral(" .and. ( SLTAX21 = \"제외\" )");
  if (r.periodList && r.issueOption == 3) c += QStringLiteral(" .and. ( SLTAX21 <> \"제외\" )");
  return c;
}

// ---- Quick search -----------------------------------------------------------------------------

DbResult Seek(Dataset& tax, int item, const QString& typed, SeekOutcome* out) {
  *out = SeekOutcome{};
  // Spaces are dropped everywhere in the text, not only at its ends, so "12 34" searches as
  // "1234".
  QString text = typed;
  text.remove(QLatin1Char(' '));
  if (text.isEmpty()) {
    out->kind = SeekOutcome::Blank;
    out->message = QStringLiteral("찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요");
    return DbResult::Ok();
  }
  // A leading "/" asks for an exact SLTAX03 match. The query is cleared first so that the seek
  // isn't limited to an earlier search's hits, and it stays cleared with SLTAX03 as the order.
  if (text.startsWith(QLatin1Char('/'))) {
    DbResult r = tax.setOrder(QStringLiteral("SLTAX03"));
    if (!r) return r;
    tax.clearQuery();
    bool found = false;
    r = tax.seekExact(xPadLeft(text.mid(1), TaxDocs::kNumberWidth), &found);
    if (!r) return r;
    if (found) {
      out->kind = SeekOutcome::One;
      out->count = 1;
    } else {
      out->kind = SeekOutcome::NotFound;
      out->message = QStringLiteral("업체번호가 없습니다. 찾을 자료를 다시 입력하세요");
    }
    return DbResult::Ok();
  }
  QString expression;
  // Both searches use "$", so the text may stand anywhere in the field. Dates are searched as
  // typed. For SLTAX65 hyphens are removed, matching the number that ApplyMove writes there
  // without hyphens.
  if (item == 2) {
    expression = QStringLiteral("%1 $ SLTAX02").arg(xQuote(text));
  } else {
    text.remove(QLatin1Char('-'));
    expression = QStringLiteral("%1 $ SLTAX65").arg(xQuote(text));
  }
  // The query stays in force after the search, also when it finds nothing, so the dataset then
  // shows only the hits.
  DbResult r = tax.setQuery(expression);
  if (!r) return r;
  out->count = tax.queryCount();
  if (out->count == 0) {
    out->kind = SeekOutcome::NotFound;
    out->message = QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요");
  } else if (out->count == 1) {
    out->kind = SeekOutcome::One;
    tax.first();
  } else {
    out->kind = SeekOutcome::Many;
    out->message = QStringLiteral("해당자료가 %1개 존재합니다.").arg(out->count);
    tax.first();
  }
  return DbResult::Ok();
}

// ---- Renumbering ------------------------------------------------------------------------------

namespace {

const QString kTaxTable = QStringLiteral("SLTAX.DBF");

// Moves every line stored under `oldNumber` to `newNumber` (both 10 wide).
DbResult MoveLines(Dataset& lines, const QString& oldNumber, const QString& newNumber) {
  DbResult r = lines.setOrder(QStringLiteral("SLTAXB01"));
  if (!r) return r;
  // Changing SLTAXB01 moves the record within the active order, so each pass seeks the old number
  // afresh instead of stepping on. The pass that finds no line left ends the loop, so the bound of
  // 100 allows 99 lines and that last look; it also keeps a line that won't change from looping
  // forever.
  for (int guard = 0; guard < 100; ++guard) {
    bool found = false;
    r = lines.seekExact(oldNumber, &found);
    if (!r) return r;
    // The tag's key is number + line character: a seek on the number alone
    // finds the first line of that number.
    if (!found) {
      r = lines.seek(oldNumber, &found);
      if (!r) return r;
    }
    // The plain seek may stop on a line of another number, so the stored value is compared before
    // anything is changed.
    if (!found || lines.eof() || lines.raw(QStringLiteral("SLTAXB01")) != oldNumber) return DbResult::Ok();
    r = lines.lockRecord();
    if (!r) return r;
    r = lines.setText(QStringLiteral("SLTAXB01"), newNumber);
    // The unlock runs even when the write failed, and the first error is the one kept.
    DbResult u = lines.unlockRecord();
    if (r) r = u;
    if (r) r = lines.commit();
    if (!r) return r;
  }
  return DbResult::Fail(QStringLiteral("문서 %1의 품목을 옮기지 못했습니다.").arg(oldNumber.trimmed()));
}

// Writes one document's move: the header (when it still carries the old
// number) and its lines.
DbResult ApplyMove(Dataset& tax, Dataset& lines, const RenumberMove& m) {
  DbResult r = tax.go(m.recNo);
  if (!r) return r;
  // A repeated move finds the header already renumbered and skips it, then moves whatever lines
  // still carry the old number. This makes it harmless to apply a journal entry twice.
  if (tax.raw(QStringLiteral("SLTAX01")) == m.oldNumber) {
    r = tax.lockRecord();
    if (!r) return r;
    QString search = tax.text(QStringLiteral("SLTAX65"));
    const int comma = search.indexOf(QLatin1Char(','));
    // SLTAX65 holds the number up to the first comma, then other search text. Only the number part
    // is replaced: with new number "0007", "7,abc" becomes "0007,abc". Without a comma the number
    // alone is stored.
    search = QString(m.newNumber).remove(QLatin1Char(' ')).remove(QLatin1Char('-')) + (comma >= 0 ? search.mid(comma) : QString());
    r = tax.setText(QStringLiteral("SLTAX01"), m.newNumber);
    if (r) r = tax.setText(QStringLiteral("SLTAX65"), search);
    DbResult u = tax.unlockRecord();
    if (r) r = u;
    if (r) r = tax.commit();
    if (!r) return r;
  }
  return MoveLines(lines, m.oldNumber, m.newNumber);
}

}  // namespace

// Reads the leading digits, four at most: "6자리" gives 6, "123456" gives 1234, and text that
// doesn't start with a digit gives 0. The cut keeps the conversion in range, and Renumber still
// refuses such a large width.
int DigitsOf(const QString& text) {
  const QString t = text.trimmed();
  int i = 0;
  while (i < t.size() && t[i].isDigit()) ++i;
  return i == 0 ? 0 : t.left(qMin(i, 4)).toInt();
}

// `refused` means the planned moves were not started. A failure during them returns with only the
// message set, and `changed` tells how many documents were already moved. Moves made before a
// failure or a cancel are kept.
RenumberOutcome Renumber(Dataset& tax, Dataset& lines, const QString& dataFolder, int digits,
                         const Progress& progress) {
  RenumberOutcome out;
  auto refuse = [&out](const QString& message) {
    out.refused = true;
    out.message = message;
    return out;
  };
  if (digits > 10)
    return refuse(QStringLiteral("10자리보다 크게 할 수 없습니다.\r저장 가능한 자릿수가 10 이하로 다시 지정하십시오."));
  const qint64 count = tax.recordCount();
  // A width of 3 can number 999 documents, so 1000 records are refused. Ten digits need the 64-bit
  // type.
  qint64 capacity = 1;
  for (int i = 0; i < qMax(digits, 0); ++i) capacity *= 10;
  if (capacity - 1 < count) return refuse(QStringLiteral("자릿수가 전체 자료갯수보다 적으므로 처리가불가능합니다"));

  const int order = tax.order();
  // The place is kept as a record number because the document numbers change during the run; 0
  // stands for end of file.
  const quint32 at = tax.eof() ? 0 : tax.recNo();
  auto restore = [&] {
    tax.setOrder(order);
    if (at) tax.go(at);
    lines.setOrder(QStringLiteral("SLTAXB01"));
  };

  // A run that stopped half-way is finished first.
  RenumberJournal journal(dataFolder);
  // These moves come before the plan is read, so that the plan sees their final numbers. They stay
  // done even if the new plan is refused afterwards.
  for (const RenumberMove& m : journal.Pending(kTaxTable)) {
    if (!journal.Claim(m)) continue;
    DbResult r = ApplyMove(tax, lines, m);
    if (!r) {
      journal.Release();
      restore();
      return refuse(r.message);
    }
    journal.Finish();
  }

  // The plan: every number shorter than the width, checked before writing.
  DbResult r = tax.setOrder(0);
  if (!r) return refuse(r.message);
  QList<RenumberMove> moves;
  QSet<QString> existing;
  QHash<QString, QString> taken;  // new number -> old number
  QStringList clashes;
  for (r = tax.first(); r && !tax.eof(); r = tax.next()) {
    const QString stored = tax.raw(QStringLiteral("SLTAX01"));
    const QString trimmed = stored.trimmed();
    existing.insert(trimmed);
    // Numbers already at or over the width stay as they are: with 4 digits "7" becomes "0007" and
    // "12345" is left alone.
    if (trimmed.size() >= digits) continue;
    RenumberMove m;
    m.table = kTaxTable;
    m.keyField = QStringLiteral("SLTAX01");
    m.oldNumber = stored;
    m.newNumber = TaxDocs::NumberKey(xPadLeft(trimmed, digits, QLatin1Char('0')));
    m.recNo = tax.recNo();
    const QString fresh = m.newNumber.trimmed();
    // Catches two short numbers that pad to the same result, such as "7" and "07", both "0007" at
    // 4 digits.
    if (taken.contains(fresh))
      clashes << QStringLiteral("%1, %2 → %3").arg(taken.value(fresh), trimmed, fresh);
    taken.insert(fresh, trimmed);
    moves << m;
  }
  if (!r) {
    restore();
    return refuse(r.message);
  }
  // Clashes with stored numbers are checked in a second pass, since `existing` is complete only
  // after the whole table has been read.
  for (const RenumberMove& m : moves) {
    const QString fresh = m.newNumber.trimmed();
    if (existing.contains(fresh)) clashes << QStringLiteral("%1 → %2").arg(m.oldNumber.trimmed(), fresh);
  }
  if (!clashes.isEmpty()) {
    restore();
    return refuse(QStringLiteral("새 문서번호가 이미 있는 문서번호와 같아 정리하지 않았습니다.\r%1")
                      .arg(clashes.mid(0, 10).join(QStringLiteral("\r"))));
  }

  qint64 done = 0;
  for (RenumberMove m : moves) {
    // Progress is asked before the move begins, so a cancel falls between documents and never
    // splits a header from its lines.
    if (progress && !progress(++done, moves.size())) {
      out.cancelled = true;
      break;
    }
    // The journal entry is written before the first change and finished only after header and
    // lines are both done, so a stop in between leaves a move that can be repeated.
    r = journal.Begin(m);
    if (r) r = ApplyMove(tax, lines, m);
    if (!r) {
      journal.Release();
      restore();
      out.message = r.message;
      return out;
    }
    journal.Finish();
    ++out.changed;
  }
  restore();
  out.message = QStringLiteral("작업을 완료하였습니다.");
  return out;
}

// ---- Delete -----------------------------------------------------------------------------------

DbResult DeleteDocument(Dataset& tax, Dataset& lines) {
  if (!tax.isOpen() || tax.eof() || tax.recordCount() == 0)
    return DbResult::Fail(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
  const QString number = tax.raw(QStringLiteral("SLTAX01"));
  const quint32 header = tax.recNo();
  DbResult r = lines.setOrder(QStringLiteral("SLTAXB01"));
  if (!r) return r;
  QList<quint32> found;
  // Lines are looked up by number plus line character, and only record numbers are collected, so
  // gaps between lines do no harm.
  for (int n = 1; n <= TaxDocs::kLines; ++n) {
    bool hit = false;
    r = lines.seekExact(number + TaxDocs::TaxLineChar(n), &hit);
    if (!r) return r;
    if (hit) found << lines.recNo();
  }
  const QString busy =
      QStringLiteral("다른 사용자가 문서 %1을(를) 사용하고 있어 삭제하지 않았습니다.\r잠시 후 다시 삭제하십시오.")
          .arg(number.trimmed());
  // Every lock first: a document another PC holds is left whole.
  QList<quint32> locked;
  auto unlockAll = [&] {
    for (quint32 rec : locked)
      if (lines.go(rec)) lines.unlockRecord();
    locked.clear();
  };
  r = tax.lockRecord();
  if (!r) return DbResult::Fail(busy);
  for (quint32 rec : found) {
    r = lines.go(rec);
    if (r) r = lines.lockRecord();
    if (!r) {
      unlockAll();
      tax.go(header);
      tax.unlockRecord();
      return DbResult::Fail(busy);
    }
    locked << rec;
  }
  // Each record is unlocked right after its deletion, while the dataset
  // still stands on it.
  EditScope scope;
  r = scope.keep(tax);
  if (r) r = tax.deleteRecord();
  DbResult u = tax.unlockRecord();
  if (r) r = u;
  // After a first error the loop goes on without deleting, just to release the remaining locks;
  // `r` keeps that error and leads to the rollback.
  for (quint32 rec : found) {
    locked.removeOne(rec);
    DbResult step = lines.go(rec);
    if (step && r) step = scope.keep(lines);
    if (step && r) step = lines.deleteRecord();
    DbResult free = lines.unlockRecord();
    if (r) r = step;
    if (r) r = free;
  }
  unlockAll();
  if (r) r = tax.commit();
  if (r) r = lines.commit();
  // Header and lines stand or fall together: an error in any deletion, unlock or commit rolls back
  // the whole scope.
  if (!r) {
    scope.rollback();
    return r;
  }
  scope.commit();
  return DbResult::Ok();
}

// ---- Link cancel ------------------------------------------------------------------------------

namespace {

// A cancel without a clean answer must not be shown as failed, since the service may have carried
// it out.
QString FailureText(const QString& result) {
  if (TaxExchange::IsUnknownCancel(result))
    return QStringLiteral("연동취소 요청의 응답을 받지 못해 취소되었는지 알 수 없습니다.\r"
                          "다시 연동취소를 하면 바로빌에서 먼저 확인한 뒤 처리합니다.");
  return QStringLiteral("연동취소 실패 : ") + result;
}

}  // namespace

// A document that doesn't qualify gives Ok with a message; Fail is kept for no current document
// and for table errors. Ok with an empty message means that there is nothing more to tell the
// user.
DbResult CancelCurrent(Dataset& tax, const QString& dataFolder, const DeleteInvoiceCall& call, QString* message) {
  message->clear();
  if (!tax.isOpen() || tax.eof()) return DbResult::Fail(QStringLiteral("연동취소할 자료가 없습니다."));
  if (tax.text(QStringLiteral("SLTAX29")).trimmed() != kIssued1) {
    *message = QStringLiteral("연동완료인 자료에 한해서 승인취소가 가능합니다");
    return DbResult::Ok();
  }
  const QString key = tax.text(QStringLiteral("SLTAX28")).trimmed();
  if (key.isEmpty()) {
    *message = QStringLiteral("연동문서번호가 없어 연동취소할 수 없습니다.");
    return DbResult::Ok();
  }
  QString result;
  // The third argument makes the call ask the service about the key first, when SLTAX27 says an
  // earlier cancel got no clean answer.
  const bool ok =
      call && call(dataFolder, key, TaxExchange::IsUnknownCancel(tax.text(QStringLiteral("SLTAX27"))), &result);
  // A failure without the service's text never reached the service (the
  // caller said why): the stored send result stays.
  if (!ok && result.trimmed().isEmpty()) return DbResult::Ok();
  DbResult r = tax.lockRecord();
  if (!r) return r;
  // The state changes only on success. SLTAX27 takes the result either way, and an unknown-cancel
  // text stored here is what makes the next cancel ask first.
  if (ok) r = tax.setText(QStringLiteral("SLTAX29"), QStringLiteral("연동취소"));
  if (r) r = tax.setText(QStringLiteral("SLTAX27"), result);
  DbResult u = tax.unlockRecord();
  if (r) r = u;
  if (r) r = tax.commit();
  if (!r) return r;
  *message = ok ? QStringLiteral("정상적으로 연동취소 되었습니다") : FailureText(result);
  return DbResult::Ok();
}

// Cancels by key alone and writes to no document, so there is no earlier result to consult and the
// service isn't asked first. An empty return means the call failed without a text of its own.
QString CancelTypedKey(const QString& dataFolder, const QString& key, const DeleteInvoiceCall& call) {
  const QString k = key.trimmed();
  if (k.isEmpty()) return QStringLiteral("연동취소할 연동문서번호가 공백입니다.\r연동문서번호를 입력하세요.");
  QString result;
  const bool ok = call && call(dataFolder, k, false, &result);
  if (!ok && result.trimmed().isEmpty()) return QString();
  return ok ? QStringLiteral("정상적으로 연동취소 되었습니다") : FailureText(result);
}

}  // namespace TaxList
