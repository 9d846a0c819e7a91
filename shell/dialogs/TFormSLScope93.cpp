/*
 * Collects the period and print options of a cash report. On show, the dates come from the
 * caller's FromDate and ToDate and the options from the stored settings. On closing, confirm
 * copies the controls to the public fields, while done writes the options back to the settings,
 * also after a cancel. Confirmed is cleared by showEvent and set by confirm, so it speaks for the
 * latest showing.
 */
#include "shell/dialogs/TFormSLScope93.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/ui/Buttons.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/DialogParts.h"

namespace {

const QString kSection = QStringLiteral("SLScope93");

QString YesNo(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

}  // namespace

TFormSLScope93::TFormSLScope93(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLScope93"));
  setWindowTitle(QStringLiteral(" 금전관리 범위설정"));
  setFont(UiFonts::Fixed(10));

  from_ = DialogParts::MaskEdit(this, QStringLiteral("xEditFrom"), QStringLiteral("9999.99.99"));
  to_ = DialogParts::MaskEdit(this, QStringLiteral("xEditTo"), QStringLiteral("9999.99.99"));
  noSummary_ = new QCheckBox(QStringLiteral("적요별 소계를 출력하지 않습니다."), this);
  noSummary_->setObjectName(QStringLiteral("CheckBoxNoSLB02"));
  noRemark_ = new QCheckBox(QStringLiteral("비고별 소계를 출력하지 않습니다."), this);
  noRemark_->setObjectName(QStringLiteral("CheckBoxNoSLB03"));
  noBalance_ = new QCheckBox(QStringLiteral("잔액 항목을 출력하지 않습니다."), this);
  noBalance_->setObjectName(QStringLiteral("CheckBoxNoSLB13"));
  auto* vatBox = new QGroupBox(this);
  vatBox->setObjectName(QStringLiteral("GroupBoxBuga"));
  auto* vatLayout = new QVBoxLayout(vatBox);
  const QString vatCaptions[3] = {QStringLiteral("부가세가 포함된 자료만 인쇄합니다."),
                                  QStringLiteral("부가세가 포함되지 않은 자료만 인쇄합니다."),
                                  QStringLiteral("모든 자료를 인쇄합니다.")};
  // The shared parent box makes the three buttons exclusive. The array index is one less than the
  // stored digit: vat_[1] is "RadioButtonBuga2" and is saved as "2".
  for (int i = 0; i < 3; ++i) {
    vat_[i] = new QRadioButton(vatCaptions[i], vatBox);
    vat_[i]->setObjectName(QStringLiteral("RadioButtonBuga%1").arg(i + 1));
    vatLayout->addWidget(vat_[i]);
  }
  summary_ = new TxEdit(this);
  summary_->setObjectName(QStringLiteral("xEditSLB02"));
  summary_->setMaxLength(12);
  summary_->setFixedWidth(160);
  remark_ = new TxEdit(this);
  remark_->setObjectName(QStringLiteral("xEditSLB03"));
  remark_->setFixedWidth(160);
  auto* table = DialogParts::Button(this, QStringLiteral("ButtonTable"), QStringLiteral("테이블"));
  auto* blank = DialogParts::Button(this, QStringLiteral("ButtonBlank"), QStringLiteral("공 백"));
  table->setMinimumWidth(70);
  blank->setMinimumWidth(70);
  auto* ok = DialogParts::Button(this, QStringLiteral("ButtonOK"), QStringLiteral("설정[F12]"));
  auto* cancel = DialogParts::Button(this, QStringLiteral("ButtonCancel"), QStringLiteral("취소[Esc]"));

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("기    간"), this), 0, 0);
  auto* period = new QHBoxLayout;
  period->addWidget(from_);
  period->addWidget(new QLabel(QStringLiteral("~"), this));
  period->addWidget(to_);
  period->addStretch();
  grid->addLayout(period, 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("적    요"), this), 1, 0);
  grid->addWidget(summary_, 1, 1);
  grid->addWidget(table, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("비    고"), this), 2, 0);
  grid->addWidget(remark_, 2, 1);
  grid->addWidget(blank, 2, 2);
  auto* buttons = xConfirmCancelRow(this, ok, cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addWidget(noSummary_);
  outer->addWidget(noRemark_);
  outer->addWidget(noBalance_);
  outer->addWidget(vatBox);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  // Leaving the pick list without a choice keeps the present summary text.
  connect(table, &QPushButton::clicked, this, [this] {
    TxTable pick;
    if (pick.Execute(QStringLiteral("SLB021"), this)) summary_->setText(pick.Value);
  });
  // Empties the two text filters and leaves dates, ticks and the VAT choice alone. The settings
  // change only when the dialog closes.
  connect(blank, &QPushButton::clicked, this, [this] {
    summary_->setText(QString());
    remark_->setText(QString());
  });
  connect(ok, &QPushButton::clicked, this, &TFormSLScope93::confirm);
  WindowStateKeeper::Install(this, QStringLiteral("SLScope93"), 330, 360);
}

