/*
 * Takes the user from a spreadsheet file to imported records in two stages that share the row
 * model behind the grid. Showing the window queues openSheet(), which hands the chosen path to
 * loadFile(); a successful load fills the model and enables the save button. importRows() then
 * checks the width, asks for the mode, empties the table for "init" and passes the rows to
 * SheetImport::Run with the caller's callback.
 */
#include "library/sheet/windows/TFormExcel2DBF.h"

#include "library/sheet/SheetFileFilter.h"
#include "library/sheet/SheetProgress.h"
#include "library/sheet/SheetReader.h"
#include "library/sheet/SheetTable.h"
#include "library/sheet/windows/SheetRowsModel.h"
#include "library/sheet/windows/SheetWindowGlue.h"
#include "library/sheet/windows/TFormExcel2Stat.h"
#include "library/ui/Message.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

TFormExcel2DBF::TFormExcel2DBF(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormExcel2DBF"));
  setWindowTitle(QStringLiteral(" XLS 관리"));
  auto* layout = new QVBoxLayout(this);
  title_ = new QLabel(QStringLiteral("표준 엑셀포맷을 지원합니다."), this);
  title_->setObjectName(QStringLiteral("LabelTitle"));
  layout->addWidget(title_);

  model_ = new SheetRowsModel(this);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("GridSheet"));
  grid_->setModel(model_);
  grid_->verticalHeader()->setDefaultSectionSize(16 + 6);
  grid_->setWordWrap(true);
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  auto* open = new QPushButton(QStringLiteral("XLS열기[F2]"), this);
  open->setObjectName(QStringLiteral("ButtonOpen"));
  save_ = new QPushButton(QStringLiteral("자료저장[F12]"), this);
  save_->setObjectName(QStringLiteral("ButtonImport"));
  auto* close = new QPushButton(QStringLiteral("닫기[Esc]"), this);
  close->setObjectName(QStringLiteral("ButtonClose"));
  auto* help = new QPushButton(QStringLiteral("도움말[F1]"), this);
  help->setObjectName(QStringLiteral("ButtonHelp"));
  // Enter then presses none of these buttons, so a stray key cannot start an import.
  for (QPushButton* b : {open, save_, close, help}) b->setAutoDefault(false);
  buttons->addWidget(open);
  buttons->addWidget(save_);
  buttons->addStretch();
  buttons->addWidget(help);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  save_->setEnabled(false);

  connect(open, &QPushButton::clicked, this, &TFormExcel2DBF::openSheet);
  connect(save_, &QPushButton::clicked, this, &TFormExcel2DBF::importRows);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] { SheetWindowGlue::ShowHelp(QStringLiteral("Excel2DBF")); });
  new QShortcut(QKeySequence(Qt::Key_F2), this, [open] { open->click(); });
  new QShortcut(QKeySequence(Qt::Key_F12), this, [this] {
    if (save_->isEnabled()) save_->click();
  });
  new QShortcut(QKeySequence(Qt::Key_F1), this, [help] { help->click(); });

  chooseFile = [this] {
    return QFileDialog::getOpenFileName(this, windowTitle(), QString(),
                                        xSheetOpenFilter());
  };
  chooseMode = [this] {
    TFormExcel2Stat stat(this);
    stat.exec();
    return stat.Choice;
  };
  resize(900, 600);
}

TFormExcel2DBF::~TFormExcel2DBF() = default;

void TFormExcel2DBF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Show events can come again after the window was hidden; title, place and file dialog belong to
  // the first one.
  if (shown_) return;
  shown_ = true;
  if (!Title.isEmpty()) title_->setText(Title);
  SheetWindowGlue::RestorePlace(this, QStringLiteral("Excel2DBF"), 100, 100);
  // The zero timer fires once the event loop runs again, so the modal file dialog does not block
  // inside the show handling.
  QTimer::singleShot(0, this, &TFormExcel2DBF::openSheet);
}

void TFormExcel2DBF::openSheet() {
  const QString path = chooseFile ? chooseFile() : QString();
  if (!path.isEmpty()) loadFile(path);
}

bool TFormExcel2DBF::loadFile(const QString& path) {
  SheetRows rows;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Reading into a local list leaves the model untouched until the read has succeeded.
  const SheetOutcome read = ReadFirstSheet(path, &rows, SheetImport::kPassedColumns);
  QApplication::restoreOverrideCursor();
  if (!read.ok) {
    xMessage(read.message);
    return false;
  }
  model_->setRows(std::move(rows));
  // Sizing to contents has to measure cells, so it is done for up to 1999 rows; from 2000 on the
  // widths stay as they are.
  if (model_->rowCount() < 2000) grid_->resizeColumnsToContents();
  save_->setEnabled(true);
  return true;
}

void TFormExcel2DBF::importRows() {
  // Runs before the mode question, so a sheet that is too narrow never gets as far as emptying the
  // table.
  const SheetOutcome wide = SheetImport::CheckColumns(model_->rows(), MinimumColumns);
  if (!wide.ok) {
    xMessage(wide.message);
    return;
  }
  const QString mode = chooseMode ? chooseMode() : QStringLiteral("stop");
  // Cancelling the mode dialog gives "stop", which ends here like any unknown value and leaves the
  // window open.
  if (mode != QStringLiteral("skip") && mode != QStringLiteral("over") && mode != QStringLiteral("init")) return;
  // Without a row callback the import ends before "init" can empty a table that nothing would
  // refill.
  if (!OnRow) return;
  if (mode == QStringLiteral("init")) {
    if (!xMessageYN(SheetImport::InitQuestion())) return;
    const SheetOutcome emptied = SheetImport::EmptyForInit(Table, LinkedDataSet);
    xMessage(emptied.ok ? SheetImport::InitDoneMessage() : emptied.message);
    if (!emptied.ok) return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  {
    // The inner block destroys the progress object before the cursor is restored and the summary
    // message opens.
    auto progress = CreateSheetProgress(true);
    progress->setTitle(QStringLiteral("엑셀자료 저장중"));
    summary_ = SheetImport::Run(model_->rows(), mode, Importer, OnRow, progress.get());
  }
  QApplication::restoreOverrideCursor();
  xMessage(summary_.message());
  accept();
}

void TFormExcel2DBF::done(int result) {
  // Both accept() and reject() end here; a window that was never shown must not overwrite the
  // stored place.
  if (shown_) SheetWindowGlue::SavePlace(this, QStringLiteral("Excel2DBF"));
  QDialog::done(result);
}
