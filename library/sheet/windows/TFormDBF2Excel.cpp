/*
 * Exports a table, a grid or a row file to a spreadsheet, with a chooser per sheet column for the
 * field that goes there. The constructor only builds the widgets; the first show event prepares
 * the source and fills the choosers from its captions and the stored choices. Saving converts the
 * rows by the current choosers, shows them in the grid and then writes the file. Closing goes
 * through done(), which stores the choosers and the window's place.
 */
#include "library/sheet/windows/TFormDBF2Excel.h"

#include "library/sheet/SheetFileFilter.h"
#include "library/sheet/SheetProgress.h"
#include "library/sheet/windows/SheetRowsModel.h"
#include "library/sheet/windows/SheetWindowGlue.h"
#include "library/ui/ColumnFit.h"
#include "library/ui/Message.h"
#include "platform/Clock.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

using namespace SheetExportRules;

TFormDBF2Excel::TFormDBF2Excel(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormDBF2Excel"));
  setWindowTitle(QStringLiteral(" 엑셀(Excel)로 저장하기"));

  auto* layout = new QVBoxLayout(this);
  auto* box = new QGroupBox(this);
  auto* choosers = new QGridLayout(box);
  for (int i = 0; i < kChoosers; ++i) {
    auto* label = new QLabel(SheetRowsModel::ColumnLetters(i), box);
    auto* combo = new QComboBox(box);
    combo->setObjectName(ChooserKey(i));
    // Eight columns of choosers fit a 1280-pixel screen with the window's
    // frame: the buttons below the rows never go behind scroll bars.
    combo->setMinimumContentsLength(8);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Eight label and chooser pairs to a line, two grid columns each: chooser 9 has its label in
    // row 1, column 2 and its combo in column 3.
    const int row = i / 8;
    const int col = (i % 8) * 2;
    choosers->addWidget(label, row, col);
    choosers->addWidget(combo, row, col + 1);
    choosers_.append(combo);
  }
  layout->addWidget(box);

  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("LabelMessage"));
  layout->addWidget(message_);

  model_ = new SheetRowsModel(this);
  model_->setEditable(true);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("GridResult"));
  grid_->setModel(model_);
  // The stretch of 1 gives the grid the spare height when the window grows.
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  auto* help = new QPushButton(QStringLiteral("    도움말[F1]"), this);
  help->setObjectName(QStringLiteral("ButtonHelp"));
  save_ = new QPushButton(QStringLiteral("   엑셀(XLS)로 저장하기[F6] "), this);
  save_->setObjectName(QStringLiteral("ButtonSave"));
  auto* close = new QPushButton(QStringLiteral("   작업완료[Esc]"), this);
  close->setObjectName(QStringLiteral("ButtonClose"));
  // In a dialog, Enter presses an auto-default button; without this, Enter in the grid or a
  // chooser could start a save or close the window.
  for (QPushButton* b : {help, save_, close}) b->setAutoDefault(false);
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(save_);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  connect(help, &QPushButton::clicked, this, [] { SheetWindowGlue::ShowHelp(QStringLiteral("DBF2Excel")); });
  connect(save_, &QPushButton::clicked, this, &TFormDBF2Excel::saveToSheet);
  // reject() ends in done(), as Esc does, so both ways of closing store the choosers.
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  new QShortcut(QKeySequence(Qt::Key_F1), this, [help] { help->click(); });
  new QShortcut(QKeySequence(Qt::Key_F6), this, [this] {
    if (save_->isEnabled()) save_->click();
  });

  // A replaceable function, so the file dialog can be swapped for another way of naming the file.
  // An empty result means the user cancelled.
  chooseSaveFile = [this](const QString& folder, const QString& proposed) {
    return QFileDialog::getSaveFileName(this, windowTitle(), QDir(folder).filePath(proposed),
                                        xSheetSaveFilter());
  };
  resize(1000, 640);
}

TFormDBF2Excel::~TFormDBF2Excel() = default;

SheetRows TFormDBF2Excel::resultRows() const { return model_->rows(); }

void TFormDBF2Excel::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Mode, Table, Grid and the other inputs are read at the first showing, not in the constructor,
  // so they must be set before then. Showing the window again keeps the choices made.
  if (!prepared_) {
    prepared_ = true;
    prepareSource();
  }
}

