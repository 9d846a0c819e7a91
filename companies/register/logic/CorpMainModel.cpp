/*
 * Runs the company window's work on its tables: browsing, numbering, saving and deleting. The
 * model is in one of three states: BeginNew and BeginChange leave Browse, and a successful Save or
 * a Cancel returns to it. BeginChange keeps a copy of the record and of the memo, and Save merges
 * the typed card against those copies. Save and Delete write the event log first, inside an
 * EditScope that takes it back if the company itself cannot be written. The caller's callbacks are
 * asked when a decision is needed.
 */
#include "companies/register/logic/CorpMainModel.h"

#include <algorithm>
#include <vector>

#include "companies/data/CompanyTables.h"
#include "companies/register/logic/CompanyCallLog.h"
#include "library/data/EditScope.h"
#include "library/data/EventLog.h"
#include "library/renumber/NumberSides.h"
#include "library/data/Openers.h"
#include "library/files/TextFiles.h"
#include "library/settings/Folders.h"
#include "library/text/KoreanText.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "tools/memo/MemoPad.h"

namespace CorpWords {

// Browse leaves the switch and shares the final return, so a value outside the enum also reads as
// browsing.
QString Word(CorpState state) {
  switch (state) {
    case CorpState::New:
      return kNew;
    case CorpState::Change:
      return kChange;
    case CorpState::Browse:
      break;
  }
  return kBrowse;
}

}  // namespace CorpWords

namespace CorpOrders {

QString Name(int order) {
  static const char* const names[] = {"업체명순",   "고객분류순",  "관리번호순", "구분코드순", "구분일자순",
                                      "D.M 우편순", "사업부순",    "본사순",     "기타사항순"};
  // Nine orders have names; order 0 and the orders 10 and 11, which Open accepts, give an empty
  // text.
  return order >= 1 && order <= 9 ? QString::fromUtf8(names[order - 1]) : QString();
}

}  // namespace CorpOrders

namespace {

constexpr int kOrderCount = 11;

CorpOutcome Failed(const QString& message, const QString& field = QString()) {
  CorpOutcome o;
  o.message = message;
  o.field = field;
  return o;
}

// Stops a locked write: throws away what was assigned and lets go of the
// record, so the scope can put back what was written before.
void Abandon(Dataset& ds) {
  // What was assigned is dropped before the lock goes. The failure may have come before the record
  // was locked, hence the test.
  ds.cancel();
  if (ds.isLocked()) ds.unlockRecord();
}

// Rewords a lock conflict alone; other failures keep their own message.
DbResult LockMessage(DbResult r) {
  if (r.code == dbf::Status::Code::kLocked)
    r.message = QStringLiteral("다른 사용자가 이 업체 자료를 사용하고 있어 저장하지 못했습니다.\r잠시 후 다시 저장하십시오.");
  return r;
}

// Puts a line break between two warnings, so that a later one does not replace an earlier one.
QString Appended(const QString& warning, const QString& more) {
  return warning.isEmpty() ? more : warning + QStringLiteral("\r") + more;
}

}  // namespace

// Each step runs only if those before it succeeded, and a failure closes all three tables, so the
// model is never left half open. On success the window starts at the last company of the chosen
// order.
DbResult CorpMainModel::Open(const QString& dataFolder, int order) {
  Close();
  dataFolder_ = dataFolder;
  DbResult r = OpenSLDOCTable(dataFolder, documents_, false, false);
  // Show searches this table by owner key and relies on this order being active.
  if (r) r = documents_.setOrder(QStringLiteral("SLDOC01"));
  if (r) r = OpenSLEVENTTable(dataFolder, events_, true, false);
  if (r) r = OpenSLCTable(dataFolder, companies_, true, false);
  // An order outside 1 to 11, such as 0 from a Close without an open table, falls back to 1.
  if (r) r = companies_.setOrder(order >= 1 && order <= kOrderCount ? order : 1);
  if (r) r = companies_.last();
  if (!r) Close();
  state_ = CorpState::Browse;
  return r;
}

// Returns the order that was active, read before the table closes, so the caller can hand it to
// Open again.
int CorpMainModel::Close() {
  const int order = companies_.isOpen() ? companies_.order() : 0;
  companies_.close();
  events_.close();
  documents_.close();
  state_ = CorpState::Browse;
  return order;
}

QString CorpMainModel::Counter() {
  if (!isOpen()) return QStringLiteral("0 / 0");
  // Live companies only: a deleted company keeps its record (and its key)
  // until the table is packed, but the window never shows it.
  std::vector<quint32> live;
  if (!companies_.visibleRecNos(&live)) return QStringLiteral("0 / 0");
  // Stays 0 when the table is at its end or the current record is not among the visible ones,
  // giving for example "0 / 12".
  qint64 at = 0;
  if (!companies_.eof()) {
    const auto it = std::find(live.begin(), live.end(), companies_.recNo());
    if (it != live.end()) at = (it - live.begin()) + 1;
  }
  return QStringLiteral("%1 / %2").arg(at).arg(static_cast<qint64>(live.size()));
}

