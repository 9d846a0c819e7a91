/*
 * Carries tax documents from SLTAX and SLTAXB to the Barobill service and writes the answers back.
 * SendAll locks each pending record, has ReadDocument copy it, and picks Register, Settle or
 * Update. These meet in Send, which builds the invoice, posts it and then attaches the statement
 * file. Each public operation reloads member_ first, because Send and Attach rely on it. The
 * KeyStep callbacks put the key on disk around the request, so that a lost answer can be settled
 * later, and the flags of Outcome tell SendAll what to store and whether to stop.
 */
#include "etax/tax/logic/TaxExchange.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>
#include <vector>

#include "library/dates/Dates.h"
#include "library/net/FtpClient.h"
#include "library/net/ServiceSettings.h"
#include "library/report/PrintTemplate.h"
#include "platform/Paths.h"

namespace TaxExchange {

namespace {

const QString kPlanned = QStringLiteral("연동예정");
const QString kToUpdate = QStringLiteral("수정예정");
const QString kLinked = QStringLiteral("연동완료");
const QString kIssued = QStringLiteral("발행완료");
// This and kCancelUnknown are endings of the dated result text, not states of SLTAX29.
// IsUnknownSend and IsUnknownCancel recognise them in stored records, so changing the words would
// orphan marks already written.
const QString kSendUnknown = QStringLiteral("전송결과미확인");
const QString kCancelUnknown = QStringLiteral("취소결과미확인");

// The line characters of SLTAXB02: "1".."9", then "A".."K".
QChar LineChar(int k) { return k <= 9 ? QChar(u'0' + k) : QChar(u'A' + (k - 10)); }

// Cuts by position, so it needs "YYYY.MM.DD": "2024.03.05" gives "20240305".
QString Ymd(const QString& date) { return date.mid(0, 4) + date.mid(5, 2) + date.mid(8, 2); }

// a / b to the nearest integer, halves to even.
qint64 RoundHalfEven(qint64 a, qint64 b) {
  // b must not be 0; ReadDocument tests the quantity before calling.
  const double q = static_cast<double>(a) / static_cast<double>(b);
  // nearbyint follows the current rounding mode, by default to even: 5 / 2 gives 2 and 7 / 2 gives
  // 4.
  return static_cast<qint64>(std::nearbyint(q));
}

bool Pending(const QString& state) { return state == kPlanned || state == kToUpdate; }

}  // namespace

// The key is only as unique as the millisecond: 2024-03-05 14:07:09.042 gives "vn240305140709042".
// Register therefore asks the service whether the key is free before using it.
QString ManagementKey(const QDateTime& now) { return QStringLiteral("vn") + now.toString(QStringLiteral("yyMMddhhmmsszzz")); }

QString UnknownSendText(const QDate& today) { return xDateToStr(today) + QLatin1Char(' ') + kSendUnknown; }
// The ending differs from kSendUnknown on purpose of the test: IsUnknownSend stays false here,
// since the invoice itself is registered and only its attachment is in doubt.
QString UnknownAttachText(const QDate& today) { return xDateToStr(today) + QStringLiteral(" 첨부결과미확인"); }
QString UnknownCancelText(const QDate& today) { return xDateToStr(today) + QLatin1Char(' ') + kCancelUnknown; }
bool IsUnknownSend(const QString& result) { return result.trimmed().endsWith(kSendUnknown); }
bool IsUnknownCancel(const QString& result) { return result.trimmed().endsWith(kCancelUnknown); }

// The first decimal digit of the state picks the word: 3014 starts with 3 and gives the date
// followed by "발행완료". A state starting with another digit than 1 to 5, zero or a negative number
// gives the date alone.
QString StateText(int state, const QDate& today) {
  static const char* const words[] = {"임시저장", "발행진행", "발행완료", "발행거부", "발행취소"};
  const QString digits = QString::number(state);
  const int first = digits.isEmpty() ? 0 : digits[0].digitValue();
  QString text = xDateToStr(today);
  if (first >= 1 && first <= 5) text += QString::fromUtf8(words[first - 1]);
  return text;
}

// Marked records take precedence over the scope; with neither, the filter covers every pending
// document. The pending test is wrapped in parentheses before .and. is added, otherwise the
// restriction would bind to only one side of its .or.
QString SendListFilter(const QString& mark, qint64 markedCount, const QString& scopeFilter, qint64 scopeCount) {
  QString f = QStringLiteral("( SLTAX29 = \"연동예정\" ) .or. ( SLTAX29 = \"수정예정\" )");
  if (markedCount > 0) f = QStringLiteral("( %1 ) .and. ( SLTAX99 = %2 )").arg(f, xQuote(mark));
  else if (scopeCount > 0 && !scopeFilter.isEmpty()) f = QStringLiteral("( %1 ) .and. ( %2 )").arg(f, scopeFilter);
  return f;
}

// Needs `lines` in tag order SLTAXB01, which SendAll sets, and `t` standing on the document. Lines
// found are packed into slots 1 to n, so a gap in the line characters leaves no empty slot. The
// slot kSlots holds a one-line summary of the whole document.
TTaxBaro ReadDocument(const Dataset& t, Dataset& lines, const TSGSet& set) {
  TTaxBaro d;
  const auto raw = [&t](const char* f) { return t.raw(QLatin1String(f)); };
  d.DocNo = raw("SLTAX01");
  d.BuyerName = raw("SLTAX05");
  d.BuyerCeo = raw("SLTAX06");
  d.Addr1 = raw("SLTAX07");
  d.Addr2 = raw("SLTAX08");
  d.BizType = raw("SLTAX09");
  d.BizItem = raw("SLTAX10");
  d.BizNo = raw("SLTAX04");
  d.Contact = raw("SLTAX24");
  d.Mobile = raw("SLTAX25");
  d.Email = raw("SLTAX26");
  d.Purpose = raw("SLTAX21");
  d.IssueDate = raw("SLTAX02");
  d.PayKind = raw("SLTAX23");
  d.State = raw("SLTAX29");
  d.Remark1 = raw("SLTAX19");
  d.Remark2 = raw("SLTAX20");
  const QString date = Ymd(d.IssueDate);
  int n = 0;
  for (int k = 1; k <= 20; ++k) {
    bool found = false;
    // The search key is the number padded to 10 characters plus the line character, the form in
    // which lines are stored; a number without its padding would miss them.
    if (!lines.seekExact(d.DocNo.left(10).leftJustified(10) + LineChar(k), &found).ok || !found) continue;
    ++n;
    qint64 amount = lines.integer(QStringLiteral("SLTAXB08"));
    const qint64 vat = lines.integer(QStringLiteral("SLTAXB10"));
    const qint64 quantity = lines.integer(QStringLiteral("SLTAXB07"));
    qint64 unit = lines.integer(QStringLiteral("SLTAXB06"));
    // The stored amount of such a line includes VAT: 11,000 with VAT 1,000 becomes a supply of
    // 10,000. With orgDan the unit price is recomputed from that, for quantity 3 as 3,333; without
    // it the stored price stays.
    if (lines.text(QStringLiteral("SLTAXB09")).trimmed() == QLatin1String("Y")) {
      amount -= vat;
      if (set.orgDan == QLatin1String("Y") && quantity != 0) unit = RoundHalfEven(amount, quantity);
    }
    // Runs last and so overrides the price chosen above. VAT has already been taken out of an
    // including line, so amount + vat is the gross amount for both kinds of line. The division
    // truncates: 11,000 / 3 gives 3,666.
    if (set.newDan == QLatin1String("Y") && quantity != 0) unit = (amount + vat) / quantity;
    d.LineDate[n] = date;
    d.Item[n] = lines.text(QStringLiteral("SLTAXB04")).trimmed();
    d.Spec[n] = lines.text(QStringLiteral("SLTAXB05")).trimmed();
    d.Quantity[n] = quantity;
    d.UnitPrice[n] = unit;
    d.Supply[n] = amount;
    d.Tax[n] = vat;
    d.SupplySum += amount;
    d.TaxSum += vat;
    d.TotalSum += amount + vat;
  }
  d.LineCount = n;
  const int s = TTaxBaro::kSlots;
  d.LineDate[s] = date;
  if (n < 2) {
    d.Item[s] = d.Item[1];
    d.Spec[s] = d.Spec[1];
  } else {
    // Three lines starting with "볼트" give "볼트 외2건". BuildInvoice looks for the " 외" in this text,
    // so the two must change together.
    d.Item[s] = QStringLiteral("%1 외%2건").arg(d.Item[1]).arg(n - 1);
  }
  d.Quantity[s] = 1;
  // The summary takes its amounts from the header, while the invoice totals come from the sums
  // gathered in the loop. With quantity 1 the unit price equals the supply amount.
  d.UnitPrice[s] = t.integer(QStringLiteral("SLTAX13"));
  d.Supply[s] = t.integer(QStringLiteral("SLTAX13"));
  d.Tax[s] = t.integer(QStringLiteral("SLTAX14"));
  return d;
}

// Works only on its arguments and calls no service. Amounts travel as decimal text, and `update`
// affects nothing but which item values are filled in.
baro::TaxInvoice BuildInvoice(const TTaxBaro& d, const EtaxMembers::Values& m, const TSGSet& set, const QString& key,
                              bool update) {
  baro::TaxInvoice v;
  v.IssueDirection = 1;
  v.TaxInvoiceType = 1;
  v.TaxType = 1;
  v.TaxCalcType = 1;
  // Every purpose other than "영수", a blank one included, is sent as 2.
  v.PurposeType = d.Purpose.trimmed() == QStringLiteral("영수") ? 1 : 2;
  QString remark = m.etc1 == QLatin1String("Y") ? d.Remark1.trimmed() : QString();
  // The joining blank is added even when the first remark is switched off or empty; the trim below
  // removes it.
  if (m.etc2 == QLatin1String("Y")) remark += QLatin1Char(' ') + d.Remark2.trimmed();
  v.Remark1 = remark.trimmed();
  v.SerialNum = d.DocNo;
  v.AmountTotal = QString::number(d.SupplySum);
  v.TaxTotal = QString::number(d.TaxSum);
  v.TotalAmount = QString::number(d.TotalSum);
  const QString total = QString::number(d.TotalSum);
  const QString pay = d.PayKind.trimmed();
  // The whole total goes into the one field of the payment kind. A blank or other kind leaves all
  // four unset.
  if (pay == QStringLiteral("현금")) v.Cash = total;
  else if (pay == QStringLiteral("수표")) v.ChkBill = total;
  else if (pay == QStringLiteral("어음")) v.Note = total;
  else if (pay == QStringLiteral("외상")) v.Credit = total;
  v.WriteDate = Ymd(d.IssueDate);
  // Filled by position, so the order must match the members of the service type; most values are
  // text and a swap would still compile.
  v.Invoicer = {m.id.trimmed(), m.corpNum(), key, m.comp, QString(), m.name, m.addr1 + QLatin1Char(' ') + m.addr2,
                m.jong, m.up, m.contact, m.tel1, m.mobile, m.email};
  v.Invoicee.CorpNum = d.BizNo.trimmed().remove(QLatin1Char('-'));
  v.Invoicee.CorpName = d.BuyerName.trimmed();
  v.Invoicee.CEOName = d.BuyerCeo.trimmed();
  v.Invoicee.Addr = (d.Addr1.trimmed() + QLatin1Char(' ') + d.Addr2.trimmed());
  v.Invoicee.BizClass = d.BizItem.trimmed();
  v.Invoicee.BizType = d.BizType.trimmed();
  v.Invoicee.ContactName = d.Contact.trimmed();
  v.Invoicee.HP = d.Mobile.trimmed();
  v.Invoicee.Email = d.Email.trimmed();
  QList<int> lines;
  // With detOk "Y" each line becomes an item, and a document without lines sends none; otherwise
  // the single summary slot is sent.
  if (set.detOk == QLatin1String("Y"))
    for (int i = 1; i <= d.LineCount; ++i) lines << i;
  else
    lines << TTaxBaro::kSlots;
  for (int i : lines) {
    baro::TradeLineItem item;
    item.PurchaseExpiry = d.LineDate[i];
    // With danOk "Y" item "볼트" and standard "M8" become the name "볼트,M8", and Information stays
    // unset.
    if (set.danOk == QLatin1String("Y")) {
      item.Name = d.Spec[i].isEmpty() ? d.Item[i] : d.Item[i] + QLatin1Char(',') + d.Spec[i];
    } else {
      item.Name = d.Item[i];
      item.Information = d.Spec[i];
    }
    // An update sends an item value only where the print options show it.
    const bool summaryWord = set.detOk == QLatin1String("N") && d.Item[i].contains(QStringLiteral(" 외"));
    // A registration passes every value. An update drops zeros under zeroHide, everything under
    // noDans, and the quantity and price of a summary such as "볼트 외2건", where one unit price would
    // mean nothing.
    const auto shown = [&](qint64 value) {
      return !update || ((set.zeroHide != QLatin1String("Y") || value != 0) && !summaryWord &&
                         set.noDans != QLatin1String("Y"));
    };
    if (shown(d.Quantity[i])) item.ChargeableUnit = QString::number(d.Quantity[i]);
    if (shown(d.UnitPrice[i])) item.UnitPrice = QString::number(d.UnitPrice[i]);
    // The product is 0 as soon as either factor is, so in an update under zeroBuga "Y" a line with
    // supply 10,000 and VAT 0 sends neither amount.
    if (!update || set.zeroBuga != QLatin1String("Y") || d.Supply[i] * d.Tax[i] != 0) {
      item.Amount = QString::number(d.Supply[i]);
      item.Tax = QString::number(d.Tax[i]);
    }
    v.Items << item;
  }
  return v;
}

// ---- Exchange --------------------------------------------------------------------------------------------

Exchange::Exchange(QString dataFolder, TSGSet set) : dataFolder_(std::move(dataFolder)), set_(std::move(set)) {}

QString Exchange::ErrorText(baro::BaroService& service, int code) { return baro::ResultField(service.ErrorText(code)); }

// Writes the statement to a local file for `key` and uploads it under the name `key`, the name
// Attach then gives to the service. Without a print template the form list stays empty and the
// statement is still written.
bool Exchange::UploadStatement(const TTaxBaro& doc, const QString& key, QString* error) {
  member_ = EtaxMembers::Load(dataFolder_);
  QStringList form;
  const QString templatePath = xPrintFormPath(QStringLiteral("SLPRT#T5.TXT"));
  if (QFileInfo::exists(Paths::Resolve(templatePath))) xLoadPrintForm(templatePath, form, 60);
  if (!WriteStatementFile(doc, set_, form, key, error)) return false;
  net::Peer peer = net::ServicePeer(net::Service::Etax, QStringLiteral("FTP"));
  peer.user = member_.id.trimmed();
  peer.password = member_.pw.trimmed();
  peer.passive = true;
  peer.readSeconds = 10;
  // Waiting window events are handled before and after the blocking upload. Their handlers run in
  // the middle of a send, while SendAll still holds the record lock.
  QCoreApplication::processEvents();
  const net::Result r = net::FtpClient(peer).upload(TaxStatement::StatementFilePath(key), key);
  QCoreApplication::processEvents();
  if (!r && error) *error = r.message;
  return r.ok;
}

// Needs member_ loaded by the caller. Three endings are kept apart: no usable answer sets
// `transport`, a negative answer is a refusal of this document only, and anything else is
// accepted. onAccepted runs before the attachment, so the registration is recorded before the
// slower upload starts.
Outcome Exchange::Send(const TTaxBaro& doc, const QString& key, bool update, const KeyStep& onAccepted) {
  Outcome o;
  baro::BaroService service;
  const baro::TaxInvoice invoice = BuildInvoice(doc, member_, set_, key, update);
  const baro::BaroAnswer sent = update ? service.UpdateTaxInvoice(member_.corpNum(), invoice)
                                       : service.RegistTaxInvoice(member_.corpNum(), invoice);
  if (!sent) {
    o.transport = true;
    o.unknown = sent.unknown;
    o.result = sent.message;  // whole here, cut to the field when written
    return o;
  }
  if (sent.integer() < 0) {
    o.result = ErrorText(service, sent.integer());
    return o;
  }
  o.accepted = true;
  o.key = key;
  o.result = xDateToStr(Now().date());
  QString error;
  // `accepted` stays true beside `transport`: the invoice exists at the service, so SendAll keeps
  // its key while ending the run.
  if (onAccepted && !onAccepted(key, &error)) {
    // Registered, but not written down: the send stops and says so.
    o.transport = true;
    o.result = error;
    return o;
  }
  Attach(service, doc, key, &o);
  return o;
}

// Touches only the attachment side of the outcome. `accepted` and `key` stay as Send or Settle set
// them, because a missing statement does not undo the registration.
void Exchange::Attach(baro::BaroService& service, const TTaxBaro& doc, const QString& key, Outcome* o) {
  if (member_.file != QLatin1String("Y")) return;
  // The statement goes with the invoice.
  QString error;
  if (!UploadStatement(doc, key, &error)) {
    // The service then reports the file missing; its answer is stored.
  }
  const baro::BaroAnswer attached =
      service.AttachFileByFTP(member_.corpNum(), key, key, QStringLiteral("거래내역서.txt"));
  if (!attached) {
    o->transport = true;
    o->attachFailed = true;
    o->unknown = attached.unknown;
    o->result = attached.message;  // whole here, cut to the field when written
  } else if (attached.integer() < 0) {
    o->attachFailed = true;
    o->result = ErrorText(service, attached.integer());
  }
}

// Looks for a free key, lets beforeSend store it, and only then sends. That order matters: if the
// answer is lost, the stored key is what Settle asks the service about.
Outcome Exchange::Register(const TTaxBaro& doc, const KeyStep& beforeSend, const KeyStep& onRegistered) {
  member_ = EtaxMembers::Load(dataFolder_);
  baro::BaroService service;
  QString key;
  int answer = 0;
  for (int tries = 0; tries < 100; ++tries) {
    key = ManagementKey(Now());
    const baro::BaroAnswer a = service.CheckMgtNumIsExists(member_.corpNum(), key);
    if (!a) {
      Outcome o;
      o.transport = true;
      o.result = a.message;  // whole here, cut to the field when written
      return o;
    }
    answer = a.integer();
    // Only 2 means the key is free. Any other answer, negative ones included, leads to a new key
    // from the clock; after 100 tries the last answer goes into the error text.
    if (answer != 2) continue;
    QString error;
    // Nothing has been sent yet, so a key that could not be stored ends the attempt with no
    // invoice at the service.
    if (beforeSend && !beforeSend(key, &error)) {
      Outcome o;
      o.transport = true;
      o.result = error;
      return o;
    }
    return Send(doc, key, false, onRegistered);
  }
  Outcome o;
  o.result = QStringLiteral("연동번호오류(%1)").arg(answer);
  return o;
}

// Resolves a registration whose answer was lost, using the stored key and never a new one, so the
// same document cannot be registered twice under different keys. The attachment is made in either
// case, as the interrupted attempt may not have reached it.
Outcome Exchange::Settle(const TTaxBaro& doc, const QString& key, const KeyStep& onRegistered) {
  member_ = EtaxMembers::Load(dataFolder_);
  baro::BaroService service;
  const baro::BaroAnswer a = service.CheckMgtNumIsExists(member_.corpNum(), key);
  Outcome o;
  if (!a || a.integer() < 0) {
    // Not found out: the document stays as it is, to be asked again.
    o.untouched = true;
    o.transport = true;
    o.result = a ? ErrorText(service, a.integer()) : a.message;
    return o;
  }
  // No beforeSend step is needed, since the key and its unknown mark are already in the record.
  if (a.integer() == 2) return Send(doc, key, false, onRegistered);  // it never arrived
  // The service holds it: the registration whose answer was lost went through.
  o.accepted = true;
  o.key = key;
  o.result = xDateToStr(Now().date());
  QString error;
  if (onRegistered && !onRegistered(key, &error)) {
    o.transport = true;
    // Keeps SendAll from writing the error text over SLTAX27.
    o.untouched = true;
    o.result = error;
    return o;
  }
  Attach(service, doc, key, &o);
  return o;
}

// The key does not change, so no step is passed to Send; SendAll records the accepted update
// itself.
Outcome Exchange::Update(const TTaxBaro& doc, const QString& storedKey) {
  member_ = EtaxMembers::Load(dataFolder_);
  baro::BaroService service;
  const QString key = storedKey.trimmed();
  const baro::BaroAnswer a = service.CheckMgtNumIsExists(member_.corpNum(), key);
  Outcome o;
  if (!a) {
    o.transport = true;
    o.result = a.message;  // whole here, cut to the field when written
    return o;
  }
  // The key must name an invoice of the service: any answer but 2 (free).
  if (key.isEmpty() || a.integer() == 2) {
    o.result = QStringLiteral("연동문서번호없음");
    return o;
  }
  return Send(doc, key, true, {});
}

// With `askFirst` the service is asked whether it still holds the key, which settles an earlier
// cancel whose answer was lost. Without an answer the outcome is `untouched`; any answer but 2
// goes on to the delete.
Outcome Exchange::Delete(const QString& key, bool askFirst) {
  member_ = EtaxMembers::Load(dataFolder_);
  baro::BaroService service;
  Outcome o;
  o.key = key.trimmed();
  if (askFirst) {
    const baro::BaroAnswer held = service.CheckMgtNumIsExists(member_.corpNum(), o.key);
    if (!held) {
      o.transport = true;
      o.untouched = true;
      o.result = held.message;
      return o;
    }
    if (held.integer() == 2) {  // gone from the service: the earlier cancel went through
      o.accepted = true;
      o.result = xDateToStr(Now().date());
      return o;
    }
  }
  const baro::BaroAnswer a = service.DeleteTaxInvoice(member_.corpNum(), o.key);
  if (!a) {
    o.transport = true;
    o.unknown = a.unknown;
    // The dated mark is made here, in the form IsUnknownCancel recognises.
    o.result = a.unknown ? UnknownCancelText(Now().date()) : a.message;
  } else if (a.integer() < 0) {
    o.result = ErrorText(service, a.integer());
  } else {
    o.accepted = true;
    o.result = xDateToStr(Now().date());
  }
  return o;
}

namespace {

// Fields of the locked document, committed; on the disk with `durable`.
bool WriteFields(Dataset& t, std::initializer_list<std::pair<const char*, QString>> fields, bool durable,
                 QString* error) {
  // Starts as success; the first failure skips the remaining fields and the commit.
  DbResult r;
  for (const auto& [field, value] : fields)
    if (r) r = t.setText(QLatin1String(field), value);
  if (r) r = durable ? t.commitToDisk() : t.commit();
  if (!r && error) *error = r.message;
  return r.ok;
}

}  // namespace

SendSummary Exchange::SendAll(Dataset& sltax, Dataset& sltaxb) {
  SendSummary summary;
  sltaxb.setOrder(QStringLiteral("SLTAXB01"));
  // The record numbers are collected before any write, because sending changes SLTAX29, on which
  // the list is filtered, and moving through a shrinking list would miss records.
  std::vector<quint32> list;
  sltax.visibleRecNos(&list);
  for (quint32 recno : list) {
    // Locked, read again and sent only when still pending; the lock is held
    // until the result is written.
    if (!sltax.go(recno) || !sltax.lockRecord()) {
      ++summary.skipped;
      continue;
    }
    // Another PC may have sent the document between the listing and the lock, so the state is
    // judged on fresh data.
    sltax.refresh();
    const QString state = sltax.text(QStringLiteral("SLTAX29")).trimmed();
    if (!Pending(state)) {
      sltax.unlockRecord();
      ++summary.skipped;
      continue;
    }
    const TTaxBaro doc = ReadDocument(sltax, sltaxb, set_);
    const QString storedKey = sltax.text(QStringLiteral("SLTAX28")).trimmed();
    const QString today = xDateToStr(Now().date());
    // Runs before the request leaves. SLTAX29 stays pending, so after a crash the next run finds a
    // pending document with a key and the unknown mark and takes the Settle branch.
    const KeyStep stored = [&sltax, this](const QString& key, QString* error) {
      return WriteFields(sltax, {{"SLTAX28", key}, {"SLTAX27", UnknownSendText(Now().date())}}, true, error);
    };
    // The state first, on the disk, the unknown text untouched; then the
    // date: a write a power cut tears leaves the document registered or
    // still to be asked about, never pending without its mark.
    const KeyStep linked = [&sltax, &today](const QString& key, QString* error) {
      return WriteFields(sltax, {{"SLTAX28", key}, {"SLTAX29", kLinked}}, true, error) &&
             WriteFields(sltax, {{"SLTAX27", today}}, true, error);
    };
    Outcome o;
    // The state is tested first: an update with an unknown result is simply sent again under its
    // key. A planned document is settled only when it has both a key and the unknown mark; a key
    // alone leads to a new registration.
    if (state == kToUpdate) {
      o = Update(doc, storedKey);
      if (o.accepted) linked(o.key, nullptr);
    } else if (!storedKey.isEmpty() && IsUnknownSend(sltax.text(QStringLiteral("SLTAX27")))) {
      o = Settle(doc, storedKey, linked);
    } else {
      o = Register(doc, stored, linked);
    }
    // An unknown registration or update keeps the key stored before it
    // went out; a refused registration gives SLTAX28 back what it held.
    if (!o.untouched) {
      QString text = baro::ResultField(o.result);
      // The fixed mark replaces the message, because the next run decides by IsUnknownSend on this
      // field.
      if (o.unknown) text = o.attachFailed ? UnknownAttachText(Now().date()) : UnknownSendText(Now().date());
      sltax.setText(QStringLiteral("SLTAX27"), text);
      if (!o.accepted && !o.unknown && state == kPlanned) sltax.setText(QStringLiteral("SLTAX28"), storedKey);
    }
    sltax.commit();
    sltax.unlockRecord();
    sltax.commit();
    // An accepted invoice whose attachment was refused counts as failed, although its state is
    // already "연동완료".
    if (o.accepted && !o.attachFailed) ++summary.sent;
    else if (o.unknown || o.untouched) ++summary.unknown;
    else ++summary.failed;
    // Connection trouble or a failed write ends the run, while a refusal by the service lets the
    // next document go. Documents not reached appear in none of the counts.
    if (o.transport) {
      summary.stopMessage = o.result;
      if (o.unknown && o.attachFailed)
        summary.stopMessage += QStringLiteral("\r(거래내역서가 첨부되었는지 알 수 없습니다.)");
      else if (o.unknown || o.untouched)
        summary.stopMessage += QStringLiteral("\r(바로빌에 연동되었는지 알 수 없어 '전송결과미확인'으로 두었습니다. "
                                              "다음 전송 때 바로빌에서 먼저 확인합니다.)");
      break;
    }
  }
  return summary;
}

// Unknown and skipped appear only above 0: 3 sent, 1 failed and 2 skipped give "전송결과: 완료(3),
// 실패(1), 건너뜀(2)".
QString SendResultText(const SendSummary& s) {
  QString result = QStringLiteral("전송결과: 완료(%1), 실패(%2)").arg(s.sent).arg(s.failed);
  if (s.unknown > 0) result += QStringLiteral(", 미확인(%1)").arg(s.unknown);
  if (s.skipped > 0) result += QStringLiteral(", 건너뜀(%1)").arg(s.skipped);
  return result;
}

// Asks the service about each linked document and stops at the first call without an answer;
// records already written keep their new text. The order and query set here remain on `sltax`
// afterwards.
bool Exchange::CheckStates(Dataset& sltax, QString* error) {
  member_ = EtaxMembers::Load(dataFolder_);
  sltax.setOrder(0);
  if (!sltax.setQuery(QStringLiteral("SLTAX29=\"연동완료\""))) return false;
  baro::BaroService service;
  std::vector<quint32> list;
  sltax.visibleRecNos(&list);
  for (quint32 recno : list) {
    if (!sltax.go(recno)) continue;
    const baro::StateAnswer a = service.GetTaxInvoiceState(member_.corpNum(), sltax.text(QStringLiteral("SLTAX28")).trimmed());
    if (!a) {
      if (error) *error = a.message;
      return false;
    }
    if (!a.found) continue;  // no state object: the record stays as it is
    // The lock is taken only after the answer, so it is not held during the call. A record locked
    // elsewhere is passed over and, still being "연동완료", is asked about again by the next check.
    if (!sltax.lockRecord()) continue;
    // 3014 moves the document to "발행완료" and so out of later checks; 2010 changes only the text in
    // SLTAX27.
    if (a.barobillState >= 3000 && a.barobillState <= 3999) sltax.setText(QStringLiteral("SLTAX29"), kIssued);
    sltax.setText(QStringLiteral("SLTAX27"), StateText(a.barobillState, Now().date()));
    sltax.unlockRecord();
    sltax.commit();
  }
  return true;
}

}  // namespace TaxExchange
