/*
 * Edits the nine document entries of one owner and leaves the rules for folders, copying and
 * merging to OwnerDocuments. The caller sets OwnerKey and OwnerName before showing the window;
 * showEvent then opens the table, fills the edits and keeps the loaded entries in loaded_. From
 * then on the edits hold the working state: attaching and clearing change them alone, and
 * SaveDocuments passes them on together with loaded_. A picked file, however, is copied as soon as
 * it is attached, so cancelling the window does not take the copy back. done closes the table on
 * the way out.
 */
#include "tools/documents/TFormSLDoc.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "library/files/OutsidePrograms.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/ui/Buttons.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WaitCursor.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Paths.h"
#include "tools/documents/TFormSLDocPath.h"

namespace {

// The file kinds of the attach dialog; the sixth, every file, is chosen at
// start, so that a document of any kind shows.
const QStringList kFilters{QStringLiteral("엑셀문서(*.xls *.xlsx)"), QStringLiteral("파워포인트문서(*.ppt *.pptx)"),
                           QStringLiteral("한글워드문서(*.hwp)"),     QStringLiteral("MS워드문서(*.doc *.docx)"),
                           QStringLiteral("텍스트문서(*.txt)"),       QStringLiteral("모든문서(*)")};
// Counts from 0, so 5 is the sixth entry of kFilters; it has to move along when filters are added
// or reordered.
constexpr int kChosenFilter = 5;

// Builds a field-style name from a 0-based slot and a kind, 1 for the description and 2 for the
// file: slot 0 gives SLDOC11 and SLDOC12, slot 8 gives SLDOC91 and SLDOC92. The edits' object
// names are made from it.
QString SlotField(int slot, int kind) { return QStringLiteral("SLDOC%1").arg((slot + 1) * 10 + kind); }

}  // namespace

