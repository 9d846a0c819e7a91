/*
 * Three windows over the call log: a date range to delete, the list of calls, and a year's calls
 * counted by month and day. The list window loads its calls into a model on first show, and its
 * buttons act on the selected row through CallHistory, OnShowRecord or the range window. After a
 * range deletion the list is read again and the remembered row number selected. The year window
 * counts into Counts, which both its table and its report use. In all three, the first show sets
 * shown_, and done() stores the window's place only after that.
 */
#include "callerid/CallHistoryForms.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "callerid/TSLPrt32.h"
#include "callerid/logic/CallHistory.h"
#include "callerid/logic/CallRangeDelete.h"
#include "library/data/Dataset.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/sheet/SheetFileFilter.h"
#include "library/sheet/XlsxWriter.h"
#include "library/text/TextFill.h"
#include "library/text/TextMask.h"
#include "library/ui/Buttons.h"
#include "library/ui/ColumnFit.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/WaitCursor.h"
#include "library/ui/WindowState.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "shell/dialogs/ProgressWindows.h"

namespace {

// Each window reads and stores its place under the same key, so a changed key loses the place kept
// under the old one.
const QString kCompKey = QStringLiteral("SLCallerComp");
const QString kAllKey = QStringLiteral("SLCallerAll");
const QString kSumKey = QStringLiteral("SLCallerSum");

// A colour as the settings and the grids write it: blue, green, red bytes.
QColor Bgr(quint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// The corner is passed as y first, then x.
void StorePosition(QWidget* window, const QString& key) {
  const QPoint corner = xKeptCorner(window);
  xWritePosition(window, key, corner.y(), corner.x());
}

// Changes the Window role alone in a copy of the window's palette, so the other colours stay as
// they were.
void PaintBackground(QWidget* window) {
  QPalette p = window->palette();
  p.setColor(QPalette::Window, QColor::fromRgb(QRgb(xReadColor()) & 0xFFFFFF));
  window->setPalette(p);
}


// Lets the screen catch up at most every 50 ms of a long loop.
class Repaint {
 public:
  // The clock starts with the object, so a loop that ends within 50 ms never gets a turn.
  Repaint() { clock_.start(); }
  // A true answer restarts the clock and so uses up the turn: ask once per step. Asked at 30, 55,
  // 90 and 110 ms, it says yes at 55 and at 110, since 90 is only 35 ms after the last yes.
  bool due() {
    if (clock_.elapsed() < 50) return false;
    clock_.restart();
    return true;
  }

 private:
  QElapsedTimer clock_;
};

// The date of a "9999.99.99" edit, "" when nothing was typed.
QString EditDate(const QLineEdit* edit) {
  // The input mask keeps its dots in text(), so an untouched edit gives ".." and not an empty
  // string. The dots are removed from a copy for the test; a typed date is returned with them.
  const QString text = edit->text();
  return QString(text).remove(QLatin1Char('.')).trimmed().isEmpty() ? QString() : text;
}

}  // namespace

// Whoever opens this window sets Target before it runs, because OkClick hands it to the deletion
// as it stands.
TFormSLCallerComp::TFormSLCallerComp(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSLCallerComp"));
  setWindowTitle(QStringLiteral(" 일괄삭제"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    // The mask takes digits only and supplies the dots itself; EditDate relies on this form.
    e->setInputMask(QStringLiteral("9999.99.99"));
    e->setFixedWidth(110);
    return e;
  };
  start_ = edit("EditStart");
  end_ = edit("EditEnd");
  // Without this filter the window would not see the start date lose the focus, and the end date
  // would not be filled in.
  start_->installEventFilter(this);
  auto* ok = xButton(this, QStringLiteral("ButtonOK"), QStringLiteral("확인[F12]"));
  auto* cancel = xButton(this, QStringLiteral("ButtonCancel"), QStringLiteral("취소[Esc]"));
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("시작일자"), start_);
  form->addRow(QStringLiteral("종료일자"), end_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(xConfirmCancelRow(this, ok, cancel));
}

bool TFormSLCallerComp::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the start date with the end date empty copies it there.
  if (watched == start_ && event->type() == QEvent::FocusOut && EditDate(end_).isEmpty())
    end_->setText(start_->text());
  // The event goes on after the copy, so the edit still does its own focus-out work.
  return QDialog::eventFilter(watched, event);
}

void TFormSLCallerComp::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can get more than one show event; only the first may set the place and focus, or a
  // window the user has moved would jump back.
  if (shown_) return;
  shown_ = true;
  PaintBackground(this);
  xReadPosition(this, kCompKey, 270, 310);
  start_->setFocus();
}

