/*
 * Keeps one dealer's shipments in a grid with an entry panel below it. The caller sets CompanyNo
 * and CompanyName before the window is shown; showEvent then opens the table, filters it on the
 * dealer and selects the last row. While browsing, the grid's current row moves the table's record
 * and the record fills the boxes. The panel's title holds the state: NewRecord and ChangeRecord
 * start an entry, SaveRecord and CancelOrClose end it. Because FollowGrid fills the boxes only
 * while browsing, the title must change at the right moment before a reload or an entry.
 */
#include "tools/serials/TFormSLModelMain.h"

#include <algorithm>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "library/dates/Dates.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/ui/Buttons.h"
#include "library/ui/ClickLabel.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/EnterKey.h"
#include "library/ui/GridNavigator.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"
#include "shell/dialogs/PickGrid.h"
#include "tools/serials/SerialColumns.h"
#include "tools/serials/SerialRegister.h"
#include "tools/serials/TFormSLModelAll.h"
#include "tools/serials/TFormSLModelSeek.h"
#include "tools/serials/TFormSLModelSet.h"
#include "tools/serials/TFormSLModelSort.h"
#include "tools/serials/TFormSLScope44.h"
#include "tools/serials/TSLPrt3A.h"

namespace {

// These three words are both the panel's title and the window's state, compared as text, so
// nothing else may be set as the title.
const QString kBrowse = QStringLiteral("자료조회");
const QString kNew = QStringLiteral("신규입력");
const QString kChange = QStringLiteral("자료수정");
const QString kKey = QStringLiteral("SLModelMain");
const QColor kGrey(0xEB, 0xEB, 0xEB);
// What the date box holds when no digit has been typed: the mask's dots with blanks between them.
const QString kEmptyDate = QStringLiteral("    .  .  ");

// The three fields with pick lists and the shop's own captions.
const char* const kPicked[] = {"SLMODEL04", "SLMODEL05", "SLMODEL06"};
// Runs parallel to kPicked: index 0 pairs SLMODEL04 with ASM03. The same index selects the caption
// in SerialRegister::Captions, so the three must keep one order.
const char* const kPickCodes[] = {"ASM03", "ASM04", "ASM08"};

// Fields shown trimmed; the others as stored.
bool ShownTrimmed(const QString& f) { return f == "SLMODEL04" || f == "SLMODEL05" || f == "SLMODEL06"; }

}  // namespace

