/*
 * Asks for the period, anniversary kind and customer class of a list. The public fields carry data
 * both ways: showEvent copies them into the boxes, and confirm copies the boxes back. Two of the
 * boxes can also be filled from a pick list, reached by a click on their label or by Enter through
 * the event filter; both routes end in pick. Nothing is stored between uses except what
 * WindowStateKeeper handles.
 */
#include "shell/dialogs/TFormSLScope94.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/text/Cp949.h"
#include "library/text/TextConvert.h"
#include "library/ui/Buttons.h"
#include "library/ui/ClickLabel.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/DialogParts.h"

namespace {

// Puts both lines into one label, so a hint takes a single grid cell. The parent owns the label.
QLabel* Note(QWidget* parent, const QString& first, const QString& second) {
  auto* l = new QLabel(first + QStringLiteral("\n") + second, parent);
  l->setStyleSheet(QStringLiteral("color: #0000A0"));
  return l;
}

}  // namespace

TFormSLScope94::TFormSLScope94(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLScope94"));
  setWindowTitle(QStringLiteral(" 기념일현황 범위설정"));
  setFont(UiFonts::Fixed(10));

  from_ = DialogParts::MaskEdit(this, QStringLiteral("xEditFrom"), QStringLiteral("9999.99.99"));
  to_ = DialogParts::MaskEdit(this, QStringLiteral("xEditTo"), QStringLiteral("9999.99.99"));
  description_ = new TxEdit(this);
  description_->setObjectName(QStringLiteral("xEditSLMS04"));
  description_->setMaxLength(20);
  description_->setFixedWidth(200);
  class_ = new TxEdit(this);
  class_->setObjectName(QStringLiteral("xEditSLM04"));
  class_->setMaxLength(10);
  class_->setFixedWidth(120);
  auto* descriptionLabel = new ClickLabel(QStringLiteral("*기념내용"), this);
  descriptionLabel->setObjectName(QStringLiteral("LabelSLMS04"));
  auto* classLabel = new ClickLabel(QStringLiteral("*고객분류"), this);
  classLabel->setObjectName(QStringLiteral("LabelSLM04"));
  auto* ok = DialogParts::Button(this, QStringLiteral("ButtonOK"), QStringLiteral("설정[F12]"));
  auto* cancel = DialogParts::Button(this, QStringLiteral("ButtonCancel"), QStringLiteral("취소[Esc]"));

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral(" 기    간"), this), 0, 0);
  auto* period = new QHBoxLayout;
  period->addWidget(from_);
  period->addWidget(new QLabel(QStringLiteral("~"), this));
  period->addWidget(to_);
  period->addStretch();
  grid->addLayout(period, 0, 1);
  grid->addWidget(Note(this, QStringLiteral("나이계산과 음력환산으로 인하여"), QStringLiteral("동일한 년도만 처리가 가능합니다.")), 1, 1);
  grid->addWidget(descriptionLabel, 2, 0);
  grid->addWidget(description_, 2, 1);
  grid->addWidget(Note(this, QStringLiteral("기념내역을 공백으로 하면"), QStringLiteral("전체기념을 대상으로 합니다.")), 3, 1);
  grid->addWidget(classLabel, 4, 0);
  grid->addWidget(class_, 4, 1);
  grid->addWidget(Note(this, QStringLiteral("고객분류를 지정하면 해당"), QStringLiteral("자료만으로 한정합니다.")), 5, 1);
  auto* buttons = xConfirmCancelRow(this, ok, cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(descriptionLabel, &ClickLabel::clicked, this, [this] { pick(QStringLiteral("SLMS04"), description_); });
  connect(classLabel, &ClickLabel::clicked, this, [this] { pick(QStringLiteral("SLM04"), class_); });
  // With the dialog as their filter, the two boxes' key presses reach eventFilter before the boxes
  // handle them.
  description_->installEventFilter(this);
  class_->installEventFilter(this);
  connect(ok, &QPushButton::clicked, this, &TFormSLScope94::confirm);
  WindowStateKeeper::Install(this, QStringLiteral("SLScope94"), 300, 360);
}

void TFormSLScope94::showEvent(QShowEvent* event) {
  // Cleared on show, so that closing without confirm leaves it false even when the same object was
  // confirmed earlier.
  Confirmed = false;
  from_->setText(FromDate);
  to_->setText(ToDate);
  description_->setText(Description);
  class_->setText(CustomerClass);
  ModalDialog::showEvent(event);
  from_->setFocus(Qt::OtherFocusReason);
}

bool TFormSLScope94::eventFilter(QObject* watched, QEvent* event) {
  // Enter in an empty box first offers its pick list; the box's own Enter
  // handling then moves the focus on.
  if (event->type() == QEvent::KeyPress && (watched == description_ || watched == class_)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // The casts hold because the condition above admits only key presses, and only from the two
    // boxes, which are both TxEdit.
    auto* edit = static_cast<TxEdit*>(watched);
    // Both Enter keys count, the main one and the keypad's. A box with text gets no list. The
    // event is not swallowed here: it goes on to the base filter even after a pick, and a
    // cancelled list merely leaves the box empty.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && xIsEmpty(edit->text()))
      pick(edit == description_ ? QStringLiteral("SLMS04") : QStringLiteral("SLM04"), edit);
  }
  return ModalDialog::eventFilter(watched, event);
}

// Opens the list named by the code and puts the chosen value into the given box. A cancelled list
// changes nothing.
void TFormSLScope94::pick(const QString& code, TxEdit* into) {
  TxTable table;
  if (table.Execute(code, this)) into->setText(table.Value);
}

void TFormSLScope94::confirm() {
  FromDate = from_->text();
  ToDate = to_->text();
  Description = description_->text().trimmed();
  // The limit is counted in CP949 bytes, where a Hangul syllable takes two: six syllables are 12
  // bytes and are cut to five. Trimming comes first, so leading blanks do not use up the ten
  // bytes.
  CustomerClass = Cp949::LeftBytes(class_->text().trimmed(), 10);
  // The fields and the flag must be set before done, which returns control to the caller.
  Confirmed = true;
  done(ModalResult::Ok);
}