CorpView CorpMainModel::Show() {
  CorpView v;
  // Showing a company drops the link to a received call. A caller that wants Save to file a call
  // has to set callSerial after the last Show.
  callSerial.clear();
  if (!isOpen()) return v;
  // Rereads the record so that changes made on other PCs show up.
  companies_.refresh();
  v.none = companies_.eof();
  v.card = v.none ? CompanyCards::Blank(0) : CompanyCards::Read(companies_);
  // Blank presets "01" in the mobiles and switches text messages on, which suits a new company but
  // not an empty view.
  if (v.none) {
    for (const QString& f : CompanyCards::EditFields()) v.card.set(f, QString());
    v.card.sms = false;
  }
  v.counter = Counter();
  v.orderName = CorpOrders::Name(companies_.order());
  const QString number = v.card.value(QStringLiteral("SLM05"));
  if (!v.none) v.memo = xReadLines(Companies::MemoPath(dataFolder_, number));
  const bool picture = !v.none && Paths::Exists(Companies::PicturePath(dataFolder_, number));
  v.pictureCaption = picture ? QStringLiteral("그림있음") : QStringLiteral("그림참조");
  bool documents = false;
  if (!v.none) {
    bool found = false;
    // A document record alone is not enough for the caption: its SLDOC02 must also be above 0.
    if (documents_.seekExact(Companies::OwnerKey(Companies::OwnerForm::kKindNumber, number), &found) && found)
      documents = documents_.integer(QStringLiteral("SLDOC02")) > 0;
  }
  v.documentCaption = documents ? QStringLiteral("문서있음") : QStringLiteral("문서파일");
  return v;
}

void CorpMainModel::Move(Step step) {
  if (!isOpen()) return;
  switch (step) {
    case Step::First:
      companies_.first();
      break;
    case Step::Prior:
      companies_.prior();
      // Stepping off either end returns to the first or last company, so the window keeps showing
      // a record unless there is none.
      if (companies_.bof()) companies_.first();
      break;
    case Step::Next:
      companies_.next();
      if (companies_.eof()) companies_.last();
      break;
    case Step::Last:
      companies_.last();
      break;
  }
}

bool CorpMainModel::GoToNumber(const QString& companyNo) {
  if (!isOpen()) return false;
  bool ok = false;
  // Brings the typed number into the form used as key; a text that is no number leaves the table
  // where it was.
  const QString key = xNumberForm(companyNo, &ok);
  if (!ok) return false;
  // The number order finds the company; the window's own order stays.
  const int order = companies_.order();
  // Remembered because the search below moves the table even when it finds nothing.
  const quint32 before = companies_.recNo();
  const bool wasEof = companies_.eof();
  bool found = false;
  DbResult r = companies_.setOrder(CorpOrders::kNumberOrder);
  if (r) r = companies_.seekExact(key, &found);
  // A failed order change or search counts as not found.
  found = r && found;
  const quint32 at = found ? companies_.recNo() : before;
  companies_.setOrder(order);
  // At the end of the table there was no record to return to, so the last company is taken
  // instead.
  if (!found && wasEof)
    companies_.last();
  else
    companies_.go(at);
  return found;
}

// On failure the card and the state stay as they were, because both are set after the numbering
// has succeeded.
DbResult CorpMainModel::BeginNew(CompanyCard* card, QString* lastNumber) {
  if (!isOpen()) return DbResult::Fail(QStringLiteral("업체 자료가 열려 있지 않습니다."));
  QString number;
  DbResult r = Companies::LastNumber(companies_, lastNumber);
  // Merely a proposal, since no lock is held while the user types; Save tests the number again.
  if (r) r = Companies::NextNumber(companies_, &number);
  if (!r) return r;
  // Blank replaces the whole card, so the two road-name boxes are carried over by hand.
  const bool siteRoad = card->siteRoadName, headRoad = card->headRoadName;
  *card = CompanyCards::Blank(xReadFound(QStringLiteral("SLC")));
  card->siteRoadName = siteRoad;
  card->headRoadName = headRoad;
  card->set(QStringLiteral("SLM05"), number);
  card->set(QStringLiteral("SLM07"), Clock::Today().toString(QStringLiteral("yyyy.MM.dd")));
  // The table stands where the numbering looked: on the last company in
  // number order (a cancel shows that one).
  const int order = companies_.order();
  if (companies_.setOrder(CorpOrders::kNumberOrder)) companies_.last();
  companies_.setOrder(order);
  state_ = CorpState::New;
  return DbResult::Ok();
}