TFormSLModelMain::TFormSLModelMain(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLModelMain"));
  setWindowTitle(QStringLiteral(" 일련번호 출고현황 - "));
  setFont(UiFonts::Fixed(10));
  resize(1100, 680);

  grid_ = NewPickGrid(this);
  // Plain default captions serve until showEvent calls ApplySettings, which puts the shop's own
  // titles in the header.
  model_ = new DatasetGridModel(table_, SerialColumns(SerialRegister::Captions{}), this);
  grid_->setModel(model_);
  model_->ApplyWidths(grid_);
  AddPickGridPopup(this, grid_, kKey);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFormSLModelMain::FollowGrid);

  auto* nav = new QHBoxLayout;
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("StaticTextRec"));
  // The navigator's buttons are kept, so that an entry can switch them off together with the grid.
  for (QToolButton* b : xAddGridNavigator(this, nav, [this](int step) {
         const int row = xSteppedRow(grid_->currentIndex().row(), model_->rowCount(), step);
         if (step == GridStep::kRefresh)
           Reload(table_.isOpen() && !table_.eof() ? table_.recNo() : 0);
         else if (row >= 0)
           SelectRow(row);
       }))
    navigator_ << b;
  nav->addStretch();
  nav->addWidget(count_);

  panel_ = new QGroupBox(kBrowse, this);
  panel_->setObjectName(QStringLiteral("GroupBoxItem"));
  auto* form = new QGridLayout(panel_);
  // The field name becomes the key in edits_, from which ShowRecord reads the table and SaveRecord
  // builds the values, so it must be a real field of the table. With a mask the length is not
  // used.
  auto edit = [this](const char* field, int bytes, const QString& mask = QString()) {
    auto* e = new TxEdit(this);
    e->setObjectName(QStringLiteral("xEdit") + QLatin1String(field));
    if (mask.isEmpty())
      e->setMaxLength(bytes);
    else
      e->setTextFormat(mask);
    e->setKeyEnter(true);
    // Lets eventFilter see Enter before the box does.
    e->installEventFilter(this);
    edits_.insert(QLatin1String(field), e);
    return e;
  };
  // The connections below cast labels to ClickLabel without a check, so SLMODEL03 to SLMODEL06
  // must be made with `clickable` true.
  auto label = [this](const char* field, const QString& text, bool clickable) {
    QLabel* l = clickable ? new ClickLabel(text, this) : new QLabel(text, this);
    l->setObjectName(QStringLiteral("StaticText") + QLatin1String(field));
    labels_.insert(QLatin1String(field), l);
    return l;
  };
  form->addWidget(label("SLMODEL01", QStringLiteral("일련번호"), false), 0, 0);
  auto* serials = new QHBoxLayout;
  serials->addWidget(edit("SLMODEL01", 22));
  serials->addWidget(new QLabel(QStringLiteral("부터"), this));
  serials->addWidget(edit("SLMODEL02", 22));
  serials->addWidget(new QLabel(QStringLiteral("까지"), this));
  form->addLayout(serials, 0, 1, 1, 3);
  form->addWidget(label("SLMODEL03", QStringLiteral("*출고일자"), true), 1, 0);
  form->addWidget(edit("SLMODEL03", 10, QStringLiteral("9999.99.99")), 1, 1);
  form->addWidget(label("SLMODEL04", QStringLiteral("*모 델 명"), true), 2, 0);
  form->addWidget(edit("SLMODEL04", 44), 2, 1);
  form->addWidget(label("SLMODEL05", QStringLiteral("*제품사양"), true), 3, 0);
  form->addWidget(edit("SLMODEL05", 22), 3, 1);
  form->addWidget(label("SLMODEL06", QStringLiteral("*수 입 원"), true), 4, 0);
  form->addWidget(edit("SLMODEL06", 22), 4, 1);
  form->addWidget(label("SLMODEL09", QStringLiteral("맵시리얼"), false), 5, 0);
  form->addWidget(edit("SLMODEL09", 22), 5, 1);
  form->addWidget(label("SLMODEL07", QStringLiteral("판매점코드"), false), 1, 2);
  form->addWidget(edit("SLMODEL07", 10), 1, 3);
  form->addWidget(label("SLMODEL08", QStringLiteral("판 매 점"), false), 2, 2);
  form->addWidget(edit("SLMODEL08", 40), 2, 3);
  // The dealer's code and name are not typed; NewRecord and PickDealer fill them as a pair.
  edits_.value("SLMODEL07")->setReadOnly(true);
  edits_.value("SLMODEL08")->setReadOnly(true);
  dealer_ = xButton(this, QStringLiteral("BitBtnCorpSeek"), QStringLiteral("업체관리에서 검색"));
  form->addWidget(dealer_, 3, 3);
  connect(dealer_, &QPushButton::clicked, this, &TFormSLModelMain::PickDealer);
  connect(static_cast<ClickLabel*>(labels_.value("SLMODEL03")), &ClickLabel::clicked, this, [this] {
    // The state is tested here because PickDate itself does not look at it; the pick lists below
    // do the same.
    if (StateWord() != kBrowse) PickDate();
  });
  for (int i = 0; i < 3; ++i)
    connect(static_cast<ClickLabel*>(labels_.value(QLatin1String(kPicked[i]))), &ClickLabel::clicked, this,
            [this, i] {
              if (StateWord() != kBrowse) PickList(i);
            });
  save_ = xButton(this, QStringLiteral("BitBtnSave"), QStringLiteral("저장[F12]"));

  add_ = xButton(this, QStringLiteral("SpeedButtonAdd"), QStringLiteral("신규[F2]"));
  change_ = xButton(this, QStringLiteral("SpeedButtonRep"), QStringLiteral("수정[F3]"));
  delete_ = xButton(this, QStringLiteral("SpeedButtonDel"), QStringLiteral("삭제[F4]"));
  seek_ = xButton(this, QStringLiteral("SpeedButtonSeek"), QStringLiteral("검색[F5]"));
  sort_ = xButton(this, QStringLiteral("SpeedButtonSort"), QStringLiteral("정렬[F6]"));
  all_ = xButton(this, QStringLiteral("SpeedButtonAll"), QStringLiteral("전체자료[F7]"));
  report_ = xButton(this, QStringLiteral("SpeedButtonPrint"), QStringLiteral("보고서[F9]"));
  settings_ = xButton(this, QStringLiteral("SpeedButtonSet"), QStringLiteral("환경설정"));
  auto* exit = xButton(this, QStringLiteral("BitBtnExit"), QStringLiteral("취소/종료[Esc]"));
  connect(add_, &QPushButton::clicked, this, &TFormSLModelMain::NewRecord);
  connect(change_, &QPushButton::clicked, this, &TFormSLModelMain::ChangeRecord);
  connect(delete_, &QPushButton::clicked, this, &TFormSLModelMain::DeleteRecord);
  connect(seek_, &QPushButton::clicked, this, &TFormSLModelMain::SearchRecord);
  connect(sort_, &QPushButton::clicked, this, &TFormSLModelMain::SortRecords);
  connect(all_, &QPushButton::clicked, this, &TFormSLModelMain::ShowAll);
  connect(report_, &QPushButton::clicked, this, &TFormSLModelMain::PrintReport);
  connect(settings_, &QPushButton::clicked, this, &TFormSLModelMain::OpenSettings);
  connect(save_, &QPushButton::clicked, this, &TFormSLModelMain::SaveRecord);
  connect(exit, &QPushButton::clicked, this, &TFormSLModelMain::CancelOrClose);
  xBindKey(this, QKeySequence(Qt::Key_F2), add_);
  xBindKey(this, QKeySequence(Qt::Key_F3), change_);
  xBindKey(this, QKeySequence(Qt::Key_F4), delete_);
  xBindKey(this, QKeySequence(Qt::Key_F6), sort_);
  xBindKey(this, QKeySequence(Qt::Key_F7), all_);
  xBindKey(this, QKeySequence(Qt::Key_F9), report_);
  xBindKey(this, QKeySequence(Qt::Key_F12), save_);
  xBindKey(this, QKeySequence(Qt::Key_Escape), exit);

  auto* tools = new QHBoxLayout;
  for (QPushButton* b : {add_, change_, delete_, seek_, sort_, all_, report_, settings_}) tools->addWidget(b);
  tools->addStretch();
  tools->addWidget(save_);
  tools->addWidget(exit);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(grid_, 1);
  outer->addLayout(nav);
  outer->addWidget(panel_);
  outer->addLayout(tools);

  RunDialog = [](QDialog& d) { return d.exec(); };
  auto* keeper = WindowStateKeeper::Install(this, QStringLiteral("ModelMain"), 140, 130);
  keeper->addGrid(grid_, kKey);
  // Has to come last, since it touches the grid, the panel and the buttons. The table is still
  // closed, so most commands stay off until showEvent runs this again.
  EnterBrowseState();
}

