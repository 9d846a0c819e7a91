/*
 * Lets the user open a backup archive, look at its contents and restore it into the data folder.
 * restorer_ holds the archive from OpenArchive until done() closes it, so Restore needs a
 * successful open first; the state of the restore button stands for that condition. The dialog's
 * result tells the caller whether indexes have to be rebuilt: 1 for yes, 2 for no.
 */
#include "shell/backup/FormSLBackHard.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/text/TextFill.h"
#include "library/ui/Message.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Paths.h"
#include "shell/backup/BackupSettings.h"

namespace {

// Each entry becomes a label of its own; the leading blanks indent the continuation of a numbered
// note.
const char* const kNotes[] = {
    "1. 고객자료와 관련된 데이타베이스를 백업파일로부터 복구합니다.",
    "2. 손실된 자료만 복구되는것이 아니라 백업된 자료전체가 복구되므로",
    "    작업시 유의하셔야 합니다.",
    "3. 네트워크버전 사용자는 서버(Server)에서만 복구 작업이 가능합니다.",
    "4. 이 작업을 하려면 모든 창이 닫혀있어야만 하며 네트워크(LAN)상의 ",
    "    다른 사용자가 있어서는 안됩니다.",
    "5. 복구작업이  정상적으로 완료되면 시스템점검을 반드시 실행하십시요.",
    "6. 보관작업시 여러장의 플로피 디스켓을 사용한 경우 마지막 번호의 ",
    "    디스켓을 넣고 작업하셔야 합니다.",
};

}  // namespace

TFormSLBackHard::TFormSLBackHard(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSLBackHard"));
  setWindowTitle(QStringLiteral(" 자료복구"));
  BuildUi();
  // Replaceable like a callback: it takes the start folder and returns the chosen path, or an
  // empty string when the user cancels.
  AskOpenPath = [this](const QString& folder) {
    return QFileDialog::getOpenFileName(this, QStringLiteral("백업파일 열기"), folder,
                                        QStringLiteral("백업화일 (*.ZIP *.zip *.Zip)"));
  };
}

TFormSLBackHard::~TFormSLBackHard() = default;

void TFormSLBackHard::BuildUi() {
  auto* layout = new QVBoxLayout(this);

  auto* notes = new QGroupBox(QStringLiteral(" 주의사항 "), this);
  notes->setObjectName(QStringLiteral("GroupBoxNotes"));
  auto* notesLayout = new QVBoxLayout(notes);
  for (const char* line : kNotes) notesLayout->addWidget(new QLabel(QString::fromUtf8(line), notes));
  layout->addWidget(notes);

  // The titles are padded with blanks to widths 18, 12, 5 and 11, which line up with the list only
  // because both use the fixed-pitch font. A change of width has to be made in the listing lines
  // too.
  auto* titles = new QLabel(xPadRight(QStringLiteral("화일명"), 18) + xPadRight(QStringLiteral("작성일자"), 12) +
                                xPadRight(QStringLiteral("시간"), 5) + xPadLeft(QStringLiteral("화일크기"), 11) +
                                QStringLiteral("  경로"),
                            this);
  titles->setObjectName(QStringLiteral("LabelTitles"));
  titles->setFont(UiFonts::Fixed(titles->font().pointSize()));
  layout->addWidget(titles);

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("ListBoxFiles"));
  list_->setFont(UiFonts::Fixed(list_->font().pointSize()));
  UiFonts::SpaceLines(list_);
  layout->addWidget(list_, 1);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("LabelStatus"));
  layout->addWidget(status_);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar"));
  bar_->setRange(0, 100);
  bar_->setValue(0);
  layout->addWidget(bar_);

  open_ = new QPushButton(QStringLiteral("백업파일 열기[F5]"), this);
  open_->setObjectName(QStringLiteral("ButtonOpen"));
  restore_ = new QPushButton(QStringLiteral("복구하기[F12]"), this);
  restore_->setObjectName(QStringLiteral("ButtonRestore"));
  close_ = new QPushButton(QStringLiteral("작업완료[Esc]"), this);
  close_->setObjectName(QStringLiteral("ButtonClose"));
  for (QPushButton* b : {open_, restore_, close_}) b->setAutoDefault(false);
  // Stays off until OpenArchive has succeeded.
  restore_->setEnabled(false);
  connect(open_, &QPushButton::clicked, this, &TFormSLBackHard::ChooseArchive);
  connect(restore_, &QPushButton::clicked, this, &TFormSLBackHard::Restore);
  connect(close_, &QPushButton::clicked, this, [this] { done(2); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(open_);
  buttons->addStretch(1);
  buttons->addWidget(restore_);
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  resize(640, 520);
  WindowStateKeeper::Install(this, QStringLiteral("uBackHard"), 200, 200);
}

void TFormSLBackHard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  // mkpath makes missing parent folders as well and accepts a folder that already exists, so it
  // can run each time the dialog is created and shown.
  QDir().mkpath(Paths::Resolve(Paths::ProgramFolder() + QStringLiteral("LOG")));
  startFolder_ = backup::ArchiveFolder(xDataPath());
  list_->clear();
  restore_->setEnabled(false);
}

