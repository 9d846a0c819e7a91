/*
 * Shows the backup history in a grid and runs one backup on the UI thread. The first show loads
 * the two check boxes and the history; a run hands the box states, the time-outs and the save-path
 * callback to a TFormSLBackDone, which drives the bar and label through small adapters. Grid rows
 * and entries_ share their order, which deletion relies on, while columns are found by the field
 * name kept in each header. Ways of closing meet in done(), which stores the check boxes.
 */
#include "shell/backup/FormSLBackDisk.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>

#include "library/settings/Folders.h"
#include "library/ui/GridLayout.h"
#include "library/ui/Message.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/backup/BackupEngine.h"
#include "shell/backup/BackupSettings.h"
#include "shell/dialogs/TFormFontChange.h"

namespace {

const QString kIntro = QStringLiteral("자료를 ZIP 파일로 압축하여 보관합니다. 작업진행을 누르세요.");

// The dialog's bar and label as the backup engine drives them; every change
// lets the window repaint.
class BarAdapter : public backup::BackupProgressBar {
 public:
  explicit BarAdapter(QProgressBar* bar) : bar_(bar) {}
  void setFormat(const QString& format) override { bar_->setFormat(format); }
  // The minimum is set along with the maximum, so the bar counts from 0 whatever range it had
  // before.
  void setMaximum(int maximum) override {
    bar_->setMinimum(0);
    bar_->setMaximum(maximum);
  }
  void setValue(int value) override {
    bar_->setValue(value);
    // The backup blocks the UI thread, so the window repaints only through calls like this one.
    // User input is held back in the queue meanwhile; a click handled here could re-enter the
    // dialog in the middle of a run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  void setVisible(bool visible) override { bar_->setVisible(visible); }

 private:
  QProgressBar* bar_;
};

class LabelAdapter : public backup::BackupStatusLabel {
 public:
  explicit LabelAdapter(QLabel* label) : label_(label) {}
  void setText(const QString& text) override {
    // Message texts here use "\r" as their line break; the label gets "\n" instead. The
    // replacement works on a copy because the argument is const.
    label_->setText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  void setVisible(bool visible) override { label_->setVisible(visible); }

 private:
  QLabel* label_;
};

struct Column {
  const char* field;
  const char* title;
  char align;
};
// The order here is only the initial column order. Code that fills cells must go by the field
// name, because a saved layout can move the fields.
constexpr Column kColumns[] = {
    {"SLBACK01", "보관일자", 'L'}, {"SLBACK02", "시간", 'L'},     {"SLBACK03", "컴퓨터이름", 'L'},
    {"SLBACK04", "저장위치", 'L'}, {"SLBACK05", "용량(MB)", 'R'}, {"SLBACK11", "고객자료", 'R'},
};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));

// Returns null for a field not in the table; LoadHistory then leaves that column alone.
const Column* ColumnOf(const QString& field) {
  for (const Column& c : kColumns)
    if (field == QLatin1String(c.field)) return &c;
  return nullptr;
}

// The item belongs to nobody until setItem hands it to the grid. Its flags leave out editing.
QTableWidgetItem* Cell(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  item->setTextAlignment(align);
  return item;
}

}  // namespace

TFormSLBackDisk::TFormSLBackDisk(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSLBackDisk"));
  setWindowTitle(QStringLiteral(" 자료보관(백업)"));
  BuildUi();
  // The default is set in the constructor, so a caller can replace it any time before RunBackup
  // copies it into the engine.
  AskSavePath = [this](const QString& folder, const QString& fileName) {
    return AskSavePathWithDialog(folder, fileName);
  };
}

TFormSLBackDisk::~TFormSLBackDisk() = default;

