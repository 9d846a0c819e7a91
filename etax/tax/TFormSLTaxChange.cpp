/*
 * Shows a small dialog that explains why document numbers need one common width, takes the number
 * of digits and renumbers the two open tables. The run button goes through Run, which calls
 * TaxList::Renumber and turns its progress reports into a progress window. The dialog closes with
 * Ok unless the run was refused; then it stays open for another try. The caller has to set both
 * table pointers before Run is called.
 */
#include "etax/tax/TFormSLTaxChange.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "etax/tax/logic/TaxList.h"
#include "library/data/Dataset.h"
#include "library/files/OutsidePrograms.h"
#include "library/settings/Folders.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/ProgressWindows.h"

TFormSLTaxChange::TFormSLTaxChange(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLTaxChange"));
  setWindowTitle(QStringLiteral(" 문서번호정리"));
  setFont(UiFonts::Fixed(10));
  auto* outer = new QVBoxLayout(this);
  for (const char* line : {"문서번호는 숫자가 아닌 문자형식으로 저장되므로 이 작업이 필요합니다.",
                           "10, 500, 9, 2000 등의 문서번호가 있는 경우 가장 마지막 문서번호는 9입니다",
                           "2000을 가장 마지막 문서로 정하고 싶다면 0010, 0500, 0009, 2000 등의 형식으로",
                           "전체 자릿수를 동일하게 새로 정리하셔야 합니다.",
                           "자릿수를 4로 지정하면 10→0010, 500→0500, 9→0009, 2000→2000"})
    outer->addWidget(new QLabel(QString::fromUtf8(line), this));
  digits_ = new QComboBox(this);
  digits_->setObjectName(QStringLiteral("ComboBoxDigit"));
  // The list offers 5 to 10, but another width can be typed, such as the 4 of the example above;
  // DigitsOf turns the text into the number used.
  digits_->setEditable(true);
  for (int n = 5; n <= 10; ++n) digits_->addItem(QString::number(n));
  digits_->setCurrentText(QStringLiteral("10"));
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("자릿수를"), this));
  row->addWidget(digits_);
  row->addWidget(new QLabel(QStringLiteral("자리로 정리합니다. ( 최대 10자리까지 가능 )"), this));
  row->addStretch();
  outer->addLayout(row);

  auto* run = xButton(this, QStringLiteral("BitBtnOK"), QStringLiteral("진행[F12]"));
  auto* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
  auto* help = xButton(this, QStringLiteral("BitBtnHelp"), QStringLiteral("도움말[F1]"),
                       QStringLiteral("사용법을 간단하게 안내합니다."));
  connect(run, &QPushButton::clicked, this, [this] {
    if (Run()) done(ModalResult::Ok);
  });
  connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  connect(help, &QPushButton::clicked, this,
          [] { xOpenHelp(QStringLiteral("manual/etax-renumber.html"), QStringLiteral("u")); });
  xBindKey(this, QKeySequence(Qt::Key_F12), run);
  xBindKey(this, QKeySequence(Qt::Key_F1), help);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(run);
  buttons->addWidget(cancel);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);  // as small as its controls, not a sizeable window's kept size
  WindowStateKeeper::Install(this, QStringLiteral("SLTaxChange"), 200, 200);
}

bool TFormSLTaxChange::Run() {
  // Missing or closed tables end the run without a message, and the dialog stays open.
  if (!TaxTable || !LineTable || !TaxTable->isOpen() || !LineTable->isOpen()) return false;
  const int digits = TaxList::DigitsOf(digits_->currentText());
  TFormProgressTerm* progress = nullptr;
  const TaxList::RenumberOutcome o =
      TaxList::Renumber(*TaxTable, *LineTable, xDataPath(), digits, [&](qint64 done, qint64 count) {
        // Made on the first report, so a run that ends before reporting shows no progress window,
        // and the count for SetMax is known by then.
        if (!progress) {
          progress = new TFormProgressTerm(this);
          progress->SetTitle(QStringLiteral("관리번호 자동변경"));
          progress->SetCount(1);
          progress->SetMax(int(count));
        }
        progress->SetProgress(int(done));
        // Returning false tells Renumber that the user cancelled.
        return !progress->Cancelled;
      });
  // Removed before the message so that it does not stand beside it; without any report the pointer
  // is null and the delete does nothing.
  delete progress;
  xMessage(o.message);
  return !o.refused;
}
