/*
 * Keeps the list of yearly events in a window of its own that stays on top, with a grid, an entry
 * panel, a search and a printed report. The caption of the panel holds the state, and only in the
 * browsing state does a move in the grid refill the panel. Grid, search and report share the one
 * table events_, so its current record has to be brought back in line with the grid after each
 * use. showEvent opens the table and closeEvent closes it, which lets the same window be shown
 * again.
 */
#include "tools/schedule/TFormYearData.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/text/TextConvert.h"
#include "library/ui/Buttons.h"
#include "library/ui/ClickLabel.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/EnterKey.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/PickGrid.h"
#include "shell/dialogs/TFormSLStatYang.h"
#include "tools/schedule/TFormYearFound.h"
#include "tools/schedule/TSLPrt31.h"
#include "tools/schedule/YearlyEvents.h"

TFormYearData* FormYearData = nullptr;

namespace {

const QString kKey = QStringLiteral("YearData");
const QString kBrowse = QStringLiteral("자료조회");
const QColor kGrey(0xEB, 0xEB, 0xEB);

}  // namespace

// Qt::Window makes this a top-level window even when it has a parent; the parent still owns it.
TFormYearData::TFormYearData(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormYearData"));
  setWindowTitle(QStringLiteral(" 연중행사"));
  setFont(UiFonts::Fixed(10));
  resize(760, 560);
  // The choice of the kind goes through a replaceable function, with the dialog as its default. It
  // returns false when nothing was chosen.
  PickKind = [this](QString* choice) { return TFormSLStatYang::Pick(this, choice); };

  grid_ = NewPickGrid(this);
  model_ = new DatasetGridModel(events_,
                                {{"SLMS02M", "일자", 60, 'C'},
                                 {"SLMS03", "음", 30, 'C'},
                                 {"SLMS04", "기념내용", 180, 'L'},
                                 {"SLMS06", "비고", 100, 'L'},
                                 {"SLMS08", "참고사항", 150, 'L'}},
                                this);
  model_->SetColumnBackground(0, QColor(Qt::yellow));
  model_->SetColumnBackground(2, QColor(0xDA, 0xEB, 0xFA));
  grid_->setModel(model_);
  model_->ApplyWidths(grid_);
  AddPickGridPopup(this, grid_, kKey);
  // Must follow setModel, which gives the view a new selection model.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFormYearData::FollowGrid);

  // The navigator.
  auto* nav = new QHBoxLayout;
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("StaticTextRec"));
  nav->addWidget(count_);
  nav->addStretch();
  const struct {
    const char* name;
    const char* text;
    const char* hint;
  } moves[] = {{"DBNavigator1First", "|◀", "맨처음"},
               {"DBNavigator1Prior", "◀", "이전"},
               {"DBNavigator1Next", "▶", "다음"},
               {"DBNavigator1Last", "▶|", "마지막"}};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(moves[i].name));
    b->setText(QString::fromUtf8(moves[i].text));
    b->setToolTip(QString::fromUtf8(moves[i].hint));
    b->setFocusPolicy(Qt::NoFocus);
    nav->addWidget(b);
    navigator_ << b;
    // The button number is captured by value: 0 first, 1 previous, 2 next, 3 last. Both ends are
    // clamped, so with ten rows "next" on row 9 gives min(9, 10) = 9. Without a current row the
    // index is -1, and previous and next both lead to row 0.
    connect(b, &QToolButton::clicked, this, [this, i] {
      const int rows = model_->rowCount();
      if (rows == 0) return;
      const int row = grid_->currentIndex().row();
      SelectRow(i == 0 ? 0 : i == 1 ? std::max(0, row - 1) : i == 2 ? std::min(rows - 1, row + 1) : rows - 1);
    });
  }

  // The entry panel.
  panel_ = new QGroupBox(kBrowse, this);
  panel_->setObjectName(QStringLiteral("GroupBoxItem"));
  // The length limit and the width are given apart: the width is in digits of the window's fixed
  // font, one more than the limit, plus 10 pixels.
  auto makeEdit = [this](const char* name, int bytes, int chars) {
    auto* e = new TxEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(bytes);
    e->setKeyEnter(true);
    e->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 10);
    return e;
  };
  date_ = makeEdit("xEditSLMS02M", 5, 6);
  date_->setTextFormat(QStringLiteral("99.99"));
  kind_ = makeEdit("xEditSLMS03", 2, 3);
  content_ = makeEdit("xEditSLMS04", 20, 21);
  remark_ = makeEdit("xEditSLMS06", 10, 11);
  note_ = makeEdit("xEditSLMS08", 16, 17);
  // Only this edit is watched, for Enter on an empty kind. The object names matter as well, since
  // Edit finds the edits by them.
  kind_->installEventFilter(this);
  auto* kindLabel = new ClickLabel(QStringLiteral("*양/음"), this);
  kindLabel->setObjectName(QStringLiteral("StaticTextSLMS03"));
  connect(kindLabel, &ClickLabel::clicked, this, [this] {
    // The layout moves kind_ into panel_, so it counts as disabled whenever the panel is, and a
    // click on the label does nothing while browsing.
    if (kind_->isEnabled()) PickKindInto();
  });
  auto* form = new QGridLayout(panel_);
  form->addWidget(new QLabel(QStringLiteral("기념일자"), this), 0, 0);
  form->addWidget(date_, 0, 1);
  form->addWidget(kindLabel, 0, 2);
  form->addWidget(kind_, 0, 3);
  form->addWidget(new QLabel(QStringLiteral("기념내용"), this), 1, 0);
  form->addWidget(content_, 1, 1, 1, 3);
  form->addWidget(new QLabel(QStringLiteral("비    고"), this), 2, 0);
  form->addWidget(remark_, 2, 1, 1, 3);
  form->addWidget(new QLabel(QStringLiteral("참고사항"), this), 3, 0);
  form->addWidget(note_, 3, 1, 1, 3);
  save_ = xButton(this, QStringLiteral("BitBtnSaveOk"), QStringLiteral("저장[F12]"));
  cancel_ = xButton(this, QStringLiteral("BitBtnSaveCancel"), QStringLiteral("취소[Esc]"));
  auto* panelButtons = new QHBoxLayout;
  panelButtons->addStretch();
  panelButtons->addWidget(save_);
  panelButtons->addWidget(cancel_);
  form->addLayout(panelButtons, 4, 0, 1, 4);
  form->setColumnStretch(4, 1);

  add_ = xButton(this, QStringLiteral("SpeedButtonAdd"), QStringLiteral("신규입력[F2]"));
  change_ = xButton(this, QStringLiteral("SpeedButtonRep"), QStringLiteral("자료수정[F3]"));
  delete_ = xButton(this, QStringLiteral("SpeedButtonDel"), QStringLiteral("자료삭제[F4]"));
  find_ = xButton(this, QStringLiteral("SpeedButtonFnd"), QStringLiteral("자료찾기[F5]"));
  print_ = xButton(this, QStringLiteral("BitBtnPRT"), QStringLiteral("보 고 서[F9]"));
  exit_ = xButton(this, QStringLiteral("BitBtnExit"), QStringLiteral("작업완료[Esc]"));
  connect(add_, &QPushButton::clicked, this, &TFormYearData::AddEvent);
  connect(change_, &QPushButton::clicked, this, &TFormYearData::ChangeEvent);
  connect(delete_, &QPushButton::clicked, this, &TFormYearData::DeleteEvent);
  connect(find_, &QPushButton::clicked, this, &TFormYearData::FindEvent);
  connect(print_, &QPushButton::clicked, this, &TFormYearData::PrintEvents);
  connect(exit_, &QPushButton::clicked, this, &QWidget::close);
  connect(save_, &QPushButton::clicked, this, &TFormYearData::SaveEvent);
  connect(cancel_, &QPushButton::clicked, this, &TFormYearData::CancelEvent);
  xBindKey(this, QKeySequence(Qt::Key_F2), add_);
  xBindKey(this, QKeySequence(Qt::Key_F3), change_);
  xBindKey(this, QKeySequence(Qt::Key_F4), delete_);
  xBindKey(this, QKeySequence(Qt::Key_F5), find_);
  xBindKey(this, QKeySequence(Qt::Key_F9), print_);
  xBindKey(this, QKeySequence(Qt::Key_F12), save_);
  // Esc is shared: during an entry cancel_ is enabled and exit_ is not, while browsing it is the
  // other way round.
  xBindKey(this, QKeySequence(Qt::Key_Escape), QList<QAbstractButton*>{cancel_, exit_});

  auto* tools = new QHBoxLayout;
  for (QPushButton* b : {add_, change_, delete_, find_, print_}) tools->addWidget(b);
  tools->addStretch();
  tools->addWidget(exit_);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(grid_, 1);
  outer->addLayout(nav);
  outer->addWidget(panel_);
  outer->addLayout(tools);

  auto* keeper = WindowStateKeeper::Install(this, kKey, 120, 12);
  keeper->addGrid(grid_, kKey);
  // Last, because it sets the state of widgets made throughout the constructor.
  EnterEventBrowseState();
}

