// " 가족사항": the family members of one customer, twenty numbered rows of
// name, relation, birth date, calendar and remark. Created per use by the
// customer window with OwnerKey and OwnerName set, shown modally, freed by
// the caller. "자료저장[F12]" saves the changed rows (FamilyStore) and
// closes the window with result 1; "저장취소[Esc]" closes it with result 2.
// A birth date that cannot be saved keeps the window open with a message
// naming the row.
//
// DeleteFamily serves the customer deletion without the window being
// shown: it removes every family record and memorial day of OwnerKey.
//
// Inputs are named Edit<Column><row> (EditName1, EditRelation1,
// EditBirth1, EditCalendar1, EditRemark1 ... EditRemark20). Enter on an
// empty relation opens the pick list "IP032"; Enter on an empty calendar
// cell opens the solar/lunar picker, the cell's only source. Position kept
// under "SLFam".
//
// User-interface thread only.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "customers/logic/FamilyStore.h"
#include "library/ui/ModalDialog.h"

class TxEdit;

class TFormSLFam : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLFam(QWidget* parent = nullptr);
  ~TFormSLFam() override;

  // ---- Public fields ---------------------------------------------------------------------
  QString OwnerKey;    // "M" + the 10-character customer number
  QString OwnerName;   // the customer's name (SLMS06, schedule lines)
  QString DataFolder;  // xDataPath() when shown or when DeleteFamily runs
  FamilyRows Rows;        // the rows as typed
  FamilyRows LoadedRows;  // the rows as read when shown

  // Asks solar or lunar: true with *choice ("양", "음", "" unknown) when the
  // user chose. The picker TFormSLStatYang unless replaced (tests).
  std::function<bool(QString* choice)> PickCalendar;

  // ---- Operations ----------------------------------------------------------------------
  // Every input of every row from Rows.
  void ShowRows();
  // "자료저장[F12]": true when saved (the window then closes).
  bool Save();
  // Removes everything of OwnerKey (window not shown). *deleted (optional)
  // receives the rows marked deleted.
  DbResult DeleteFamily(DeletedRows* deleted = nullptr);

  // The input of a row (1-20) and column.
  enum class Column { Name, Relation, Birth, Calendar, Remark };
  TxEdit* Input(int row, Column column) const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  void CopyInput(TxEdit* edit);
  void ShowRow(int index);
  bool PickRelation(int index);
  bool PickFlag(int index);

  QList<std::array<TxEdit*, 5>> inputs_;
  bool loaded_ = false;
};