void TFormSLCallerComp::done(int result) {
  // OK, cancel and the title bar's close all end in done(). A window that was never shown has no
  // place worth keeping, so the stored one is left alone. The place is taken before QDialog::done
  // hides the window.
  if (shown_) StorePosition(this, kCompKey);
  QDialog::done(result);
}

void TFormSLCallerComp::OkClick() {
  // Opened from the call window's menu too: the range deletion asks the
  // right to delete wherever it is reached from.
  if (!xRequireRight(Right::Delete)) return;
  const QString start = EditDate(start_);
  if (start.isEmpty()) {
    xMessage(QStringLiteral("시작일자를 입력하세요."));
    start_->setFocus();
    return;
  }
  int deleted = 0;
  DbResult r;
  {
    // The braces end the wait cursor before a message box can open.
    WaitCursor wait;
    // Only the start date is required. If the end date was not copied over, or was cleared again,
    // Run gets an empty string for it.
    r = CallRangeDelete::Run(xDataPath(), Target, start, EditDate(end_), &deleted);
  }
  if (!r) xMessage(r.message);
  // The window closes after a failed deletion too; the list window reads its calls again in either
  // case.
  done(QDialog::Accepted);
}

// ---- TFormSLCallerAll --------------------------------------------------------------------------

TFormSLCallerAll::TFormSLCallerAll(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSLCallerAll"));
  setWindowTitle(QStringLiteral(" CID 수신내역"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  model_ = new CallHistoryModel(this);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("StringGrid1"));
  grid_->setModel(model_);
  // Whole rows and a single selection let selectedRow() take the first selected row as the current
  // one.
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setVisible(false);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setDefaultSectionSize(19);
  grid_->setWordWrap(false);
  grid_->setMinimumSize(960, 520);
  // A double click does the same as F3, but on a row without an owner it does nothing and leaves
  // the remembered row as it was.
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
    if (!model_->cell(at.row(), HistoryColumn::kOwner).trimmed().isEmpty()) ShowRecordClick();
  });

  struct Spec {
    const char* name;
    const char* caption;
    const char* hint;
    Qt::Key key;
    void (TFormSLCallerAll::*slot)();
  };
  // One entry makes the button, its click and its key. showEvent looks up BtnDelete, BtnRange and
  // BtnExcel by these names and uses the result unchecked, so a name changed here must change
  // there too.
  const Spec specs[] = {
      {"BtnInfo", "고객정보[F3]", "해당 고객번호의 고객정보로 이동합니다.", Qt::Key_F3, &TFormSLCallerAll::ShowRecordClick},
      {"BtnDelete", "자료삭제[F4]", "현재 위치의 자료를 삭제합니다.", Qt::Key_F4, &TFormSLCallerAll::DeleteClick},
      {"BtnRange", "일괄삭제[F5]", "기간을 지정하여 일괄삭제합니다.", Qt::Key_F5, &TFormSLCallerAll::RangeDeleteClick},
      {"BtnRematch", "고객정보재확인[F6]", "등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 한번 확인합니다",
       Qt::Key_F6, &TFormSLCallerAll::RematchClick},
      {"BtnExcel", "엑셀로 저장[F7]", "외부 엑셀화일로 저장합니다.", Qt::Key_F7, &TFormSLCallerAll::ExportClick},
  };
  auto* buttons = new QHBoxLayout;
  for (const Spec& b : specs) {
    auto* button = xButton(this, QLatin1String(b.name), QString::fromUtf8(b.caption), QString::fromUtf8(b.hint));
    // The member pointer is copied because the click comes long after specs and b are gone.
    const auto slot = b.slot;
    connect(button, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
    xBindKey(this, QKeySequence(b.key), button);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  auto* close = xButton(this, QStringLiteral("BtnClose"), QStringLiteral("창닫기[Esc]"));
  connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  layout->addLayout(buttons);

  // The file dialog, the opening of the file and the range window sit in replaceable members.
  // Their callers test them first: without chooseSaveFile the proposed name is used, without the
  // other two that step is left out.
  chooseSaveFile = [this](const QString& proposed) {
    // The dialog's own overwrite question is off because ExportClick asks it later, about the
    // final name: "calls" typed here becomes "calls.xlsx", which the dialog would not have
    // checked.
    QString file = QFileDialog::getSaveFileName(this, windowTitle(), proposed, xSheetSaveFilter(),
                                                nullptr, QFileDialog::DontConfirmOverwrite);
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".xlsx");
    return file;
  };
  openFile = [](const QString& file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
  // exec() returns only when the window is finished, which lets RangeDeleteClick keep the form on
  // the stack.
  runRangeDelete = [](TFormSLCallerComp& form) { form.exec(); };
}

QPushButton* TFormSLCallerAll::button(const QString& objectName) const {
  return findChild<QPushButton*>(objectName);
}

// Returns -1 when no row is selected; callers test for a negative row.
int TFormSLCallerAll::selectedRow() const {
  const QModelIndexList rows = grid_->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

// A row outside the list is ignored and the present selection stays.
void TFormSLCallerAll::selectRow(int row) {
  if (row < 0 || row >= model_->count()) return;
  grid_->selectRow(row);
  grid_->scrollTo(model_->index(row, 0));
}

// Keeps the selected row for the next LoadCalls. With nothing selected it returns -1 but leaves
// the earlier lastRow_ in place.
int TFormSLCallerAll::Remember() {
  const int row = selectedRow();
  if (row >= 0) lastRow_ = row;
  return row;
}

void TFormSLCallerAll::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  dataPath_ = xDataPath();
  // The rights only grey out the buttons here, once per window; the click handlers for deleting
  // and exporting ask for the right again.
  const bool canDelete = xCanDelete();
  button(QStringLiteral("BtnDelete"))->setEnabled(canDelete);
  button(QStringLiteral("BtnRange"))->setEnabled(canDelete);
  button(QStringLiteral("BtnExcel"))->setEnabled(xCanPrint());
  LoadCalls();
  xReadPosition(this, kAllKey, 170, 10);
}

void TFormSLCallerAll::done(int result) {
  if (shown_) StorePosition(this, kAllKey);
  QDialog::done(result);
}

void TFormSLCallerAll::LoadCalls() {
  // Allows a load before the first show, when showEvent has not yet set the folder.
  if (dataPath_.isEmpty()) dataPath_ = xDataPath();
  WaitCursor wait;
  HistoryList list;
  const DbResult r = CallHistory::Read(dataPath_, CallHistory::kCap, &list);
  // The model takes the list even if the read failed, so the grid shows whatever was read; the
  // message follows at the end.
  model_->reset(std::move(list));
  // Every call of a log holds its fields at their stored length: a sample
  // of the rows shows each column's widest text.
  xFitColumnsToSample(grid_, 4);
  if (model_->count() > 0) {
    // Goes back to the remembered row number if the list still reaches it, otherwise to the last
    // row. With row 80 remembered and 50 calls left, row 49 is selected.
    selectRow(lastRow_ >= 0 && lastRow_ < model_->count() ? lastRow_ : model_->count() - 1);
    grid_->setFocus();
  }
  if (!r) xMessage(r.message);
}

void TFormSLCallerAll::ShowRecordClick() {
  using namespace HistoryColumn;
  const int row = Remember();
  if (row < 0 || !OnShowRecord) return;
  const QString owner = model_->cell(row, kOwner).trimmed();
  if (owner.isEmpty()) return;
  // The owner was trimmed to test for emptiness, so it is padded to ten characters again before it
  // is handed on. Of the date and time only the first ten characters go along.
  OnShowRecord(model_->cell(row, kDateTime).left(10), model_->cell(row, kPhone), xPadLeft(owner, 10),
               model_->cell(row, kKind), model_->cell(row, kLine), model_->cell(row, kSerial));
}

void TFormSLCallerAll::DeleteClick() {
  if (!xRequireRight(Right::Delete)) return;
  const int row = Remember();
  if (row < 0) return;
  Dataset log;
  // The list may be older than the log, so the call is opened in the log itself; the deleted mark
  // and the text of the question both come from that record.
  DbResult r = CallHistory::OpenCall(dataPath_, model_->row(row), log);
  if (!r) {
    xMessage(r.message);
    return;
  }
  if (log.deleted()) {  // deleted already, here or on another PC
    model_->markDeleted(row);
    return;
  }
  if (!xMessageYN(CallHistory::DeleteQuestion(log))) return;
  r = CallHistory::DeleteCurrent(log);
  // The list is not read again after a single deletion; the model is told about this one row.
  if (r)
    model_->markDeleted(row);
  else
    xMessage(r.message);
}

void TFormSLCallerAll::RangeDeleteClick() {
  if (!xRequireRight(Right::Delete)) return;
  // Remembered before the range window opens, so that LoadCalls can return to this row number.
  Remember();
  {
    // The block destroys the range window before the list is loaded again.
    TFormSLCallerComp comp(this);
    comp.Target = QStringLiteral("A");
    if (runRangeDelete) runRangeDelete(comp);
  }
  LoadCalls();
}

void TFormSLCallerAll::RematchClick() {
  const int from = Remember();
  if (from < 0) return;
  if (!xMessageYN(QStringLiteral(
          "고객정보 재확인\r\n\r\n등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 한번 확인합니다\r\n처음부터가 "
          "아닌 현재위치부터 마지막위치까지 처리됩니다\r\n확실히 진행하겠습니까 ?\r\n\r\n")))
    return;
  int changed = 0;
  QString failure;
  {
    WaitCursor wait;
    Repaint repaint;
    // Works from the selected row to the end of the list. Rematch reports rows through the
    // callback, which moves the selection along; lastRow_ stays at the starting row meanwhile.
    changed = CallHistory::Rematch(
        dataPath_, *model_, from, OnLookupCaller, LookupOption,
        [this, &repaint](int row) {
          if (!repaint.due()) return;
          selectRow(row);
          // Painting goes on, but clicks and key presses wait in the queue, so no second command
          // can start while Rematch is still using the model.
          QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        &failure);
  }
  // A failure does not replace the count: both messages appear, the failure first.
  if (!failure.isEmpty()) xMessage(failure);
  xMessage(QString::number(changed) + QStringLiteral("건의 자료가 갱신되었습니다."));
}

void TFormSLCallerAll::ExportClick() {
  if (!xRequireRight(Right::Print)) return;
  Remember();
  QDir().mkpath(Paths::Join(Paths::ProgramFolder(), QStringLiteral("DOC")));
  const QString file = chooseSaveFile ? chooseSaveFile(CallHistory::ExportFile()) : CallHistory::ExportFile();
  // An empty name means the file dialog was cancelled.
  if (file.isEmpty()) return;
  if (QFileInfo::exists(file) &&
      !xMessageYN(QStringLiteral("파일 %1 이미 존재합니다. 덮어쓰시겠습니까  ?").arg(QDir::toNativeSeparators(file))))
    return;
  SheetOutcome out;
  {
    WaitCursor wait;
    const QStringList captions = CallHistoryModel::Captions();
    // One row more than the calls, for the captions. Sheet row 0 is the captions and row r is call
    // r - 1: 200 calls make 201 rows, and row 200 reads call 199.
    out = WriteXlsx(file, model_->count() + 1,
                    [this, &captions](qsizetype r) { return r == 0 ? captions : model_->cells(int(r) - 1); });
  }
  if (!out.ok) {
    xMessage(QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다."));
    return;
  }
  if (xMessageYN(QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r") + QDir::toNativeSeparators(file) +
                 QStringLiteral(" 엑셀파일을 지금 열어보겠습니끼 ?")) &&
      openFile)
    openFile(file);
}

// ---- TFormSLCallerSum --------------------------------------------------------------------------

TFormSLCallerSum::TFormSLCallerSum(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSLCallerSum"));
  setWindowTitle(QStringLiteral(" 통화량 집계"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Row 0 holds the months and column 0 the days; rows 1 to 31 are the days and row 32 the month
  // totals.
  grid_ = new QTableWidget(33, 13, this);
  grid_->setObjectName(QStringLiteral("StringGrid1"));
  grid_->horizontalHeader()->setVisible(false);
  grid_->verticalHeader()->setVisible(false);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The minimum is lowered before the size is set, because a header does not let its sections go
  // below its minimum.
  grid_->verticalHeader()->setMinimumSectionSize(16);
  grid_->verticalHeader()->setDefaultSectionSize(16);
  grid_->horizontalHeader()->setMinimumSectionSize(60);
  grid_->horizontalHeader()->setDefaultSectionSize(60);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::NoSelection);
  grid_->setFocusPolicy(Qt::NoFocus);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Every cell gets its item now, since item() returns null for an unset cell and ShowCounts uses
  // the result unchecked.
  for (int r = 0; r < 33; ++r)
    for (int c = 0; c < 13; ++c) {
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (r == 0 || c == 0) item->setBackground(palette().button());
      grid_->setItem(r, c, item);
    }
  // The whole table at once, no scrolling.
  grid_->setFixedSize(grid_->horizontalHeader()->length() + 2 * grid_->frameWidth(),
                      grid_->verticalHeader()->length() + 2 * grid_->frameWidth());

  auto* previous = xButton(this, QStringLiteral("BtnPrevYear"), QStringLiteral("이전년도"));
  auto* next = xButton(this, QStringLiteral("BtnNextYear"), QStringLiteral("다음년도"));
  auto* current = xButton(this, QStringLiteral("BtnThisYear"), QStringLiteral("금년도"));
  auto* print = xButton(this, QStringLiteral("BtnPrint"), QStringLiteral("보 고 서[F9]"),
                        QStringLiteral("현재 화면의 내용을 프린터로 인쇄합니다."));
  auto* close = xButton(this, QStringLiteral("BtnClose"), QStringLiteral("확인[Esc]"));
  connect(previous, &QPushButton::clicked, this, [this] {
    --Year;
    CountCalls();
  });
  connect(next, &QPushButton::clicked, this, [this] {
    ++Year;
    CountCalls();
  });
  connect(current, &QPushButton::clicked, this, [this] {
    Year = Clock::Today().year();
    CountCalls();
  });
  connect(print, &QPushButton::clicked, this, [this] { PrintClick(); });
  connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  xBindKey(this, QKeySequence(Qt::Key_F9), print);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {previous, next, current}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(print);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  layout->addLayout(buttons);
  // Ties the window to the size of its contents. The table has no scroll bars, so a smaller window
  // would cut off rows.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  Year = Clock::Today().year();
}

QPushButton* TFormSLCallerSum::button(const QString& objectName) const {
  return findChild<QPushButton*>(objectName);
}

void TFormSLCallerSum::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  PaintBackground(this);
  dataPath_ = xDataPath();
  // The year is taken afresh at the first show, so a window made before New Year and shown after
  // it opens on the new year. A Year set before the first show is overwritten.
  Year = Clock::Today().year();
  button(QStringLiteral("BtnPrint"))->setEnabled(xCanPrint());
  xReadPosition(this, kSumKey, 100, 20);
  CountCalls();
}

void TFormSLCallerSum::done(int result) {
  if (shown_) StorePosition(this, kSumKey);
  QDialog::done(result);
}

void TFormSLCallerSum::CountCalls() {
  if (dataPath_.isEmpty()) dataPath_ = xDataPath();
  DbResult r;
  {
    WaitCursor wait;
    // The progress window lives only in this block and is gone before the table is filled or a
    // message appears.
    TFormProgressTerm progress(this);
    progress.SetTitle(QStringLiteral("통화량 집계"));
    Repaint repaint;
    bool sized = false;
    // The total is known only once Count calls back, so the first call sets the bar's maximum.
    // Returning false after a cancel tells Count to stop.
    r = CallVolume::Count(dataPath_, Year, &Counts, [&](qint64 read, qint64 total) {
      if (!sized) {
        progress.SetMax(int(total));
        sized = true;
      }
      // The last step is drawn even when the 50 ms are not up, so the bar ends full.
      if (repaint.due() || read == total) progress.SetProgress(int(read));
      return !progress.Cancelled;
    });
  }
  // The table is filled after a cancelled or failed count as well, with what Counts then holds.
  ShowCounts();
  if (!r) xMessage(r.message);
}

void TFormSLCallerSum::ShowCounts() {
  auto set = [this](int row, int column, const QString& text, const QColor& color) {
    QTableWidgetItem* item = grid_->item(row, column);
    item->setText(text);
    item->setForeground(color);
  };
  // Bgr reads red from the lowest byte: 0x0000FF becomes (255, 0, 0), red, and 0xFF0000 becomes
  // (0, 0, 255), blue.
  const QColor black(Qt::black), red = Bgr(0x0000FF), blue = Bgr(0xFF0000);
  set(0, 0, QStringLiteral("  ") + QString::number(Year) + QStringLiteral("年"), red);
  for (int d = 1; d <= 31; ++d) set(d, 0, QString::number(d).rightJustified(6, QLatin1Char(' ')), black);
  for (int m = 1; m <= 12; ++m) set(0, m, QString::number(m).rightJustified(5, QLatin1Char(' ')) + QStringLiteral("月"), black);
  const auto [bestMonth, bestDay] = Counts.largest();
  const QDate today = Clock::Today();
  for (int m = 1; m <= 12; ++m) {
    // Each month runs to 31, so dates such as 30 February are asked of Counts too, and at() has to
    // accept them.
    for (int d = 1; d <= 31; ++d) {
      QColor color = black;
      if (m == bestMonth && d == bestDay) color = red;
      // Tested after the largest day, so today stays blue even when it is also the day with the
      // most calls. Other years have no blue cell.
      if (Year == today.year() && m == today.month() && d == today.day()) color = blue;
      set(d, m, CallVolume::CountText(Counts.at(m, d)), color);
    }
    set(32, m, CallVolume::CountText(Counts.at(m, 32)), red);
  }
  set(32, 0, QStringLiteral(" ") + CallVolume::CountText(Counts.total()), red);
}

void TFormSLCallerSum::PrintClick() {
  if (!xRequireRight(Right::Print)) return;
  TSLPrt32 report;
  // The report gets the figures already counted for the table, so paper and screen agree even if
  // calls have come in since.
  report.Counts = Counts;
  report.RangeOption = false;
  report.Execute(QString::number(Year) + QStringLiteral("년도 통화량 집계"));
}