void TFormSLBackDisk::BuildUi() {
  auto* layout = new QVBoxLayout(this);

  grid_ = new QTableWidget(0, kColumnCount, this);
  grid_->setObjectName(QStringLiteral("GridBackup"));
  for (int c = 0; c < kColumnCount; ++c) {
    auto* header = new QTableWidgetItem(QString::fromUtf8(kColumns[c].title));
    // LoadHistory reads this name back to decide which value a column shows; a header without it
    // stays unfilled.
    header->setData(GridRoles::FieldName, QLatin1String(kColumns[c].field));
    header->setData(GridRoles::Alignment, QString(QLatin1Char(kColumns[c].align)));
    grid_->setHorizontalHeaderItem(c, header);
  }
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setVisible(false);
  grid_->horizontalHeader()->setStretchLastSection(true);
  // Column 3 is SLBACK04, the location, the longest text of a row.
  grid_->setColumnWidth(3, 280);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_, &QWidget::customContextMenuRequested, this, &TFormSLBackDisk::ShowGridMenu);
  layout->addWidget(grid_, 1);

  skip_ = new QCheckBox(QStringLiteral("마지막 저장위치에 백업을 합니다"), this);
  skip_->setObjectName(QStringLiteral("CheckBoxSkip"));
  web_ = new QCheckBox(QStringLiteral("웹서버에 백업을 합니다"), this);
  web_->setObjectName(QStringLiteral("CheckBoxWeb"));
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(skip_);
  boxes->addWidget(web_);
  boxes->addStretch(1);
  layout->addLayout(boxes);

  status_ = new QLabel(kIntro, this);
  status_->setObjectName(QStringLiteral("LabelStatus"));
  status_->setWordWrap(true);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar"));
  bar_->setVisible(false);
  layout->addWidget(status_);
  layout->addWidget(bar_);

  run_ = new QPushButton(QStringLiteral("작업진행[F12]"), this);
  run_->setObjectName(QStringLiteral("ButtonRun"));
  close_ = new QPushButton(QStringLiteral("작업완료[Esc]"), this);
  close_->setObjectName(QStringLiteral("ButtonClose"));
  // In a QDialog, Enter presses an auto-default button; with this off, a stray Enter neither
  // starts a backup nor closes the window.
  run_->setAutoDefault(false);
  close_->setAutoDefault(false);
  connect(run_, &QPushButton::clicked, this, &TFormSLBackDisk::RunBackup);
  connect(close_, &QPushButton::clicked, this, [this] { done(2); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(run_);
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  resize(720, 420);

  // The keeper comes after the grid has its headers and field names. The same key "uBackDiskette"
  // is used by the menu entry that resets the column order, so the two must stay equal.
  WindowStateKeeper* keeper = WindowStateKeeper::Install(this, QStringLiteral("uBackDiskette"), 200, 200);
  keeper->addGrid(grid_, QStringLiteral("uBackDiskette"));
}

void TFormSLBackDisk::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A show event can come again while the dialog is open. Loading the boxes a second time would
  // drop choices the user has made, since they are stored only in done().
  if (shownOnce_) return;
  shownOnce_ = true;
  dataFolder_ = xDataPath();
  skip_->setChecked(backup::ReadUseLastFolder());
  web_->setChecked(backup::ReadWebBackup());
  LoadHistory();
}

void TFormSLBackDisk::LoadHistory() {
  // Lets the history be loaded before the dialog was ever shown.
  if (dataFolder_.isEmpty()) dataFolder_ = xDataPath();
  const backup::HistoryResult r = backup::BackupHistory(dataFolder_).load(&entries_);
  if (!r.ok) {
    // An unreadable history leaves an empty grid with the reason in the status label, not rows of
    // an earlier load.
    entries_.clear();
    status_->setText(r.message);
  }
  QLocale c = QLocale::c();
  // The C locale leaves out group separators by default; clearing the options brings them back, so
  // 2048 shows as "2,048".
  c.setNumberOptions({});  // with thousands separators: "#,###,##0"
  grid_->setRowCount(static_cast<int>(entries_.size()));
  // The saved layout may have put the fields in other columns.
  for (int col = 0; col < grid_->columnCount(); ++col) {
    QTableWidgetItem* header = grid_->horizontalHeaderItem(col);
    const QString field = header ? header->data(GridRoles::FieldName).toString() : QString();
    const Column* column = ColumnOf(field);
    if (!column) continue;
    header->setText(QString::fromUtf8(column->title));
    const Qt::Alignment align =
        (column->align == 'R' ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    for (int row = 0; row < entries_.size(); ++row) {
      const backup::HistoryEntry& e = entries_[row];
      // The last branch needs no test: ColumnOf has let only the six known fields through, and
      // SLBACK11 is the one left.
      const QString value = field == QLatin1String("SLBACK01")   ? e.date
                            : field == QLatin1String("SLBACK02") ? e.time
                            : field == QLatin1String("SLBACK03") ? e.computer
                            : field == QLatin1String("SLBACK04") ? e.location
                            : field == QLatin1String("SLBACK05") ? e.size
                                                                  : c.toString(e.customers);
      grid_->setItem(row, col, Cell(value, align));
    }
  }
  if (!entries_.isEmpty()) grid_->setCurrentCell(0, 0);
}

void TFormSLBackDisk::DeleteCurrentEntry() {
  const int row = grid_->currentRow();
  // The grid has no current row (-1) when it is empty, and the index must be valid for entries_
  // before it is used below.
  if (entries_.isEmpty() || row < 0 || row >= entries_.size()) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!xMessageYN(QStringLiteral("확실히 삭제하겠습니까 ?"))) return;
  const backup::HistoryResult r = backup::BackupHistory(dataFolder_).remove(entries_[row].recNo);
  if (!r.ok) xMessage(r.message);
  // Reloads after a failure too, so that rows and record numbers match the stored history again.
  // With five rows, deleting row 4 leaves four, and min(4, 3) selects the new last row; a middle
  // row keeps its position.
  LoadHistory();
  if (!entries_.isEmpty()) grid_->setCurrentCell(std::min(row, static_cast<int>(entries_.size()) - 1), 0);
}

