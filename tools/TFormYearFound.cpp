#include "tools/TFormYearFound.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "library/data/Dataset.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "tools/schedule/YearlyEvents.h"

TFormYearFound::TFormYearFound(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormYearFound"));
  setWindowTitle(QStringLiteral(" 자료찾기"));
  setFont(UiFonts::Fixed(10));

  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("EditData"));
  auto* go = new QPushButton(QStringLiteral("▷"), this);
  go->setObjectName(QStringLiteral("SpeedButtonGO"));
  go->setAutoDefault(false);
  result_ = new QLabel(this);
  result_->setObjectName(QStringLiteral("StaticTextResult"));
  auto* find = new QGroupBox(QStringLiteral("찾을 자료는[F8]"), this);
  auto* findRow = new QHBoxLayout;
  findRow->addWidget(edit_, 1);
  findRow->addWidget(go);
  auto* findBox = new QVBoxLayout(find);
  findBox->addLayout(findRow);
  findBox->addWidget(result_);
  findBox->addWidget(new QLabel(QStringLiteral("행사일자,기념내용,비고,참고사항중 한가지로 검색할 수 있습니다"), this));
  findBox->addWidget(new QLabel(QStringLiteral("찾을 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다"), this));

  auto* options = new QGroupBox(QStringLiteral("검색조건"), this);
  capital_ = new QCheckBox(QStringLiteral("대소문자구분"), options);
  capital_->setObjectName(QStringLiteral("CheckBoxCAPITAL"));
  substr_ = new QCheckBox(QStringLiteral("중간문자검색"), options);
  substr_->setObjectName(QStringLiteral("CheckBoxSUBSTR"));
  substr_->setChecked(true);
  auto* optionBox = new QVBoxLayout(options);
  optionBox->addWidget(capital_);
  optionBox->addWidget(substr_);
  auto* scope = new QGroupBox(QStringLiteral("검색범위"), this);
  scope->setObjectName(QStringLiteral("RadioGroupScope"));
  fromHere_ = new QRadioButton(QStringLiteral("현재부터"), scope);
  fromStart_ = new QRadioButton(QStringLiteral("처음부터"), scope);
  fromStart_->setChecked(true);
  auto* scopeBox = new QVBoxLayout(scope);
  scopeBox->addWidget(fromHere_);
  scopeBox->addWidget(fromStart_);

  auto* close = xButton(this, QStringLiteral("BitBtnClose"), QStringLiteral("종료[Esc]"));
  connect(close, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  connect(go, &QPushButton::clicked, this, [this] { SearchNext(); });
  connect(edit_, &QLineEdit::returnPressed, this, [this] { SearchNext(); });
  connect(edit_, &QLineEdit::textChanged, this, [this] { fromStart_->setChecked(true); });
  auto* f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
  connect(f8, &QShortcut::activated, this, [this] {
    edit_->selectAll();
    edit_->setFocus();
  });

  auto* lower = new QHBoxLayout;
  lower->addWidget(options);
  lower->addWidget(scope);
  lower->addWidget(close, 0, Qt::AlignBottom);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(find);
  outer->addLayout(lower);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  WindowStateKeeper::Install(this, QStringLiteral("YearFound"), 350, 290);
}

QString TFormYearFound::ResultText() const { return result_->text(); }
bool TFormYearFound::FromStart() const { return fromStart_->isChecked(); }

bool TFormYearFound::SearchNext() {
  if (!Table) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool found = false;
  const DbResult r = YearlyEvents::FindNext(
      *Table, edit_->text(), {capital_->isChecked(), substr_->isChecked(), fromStart_->isChecked()}, &found);
  QApplication::restoreOverrideCursor();
  QApplication::beep();
  fromHere_->setChecked(true);
  if (!r) {
    xMessage(r.message);
    return false;
  }
  if (found) {
    result_->setText(YearlyEvents::FoundText(*Table));
  } else {
    result_->clear();
    xMessage(QStringLiteral("해당 자료를 찾을수가 없습니다.\r확인후 다시 작업바랍니다."));
  }
  return found;
}
