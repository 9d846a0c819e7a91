#include "tools/memo/TFormSLMemo.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTextBlock>
#include <QVBoxLayout>

#include "library/ui/Message.h"
#include "tools/memo/MemoPad.h"

TFormSLMemo::TFormSLMemo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSLMemo"));
  setWindowTitle(QStringLiteral(" 메모장"));
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("MemoText"));
  memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  save_ = new QPushButton(QStringLiteral("저장[F12]"), this);
  save_->setObjectName(QStringLiteral("BitBtnSave"));
  close_ = new QPushButton(QStringLiteral("닫기[Esc]"), this);
  close_->setObjectName(QStringLiteral("BitBtnClose"));
  save_->setAutoDefault(false);
  close_->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memo_, 1);
  layout->addLayout(buttons);
  resize(460, 420);

  connect(save_, &QPushButton::clicked, this, [this] {
    if (Save()) done(1);
  });
  connect(close_, &QPushButton::clicked, this, &TFormSLMemo::reject);
  memo_->installEventFilter(this);
}

bool TFormSLMemo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12) {
    save_->click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFormSLMemo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    save_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormSLMemo::showEvent(QShowEvent* event) {
  if (!loaded_) load();
  QDialog::showEvent(event);
}

void TFormSLMemo::load() {
  loaded_ = true;
  if (MemoFontSize > 0) {
    QFont font = memo_->font();
    font.setPointSize(MemoFontSize);
    memo_->setFont(font);
  }
  if (MemoWidth > 0) {
    memo_->setMinimumWidth(MemoWidth);
    memo_->setMaximumWidth(MemoWidth);
    adjustSize();
  }
  const MemoPadText text = xOpenMemoPad(MemoFileName, CursorAtTop);
  memo_->setPlainText(text.lines.join(QLatin1Char('\n')));
  QTextCursor cursor(memo_->document()->findBlockByNumber(text.caretLine));
  memo_->setTextCursor(cursor);
  memo_->document()->setModified(false);
  memo_->setFocus();
}

bool TFormSLMemo::Save() {
  QString error;
  if (!xSaveMemoPad(memo_->toPlainText(), MemoFileName, &error)) {
    xMessage(error);
    return false;
  }
  memo_->document()->setModified(false);
  return true;
}

void TFormSLMemo::reject() {
  if (memo_->document()->isModified() && xMessageYN(QStringLiteral("메모가 변경되었습니다.\r저장하시겠습니까?"))) {
    if (!Save()) return;  // the text stays for the user to correct
    done(1);
    return;
  }
  QDialog::reject();
}