TFormSLDoc::TFormSLDoc(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLDoc"));
  setWindowTitle(QStringLiteral(" 문서관리"));
  setFont(UiFonts::Fixed(10));

  auto* outer = new QVBoxLayout(this);
  folderLabel_ = new QLabel(this);
  folderLabel_->setObjectName(QStringLiteral("LabelDocPath"));
  folderLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel(QStringLiteral("문서 폴더:"), this));
  head->addWidget(folderLabel_, 1);
  outer->addLayout(head);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("문서 설명"), this), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("문서 파일"), this), 0, 2);
  // Slot i sits in grid row i + 1, below the headings, and shows the number i + 1. The other
  // methods take the 0-based slot.
  for (int i = 0; i < OwnerDocuments::kSlots; ++i) {
    auto* number = new QLabel(QString::number(i + 1), this);
    number->setObjectName(QStringLiteral("LabelNo%1").arg(i + 1));
    auto* description = new TxEdit(this);
    description->setObjectName(QStringLiteral("xEdit") + SlotField(i, 1));
    description->setMaxLength(OwnerDocuments::kDescriptionBytes);
    description->setKeyEnter(true);
    description->setMinimumWidth(description->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 22);
    auto* file = new TxEdit(this);
    file->setObjectName(QStringLiteral("xEdit") + SlotField(i, 2));
    file->setMaxLength(120);
    file->setKeyEnter(true);
    file->setMinimumWidth(file->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 40);
    auto* attach = xButton(this, QStringLiteral("BitBtnAttach%1").arg(i + 1), QStringLiteral("첨부"));
    auto* clear = xButton(this, QStringLiteral("BitBtnDelete%1").arg(i + 1), QStringLiteral("삭제"));
    auto* view = xButton(this, QStringLiteral("BitBtnView%1").arg(i + 1), QStringLiteral("보기"));
    // The slot number is captured by value, since the loop variable is gone by the time a button
    // is clicked.
    connect(attach, &QPushButton::clicked, this, [this, i] { AttachFile(i); });
    connect(clear, &QPushButton::clicked, this, [this, i] { ClearSlot(i); });
    connect(view, &QPushButton::clicked, this, [this, i] { ViewFile(i); });
    grid->addWidget(number, i + 1, 0);
    grid->addWidget(description, i + 1, 1);
    grid->addWidget(file, i + 1, 2);
    grid->addWidget(attach, i + 1, 3);
    grid->addWidget(clear, i + 1, 4);
    grid->addWidget(view, i + 1, 5);
    // The three lists are filled in step, so one index reaches the description, file and view
    // button of the same slot.
    descriptions_ << description;
    files_ << file;
    views_ << view;
  }
  outer->addLayout(grid);
  outer->addStretch(1);

  auto* check = xButton(this, QStringLiteral("BitBtnCheck"), QStringLiteral("상태검사"),
                        QStringLiteral("문서파일이 정상적인 상태인지 검사합니다"));
  settings_ = xButton(this, QStringLiteral("BitBtnSet"), QStringLiteral("환경설정"),
                      QStringLiteral("사용자 업무환경에 맞게끔 조정합니다."));
  auto* save = xButton(this, QStringLiteral("BitBtnSaveOk"), QStringLiteral("자료저장[F12]"));
  auto* cancel = xButton(this, QStringLiteral("BitBtnSaveCancel"), QStringLiteral("저장취소[Esc]"));
  connect(check, &QPushButton::clicked, this, [this] {
    WaitCursor wait;
    CheckFiles();
  });
  connect(settings_, &QPushButton::clicked, this, &TFormSLDoc::OpenSettings);
  connect(save, &QPushButton::clicked, this, &TFormSLDoc::SaveDocuments);
  connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  xBindKey(this, QKeySequence(Qt::Key_F12), save);
  xBindKey(this, QKeySequence(Qt::Key_Escape), cancel);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(check);
  buttons->addWidget(settings_);
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  outer->addLayout(buttons);

  PickFile = [this](const QString& folder) {
    QFileDialog dialog(this, QStringLiteral("첨부할 문서"), folder);
    dialog.setObjectName(QStringLiteral("OpenDialogDoc"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(kFilters);
    dialog.selectNameFilter(kFilters.at(kChosenFilter));
    // A cancelled dialog gives an empty string, which AttachFile takes as nothing picked.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
  };
  WindowStateKeeper::Install(this, QStringLiteral("SLDoc"), 120, 300);
}

// Public, so it may run before the window is shown; dataFolder_ is still empty then and the
// current data path stands in. OpenSettings calls it again to take over a newly stored folder.
void TFormSLDoc::ReadDocFolder() {
  folder_ = OwnerDocuments::Folder(dataFolder_.isEmpty() ? xDataPath() : dataFolder_).trimmed();
  folderLabel_->setText(folder_);
}

void TFormSLDoc::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  // A later show event while the table is open must not load again, since that would overwrite
  // what the user has typed. done closes the table, so showing the window anew after that does
  // load.
  if (table_.isOpen()) return;
  dataFolder_ = xDataPath();
  ReadDocFolder();
  OwnerDocuments::Slots entries;
  DbResult r = OwnerDocuments::Open(dataFolder_, table_);
  if (r) r = OwnerDocuments::Load(table_, OwnerKey, &entries);
  if (!r) {
    xMessage(r.message);
    OwnerDocuments::Load(table_, QString(), &entries);
  }
  ShowSlots(entries);
  // The common base for the merge in SaveDocuments. It must stay as loaded while the user edits:
  // if it followed the edits, this PC's changes could no longer be told from what was there
  // before.
  loaded_ = entries;
  settings_->setEnabled(xIsAdmin());
  // The first pick starts in the document folder; after that AttachFile moves the start to the
  // folder of the last picked file.
  lastFolder_ = folder_;
  // A network installation checks on request only: every look at the
  // server's folder costs time.
  if (!OwnerDocuments::IsNetworkFolder(dataFolder_)) CheckFiles();
  descriptions_[0]->setFocus();
}

// value(i) gives an empty Slot past the end of the list, so a short or empty list blanks the
// remaining rows instead of failing.
void TFormSLDoc::ShowSlots(const OwnerDocuments::Slots& entries) {
  for (int i = 0; i < OwnerDocuments::kSlots; ++i) {
    descriptions_[i]->setText(entries.value(i).description);
    files_[i]->setText(entries.value(i).fileName);
  }
}

OwnerDocuments::Slots TFormSLDoc::CurrentSlots() const {
  OwnerDocuments::Slots entries;
  for (int i = 0; i < OwnerDocuments::kSlots; ++i)
    entries.append({descriptions_[i]->text(), files_[i]->text()});
  return entries;
}

