/*
 * Loads a sheet into the row model behind the grid and writes those rows to the pick list on
 * request. The first show event loads FileName; openSheet() can replace the rows with those of
 * another file through the same loadFile(). saveRows() hands whatever the model holds to
 * PickListSheet::Import and, on success, sets written_ and closes. Store and the column names have
 * to be set before showing, because loading already depends on SecondColumn.
 */
#include "library/sheet/windows/TFormSLTableImport.h"

#include "library/sheet/PickListSheet.h"
#include "library/sheet/SheetFileFilter.h"
#include "library/sheet/SheetProgress.h"
#include "library/sheet/SheetReader.h"
#include "library/sheet/windows/SheetRowsModel.h"
#include "library/sheet/windows/SheetWindowGlue.h"
#include "library/ui/Message.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

TFormSLTableImport::TFormSLTableImport(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSLTableImport"));
  setWindowTitle(QStringLiteral(" 엑셀(EXCEL)에서 불러오기"));
  auto* layout = new QVBoxLayout(this);
  model_ = new SheetRowsModel(this);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("GridSheet"));
  grid_->setModel(model_);
  grid_->verticalHeader()->setDefaultSectionSize(21);
  grid_->setWordWrap(true);
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  auto* open = new QPushButton(QStringLiteral("엑셀열기[F2]"), this);
  open->setObjectName(QStringLiteral("ButtonOpen"));
  open->setToolTip(QStringLiteral("외부의 엑셀파일을 화면으로 불러들입니다."));
  auto* save = new QPushButton(QStringLiteral("자료저장[F12]"), this);
  save->setObjectName(QStringLiteral("ButtonSave"));
  save->setToolTip(QStringLiteral("화면의 엑셀내용을 데이타베이스로 저장합니다."));
  auto* close = new QPushButton(QStringLiteral("닫기[Esc]"), this);
  close->setObjectName(QStringLiteral("ButtonClose"));
  // Keeps Enter from pressing a button, so the list is written only on a click or a shortcut.
  for (QPushButton* b : {open, save, close}) b->setAutoDefault(false);
  buttons->addWidget(open);
  buttons->addWidget(save);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);

  connect(open, &QPushButton::clicked, this, &TFormSLTableImport::openSheet);
  connect(save, &QPushButton::clicked, this, &TFormSLTableImport::saveRows);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  new QShortcut(QKeySequence(Qt::Key_F2), this, [open] { open->click(); });
  new QShortcut(QKeySequence(Qt::Key_F12), this, [save] { save->click(); });

  chooseFile = [this] {
    return QFileDialog::getOpenFileName(this, windowTitle(), QString(),
                                        xSheetOpenFilter());
  };
  resize(640, 520);
}

void TFormSLTableImport::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  // Set before loading, so a later show event neither reloads the file nor discards rows opened
  // since.
  shown_ = true;
  SheetWindowGlue::RestorePlace(this, QStringLiteral("TableImport"), 200, 200);
  // The rejection waits for the event loop, because closing the dialog here would happen in the
  // middle of showing it.
  if (!loadFile(FileName)) QTimer::singleShot(0, this, &QDialog::reject);
}

bool TFormSLTableImport::loadFile(const QString& path) {
  SheetRows rows;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Passes 1 for a one-column list and 2 when SecondColumn is named.
  const SheetOutcome read = ReadFirstSheet(path, &rows, SecondColumn.isEmpty() ? 1 : 2);
  QApplication::restoreOverrideCursor();
  if (!read.ok) {
    xMessage(QStringLiteral("엑셀(Excel)이 설치되어있지 않거나 화일을 열수 없습니다.\r\r") + read.message);
    return false;
  }
  model_->setRows(std::move(rows));
  grid_->resizeColumnsToContents();
  return true;
}

void TFormSLTableImport::openSheet() {
  const QString path = chooseFile ? chooseFile() : QString();
  // FileName changes only after a successful load, so a cancelled or unreadable choice leaves both
  // the name and the rows in the grid as they were.
  if (!path.isEmpty() && loadFile(path)) FileName = path;
}

void TFormSLTableImport::saveRows() {
  if (!Store) return;
  SheetOutcome outcome;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  {
    // The progress object lives only in this block and is gone before the cursor is restored or an
    // error message opens.
    auto progress = CreateSheetProgress(false);
    progress->setTitle(QStringLiteral("엑셀자료 저장중"));
    outcome = PickListSheet::Import(model_->rows(), Store, Column, SecondColumn, progress.get());
  }
  QApplication::restoreOverrideCursor();
  // On failure the window stays open with its rows and written() stays false, so the user can try
  // again or choose another file.
  if (!outcome.ok) {
    xMessage(outcome.message);
    return;
  }
  // Set before accept(), so the caller sees it as soon as the modal call returns.
  written_ = true;
  accept();
}

void TFormSLTableImport::done(int result) {
  if (shown_) SheetWindowGlue::SavePlace(this, QStringLiteral("TableImport"));
  QDialog::done(result);
}
