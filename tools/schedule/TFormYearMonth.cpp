/*
 * Collects a day and a text and passes both unparsed to YearSchedule::AddMonthlyEvent, which does
 * the checking of the input and the writing. Year and Table are read only when the entry is
 * confirmed, so the caller has to set them before that. The confirm button leads to Register,
 * which closes the dialog on success and otherwise shows the message and puts the focus on an
 * edit.
 */
#include "tools/schedule/TFormYearMonth.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/data/Dataset.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "tools/schedule/YearSchedule.h"

TFormYearMonth::TFormYearMonth(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormYearMonth"));
  setWindowTitle(QStringLiteral(" 월간행사등록"));
  setFont(UiFonts::Fixed(10));
  day_ = new TxEdit(this);
  day_->setObjectName(QStringLiteral("xEditDay"));
  day_->setMaxLength(2);
  // Two blanks fill the edit to its maximum length. AddMonthlyEvent trims them, so an untouched
  // day is refused as being no number.
  day_->setText(QStringLiteral("  "));
  day_->setKeyEnter(true);
  text_ = new TxEdit(this);
  text_->setObjectName(QStringLiteral("xEditCont"));
  text_->setMaxLength(20);
  text_->setKeyEnter(true);
  // Measured from the dialog's own font, so setFont has to come first; otherwise the edits get
  // widths that do not fit their text.
  const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  day_->setFixedWidth(charWidth * 4 + 10);
  text_->setFixedWidth(charWidth * 22 + 10);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("행사일자"), this), 0, 0);
  auto* dayRow = new QHBoxLayout;
  dayRow->addWidget(day_);
  dayRow->addWidget(new QLabel(QStringLiteral("일"), this));
  dayRow->addStretch();
  grid->addLayout(dayRow, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("기념내용"), this), 1, 0);
  grid->addWidget(text_, 1, 1);
  auto* help = new QLabel(QStringLiteral("매월 같은 날짜에 행해지는 행사내역을\n등록 할 수 있습니다.\n"
                                         "행사일자가 매월 말일인 경우 행사일자\n를 '32'로 입력하면 자동환산됩니다."),
                          this);
  help->setObjectName(QStringLiteral("LabelHelp"));

  auto* ok = xButton(this, QStringLiteral("BitBtnOK"), QStringLiteral("확인[F12]"));
  auto* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
  connect(ok, &QPushButton::clicked, this, [this] { Register(); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  xBindKey(this, QKeySequence(Qt::Key_F12), ok);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addWidget(help);
  outer->addLayout(buttons);
  // The layout holds the dialog at its size hint, so the user cannot resize it.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  WindowStateKeeper::Install(this, QStringLiteral("YearMonth"), 300, 360);
}

bool TFormYearMonth::Register() {
  if (!Table) return false;
  // Up to twelve day records are locked and committed one by one during the call. The cursor is
  // restored before the message is shown, so the message does not appear under a wait cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const DbResult r = YearSchedule::AddMonthlyEvent(*Table, Year.trimmed().toInt(), day_->text(), text_->text());
  QApplication::restoreOverrideCursor();
  if (!r) {
    // The start of the message picks the edit to focus: the refusal of an empty text begins with
    // "기념내용". Every other failure, a locked day included, goes to the day edit. Rewording that
    // refusal in AddMonthlyEvent would change where the focus lands.
    xMessage(r.message);
    (r.message.startsWith(QStringLiteral("기념내용")) ? text_ : day_)->setFocus();
    return false;
  }
  done(ModalResult::Ok);
  return true;
}
