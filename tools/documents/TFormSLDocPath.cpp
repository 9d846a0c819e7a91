/*
 * Lets the user choose the document folder and stores it through OwnerDocuments. showEvent fills
 * the edit, ChangeFolder replaces its text with the folder of a picked file, and SaveFolder writes
 * whatever the edit then holds. Nothing is stored before SaveFolder, and its Ok result is what
 * makes the documents window read the folder again.
 */
#include "tools/documents/TFormSLDocPath.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Paths.h"
#include "tools/documents/OwnerDocuments.h"

TFormSLDocPath::TFormSLDocPath(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLDocPath"));
  setWindowTitle(QStringLiteral(" 환경설정"));
  setFont(UiFonts::Fixed(10));

  auto* outer = new QVBoxLayout(this);
  outer->addWidget(new QLabel(QStringLiteral("첨부한 문서를 모아 둘 폴더를 정하십시오.\n"
                                             "여러 PC가 함께 쓰려면 서버의 공유 폴더를 고르십시오."),
                              this));
  server_ = new QLabel(this);
  server_->setObjectName(QStringLiteral("LabelServer"));
  outer->addWidget(server_);
  auto* row = new QHBoxLayout;
  edit_ = new TxEdit(this);
  edit_->setObjectName(QStringLiteral("xEditPath"));
  edit_->setMinimumWidth(edit_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 50);
  auto* change = xButton(this, QStringLiteral("BitBtnChange"), QStringLiteral("위치변경"));
  connect(change, &QPushButton::clicked, this, &TFormSLDocPath::ChangeFolder);
  row->addWidget(edit_, 1);
  row->addWidget(change);
  outer->addLayout(row);

  auto* ok = xButton(this, QStringLiteral("BitBtnOk"), QStringLiteral("확인[F12]"));
  auto* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("작업취소[Esc]"));
  connect(ok, &QPushButton::clicked, this, &TFormSLDocPath::SaveFolder);
  outer->addLayout(xConfirmCancelRow(this, ok, cancel));

  // A file dialog rather than a folder dialog: ChangeFolder keeps just the folder part of the
  // answer, so the folder must hold at least one file to pick.
  PickFile = [this](const QString& folder) {
    return QFileDialog::getOpenFileName(this, QStringLiteral("문서 폴더"), folder, QStringLiteral("모든 파일(*)"));
  };
  outer->setSizeConstraint(QLayout::SetFixedSize);  // as small as its controls, not a sizeable window's kept size
  WindowStateKeeper::Install(this, QStringLiteral("SLDocPath"), 160, 120);
}

// Fills the edit anew on showing, so text left from a cancelled visit does not come back.
void TFormSLDocPath::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  const QString data = xDataPath();
  server_->setText(QStringLiteral("→ ") + data);
  edit_->setText(OwnerDocuments::SettingsFolder(data));
}

void TFormSLDocPath::ChangeFolder() {
  const QString picked = PickFile ? PickFile(Paths::Native(edit_->text().trimmed())) : QString();
  if (picked.isEmpty()) return;
  // absolutePath drops the file name and the slash after it, so the slash is put back: picking
  // D:/docs/a.txt gives D:/docs/.
  edit_->setText(QFileInfo(picked).absolutePath() + QLatin1Char('/'));
}

bool TFormSLDocPath::SaveFolder() {
  QString error;
  // The text is stored trimmed but otherwise as typed; whether the folder exists is not checked
  // here. If writing fails, the window stays open with the text.
  if (!OwnerDocuments::WriteFolder(edit_->text().trimmed(), &error)) {
    xMessage(error);
    return false;
  }
  done(ModalResult::Ok);
  return true;
}