void TFormSLBackDisk::ShowGridMenu(const QPoint& pos) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("PopupMenuGrid"));
  menu.addAction(QStringLiteral("&1. 자료삭제 - 현재위치의 자료를 삭제합니다"), this,
                 &TFormSLBackDisk::DeleteCurrentEntry);
  menu.addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                 &TFormSLBackDisk::ChooseGridFont);
  menu.addAction(QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                 this, [] { xResetGrid(QStringLiteral("uBackDiskette")); });
  // The position arrives in coordinates of the grid's viewport, not of the grid, whose header
  // would shift the menu.
  menu.exec(grid_->viewport()->mapToGlobal(pos));
}

void TFormSLBackDisk::ChooseGridFont() { TFormFontChange::ChangeGridFont(this, grid_); }

QString TFormSLBackDisk::AskSavePathWithDialog(const QString& folder, const QString& fileName) {
  QFileDialog dialog(this, QStringLiteral("백업화일 저장"), folder, QStringLiteral("백업화일(*.zip)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("zip"));
  dialog.selectFile(fileName);
  // An empty result means the user cancelled. A name typed without an extension gets "zip" from
  // the default suffix.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

void TFormSLBackDisk::RunBackup() {
  if (!run_->isEnabled()) return;
  // The disabled buttons are also the "running" flag: this method and the F12 and Esc handling
  // test them, so a second run cannot start from there.
  run_->setEnabled(false);
  close_->setEnabled(false);
  // The engine keeps plain pointers to both adapters, so they are declared outside its block and
  // outlive it.
  BarAdapter bar(bar_);
  LabelAdapter label(status_);
  {
    TFormSLBackDone engine;
    engine.UseLastFolder = skip_->isChecked();
    engine.WebBackup = web_->isChecked();
    engine.ProgressBar = &bar;
    engine.StatusLabel = &label;
    engine.IncludePictures = true;
    engine.AskSavePath = AskSavePath;
    engine.Message = [this](const QString& text) { xMessage(text); };
    // Qt stacks override cursors, so each call with true needs one with false, or the wait cursor
    // stays.
    engine.WaitCursor = [](bool busy) {
      if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
      else
        QApplication::restoreOverrideCursor();
    };
    engine.ConnectTimeoutSeconds = ConnectTimeoutSeconds;
    engine.ResponseTimeoutSeconds = ResponseTimeoutSeconds;
    engine.RunBackup();
  }
  run_->setEnabled(true);
  close_->setEnabled(true);
  // The result says that a run took place, not that it succeeded; the engine has shown its own
  // messages by then.
  done(1);
}

void TFormSLBackDisk::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::NoModifier) {
    if (run_->isEnabled()) RunBackup();
    return;
  }
  // Handled here because QDialog would close with result 0 instead of 2. During a run the key is
  // swallowed.
  if (event->key() == Qt::Key_Escape) {
    if (close_->isEnabled()) done(2);
    return;
  }
  QDialog::keyPressEvent(event);
}

// QDialog's accept and reject also end here, so the choices are stored however the dialog is
// closed.
void TFormSLBackDisk::done(int result) {
  // Position and grid layout are saved by the window's state keeper.
  backup::WriteUseLastFolder(skip_->isChecked());
  backup::WriteWebBackup(web_->isChecked());
  QDialog::done(result);
}