void TFormDBF2Excel::prepareSource() {
  switch (ModeFromText(Mode)) {
    case SheetExportMode::Dbf:
      export_.setTable(Table, Fields);
      break;
    case SheetExportMode::Adv:
      export_.setGrid(Grid);
      break;
    case SheetExportMode::Sdf:
      export_.setRowFile(SourceFile);
      break;
  }
  const SheetOutcome prepared = export_.prepare();
  // A source that can't be prepared only disables saving; the window still opens, with its
  // choosers and place set below.
  if (!prepared.ok) {
    message_->clear();
    save_->setEnabled(false);
    xMessage(prepared.message);
  } else if (export_.mode() != SheetExportMode::Sdf) {
    message_->setText(export_.countMessage());
  }
  // Read after prepare(), because the stored texts are looked up among the captions. There must be
  // an entry for each chooser.
  const QStringList stored = ReadChoosers(SaveName);
  for (int i = 0; i < choosers_.size(); ++i) {
    QComboBox* combo = choosers_[i];
    combo->clear();
    combo->addItem(QString());
    // Trimmed captions are what chooserTexts() later stores, so the exact search below finds them
    // again.
    for (const QString& caption : export_.captions()) combo->addItem(caption.trimmed());
    // Item 0 is the blank choice. A stored caption the source no longer has gives -1 and falls
    // back to blank; of two equal captions the first is taken.
    const int found = stored[i].isEmpty() ? 0 : combo->findText(stored[i]);
    combo->setCurrentIndex(found > 0 ? found : 0);
  }
  SheetWindowGlue::RestorePlace(this, QStringLiteral("DBF2Excel"), 100, 32);
}

QStringList TFormDBF2Excel::chooserTexts() const {
  QStringList texts;
  for (const QComboBox* combo : choosers_) texts.append(combo->currentText());
  return texts;
}

// Converts, shows and writes in one go. Each press converts the source afresh, and setCells drops
// what was edited in the grid before.
void TFormDBF2Excel::saveToSheet() {
  // A row file's count is shown here, not in prepareSource, and only when it is not negative.
  if (export_.mode() == SheetExportMode::Sdf && export_.rowCount() >= 0) {
    message_->setText(export_.countMessage());
  }
  // The message does not stop the export.
  if (export_.rowCount() > kMaxDataRows) xMessage(RowLimitMessage());

  SheetExport::Conversion conversion;
  {
    // The block ends the progress object before the grid is filled; the save below gets one of its
    // own.
    auto progress = CreateSheetProgress(true);
    conversion = export_.convert(chooserTexts(), progress.get());
  }
  model_->setCells(conversion.cells);
  // A sheet may hold a million rows: the widths come from a sample of them.
  xFitColumnsToSample(grid_);

  // A preset OutputFile skips the question for a name.
  QString path = OutputFile.trimmed();
  if (path.isEmpty()) {
    const QString folder = DocFolder();
    // Created beforehand so that the file dialog can open in it.
    QDir().mkpath(folder);
    path = chooseSaveFile ? chooseSaveFile(folder, export_.proposedFileName(Clock::Today())) : QString();
    // Cancelling writes no file, but the converted rows stay in the grid.
    if (path.isEmpty()) return;
  }
  SheetOutcome saved;
  {
    auto progress = CreateSheetProgress(false);
    saved = SheetExport::Save(path, conversion, progress.get());
  }
  SheetWindowGlue::Beep();
  if (!saved.ok) {
    xMessage(QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다.\r\r") + saved.message);
    return;
  }
  if (xMessageYN(QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r") + path +
                 QStringLiteral(" 엑셀파일을 지금 열어보겠습니끼 ?"))) {
    SheetWindowGlue::OpenWithDesktop(path);
  }
}

// Every way of closing the dialog with a result passes here, so the settings are stored at this
// one place.
void TFormDBF2Excel::done(int result) {
  // A window that was never shown has empty choosers, and storing them would wipe the saved
  // choices.
  if (prepared_) {
    const SheetOutcome stored = WriteChoosers(SaveName, chooserTexts());
    // A failure to store is reported, but the window still closes.
    if (!stored.ok) xMessage(stored.message);
    SheetWindowGlue::SavePlace(this, QStringLiteral("DBF2Excel"));
  }
  QDialog::done(result);
}
