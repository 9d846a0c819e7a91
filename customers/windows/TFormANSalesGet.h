// " 거래관리": the modal window in which the shop records one visit of one
// customer (Mode "N") or changes a recorded one (Mode "R", the visit on
// which VisitTable stands): dates, product, amounts and payment, points,
// member of staff and the spectacle and contact-lens prescription of both
// eyes.
//
// The caller sets Mode, CustomerNo and VisitTable (its open ANS.DBF
// dataset), shows the window modally and frees it. "저장[F12]" saves the
// visit together with the customer's running totals (VisitStore: nothing
// half-saved; a value that cannot be stored or a customer record another
// user holds gives a message and the window stays open with the field to
// fix focused) and closes with modal result 1; "취소[Esc]" closes with 2 and
// writes nothing. The customer is found again at the save: a new visit goes
// to the customer record found when the window opened, under the number it
// holds then (another PC may have renumbered it), a changed one to the
// customer its stored visit names; a customer deleted meanwhile gives a
// message and the window keeps what was typed.
//
// Keys: Enter moves to the next input (also from the check boxes and the
// payment box); Enter in an empty date opens the calendar and in an empty
// staff edit the staff pick list "ASM19"; F12 saves, Esc cancels. The focus
// starts on the right-eye SPH edit.
//
// User-interface thread only.
#pragma once

#include <QHash>
#include <QString>

#include "customers/logic/VisitValues.h"
#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"
#include "library/ui/ModalDialog.h"

class ClickLabel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class TxEdit;

class TFormANSalesGet : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormANSalesGet(QWidget* parent = nullptr);

  // Set by the caller before showing.
  QString Mode = QStringLiteral("N");  // "N" new visit, "R" change the current one
  QString CustomerNo;                  // 10 characters as SLM05 holds it
  Dataset* VisitTable = nullptr;       // the caller's open ANS.DBF dataset

  // Labels the inputs with the user's captions (ANTYPE.INI, section DISP).
  void ReadCaptions();
  // A receipt number no visit of this customer holds yet ("" with a
  // message when none could be drawn).
  QString NewReceiptNo();

  // What the inputs hold now, as the save would store it.
  VisitValues Values() const;
  // Shows `visit` in the inputs.
  void ShowValues(const VisitValues& visit);
  // "저장[F12]".
  void BitBtnSaveOkClick();
  // The data folder the window saves into (xDataPath() when shown).
  const QString& DataFolder() const { return dataFolder_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildSales(QGroupBox* box);
  QWidget* buildPrescription();
  void chainFocus();
  void recomputeBalance();
  void lockAmounts(bool paid);
  void pickDate(TxEdit* edit);
  void pickStaff();
  void pickUpClicked(bool checked);
  TxEdit* editFor(const QString& field) const;

  QString dataFolder_;
  Dataset customer_;           // ANM.DBF, open while the window is
  quint32 customerRecNo_ = 0;  // the customer's record as the window opened (0: none)
  RecordMerge read_;  // the visit as shown for a change
  QGroupBox* sales_ = nullptr;
  QHash<QString, TxEdit*> edits_;          // by field name
  QHash<QString, ClickLabel*> labels_;     // by caption code / field name
  QComboBox* payment_ = nullptr;
  QCheckBox* paid_ = nullptr;              // "완납"
  QCheckBox* pickedUp_ = nullptr;          // "수령"
  QCheckBox* right_ = nullptr;             // "O.D"
  QCheckBox* left_ = nullptr;              // "O.S"
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