// An empty style sheet brings back the normal colours. AttachFile and ClearSlot pass true without
// looking at the disk, to take off a red mark left by an earlier check.
void TFormSLDoc::SetSlotColour(int slot, bool present) {
  const QString style = present ? QString() : QStringLiteral("color: #FF0000;");
  descriptions_[slot]->setStyleSheet(style);
  files_[slot]->setStyleSheet(style);
  views_[slot]->setEnabled(present);
}

void TFormSLDoc::CheckFiles() {
  for (int i = 0; i < OwnerDocuments::kSlots; ++i) {
    const QString name = files_[i]->text().trimmed();
    // A slot without a name has no file to miss, so it keeps its colour and button state.
    if (name.isEmpty()) continue;
    SetSlotColour(i, OwnerDocuments::FileExists(folder_, name));
  }
}

void TFormSLDoc::AttachFile(int slot) {
  const QString picked = PickFile ? PickFile(lastFolder_) : QString();
  if (picked.isEmpty()) return;
  QStringList others;
  // Collects the names shown by the other slots, saved or not, so that the copy does not overwrite
  // a file another entry refers to. The slot's own name is left out and passed separately, because
  // its file may be replaced: attaching to slot 2 lists the names of slots 0, 1 and 3 to 8.
  for (int i = 0; i < OwnerDocuments::kSlots; ++i)
    if (i != slot && !files_[i]->text().trimmed().isEmpty()) others << files_[i]->text().trimmed();
  const OwnerDocuments::Attached a =
      OwnerDocuments::Attach(folder_, OwnerName, picked, files_[slot]->text(), others);
  // Remembered before the result is looked at, so after a refused file the next pick still starts
  // in the same folder.
  lastFolder_ = QFileInfo(picked).absolutePath();
  if (!a.ok) {
    xMessage(a.message);
    return;
  }
  files_[slot]->setText(a.fileName);
  // A proposed description fills a blank field only; text the user has typed is kept when the file
  // is exchanged.
  if (descriptions_[slot]->text().trimmed().isEmpty() && !a.description.isEmpty())
    descriptions_[slot]->setText(a.description);
  SetSlotColour(slot, true);
  descriptions_[slot]->setFocus();
}

// Empties the edits without touching the record; the entry leaves the record when SaveDocuments
// writes, as entries without a file name are dropped there.
void TFormSLDoc::ClearSlot(int slot) {
  descriptions_[slot]->clear();
  files_[slot]->clear();
  SetSlotColour(slot, true);
}

void TFormSLDoc::ViewFile(int slot) {
  const QString name = files_[slot]->text();
  if (name.trimmed().isEmpty()) return;
  // The stored name comes from the table: one leading out of the document
  // folder is never handed to the desktop.
  const FolderPlace place = OwnerDocuments::Place(folder_, name);
  if (!place.ok()) {
    xMessage(xOutsideFolderMessage(folder_, name, place));
    return;
  }
  // fromLocalFile builds the URL from a plain path, so characters such as "#" or "%" in a file
  // name are not read as URL syntax.
  xLauncher()->openUrl(QUrl::fromLocalFile(place.path));
}

void TFormSLDoc::OpenSettings() {
  // Checked here as well as on the button, because the method is public and can be called without
  // it.
  if (!xIsAdmin()) return;
  TFormSLDocPath dialog(this);
  if (dialog.exec() != ModalResult::Ok) return;
  // The settings dialog hands back no folder; it writes the settings file, which is read again
  // here. The marks still belong to the old folder, so the files are checked anew, on a network
  // folder too.
  ReadDocFolder();
  lastFolder_ = folder_;
  WaitCursor wait;
  CheckFiles();
}

bool TFormSLDoc::SaveDocuments() {
  // The table is closed when opening it failed or the window has already ended; there is no record
  // to write to then.
  if (!table_.isOpen()) return false;
  // What other PCs attached, took off or described since the window opened
  // stays as they left it.
  const DbResult r = OwnerDocuments::Save(table_, OwnerKey, CurrentSlots(), nullptr, &loaded_, xAskMergeSide);
  // On failure the window stays open with the edits as they are, so the user can try again.
  if (!r) {
    xMessage(r.message);
    return false;
  }
  done(ModalResult::Ok);
  return true;
}

// Saving and cancelling both end here, so the table is closed whichever way the window is left.
void TFormSLDoc::done(int result) {
  table_.close();
  ModalDialog::done(result);
}
