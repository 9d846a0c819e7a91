#include "callerid/logic/CallerLookup.h"

#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/text/Cp949.h"

#include "dbf/Table.h"
#include "dbf/table/RecordScanner.h"

#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool Usable(const Dataset* d) { return d && d->isOpen(); }

// Whether an order of the customers has SLM65 itself as its key: the
// customer lookup then reads that order's keys, not the records.
bool CustomersByKeys(const Dataset& anm) {
  dbf::Table* t = anm.table();
  const int field = t ? t->FieldIndex("SLM65") : -1;
  return field >= 0 && t->index() && t->index()->HoldsFieldKeys("SLM65", t->field(field).length);
}

}  // namespace

CallerLookup::CallerLookup(Dataset* customers, Dataset* companies) : customers_(customers), companies_(companies) {}

CallerLookup::~CallerLookup() = default;

void CallerLookup::StartWarmUp() {
  StopWarmUp();
  for (Dataset* d : {customers_, companies_}) {
    if (!Usable(d) || !d->table()) continue;
    std::unique_ptr<dbf::TableWarmUp> warm;
    if (d == customers_ && CustomersByKeys(*d)) {
      // The lookup reads the order's keys, not the records: the memory
      // of that read is readied instead, before the first ring comes.
      if (dbf::RecordScanner::StartKeysWarmUp(d->table(), d->table()->FieldIndex("SLM65"), &warm).ok() && warm)
        warmUps_.push_back(std::move(warm));
      continue;
    }
    // A file that cannot be warmed is read as it is found, at the ring.
    if (dbf::RecordScanner::StartWarmUp(d->table(), &warm).ok()) warmUps_.push_back(std::move(warm));
  }
}

void CallerLookup::StopWarmUp() { warmUps_.clear(); }

bool CallerLookup::WarmedUp() const {
  return std::all_of(warmUps_.begin(), warmUps_.end(), [](const auto& w) { return w->Finished(); });
}

QString CallerLookup::WithoutAreaCode(const QString& t, bool stripAreaCode) {
  if (!stripAreaCode) return t;
  if (t.startsWith(QLatin1String("02"))) return t.mid(2);
  if (t.startsWith(QLatin1String("01"))) return t;
  if (t.startsWith(QLatin1Char('0'))) return t.mid(3);
  return t;
}

bool CallerLookup::Query(Dataset& dataset, const QString& text) {
  // "" $ SLM65 holds for every record: an empty number finds nobody.
  if (text.isEmpty()) return false;
  const DbResult r = dataset.setQuery(xQuote(text) + QStringLiteral(" $ SLM65"));
  return r.ok && dataset.queryCount() > 0 && !dataset.eof();
}

bool CallerLookup::FindCustomer(Dataset& anm, const QStringList& texts) {
  if (!anm.table()) return false;
  const int field = anm.fieldIndex(QStringLiteral("SLM65"));
  if (field < 0) return false;
  // The texts in CP949, in turn; one without a CP949 form or empty (it
  // would be found everywhere) finds nobody.
  QList<QByteArray> bytes;
  std::vector<std::string_view> needles;
  for (const QString& text : texts) {
    if (text.isEmpty() || Cp949::Unmappable(text) >= 0) continue;
    bytes.append(Cp949::Encode(text));
  }
  for (const QByteArray& b : bytes) needles.emplace_back(b.constData(), b.size());
  if (needles.empty()) return false;
  // The first hit in record order, found without a query over the table:
  // only SLM65 of each record is read, in place, once for all the texts.
  uint32_t recno = 0;
  const dbf::Status s = dbf::RecordScanner::FindContaining(anm.table(), field, needles, &recno);
  if (!s.ok() || recno == 0) return false;
  if (anm.hasQuery()) anm.clearQuery();
  return anm.go(recno).ok;
}

QString CallerLookup::CustomerInfo(const Dataset& anm) {
  return QStringLiteral(" 고객번호: ") + anm.text(QStringLiteral("SLM05")).trimmed() + kCrLf +
         QStringLiteral(" 고객성명: ") + anm.raw(QStringLiteral("SLM01")) + kCrLf + QStringLiteral(" 전화번호: ") +
         anm.raw(QStringLiteral("SLM27")) + kCrLf + QStringLiteral(" 휴 대 폰: ") + anm.raw(QStringLiteral("SLM12"));
}