QString TFormSLModelMain::Filter() const { return SerialRegister::CompanyFilter(CompanyNo); }

void TFormSLModelMain::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  // Later show events find the table open and leave the user's place and entry alone.
  if (table_.isOpen()) return;
  setWindowTitle(QStringLiteral(" 일련번호 출고현황 - ") + CompanyName.trimmed());
  const int order = xReadString(kKey, QStringLiteral("SORT"), QStringLiteral("1")).toInt();
  const DbResult r = SerialRegister::Open(xDataPath(), table_, order);
  if (!r) xMessage(r.message);
  ApplySettings();
  panel_->setTitle(kBrowse);
  // The title is already back to browsing here, so the row this selects also fills the boxes. The
  // buttons follow after it because one of them depends on the row count.
  ReapplyFilterToLast();
  EnterBrowseState();
}

void TFormSLModelMain::ApplySettings() {
  const SerialRegister::Captions c = SerialRegister::ReadCaptions();
  for (int i = 0; i < 3; ++i) {
    const QString field = QLatin1String(kPicked[i]);
    labels_.value(field)->setText(c.Label(i));
    // The column is looked up by field name, so the header stays right if the grid's columns are
    // rearranged in SerialColumns.
    model_->setHeaderData(model_->ColumnOf(field), Qt::Horizontal, c.Title(i), Qt::DisplayRole);
    // Latin-only hints ask the input method for English input.
    edits_.value(field)->setInputMethodHints(c.english[i] ? Qt::ImhLatinOnly : Qt::ImhNone);
  }
}