void TFormYearData::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Opens only when the table is closed. A further show event leaves an open table alone, while a
  // window shown again after closing reads the events anew.
  if (events_.isOpen()) return;
  dataFolder_ = xDataPath();
  const DbResult r = YearlyEvents::Open(dataFolder_, events_);
  if (!r) xMessage(r.message);
  count_->setText(QString::number(events_.isOpen() ? events_.queryCount() : 0));
  // After a failed open 0 is passed, which stands for no record; Reload then deals with a grid
  // without events.
  Reload(events_.isOpen() && !events_.eof() ? events_.recNo() : 0);
  EnterEventBrowseState();
}

void TFormYearData::closeEvent(QCloseEvent* event) {
  // An unfinished entry is dropped while the table is still open, so its record can be shown
  // again. The model is reloaded after the close to let go of the rows.
  if (StateWord() != kBrowse) CancelEvent();
  events_.close();
  model_->Reload();
  QWidget::closeEvent(event);
}

QString TFormYearData::StateWord() const { return panel_->title(); }
int TFormYearData::RowCount() const { return model_->rowCount(); }

TxEdit* TFormYearData::Edit(const QString& field) const {
  // Looks the edit up by its object name, so the date is reached as "SLMS02M" with its M. The
  // result is null for an unknown field.
  return findChild<TxEdit*>(QStringLiteral("xEdit") + field);
}

