/*
 * Asks for one of three import modes and leaves the answer in Choice, which the caller reads after
 * exec(). The button, Enter and F12 lead to choose(), which sets Choice and accepts; cancelling
 * goes straight to done(), so Choice keeps its initial value.
 */
#include "library/sheet/windows/TFormExcel2Stat.h"

#include "library/sheet/windows/SheetWindowGlue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

TFormExcel2Stat::TFormExcel2Stat(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormExcel2Stat"));
  setWindowTitle(QStringLiteral(" 엑셀자료저장"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("엑셀자료를 저장할 때 다음과 같이 처리합니다"), this));
  skip_ = new QRadioButton(QStringLiteral("1. 중복된 자료가 있으면 건너 뜁니다"), this);
  skip_->setObjectName(QStringLiteral("RadioSkip"));
  over_ = new QRadioButton(QStringLiteral("2. 중복된 자료가 있으면 덮어씁니다"), this);
  over_->setObjectName(QStringLiteral("RadioOver"));
  init_ = new QRadioButton(QStringLiteral("3. 기존 자료를 모두 삭제하고 새로 저장합니다"), this);
  init_->setObjectName(QStringLiteral("RadioInit"));
  // Preselects the mode that neither overwrites nor deletes records, so a plain Enter picks that
  // one.
  skip_->setChecked(true);
  layout->addWidget(skip_);
  layout->addWidget(over_);
  layout->addWidget(init_);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("선택[F12]"), this);
  ok->setObjectName(QStringLiteral("ButtonChoose"));
  auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  ok->setDefault(true);
  cancel->setAutoDefault(false);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, &TFormExcel2Stat::choose);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  new QShortcut(QKeySequence(Qt::Key_F12), this, [this] { choose(); });
  // A small dialog with a fixed border: only its place is restored.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Applies the fixed size at once, so the dialog has its final dimensions when its place is
  // restored.
  layout->activate();
  SheetWindowGlue::RestorePlace(this, QStringLiteral("Excel2Stat"), 200, 200);
}

void TFormExcel2Stat::choose() {
  // The radio buttons share a parent and exclude each other; "skip" is the fallback when neither
  // of the other two is checked.
  Choice = init_->isChecked() ? QStringLiteral("init")
           : over_->isChecked() ? QStringLiteral("over")
                                : QStringLiteral("skip");
  accept();
}

void TFormExcel2Stat::done(int result) {
  // Runs for accept and reject alike, so a cancelled dialog also remembers its place.
  SheetWindowGlue::SavePlace(this, QStringLiteral("Excel2Stat"));
  QDialog::done(result);
}