// Also needed after ShowAll, where an import may have reopened the table without its filter. With
// a closed table it only empties the grid.
void TFormSLModelMain::ReapplyFilterToLast() {
  if (!table_.isOpen()) {
    Reload(0);
    return;
  }
  const DbResult r = table_.setQuery(Filter());
  if (!r) xMessage(r.message);
  Reload(0);
  // The last row in the current order, not necessarily the newest shipment.
  if (model_->rowCount() > 0) SelectRow(model_->rowCount() - 1);
}

void TFormSLModelMain::done(int result) {
  // Closing during an entry drops what was typed; nothing is saved here.
  if (StateWord() != kBrowse) {
    panel_->setTitle(kBrowse);
    EnterBrowseState();
  }
  if (table_.isOpen()) {
    // The order is read before the close, and the model is reloaded after it to let go of the
    // rows.
    xWriteString(kKey, QStringLiteral("SORT"), QString::number(SerialRegister::OrderNo(table_.orderName())));
    table_.close();
    model_->Reload();
  }
  ModalDialog::done(result);
}

QString TFormSLModelMain::StateWord() const { return panel_->title(); }
int TFormSLModelMain::RowCount() const { return model_->rowCount(); }
QString TFormSLModelMain::CountText() const { return count_->text(); }
QString TFormSLModelMain::LabelText(const QString& field) const {
  return labels_.contains(field) ? labels_.value(field)->text() : QString();
}

void TFormSLModelMain::Reload(quint32 standOn) {
  if (table_.isOpen()) ColourSortColumn(*model_, table_.orderName());
  // FollowGrid is handed over so that the table and the boxes catch up with the row chosen after
  // the reload.
  xReloadGrid(grid_, *model_, standOn, [this] { FollowGrid(); });
  count_->setText(QString::number(model_->rowCount()));
}

void TFormSLModelMain::SelectRow(int row) {
  // Choosing the row that is already current sends no change signal, so the record is followed
  // here as well.
  if (xSelectGridRow(grid_, row)) FollowGrid();
}

void TFormSLModelMain::FollowGrid() {
  xFollowGridRow(grid_, *model_, table_);
  // During an entry the boxes hold the user's typing, which a move of the grid must not overwrite.
  if (StateWord() == kBrowse) ShowRecord();
}

void TFormSLModelMain::ShowRecord() {
  count_->setText(QString::number(model_->rowCount()));
  // Without a current record all boxes are emptied, so that no deleted or filtered-out shipment
  // stays on view.
  const bool on = table_.isOpen() && grid_->currentIndex().isValid() && !table_.eof();
  for (auto it = edits_.begin(); it != edits_.end(); ++it) {
    const QString v = on ? table_.raw(it.key()) : QString();
    // The other fields keep their stored blanks. The dealer code needs this: it is right-aligned
    // in ten characters, and a trimmed one would be saved in a form the dealer's filter does not
    // match.
    it.value()->setText(ShownTrimmed(it.key()) ? v.trimmed() : v);
  }
}

