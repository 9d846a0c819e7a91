/*
 * Lets the user edit one memo file and writes it back through the merge check. The caller fills in
 * the public fields before the first show, which loads the text and keeps a copy of it for Save to
 * compare with. The save button, F12 and a confirmed Esc all go through Save and close with result
 * 1 only if it succeeds. Every close ends in done, which stores the view option and the position.
 */
#include "tools/memo/TFormSLMemo.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTextBlock>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/WindowState.h"
#include "tools/memo/MemoPad.h"

namespace {

constexpr int kViewWidth = 723;

IniFile SettingsFile() { return IniFile(xLocalSettingsFile(QStringLiteral("SLMemo.INI"))); }

}  // namespace

TFormSLMemo::TFormSLMemo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSLMemo"));
  setWindowTitle(QStringLiteral(" 메 모 장"));
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("MemoText"));
  memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  save_ = new QPushButton(QStringLiteral("  자료저장[F12]"), this);
  save_->setObjectName(QStringLiteral("BitBtnSave"));
  close_ = new QPushButton(QStringLiteral(" 저장취소[Esc]"), this);
  close_->setObjectName(QStringLiteral("BitBtnClose"));
  // As auto-default buttons, either could be pressed by Enter.
  save_->setAutoDefault(false);
  close_->setAutoDefault(false);

  view_ = new QCheckBox(QStringLiteral("앱페이지에서 보여지는 상태"), this);
  view_->setObjectName(QStringLiteral("CheckBoxView"));
  // Ticking the box leaves the keyboard focus in the memo.
  view_->setFocusPolicy(Qt::NoFocus);
  connect(view_, &QCheckBox::clicked, this, &TFormSLMemo::ApplyView);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memo_, 1);
  layout->addWidget(view_);
  layout->addLayout(buttons);
  resize(kViewWidth, 420);

  connect(save_, &QPushButton::clicked, this, [this] {
    if (Save()) done(1);
  });
  connect(close_, &QPushButton::clicked, this, &TFormSLMemo::reject);
  memo_->installEventFilter(this);
}

// Sees F12 before the editor does; keyPressEvent covers the key when the focus is elsewhere.
// Returning true ends the event here, so one press saves once.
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
  // Loading again on a later show would replace what the user has typed.
  if (!loaded_) load();
  QDialog::showEvent(event);
}

void TFormSLMemo::load() {
  loaded_ = true;
  xApplyFormColor(this, xReadColor());
  xEnsureLocalSettingsFolder();
  view_->setChecked(SettingsFile().readString(QStringLiteral("SET"), QStringLiteral("SYNC"), QStringLiteral("Y")) ==
                    QLatin1String("Y"));
  const MemoPadText text = xOpenMemoPad(MemoFileName, CursorAtTop);
  memo_->setPlainText(text.lines.join(QLatin1Char('\n')));
  // Taken back from the editor, not from the joined lines, so that Save compares two texts that
  // went through the same conversion.
  shown_ = memo_->toPlainText();
  // Each "\n" starts a new block, so the line number serves as the block number.
  QTextCursor cursor(memo_->document()->findBlockByNumber(text.caretLine));
  memo_->setTextCursor(cursor);
  memo_->document()->setModified(false);
  memo_->setFocus();
  ApplyView();
  xReadPosition(this, QStringLiteral("SLMemo"), 260, 300, 0);
}

void TFormSLMemo::ApplyView() {
  if (view_->isChecked()) {
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    resize(kViewWidth, height());
    return;
  }
  memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // A caller's memo width of 400 gives a window 425 wide; 0 leaves the width as it is.
  if (MemoWidth != 0) resize(MemoWidth + 25, height());
  if (MemoFontSize != 0) {
    QFont font = memo_->font();
    font.setPointSize(MemoFontSize);
    memo_->setFont(font);
  }
}

void TFormSLMemo::done(int result) {
  xEnsureLocalSettingsFolder();
  SettingsFile().writeString(QStringLiteral("SET"), QStringLiteral("SYNC"),
                             view_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
  const QPoint corner = xKeptCorner(this);
  xWritePosition(this, QStringLiteral("SLMemo"), corner.y(), corner.x());
  QDialog::done(result);
}

bool TFormSLMemo::Save() {
  // Saved over what another PC noted since the pad opened: a pad left as
  // it was keeps that note; one both changed is asked about.
  QString error;
  // When the merge decides against writing, the file is not touched and Save still reports
  // success. A failed write returns before the modified flag is cleared, so Esc asks again.
  if (xMemoPadChangeWrites(shown_, memo_->toPlainText(), MemoFileName, xAskTextMergeSide) &&
      !xSaveMemoPad(memo_->toPlainText(), MemoFileName, &error)) {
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
  // Reached with an unchanged text or after a "no"; QDialog::reject calls done, so the option and
  // position are stored here too.
  QDialog::reject();
}