void TFormSLBackHard::ChooseArchive() {
  if (startFolder_.isEmpty()) startFolder_ = backup::ArchiveFolder(xDataPath());
  const QString chosen = AskOpenPath ? AskOpenPath(startFolder_) : QString();
  // Cancelling keeps the archive opened before, with its listing and button state.
  if (chosen.isEmpty()) return;
  OpenArchive(chosen);
}

bool TFormSLBackHard::OpenArchive(const QString& archivePath) {
  status_->setText(archivePath);
  list_->clear();
  // The old listing and the button are cleared before the attempt, so a failed open cannot leave a
  // restore enabled beside contents that are no longer open.
  restore_->setEnabled(false);
  const backup::ArchiveResult r = restorer_.open(archivePath);
  if (!r.ok) {
    xMessage(archivePath + QStringLiteral(" 파일을 열 수 없습니다.\r") + r.message);
    return false;
  }
  list_->addItems(restorer_.listing());
  // Users without administrator rights can look at the contents but not restore; F12 obeys the
  // same button.
  restore_->setEnabled(xIsAdmin());
  return true;
}

void TFormSLBackHard::Restore() {
  if (!restore_->isEnabled()) return;
  // Blocks a second restore, another archive and closing by button or key while the restorer is
  // working.
  for (QPushButton* b : {open_, restore_, close_}) b->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  const backup::RestoreResult r = restorer_.restoreInto(xDataPath(), [this](int percent) {
    bar_->setValue(percent);
    // Repaints the bar during the blocking call, with user input left waiting in the queue.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  if (!r.status.isEmpty()) status_->setText(r.status);
  // Undoes the one override set above, before the message boxes, so that they appear with the
  // normal cursor. Notices come first and the final message last.
  QApplication::restoreOverrideCursor();
  for (const QString& notice : r.notices) xMessage(notice);
  xMessage(r.message);
  list_->setFocus();
  // The restore button stays off because done() closes the archive next.
  for (QPushButton* b : {open_, close_}) b->setEnabled(true);
  // Only a restore that replaced files asks the caller to rebuild indexes.
  done(r.needsIndexRebuild() ? 1 : 2);
}

void TFormSLBackHard::keyPressEvent(QKeyEvent* event) {
  // The three keys return even when their button is disabled. Otherwise Esc would reach QDialog,
  // which closes with result 0, even during a restore.
  if (event->modifiers() == Qt::NoModifier) {
    switch (event->key()) {
      case Qt::Key_F5:
        if (open_->isEnabled()) ChooseArchive();
        return;
      case Qt::Key_F12:
        if (restore_->isEnabled()) Restore();
        return;
      case Qt::Key_Escape:
        if (close_->isEnabled()) done(2);
        return;
      default:
        break;
    }
  }
  QDialog::keyPressEvent(event);
}

// Also reached when no archive was opened, for example by Esc right after the dialog appears, so
// the restorer's close() has to cope with that.
void TFormSLBackHard::done(int result) {
  // The position is saved by the window's state keeper.
  restorer_.close();
  QDialog::done(result);
}