QString CorpMainModel::DeletedElsewhereText() { return QStringLiteral("이 업체는 다른 곳에서 삭제되었습니다."); }

QString CorpMainModel::NothingToDeleteText() {
  return QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
}

DbResult CorpMainModel::BeginChange() {
  if (!isOpen() || companies_.eof()) return DbResult::Fail(QStringLiteral("수정할 업체가 없습니다."));
  const DbResult r = companies_.refresh();
  if (!r) return r;
  // Moves on to the next company, or back to the last one at the end, and stays in Browse.
  if (companies_.deleted()) {
    if (companies_.next() && companies_.eof()) companies_.last();
    return DbResult::Fail(DeletedElsewhereText());
  }
  // These two copies are the common starting point of Save: it compares the record and the memo
  // file with them to see what changed in the meantime.
  read_.read(companies_);
  memoBase_ = xMemoPadText(Companies::MemoPath(dataFolder_, companies_.raw(QStringLiteral("SLM05"))));
  state_ = CorpState::Change;
  return DbResult::Ok();
}

void CorpMainModel::Cancel() { state_ = CorpState::Browse; }

// Works in this order: check, number, event log, company, commit, and then the call, the memo and
// the mail code. Up to the commit a failure undoes the writing and leaves the state alone, so the
// user can save again. After it the company counts as saved, and trouble with the call or the memo
// just adds a warning to a result that is ok.
CorpOutcome CorpMainModel::Save(const CompanyCard& typed, const QString& memo,
                                const std::function<bool()>& askNextNumber) {
  if (!isOpen() || state_ == CorpState::Browse) return Failed(QStringLiteral("입력 또는 수정 중인 자료가 없습니다."));
  CompanyCard card = typed;
  // Done before any lock or write, so a typing error costs nothing.
  const CompanyCards::Problem problem = CompanyCards::Check(card, memo);
  if (!problem.field.isEmpty()) return Failed(problem.message, problem.field);
  QString number;
  if (state_ == CorpState::Change) {
    if (companies_.eof()) return Failed(QStringLiteral("수정할 업체가 없습니다."));
    number = companies_.raw(QStringLiteral("SLM05"));  // numbers change only through renumbering
  } else {
    bool ok = false;
    number = xNumberForm(card.value(QStringLiteral("SLM05")), &ok);
    if (!ok) return Failed(QStringLiteral("관리번호를 10자 이내로 입력하십시오."), QStringLiteral("SLM05"));
  }

  // A new company never takes a number any company holds or held. The
  // number is tested and the company written under the numbering lock, so
  // a new company of another PC cannot take the same number in between;
  // the lock is let go while the user is asked.
  NewNumberLock numberLock = Companies::NumberLock();
  DbResult r;
  if (state_ == CorpState::New) {
    // Leaves the loop with the numbering lock held and a free number. A number proposed by
    // NextNumber goes through the same test again, as another PC may have taken it meanwhile.
    for (;;) {
      r = numberLock.Acquire(dataFolder_);
      if (!r) return Failed(r.message);
      bool taken = false, deleted = false;
      quint32 holder = 0;
      QString leftover;
      r = Companies::NumberTaken(companies_, number, &taken, &deleted, &holder, &leftover);
      if (!r) return Failed(r.message);
      if (!taken) break;
      numberLock.Release();
      // Set before the callback is called, since that gets no arguments. Records left under the
      // number come first, then a deleted holder, and otherwise a living one.
      numberQuestion_ = !leftover.isEmpty() ? xLeftoverQuestion(QStringLiteral("관리번호"), number, leftover)
                        : deleted           ? Companies::DeletedNumberQuestion(companies_, holder)
                                            : Companies::NumberTakenQuestion();
      // A missing callback counts as a no. The state stays New, so the typed card can be saved
      // again.
      if (!askNextNumber || !askNextNumber()) {
        CorpOutcome o;
        o.cancelled = true;
        return o;
      }
      r = Companies::NextNumber(companies_, &number);
      if (!r) return Failed(r.message, QStringLiteral("SLM05"));
    }
  }

  EditScope scope;
  // Logged ahead of the company, with the state word of New or Change; the scope withdraws the
  // entry if the company fails.
  r = xEventLog(EventLog::kCompany, stateWord(), number, events_);
  if (!r) return Failed(r.message);
  scope.keepAppended(events_);
  if (state_ == CorpState::New) {
    r = companies_.appendBlank();
    if (!r) return Failed(r.message);
    scope.keepAppended(companies_);
    // Write leaves SLM05 alone, so a new record gets its number here.
    r = companies_.setText(QStringLiteral("SLM05"), number);
    if (r) r = CompanyCards::Write(companies_, card);
    if (r) r = companies_.unlockRecord();
    if (r) r = companies_.commit();
  } else {
    // Search texts, the mail post code and the addresses' other forms
    // follow the merged record.
    read_.setDerived({QStringLiteral("SLM17"), QStringLiteral("SLM64"), QStringLiteral("SLM65"), QStringLiteral("SLM66"),
                      QStringLiteral("SLM81"), QStringLiteral("SLM82"), QStringLiteral("SLM83"), QStringLiteral("SLM91"),
                      QStringLiteral("SLM92"), QStringLiteral("SLM93")},
                     [this] { return CompanyCards::Write(companies_, CompanyCards::Read(companies_)); });
    // The typed card goes through Write inside the merge, so the record on disk is compared with
    // the copy from BeginChange. The derived fields set up above are computed again from the
    // merged record, because another PC may have changed part of what they are built from.
    r = xWriteMerged(
        companies_, read_, [&card](Dataset& ds) { return CompanyCards::Write(ds, card); }, ask,
        CompanyCards::FieldCaption, DeletedElsewhereText() + QStringLiteral(" 저장하지 않았습니다."), &scope);
    r = LockMessage(r);
  }
  if (!r) {
    // Let go of the record first; when the function returns, the uncommitted scope takes back the
    // event entry and, for a new company, the appended record.
    Abandon(companies_);
    return Failed(r.message);
  }
  scope.commit();
  numberLock.Release();  // the company stands under its number: other PCs see it taken
  // Filing the call may move the table, so the position is kept and restored at the end.
  const quint32 saved = companies_.recNo();

  CorpOutcome o;
  o.ok = true;
  o.number = number;
  // Kept because the state is reset on the next line, while the memo rule below still depends on
  // it.
  const bool changed = state_ == CorpState::Change;
  state_ = CorpState::Browse;
  // The received call the window was opened from now belongs to this
  // company.
  if (!callSerial.trimmed().isEmpty()) {
    r = CompanyCallLog::FileCall(
        dataFolder_, callSerial, number, card.value(QStringLiteral("SLM01")).trimmed(),
        CompanyCallLog::CallAddress(card.value(QStringLiteral("SLM22")), card.value(QStringLiteral("SLM23"))));
    if (!r) o.message = Appended(o.message, QStringLiteral("업체는 저장되었으나 수신내역에 기록하지 못했습니다.\r%1").arg(r.message));
  }
  QString error;
  const QString memoFile = Companies::MemoPath(dataFolder_, number);
  // A new company's memo is saved without asking. For a change, xMemoPadChangeWrites decides first
  // from the text at the start, the typed text and the file; if it says no, nothing is saved and
  // no warning appears.
  if ((!changed || xMemoPadChangeWrites(memoBase_, memo, memoFile, askText)) && !xSaveMemoPad(memo, memoFile, &error))
    o.message = Appended(o.message, QStringLiteral("업체는 저장되었으나 메모를 저장하지 못했습니다.\r%1").arg(error));
  // BeginNew reads this code back, so the next new company starts with the same mail boxes ticked.
  xWriteFound(QStringLiteral("SLC"), Companies::MailCode(card.siteMail, card.headMail).toInt());
  companies_.go(saved);
  return o;
}