QString CallerLookup::CompanyInfo(const Dataset& slc) {
  return QStringLiteral(" 고객번호 : ") + slc.text(QStringLiteral("SLM05")).trimmed() + kCrLf +
         QStringLiteral(" 업 체 명 : ") + slc.raw(QStringLiteral("SLM01")) + kCrLf + QStringLiteral(" 사 업 부 : ") +
         slc.raw(QStringLiteral("SLM27")) + kCrLf + QStringLiteral(" 본사전화 : ") + slc.raw(QStringLiteral("SLM34")) +
         kCrLf + QStringLiteral(" 휴 대 폰 : ") + slc.raw(QStringLiteral("SLM12"));
}

void CallerLookup::LookupCaller(const QString& number, const QString&, TCallerData& caller) {
  caller = TCallerData();
  const QString t = number.trimmed();
  const QString s = WithoutAreaCode(t, stripAreaCode_);

  if (Usable(customers_)) {
    Dataset& anm = *customers_;
    if (anm.order() != 0) anm.setOrder(0);
    if (FindCustomer(anm, s != t ? QStringList{t, s} : QStringList{t})) {
      caller.CustomerNo = anm.raw(QStringLiteral("SLM05"));
      caller.Name = anm.raw(QStringLiteral("SLM01"));
      caller.Address1 = anm.raw(QStringLiteral("SLM32"));
      caller.Address2 = anm.raw(QStringLiteral("SLM33"));
      caller.Info = CustomerInfo(anm);
      return;
    }
  }
  if (Usable(companies_)) {
    Dataset& slc = *companies_;
    if (slc.orderName().compare(QLatin1String("SLM65"), Qt::CaseInsensitive) != 0)
      slc.setOrder(QStringLiteral("SLM65"));
    if (Query(slc, s)) {
      const bool headOffice = slc.text(QStringLiteral("SLM39")) == QLatin1String("2");
      caller.Kind = QStringLiteral("C");
      caller.CustomerNo = slc.raw(QStringLiteral("SLM05"));
      caller.Name = slc.raw(QStringLiteral("SLM01"));
      caller.Address1 = slc.raw(headOffice ? QStringLiteral("SLM32") : QStringLiteral("SLM22"));
      caller.Address2 = slc.raw(headOffice ? QStringLiteral("SLM33") : QStringLiteral("SLM23"));
      caller.Info = CompanyInfo(slc);
    }
  }
}

bool CallerLookup::RecordExists(const QString& number, const QString& kind) {
  Dataset* d = kind == QLatin1String("C") ? companies_ : customers_;
  if (!Usable(d)) return false;
  const int order = d->order();
  bool found = false;
  const bool hadQuery = d->hasQuery();
  if (hadQuery) d->clearQuery();  // a record outside the last lookup's hits still exists
  if (!d->setOrder(QStringLiteral("SLM05")).ok) return false;
  const DbResult r = d->seekExact(number, &found);
  d->setOrder(order);
  return r.ok && found;
}

QString xCallerVersionMessage() {
  return QStringLiteral(
      "프로그램 버전과 데이타베이스 버전이 일치하지 않아 발신자표시 서비스는\r지원되지 않습니다. 프로그램내에서 "
      "열려있는 모든 창을 닫고 { 환경정보-시스템점검 }에서\r정밀검사를 하면 문제가 해결됩니다.");
}

namespace {

// Every field the recording writes is in the log (a log of an earlier
// version lacks some; the system check brings it to the current layout).
bool HoldsEveryField(const Dataset& log) {
  const TableLayout* layout = FindTableLayout(QStringLiteral("SLCIDT.DBF"));
  if (!layout) return true;
  for (const dbf::FieldDesc& f : layout->fields)
    if (log.fieldIndex(QString::fromLatin1(f.name.c_str())) < 0) return false;
  return true;
}

}  // namespace

bool xCallerTablesCurrent(const QString& dataFolder, Dataset& callLog, Dataset& companies) {
  bool ok = OpenSLCIDTTable(dataFolder, callLog, true, false).ok && callLog.fieldType(QStringLiteral("CIDSNUM")) == 'C' &&
            HoldsEveryField(callLog);
  if (ok) {
    ok = OpenSLCTable(dataFolder, companies, true, false).ok && companies.setOrder(QStringLiteral("SLM65")).ok &&
         companies.fieldType(QStringLiteral("SLM64")) == 'C';
  }
  if (!ok) {
    callLog.close();
    companies.close();
  }
  return ok;
}