// Follows the table, the row count and the user's rights, so it must run again after whatever
// changes one of them.
void TFormSLModelMain::EnterBrowseState() {
  grid_->setEnabled(true);
  for (QWidget* w : navigator_) w->setEnabled(true);
  const bool open = table_.isOpen();
  const bool any = model_->rowCount() > 0;
  add_->setEnabled(open && xCanAdd());
  // A change needs a row. The delete button does not ask for one, because DeleteRecord reports an
  // empty list itself.
  change_->setEnabled(open && any && xCanChange());
  delete_->setEnabled(open && xCanDelete());
  seek_->setEnabled(open);
  report_->setEnabled(open && xCanPrint());
  settings_->setEnabled(xIsAdmin());
  sort_->setEnabled(open);
  // Stays on even with a closed table, as the other window makes its own open.
  all_->setEnabled(true);
  for (TxEdit* e : edits_) e->setColor(kGrey);
  // The boxes, the clickable labels and the dealer button sit in the panel, so this locks them
  // together; the save button lies outside and is set separately.
  panel_->setEnabled(false);
  save_->setEnabled(false);
  // Comes after the grid is enabled, since a disabled widget cannot take the focus.
  grid_->setFocus(Qt::OtherFocusReason);
}

void TFormSLModelMain::EnterEditState() {
  // With the grid and navigator off, the current row cannot change under an open entry, which
  // SaveRecord relies on.
  for (QWidget* w : QList<QWidget*>{grid_, add_, change_, delete_, seek_, sort_, all_, report_, settings_} + navigator_)
    w->setEnabled(false);
  for (TxEdit* e : edits_)
    if (!e->isReadOnly()) e->setColor(Qt::white);
  panel_->setEnabled(true);
  save_->setEnabled(true);
  TxEdit* first = edits_.value("SLMODEL01");
  // The panel must be enabled by now, or the box would refuse the focus.
  first->setFocus(Qt::OtherFocusReason);
  first->selectAll();
}

void TFormSLModelMain::NewRecord() {
  if (!table_.isOpen() || StateWord() != kBrowse) return;
  // Set before the boxes are filled, so that FollowGrid no longer writes the current record into
  // them.
  panel_->setTitle(kNew);
  for (TxEdit* e : edits_) e->clear();
  edits_.value("SLMODEL03")->setText(Clock::Today().toString(QStringLiteral("yyyy.MM.dd")));
  // The dealer comes from the window, so a new shipment falls within this list unless PickDealer
  // changes it.
  edits_.value("SLMODEL07")->setText(CompanyNo);
  edits_.value("SLMODEL08")->setText(CompanyName);
  EnterEditState();
}

void TFormSLModelMain::ChangeRecord() {
  if (!table_.isOpen() || StateWord() != kBrowse || !grid_->currentIndex().isValid() || table_.eof()) return;
  // The shipment as stored now: the save keeps what other PCs save
  // meanwhile in the fields this PC leaves alone.
  table_.refresh();
  // Taken after the refresh and before any typing; Save compares against it to find which fields
  // were changed here.
  read_.read(table_);
  panel_->setTitle(kChange);
  // Called directly because the state is no longer browsing and FollowGrid would skip it. The
  // boxes then show the same values as the snapshot.
  ShowRecord();
  EnterEditState();
}

// True only when the record was written. After a failure the state and the typed values stay, so
// the user can correct them and save again.
bool TFormSLModelMain::SaveRecord() {
  const bool isNew = StateWord() == kNew;
  if (!table_.isOpen() || (!isNew && StateWord() != kChange)) return false;
  // Save writes to the table's current record, so the table is put back on the grid's row, still
  // the one ChangeRecord read.
  if (!isNew) xFollowGridRow(grid_, *model_, table_);
  if (!isNew && table_.eof()) return false;
  QMap<QString, QString> values;
  for (auto it = edits_.begin(); it != edits_.end(); ++it) values.insert(it.key(), it.value()->storedText());
  const QString problem = SerialRegister::DateProblem(values);
  if (!problem.isEmpty()) {
    // Nothing is written: the entry stays open on the date.
    xMessage(problem);
    edits_.value(QStringLiteral("SLMODEL03"))->setFocus(Qt::OtherFocusReason);
    return false;
  }
  // A new record has nothing to merge with and passes no snapshot. For a change, xAskMergeSide
  // decides the fields altered on both sides.
  const DbResult r = SerialRegister::Save(table_, isNew, values, isNew ? nullptr : &read_, xAskMergeSide);
  if (!r) {
    xMessage(r.message);
    return false;
  }
  // Read before the query is set again, which may move the table off the saved record.
  const quint32 at = table_.recNo();
  // Back to browsing before the reload, so that FollowGrid shows the record it lands on.
  panel_->setTitle(kBrowse);
  // A shipment moved to another dealer leaves this list.
  table_.setQuery(Filter());
  Reload(at);
  EnterBrowseState();
  ShowRecord();
  return true;
}