// Deletes the company record and logs it; the memo pad and the picture are not removed here, so
// they can remain under the number.
CorpOutcome CorpMainModel::Delete() {
  if (!isOpen() || companies_.eof()) return Failed(NothingToDeleteText());
  DbResult r = companies_.refresh();
  if (!r) return Failed(r.message);
  // Read before the table moves, as the log and the result both need it.
  const QString number = companies_.raw(QStringLiteral("SLM05"));
  // Another PC was faster: no second event is logged, and the window moves to a neighbour.
  if (companies_.deleted()) {
    if (companies_.next() && companies_.eof()) companies_.last();
    return Failed(DeletedElsewhereText());
  }
  EditScope scope;
  r = xEventLog(EventLog::kCompany, QStringLiteral("삭제"), number, events_);
  if (!r) return Failed(r.message);
  scope.keepAppended(events_);
  r = companies_.deleteRecord();
  if (!r) return Failed(LockMessage(r).message);
  scope.commit();
  // One company back (the first one when it was the first).
  companies_.prior();
  if (companies_.bof()) companies_.first();
  CorpOutcome o;
  o.ok = true;
  o.number = number;
  return o;
}

// A number starting with "01" is taken for a mobile: "01012345678" goes to SLM12, "025551234" to
// SLM27. What the card held in that field is replaced.
void CorpMainModel::PutCallerPhone(CompanyCard* card, const QString& phone) {
  const QString laidOut = xPhoneFormat(phone);
  card->set(phone.trimmed().startsWith(QLatin1String("01")) ? QStringLiteral("SLM12") : QStringLiteral("SLM27"), laidOut);
}
