#include "companies/paper/TFormSGListChange.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "companies/paper/PaperDocs.h"
#include "library/files/OutsidePrograms.h"
#include "library/text/TextConvert.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/ProgressWindows.h"

TFormSGListChange::TFormSGListChange(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSGListChange"));
  setWindowTitle(QStringLiteral(" 문서번호정리"));
  setFont(UiFonts::Fixed(10));
  auto* outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  for (const char* line :
       {"문서번호는 숫자가 아닌 문자형식으로 저장되므로 이 작업이 필요합니다.",
        "10, 500, 9, 2000 등의 문서번호가 있는 경우 가장 마지막 문서번호는 9입니다",
        "2000을 가장 마지막 문서로 정하고 싶다면 0010, 0500, 0009, 2000 등의 형식으로",
        "전체 자릿수를 동일하게 새로 정리하셔야 합니다.", "자릿수를 4로 지정하면 10→0010, 500→0500, 9→0009, 2000→2000"})
    outer->addWidget(new QLabel(QString::fromUtf8(line), this));
  width_ = new QComboBox(this);
  width_->setObjectName(QStringLiteral("ComboBoxWidth"));
  width_->setEditable(true);
  for (int w = 5; w <= 10; ++w) width_->addItem(QString::number(w));
  width_->setCurrentText(QStringLiteral("10"));
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("자릿수를"), this));
  row->addWidget(width_);
  row->addWidget(new QLabel(QStringLiteral("자리로 정리합니다. ( 최대 10자리까지 가능 )"), this));
  row->addStretch();
  outer->addLayout(row);
  auto* help = xButton(this, QStringLiteral("BitBtnHelp"), QStringLiteral("도움말[F1]"));
  auto* ok = xButton(this, QStringLiteral("BitBtnOK"), QStringLiteral("진행[F12]"));
  auto* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
  auto* buttons = xConfirmCancelRow(this, ok, cancel);
  buttons->insertWidget(0, help);
  outer->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { Run(); });
  connect(help, &QPushButton::clicked, this, [] { xOpenHelp(QStringLiteral("SGListChange"), QStringLiteral("u")); });
  xBindKey(this, QKeySequence(Qt::Key_F1), help);
  WindowStateKeeper::Install(this, QStringLiteral("SGListChange"), 200, 200);
}

void TFormSGListChange::SetWidthText(const QString& text) { width_->setCurrentText(text); }

int TFormSGListChange::Run() {
  const int width = xToInt(width_->currentText());
  if (width > PaperDocs::kMaxTidyWidth || !Table) {
    if (Table)
      xMessage(QStringLiteral("10자리보다 크게 할 수 없습니다.\r저장 가능한 자릿수가 10 이하로 다시 지정하십시오."));
    done(ModalResult::Cancel);
    return -1;
  }
  TFormProgressTerm progress(this);
  progress.SetTitle(QStringLiteral("문서번호 자동변경"));
  progress.SetMax(static_cast<int>(Table->recordCount()));
  progress.SetCount(1);
  progress.show();
  int changed = 0;
  const DbResult r = PaperDocs::TidyNumbers(
      *Table, width,
      [&progress](quint32 recno) {
        progress.SetProgress(static_cast<int>(recno));
        return !progress.Cancelled;
      },
      &changed);
  progress.close();
  if (!r) xMessage(r.message);
  xMessage(QStringLiteral("작업을 완료하였습니다."));
  done(ModalResult::Ok);
  return changed;
}