// The first Esc ends an entry, a second one closes the window.
void TFormSLModelMain::CancelOrClose() {
  if (StateWord() != kBrowse) {
    panel_->setTitle(kBrowse);
    // Replaces the typed text with the grid's current record, also after a cancelled new entry,
    // which had no row of its own.
    ShowRecord();
    EnterBrowseState();
    return;
  }
  done(ModalResult::Cancel);
}

void TFormSLModelMain::DeleteRecord() {
  if (!table_.isOpen() || StateWord() != kBrowse) return;
  if (!grid_->currentIndex().isValid() || model_->rowCount() == 0) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  // The question and the delete use the table's record, so it must match the selected row.
  xFollowGridRow(grid_, *model_, table_);
  if (!xMessageYN(table_.raw(QStringLiteral("SLMODEL01")) + QLatin1Char('~') + table_.raw(QStringLiteral("SLMODEL02")) +
                  QLatin1Char('\r') + table_.raw(QStringLiteral("SLMODEL03")) +
                  QStringLiteral("\r\r 확실히 삭제하겠습니까 ?")))
    return;
  const int row = grid_->currentIndex().row();
  const DbResult r = SerialRegister::Delete(table_);
  if (!r) xMessage(r.message);
  model_->Reload();
  // Clearing the current row makes selecting the same number a change again: after deleting row 1
  // of five, row 1 holds the next shipment.
  grid_->selectionModel()->clearCurrentIndex();
  // SelectRow fills the boxes through FollowGrid. With no rows left nothing is selected, and
  // ShowRecord has to empty them.
  if (model_->rowCount() > 0)
    SelectRow(std::min(row, model_->rowCount() - 1));
  else
    ShowRecord();
  // Deleting the last remaining shipment must also switch off the change button.
  EnterBrowseState();
}

void TFormSLModelMain::SearchRecord() {
  if (!table_.isOpen() || StateWord() != kBrowse) return;
  TFormSLModelSeek seek(this);
  // The search always stays within this company's shipments, also when it
  // has none yet (a count of 0 would lift the filter).
  seek.FilterCount = std::max(1, model_->rowCount());
  seek.Filter = Filter();
  if (RunDialog(seek) != ModalResult::Ok || seek.ChosenRecNo == 0) return;
  // The record number is turned into a row of this grid; if the grid has no such row, the
  // selection stays.
  const int row = model_->RowOf(seek.ChosenRecNo);
  if (row >= 0) SelectRow(row);
}

void TFormSLModelMain::SortRecords() {
  if (!table_.isOpen() || StateWord() != kBrowse) return;
  // The record number survives the new order, the row number does not.
  const quint32 at = table_.eof() ? 0 : table_.recNo();
  TFormSLModelSort sort(table_, this);
  RunDialog(sort);
  Reload(at);
}

void TFormSLModelMain::ShowAll() {
  // No test for an open table: the other window does not need this one, and its import may even
  // open it.
  if (StateWord() != kBrowse) return;
  {
    TFormSLModelAll all(nullptr);
    // Lends the table so that an import can close it and open it again; it must outlive the
    // window, which the block ends first.
    all.CallerTable = &table_;
    RunDialog(all);
  }
  ReapplyFilterToLast();
  EnterBrowseState();
}