// Rebuilds the grid and stands on the record with this number, as far as xRowToStandOn finds a row
// for it. When it gives a negative row, the current index is cleared and ShowEvent blanks the
// panel.
void TFormYearData::Reload(quint32 standOn) {
  model_->Reload();
  const int row = xRowToStandOn(*model_, standOn);
  if (row >= 0) {
    SelectRow(row);
  } else {
    grid_->selectionModel()->clearCurrentIndex();
    ShowEvent();
  }
}

void TFormYearData::SelectRow(int row) {
  if (xSelectGridRow(grid_, row)) FollowGrid();
}

void TFormYearData::FollowGrid() {
  const QModelIndex current = grid_->currentIndex();
  // The grid row is turned into a record number and the table goes there. ChangeEvent and
  // DeleteEvent work on the table's current record, so they depend on this step.
  if (current.isValid() && events_.isOpen()) events_.go(model_->RecNoAt(current.row()));
  // During an entry or a search the edits hold what the user typed and must not be refilled.
  if (StateWord() == kBrowse) ShowEvent();
}

void TFormYearData::ShowEvent() {
  const bool on = events_.isOpen() && grid_->currentIndex().isValid() && !events_.eof();
  // Without a record an empty Event is shown, which blanks the edits left from the event before.
  const YearlyEvents::Event e = on ? YearlyEvents::Read(events_) : YearlyEvents::Event{};
  date_->setText(e.monthDay);
  kind_->setText(e.kind);
  content_->setText(e.content);
  remark_->setText(e.remark);
  note_->setText(e.note);
}

