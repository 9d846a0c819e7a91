// Pick lists: ready-made entries for free-text fields (customer class,
// position, consultation subject, cash-book summary, ...), kept by the user
// in SLWITH.DBF of the data folder, one column per list named after the
// field code it serves (record N holds entry N of every list).
//
// A window asks for an entry with a TxTable:
//   TxTable table;
//   if (table.Execute("SLM04", this)) classEdit->setText(table.Value);
// Execute shows the picker TFormSLTable over the list's column; from there
// the user may open the list editor TFormSLTableData (insert, change,
// delete, spreadsheet export and import). "SLB021" is the two-column list of
// cash-book summaries: Value is the summary (SLB0211), Value2 its kind
// (SLB0212, "수입" for income).
//
// Tests answer pick lists without windows through PickListCapture.
// User-interface thread only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

class TxTable {
 public:
  // The chosen entry, trimmed (several entries joined with "," under
  // MultiSelect). Read only after Execute returned true.
  QString Value;
  // SLB021 only: the kind of the chosen summary.
  QString Value2;
  // Space marks several entries (no window of the system sets it).
  bool MultiSelect = false;

  // Shows the picker for the list `code` over `parent`; true when the user
  // chose an entry (a blank row gives an empty Value), false on cancel or
  // when the list's table cannot be opened (the reason is shown).
  bool Execute(const QString& code, QWidget* parent = nullptr);

  // The picker's caption for a code (" 테이블" for codes it does not know).
  static QString CaptionOf(const QString& code);
  // The table column(s) of a list: "SLB021" -> {"SLB0211", "SLB0212"}, any
  // other code -> {code}.
  static QStringList ColumnsOf(const QString& code);
};

// While a PickListCapture exists, TxTable::Execute shows no window: it
// records the code asked for and takes its answer from the queue (an empty
// queue answers "cancelled"). Captures nest; the newest one answers.
class PickListCapture {
 public:
  PickListCapture();
  ~PickListCapture();
  PickListCapture(const PickListCapture&) = delete;
  PickListCapture& operator=(const PickListCapture&) = delete;

  void answerNext(bool chosen, const QString& value = QString(), const QString& value2 = QString());
  // The codes asked for, in order.
  const QStringList& codes() const { return codes_; }

  static PickListCapture* active();
  // Used by Execute: records `code` and gives the next answer.
  bool answer(const QString& code, QString* value, QString* value2);

 private:
  struct Answer {
    bool chosen;
    QString value;
    QString value2;
  };
  QList<Answer> answers_;
  QStringList codes_;
  PickListCapture* previous_;
};
