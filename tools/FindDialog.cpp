#include "tools/FindDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/WindowStateKeeper.h"

FindDialog::FindDialog(const QString& objectName, const QString& hint, const QString& formKey, int top, int left,
                       QWidget* parent)
    : ModalDialog(parent) {
  setObjectName(objectName);
  setWindowTitle(QStringLiteral(" 자료찾기"));
  auto* searchBox = new QGroupBox(QStringLiteral("찾을 자료는[F8]"), this);
  data_ = new QLineEdit(searchBox);
  data_->setObjectName(QStringLiteral("EditData"));
  data_->setMaxLength(40);
  auto* go = new QPushButton(QStringLiteral("▷"), searchBox);
  go->setObjectName(QStringLiteral("SpeedButtonGO"));
  go->setAutoDefault(false);
  result_ = new QLabel(searchBox);
  result_->setObjectName(QStringLiteral("StaticTextResult"));
  auto* searchLayout = new QVBoxLayout(searchBox);
  auto* line = new QHBoxLayout;
  line->addWidget(data_, 1);
  line->addWidget(go);
  searchLayout->addLayout(line);
  searchLayout->addWidget(result_);
  searchLayout->addWidget(new QLabel(hint, searchBox));
  searchLayout->addWidget(new QLabel(QStringLiteral("찾을 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다."), searchBox));

  auto* options = new QGroupBox(QStringLiteral("검색조건"), this);
  capital_ = new QCheckBox(QStringLiteral("대소문자구분"), options);
  capital_->setObjectName(QStringLiteral("CheckBoxCAPITAL"));
  substring_ = new QCheckBox(QStringLiteral("중간문자검색"), options);
  substring_->setObjectName(QStringLiteral("CheckBoxSUBSTR"));
  substring_->setChecked(true);
  auto* optionsLayout = new QVBoxLayout(options);
  optionsLayout->addWidget(capital_);
  optionsLayout->addWidget(substring_);

  auto* scope = new QGroupBox(QStringLiteral("검색범위"), this);
  scope->setObjectName(QStringLiteral("RadioGroupScope"));
  fromCurrent_ = new QRadioButton(QStringLiteral("현재부터"), scope);
  fromStart_ = new QRadioButton(QStringLiteral("처음부터"), scope);
  fromStart_->setChecked(true);
  auto* scopeLayout = new QVBoxLayout(scope);
  scopeLayout->addWidget(fromCurrent_);
  scopeLayout->addWidget(fromStart_);

  auto* close = xButton(this, QStringLiteral("BitBtnClose"), QStringLiteral("종료[Esc]"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  connect(go, &QPushButton::clicked, this, [this] { SearchNext(); });
  connect(data_, &QLineEdit::returnPressed, this, [this] { SearchNext(); });
  connect(data_, &QLineEdit::textChanged, this, [this] { fromStart_->setChecked(true); });
  auto* f8 = new QAction(this);
  f8->setShortcut(QKeySequence(Qt::Key_F8));
  addAction(f8);
  connect(f8, &QAction::triggered, this, [this] {
    data_->setFocus();
    data_->selectAll();
  });

  auto* lower = new QHBoxLayout;
  lower->addWidget(options);
  lower->addWidget(scope);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(searchBox);
  outer->addLayout(lower);
  outer->addWidget(close, 0, Qt::AlignRight);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  WindowStateKeeper::Install(this, formKey, top, left);
}

QString FindDialog::ResultText() const { return result_->text(); }
bool FindDialog::FromStart() const { return fromStart_->isChecked(); }

bool FindDialog::SearchNext() {
  Options o;
  o.caseSensitive = capital_->isChecked();
  o.substring = substring_->isChecked();
  o.fromStart = fromStart_->isChecked();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString shown;
  const bool found = Find(data_->text(), o, &shown);
  QApplication::restoreOverrideCursor();
  if (found) {
    result_->setText(shown);
  } else {
    xMessage(QStringLiteral("해당 자료를 찾을수가 없습니다.\r확인후 다시 작업바랍니다."));
  }
  QApplication::beep();
  fromCurrent_->setChecked(true);
  if (OnMoved) OnMoved();
  return found;
}