void TFormSLModelMain::PrintReport() {
  if (!table_.isOpen() || StateWord() != kBrowse || !xCanPrint()) return;
  // The bracket opened here is closed by RangeTitle: dealer "ABC" and month "2024.03" give "모델출고현황
  // ( ABC, 월별:2024.03 )".
  QString title = QStringLiteral("모델출고현황 ( ") + CompanyName.trimmed();
  // Built from the dealer's filter, so the report stays within this dealer whatever range is
  // chosen.
  const QString base = QStringLiteral("( ") + Filter() + QStringLiteral(")");
  TFormSLScope44 scope(this);
  RunDialog(scope);
  // Leaving without a range is recognised by the kind 0, not by the dialog's result. It must
  // return here, because RangeFilter gives no condition for 0 and the joined filter would end in
  // ".and.".
  if (scope.ScopeKind == 0) return;
  title += SerialRegister::RangeTitle(scope.ScopeKind, scope.FromText, scope.ToText);
  const QString filter =
      base + QStringLiteral(" .and. ") + SerialRegister::RangeFilter(scope.ScopeKind, scope.FromText, scope.ToText);
  // Kept before the report's filter is set, so the user returns to the same shipment.
  const quint32 at = table_.eof() ? 0 : table_.recNo();
  const DbResult r = table_.setQuery(filter);
  if (!r) {
    xMessage(r.message);
    return;
  }
  {
    // The report reads this window's table under the narrowed filter. The grid is not reloaded
    // until the dealer's filter is back.
    TSLPrt3A report;
    report.Table = &table_;
    report.AllowFromStart = true;
    report.Run(title);
  }
  // Lifts the range again; otherwise the grid would go on showing only the reported shipments.
  table_.setQuery(Filter());
  Reload(at);
}

void TFormSLModelMain::OpenSettings() {
  if (!xIsAdmin() || StateWord() != kBrowse) return;
  TFormSLModelSet settings(this);
  // Only an accepted dialog leads to the captions being read again.
  if (RunDialog(settings) == ModalResult::Ok) ApplySettings();
}

void TFormSLModelMain::PickDealer() {
  // The company search is supplied from outside; without it the button does nothing.
  if (StateWord() == kBrowse || !OnSeekCompany) return;
  CompanyPick pick;
  if (!OnSeekCompany(0, QString(), pick)) return;
  // Code and name are replaced together. If the new dealer is another one, the shipment leaves
  // this list once it is saved.
  edits_.value("SLMODEL07")->setText(pick.companyNo);
  edits_.value("SLMODEL08")->setText(pick.companyName);
}

void TFormSLModelMain::PickDate() {
  QString date;
  // A cancelled choice leaves the date as it was.
  if (xPickDate(date)) edits_.value("SLMODEL03")->setText(date);
}

void TFormSLModelMain::PickList(int which) {
  // The index goes into two arrays of three, so other values are turned away.
  if (which < 0 || which > 2) return;
  TxTable table;
  // The text is replaced only when the list was left with a choice.
  if (table.Execute(QLatin1String(kPickCodes[which]), this))
    edits_.value(QLatin1String(kPicked[which]))->setText(table.Value);
}

// During an entry, Enter in an empty date or pick box opens its list, and returning true keeps the
// key from moving on. A filled box passes the key to the base class as usual.
bool TFormSLModelMain::eventFilter(QObject* watched, QEvent* event) {
  if (StateWord() != kBrowse && xIsEnterPress(event)) {
    auto* e = qobject_cast<TxEdit*>(watched);
    // Only a wholly empty date opens the calendar; a partly typed one goes on and is checked when
    // saving.
    if (e == edits_.value("SLMODEL03") && e->text() == kEmptyDate) {
      PickDate();
      return true;
    }
    for (int i = 0; i < 3; ++i)
      if (e == edits_.value(QLatin1String(kPicked[i])) && e->text().trimmed().isEmpty()) {
        PickList(i);
        return true;
      }
  }
  return ModalDialog::eventFilter(watched, event);
}