// Shared by adding, changing and searching; the caller sets the caption first, as nothing here
// does. The grid and navigator are switched off so that the user cannot move the table away from
// the record being worked on.
void TFormYearData::EnterEventEditState() {
  for (QWidget* w : QList<QWidget*>{grid_, add_, change_, delete_, find_, print_, exit_} + navigator_)
    w->setEnabled(false);
  for (TxEdit* e : {date_, kind_, content_, remark_, note_}) {
    e->setEnabled(true);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, Qt::white);
    e->setPalette(p);
  }
  panel_->setEnabled(true);
  // Disabled one by one in the browsing state, so enabling the panel does not revive them by
  // itself.
  save_->setEnabled(true);
  cancel_->setEnabled(true);
  // The edit must be enabled by now, because Qt gives no focus to a disabled widget.
  date_->setFocus(Qt::OtherFocusReason);
  date_->selectAll();
}

void TFormYearData::EnterEventBrowseState() {
  // Sets the state itself, so callers need not do so, unless they reload before this call and want
  // the panel refilled.
  panel_->setTitle(kBrowse);
  grid_->setEnabled(true);
  grid_->viewport()->update();
  for (QWidget* w : navigator_) w->setEnabled(true);
  // Read from the model, so the model must be reloaded before this call when events were added or
  // deleted. Changing and deleting need both a row and the right to do so.
  const bool any = model_->rowCount() > 0;
  // Depends on the right alone; AddEvent itself returns when the table is not open.
  add_->setEnabled(xCanAdd());
  change_->setEnabled(xCanChange() && any);
  delete_->setEnabled(xCanDelete() && any);
  print_->setEnabled(xCanPrint());
  find_->setEnabled(true);
  exit_->setEnabled(true);
  for (TxEdit* e : {date_, kind_, content_, remark_, note_}) {
    QPalette p = e->palette();
    p.setColor(QPalette::Base, kGrey);
    e->setPalette(p);
  }
  save_->setEnabled(false);
  cancel_->setEnabled(false);
  panel_->setEnabled(false);
}

void TFormYearData::AddEvent() {
  if (!events_.isOpen()) return;
  panel_->setTitle(QStringLiteral("신규입력"));
  for (TxEdit* e : {date_, kind_, content_, remark_, note_}) e->setText(QStringLiteral(" "));
  EnterEventEditState();
}

void TFormYearData::ChangeEvent() {
  if (!events_.isOpen() || !grid_->currentIndex().isValid()) return;
  // The event as stored now, shown and remembered: the save keeps what
  // other PCs save meanwhile in the fields this PC leaves alone.
  const DbResult r = xBeginChange(events_, read_, YearlyEvents::DeletedElsewhereText());
  if (!r) {
    xMessage(r.message);
    Reload(0);
    return;
  }
  panel_->setTitle(QStringLiteral("자료수정"));
  ShowEvent();
  EnterEventEditState();
}

// Returns true only when the event was stored. A failed save leaves the entry open with its typed
// values, except when a changed event turns out to be deleted.
bool TFormYearData::SaveEvent() {
  const bool isNew = StateWord() == QStringLiteral("신규입력");
  // The braces fill Event by position, so this order must follow the order of its fields.
  YearlyEvents::Event e{date_->text(), kind_->text(), content_->text(), remark_->text(), note_->text()};
  // A new event has nothing to merge with, so null is passed in place of read_.
  const DbResult r = YearlyEvents::Save(events_, isNew, e, isNew ? nullptr : &read_, xAskMergeSide);
  if (!r) {
    xMessage(r.message);
    if (!isNew && events_.deleted()) {
      // Deleted on another PC meanwhile: nothing was stored, nothing is left to change.
      panel_->setTitle(kBrowse);
      Reload(0);
      EnterEventBrowseState();
      return false;
    }
    // The entry goes on: the caption is unchanged and the user can correct the values, starting at
    // the date.
    date_->setFocus(Qt::OtherFocusReason);
    return false;
  }
  // Taken before Reload, which may move the table, so that the grid can stand on the event just
  // saved.
  const quint32 at = events_.recNo();
  // The caption must change before Reload, or FollowGrid would leave the typed values in the panel
  // instead of showing the stored ones.
  panel_->setTitle(kBrowse);
  Reload(at);
  EnterEventBrowseState();
  return true;
}

