// The " 범위설정" dialogs that choose one day, one month or a period: three
// radio buttons, each showing its own masked date fields, preset on every
// show to today, this month, and the first of this month to today.
// "설정[F12]" stores the choice and FromDate (the day "YYYY.MM.DD", the month
// "YYYY.MM" or the period's first day) and, for a period, ToDate, all as
// typed, and closes with modal result 1 (a dialog may offer a fourth choice,
// all dates, without fields); "취소[Esc]" closes with 2. Enter in
// the day or month field moves on to the confirm button. User-interface
// thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class QLabel;
class QPushButton;
class QRadioButton;
class TxEdit;

class DayMonthPeriodDialog : public ModalDialog {
  Q_OBJECT
 public:
  QString FromDate;
  QString ToDate;

  // "설정[F12]".
  void confirm();

 protected:
  // How one dialog of the kind looks; the names are the widgets' object names.
  struct Look {
    QString objectName;
    QString formKey;  // where the position is kept
    int top = 0;
    int left = 0;
    QString groupCaption;  // empty: the choices stand without a group box
    QString groupName;
    QString dayRadio, monthRadio, periodRadio;
    QString dayMask, monthMask;  // the period's fields take the day mask
    QString okName, cancelName;
    bool tilde = false;          // a "~" between the period's fields
    bool enterInPeriod = false;  // Enter in the period's first field goes to
                                 // its second, from there to the confirm button
    QString allRadio;            // a fourth choice "전  체" (all dates, kind 4)
                                 // when named
    QString allCaption = QStringLiteral("전  체");  // that choice's caption
  };

  DayMonthPeriodDialog(const Look& look, QWidget* parent);

  // Takes the confirmed choice: 1 day, 2 month, 3 period.
  virtual void StoreKind(int kind) = 0;

  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Puts a widget of the dialog between the choices and the buttons.
  void AddBelowChoices(QWidget* widget);
  QPushButton* ConfirmButton() const { return ok_; }

 private:
  void applyChoice();

  bool enterInPeriod_ = false;
  QRadioButton* day_ = nullptr;
  QRadioButton* month_ = nullptr;
  QRadioButton* period_ = nullptr;
  QRadioButton* all_ = nullptr;
  class QVBoxLayout* outer_ = nullptr;
  TxEdit* dayEdit_ = nullptr;
  TxEdit* monthEdit_ = nullptr;
  TxEdit* fromEdit_ = nullptr;
  TxEdit* toEdit_ = nullptr;
  QLabel* tilde_ = nullptr;
  QPushButton* ok_ = nullptr;
};