void TFormSLScope93::showEvent(QShowEvent* event) {
  // A missing key reads as "Y", so the three boxes start ticked on first use. The comparison is
  // exact: any other text, "N" included, unticks the box.
  noSummary_->setChecked(xReadString(kSection, QStringLiteral("NOSLB02"), QStringLiteral("Y")) == QLatin1String("Y"));
  noRemark_->setChecked(xReadString(kSection, QStringLiteral("NOSLB03"), QStringLiteral("Y")) == QLatin1String("Y"));
  noBalance_->setChecked(xReadString(kSection, QStringLiteral("NOSLB13"), QStringLiteral("Y")) == QLatin1String("Y"));
  const QString buga = xReadString(kSection, QStringLiteral("BUGA"), QStringLiteral("1"));
  // "1" and "2" select the first two buttons; "3" and any unexpected value fall through to the
  // last, which restricts nothing. A missing key has already become "1".
  vat_[buga == QLatin1String("1") ? 0 : buga == QLatin1String("2") ? 1 : 2]->setChecked(true);
  // A filter never set shows empty, not the store's "_".
  summary_->setText(xUnsetAsBlank(xReadString(kSection, QStringLiteral("SCOPE02"), QString())));
  remark_->setText(xUnsetAsBlank(xReadString(kSection, QStringLiteral("SCOPE03"), QString())));
  // The dates are the caller's and are not kept in the settings, so they must be set before the
  // dialog is shown.
  from_->setText(FromDate);
  to_->setText(ToDate);
  Confirmed = false;
  ModalDialog::showEvent(event);
  from_->setFocus(Qt::OtherFocusReason);
}

// Copies the controls out before done ends the modal loop, because the caller reads the fields as
// soon as that returns. The dates are passed on as typed, without a check. After a cancel this
// does not run, and the fields keep what they held before.
void TFormSLScope93::confirm() {
  Confirmed = true;
  FromDate = from_->text();
  ToDate = to_->text();
  VatFilter = vat_[0]->isChecked() ? QStringLiteral("1") : vat_[1]->isChecked() ? QStringLiteral("2") : QStringLiteral("3");
  NoSummaryTotals = YesNo(noSummary_->isChecked());
  NoRemarkTotals = YesNo(noRemark_->isChecked());
  NoBalance = YesNo(noBalance_->isChecked());
  // Uses the same conversion as on loading, so the store's mark for an unset filter reaches the
  // caller as an empty text.
  SummaryFilter = xUnsetAsBlank(summary_->text());
  RemarkFilter = xUnsetAsBlank(remark_->text());
  done(ModalResult::Ok);
}

// Reads the controls, not the public fields, since those are filled only on confirmation and a
// cancelled dialog saves its choices too. The values must stay in the form showEvent reads back.
void TFormSLScope93::saveChoices() {
  xWriteString(kSection, QStringLiteral("NOSLB02"), YesNo(noSummary_->isChecked()));
  xWriteString(kSection, QStringLiteral("NOSLB03"), YesNo(noRemark_->isChecked()));
  xWriteString(kSection, QStringLiteral("NOSLB13"), YesNo(noBalance_->isChecked()));
  xWriteString(kSection, QStringLiteral("BUGA"),
               vat_[0]->isChecked() ? QStringLiteral("1") : vat_[1]->isChecked() ? QStringLiteral("2") : QStringLiteral("3"));
  xWriteString(kSection, QStringLiteral("SCOPE02"), summary_->text());
  xWriteString(kSection, QStringLiteral("SCOPE03"), remark_->text());
}

void TFormSLScope93::done(int result) {
  // This test has to come before the base call, which hides the dialog: afterwards it would be
  // false and nothing would be saved. It also keeps a dialog that was not shown, and so has not
  // loaded its options, from overwriting the stored ones.
  if (isVisible()) saveChoices();
  ModalDialog::done(result);
}
