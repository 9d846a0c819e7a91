// The company window's work without any widget: its tables, its states and
// every action of its buttons on one company of SLC.DBF at a time. The
// window TFormCorpMain reads its edits into a CompanyCard, calls these and
// shows the answers; tests drive it directly.
//
// Tables, opened together when the window is shown and closed when it
// closes:
//   SLC.DBF      full commit, the remembered order, on its last record
//   SLEVENT.DBF  full commit (an entry for every save and deletion)
//   SLDOC.DBF    tag SLDOC01 (whether a company has documents)
//
// States: "조회" browse, "입력" a new company, "수정" a change. A save is one
// action: the event-log entry and the company record are both written or
// neither (EditScope); a new company's number is tested and written under
// the lock every PC's new companies take, so two PCs never save the same
// number. What follows the record (the call log, the memo pad, the
// remembered mail code) does not undo the saved company when it fails: the
// outcome then carries the warning.
//
// User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "companies/register/logic/CompanyCard.h"
#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"

enum class CorpState { Browse, New, Change };

namespace CorpWords {
inline const QString kBrowse = QStringLiteral("조회");
inline const QString kNew = QStringLiteral("입력");
inline const QString kChange = QStringLiteral("수정");
QString Word(CorpState state);
}  // namespace CorpWords

namespace CorpOrders {
inline constexpr int kNumberOrder = 3;
// The status names of orders 1 to 9 ("업체명순" ...); "" for any other.
QString Name(int order);
}  // namespace CorpOrders

struct CorpOutcome {
  bool ok = false;
  bool cancelled = false;  // the user said no; nothing was written
  QString message;         // why it failed; with ok, a warning to show
  QString field;           // the field to fix ("" none)
  QString number;          // the company concerned
};

// What the window shows of the current company.
struct CorpView {
  bool none = true;        // the table shows no company
  CompanyCard card;        // empty texts when none
  QString counter;         // "12 / 340"
  QString orderName;       // "관리번호순"
  QStringList memo;        // the memo pad's lines
  QString pictureCaption;  // "그림있음" / "그림참조"
  QString documentCaption; // "문서있음" / "문서파일"
};

class CorpMainModel {
 public:
  CorpMainModel() = default;
  CorpMainModel(const CorpMainModel&) = delete;
  CorpMainModel& operator=(const CorpMainModel&) = delete;

  // Opens the three tables of `dataFolder`, the company table in `order`
  // (1 to 11; anything else reads as 1) on its last record, in browse state.
  // On failure nothing stays open and the message names the table.
  DbResult Open(const QString& dataFolder, int order);
  // Closes the tables; returns the order that was in force (0 when closed).
  int Close();
  bool isOpen() const { return companies_.isOpen(); }
  const QString& dataFolder() const { return dataFolder_; }
  Dataset& companies() { return companies_; }
  Dataset& events() { return events_; }

  CorpState state() const { return state_; }

  // Asked, naming the fields, when a change and another PC's change meet.
  MergeAsk ask;
  // Asked, showing both, when both PCs changed the memo pad.
  TextMergeAsk askText;
  QString stateWord() const { return CorpWords::Word(state_); }

  // The serial of the received call the next save files under the saved
  // company; cleared by every Show().
  QString callSerial;

  // ---- Display ---------------------------------------------------------------------------------
  // The current company (re-read from the file) and what goes around it.
  // Clears callSerial.
  CorpView Show();
  QString Counter();

  // ---- Moving ----------------------------------------------------------------------------------
  enum class Step { First, Prior, Next, Last };
  void Move(Step step);
  // Goes to the company with this number (as SLM05 holds it, or typed); a
  // number not on file leaves the table where it was. The order stays.
  bool GoToNumber(const QString& companyNo);

  // ---- States ------------------------------------------------------------------------------------
  // "입력": *card gets the empty card with the next number and today's date
  // (the road-name boxes are the caller's); *lastNumber the highest number
  // on file. The table goes to the company last in number order.
  DbResult BeginNew(CompanyCard* card, QString* lastNumber);
  // "수정" of the current company, read afresh and remembered for the
  // save, with its memo pad (memoAtChange()). A company another PC deleted
  // meanwhile is refused (the table lands on the next one).
  DbResult BeginChange();
  // The memo pad's text as BeginChange() read it, for the memo box.
  const QString& memoAtChange() const { return memoBase_; }
  // Back to "조회" without writing.
  void Cancel();

  // Writes the card: state "입력" appends a company under the card's number
  // (asking `askNextNumber` while any company, deleted ones included, holds
  // it, with NumberQuestion() as the question: yes takes the next free
  // number, no cancels and the state stays);
  // "수정" writes the current company (its number stays) over what other
  // PCs saved since BeginChange(): fields only they changed keep their
  // values, fields both changed are decided by `ask` (none set: this PC's
  // values). Then the call
  // log row of callSerial, the memo pad (an empty memo empties the stored
  // file; a change writes it only when it was changed since BeginChange(),
  // asking `askText` when another PC changed it too) and the remembered
  // mail code. On success the state is "조회" on
  // the saved company.
  CorpOutcome Save(const CompanyCard& card, const QString& memo, const std::function<bool()>& askNextNumber);
  // While `askNextNumber` runs: the question for the number the card holds
  // (naming the deleted company when only a deleted one holds it).
  const QString& NumberQuestion() const { return numberQuestion_; }

  // Deletes the current company (with its "삭제" event entry); its side
  // records, memo pad and picture stay. The table lands one company back.
  CorpOutcome Delete();

  // Puts the caller's telephone, laid out, into the contact's mobile
  // (numbers beginning "01") or the business telephone of a new card.
  static void PutCallerPhone(CompanyCard* card, const QString& phone);

  // The text shown when the table has no company to delete.
  static QString NothingToDeleteText();
  static QString DeletedElsewhereText();

 private:
  QString dataFolder_;
  Dataset companies_;
  Dataset events_;
  Dataset documents_;
  CorpState state_ = CorpState::Browse;
  RecordMerge read_;  // the company as BeginChange() read it
  QString numberQuestion_;
  QString memoBase_;  // its memo pad as BeginChange() read it
};