void TFormYearData::CancelEvent() {
  panel_->setTitle(kBrowse);
  // AddEvent does not move the table, so cancelling a new event shows the one that was current
  // before it.
  ShowEvent();
  EnterEventBrowseState();
}

void TFormYearData::DeleteEvent() {
  if (!events_.isOpen() || !grid_->currentIndex().isValid()) return;
  // Read afresh from the table's current record, so the question names the very event that Delete
  // will remove.
  const YearlyEvents::Event e = YearlyEvents::Read(events_);
  if (!xMessageYN(QStringLiteral("%1 %2\r\r확실히 삭제하겠습니까 ?").arg(e.monthDay.trimmed(), e.content))) return;
  // Kept so that the grid stays near the same place. Deleting row 2 of five stands on the event
  // that moved up into row 2; deleting the last, row 4, gives min(4, 3) = 3.
  const int row = grid_->currentIndex().row();
  const DbResult r = YearlyEvents::Delete(events_);
  if (!r) xMessage(r.message);
  model_->Reload();
  // With no current index, ShowEvent blanks the panel when no event is left.
  grid_->selectionModel()->clearCurrentIndex();
  if (model_->rowCount() > 0)
    SelectRow(std::min(row, model_->rowCount() - 1));
  else
    ShowEvent();
  EnterEventBrowseState();
}

void TFormYearData::FindEvent() {
  if (!events_.isOpen()) return;
  // Any caption other than the browsing one keeps FollowGrid from refilling the panel while the
  // search moves the table.
  panel_->setTitle(QStringLiteral("자료찾기"));
  EnterEventEditState();
  {
    TFormYearFound found(this);
    // The search works on this window's own table, so where it leaves the table is its result; the
    // record number is read below.
    found.Table = &events_;
    // A function set in RunFind takes the place of the modal dialog and gets the prepared object.
    if (RunFind)
      RunFind(found);
    else
      found.exec();
  }
  // Back to browsing before a row is selected, because the grid is disabled during the search and
  // FollowGrid shows an event only in this state.
  EnterEventBrowseState();
  const quint32 at = events_.eof() ? 0 : events_.recNo();
  // RowOf gives the grid row of the record found; at the end of the table there is none, and -1
  // leaves the grid where it was.
  const int row = at ? model_->RowOf(at) : -1;
  if (row >= 0) SelectRow(row);
  // Needed when no row was selected: FollowGrid has not run then, and the panel still holds what
  // was in it during the search.
  ShowEvent();
}

void TFormYearData::PrintEvents() {
  if (!events_.isOpen() || !xCanPrint()) return;
  // The report runs over the same table and moves it. The record is remembered and restored below,
  // so that a later change or delete still meets the event the grid shows; 0 means there was none.
  const quint32 at = events_.eof() ? 0 : events_.recNo();
  TSLPrt31 report;
  report.Table = &events_;
  report.AllowFromStart = true;
  report.Run(QStringLiteral("연중행사내역 "));
  if (at) events_.go(at);
}

void TFormYearData::PickKindInto() {
  QString choice;
  if (!PickKind || !PickKind(&choice)) return;
  // An empty choice is written as two blanks, which fills the two places of the edit.
  kind_->setText(choice.isEmpty() ? QStringLiteral("  ") : choice);
}

bool TFormYearData::eventFilter(QObject* watched, QEvent* event) {
  // Enter in an empty kind opens the choice first. The event is not held back, so Enter then goes
  // on to the edit as usual, whether or not a kind was chosen.
  if (watched == kind_ && xIsEnterPress(event) && kind_->isEnabled() && xIsEmpty(kind_->text())) PickKindInto();
  return QWidget::eventFilter(watched, event);
}
