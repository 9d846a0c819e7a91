/*
 * Runs the list window for tax documents, where a grid, buttons and a popup menu act on one pair
 * of open tables, the documents and their lines. The tables open in showEvent and close with the
 * window, so handlers that work on them return early while they are closed. The table position and
 * the grid's current row are kept in step both ways: GoToRecord moves both from code, OnRowChanged
 * follows the user, and syncing_ keeps the first from setting off the second. Actions that change
 * the listed rows end in Reload, which lists them again and then returns to a record number. The
 * range (ScopeFilter, ScopeCount) and the marks (SelectMark, MarkedCount) are state shared by
 * search, prints and the send window.
 */
#include "etax/TFormSLTaxMain.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "etax/TFormSLPrt3SQuick.h"
#include "etax/TFormSLScope43.h"
#include "etax/TFormSLScope45.h"
#include "etax/TFormSLTaxBaro.h"
#include "etax/TFormSLTaxChange.h"
#include "etax/TFormSLTaxItem.h"
#include "etax/TFormSLTaxPri.h"
#include "etax/TFormSLTaxSeek.h"
#include "etax/TFormSLTaxSet.h"
#include "etax/TFormSLTaxSort.h"
#include "etax/TSLPrt3S.h"
#include "etax/TSLPrt3T.h"
#include "etax/TSLPrt51.h"
#include "etax/TSLPrt52.h"
#include "etax/TSLPrt53.h"
#include "etax/logic/TaxSettings.h"
#include "library/data/Openers.h"
#include "library/data/SupplierSamples.h"
#include "library/files/OutsidePrograms.h"
#include "library/marks/SelectionMarks.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/ui/GridLayout.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/ListGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/TFormSLStatGet.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowState.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/TFormFontChange.h"
#include "library/ui/WorkWindow.h"

TFormSLTaxMain* FormSLTaxMain = nullptr;

namespace {

// One key serves the saved sort order, the grid layout and the window state, so changing it drops
// all three back to their defaults.
const QString kKey = QStringLiteral("SLTaxMain9");
const QString kMarkField = QStringLiteral("SLTAX99");

// The documents in blue, the issued ones ("발행완료") in the grid's colours.
class TaxGridModel : public ListGridModel {
 public:
  using ListGridModel::ListGridModel;
  QVariant data(const QModelIndex& index, int role) const override {
    // An invalid QVariant leaves the colour to the view's palette. The status is trimmed before
    // comparing, so padding does not matter, and a blank status counts as not issued and shows
    // blue.
    if (role == Qt::ForegroundRole && index.isValid())
      return CellText(index.row(), QStringLiteral("SLTAX29")).trimmed() == QStringLiteral("발행완료")
                 ? QVariant()
                 : QVariant(QColor(Qt::blue));
    return ListGridModel::data(index, role);
  }
};

QList<ListColumn> Columns() {
  const std::pair<const char*, const char*> fields[] = {
      {"SLTAX99_N", "선택"},     {"SLTAX01", "문서번호"}, {"SLTAX02", "발행일자"},   {"SLTAX29", "발행상태"},
      {"SLTAX27", "전송결과"},   {"SLTAX21", "영수청구"}, {"SLTAX03", "업체번호"},   {"SLTAX04", "사업자번호"},
      {"SLTAX05", "업체상호"},   {"SLTAX13", "공급가액"}, {"SLTAX14", "부가세"},     {"SLTAX15", "합계금액"},
      {"SLTAX23", "결제방법"},   {"SLTAX16", "미수금"},   {"SLTAX17", "입금액"},     {"SLTAX18", "잔액"},
      {"SLTAX09", "업태"},       {"SLTAX10", "종목"},     {"SLTAX08", "주소2"},      {"SLTAX07", "주소1"},
      {"SLTAX19", "비고1"},      {"SLTAX20", "비고2"},    {"SLTAX06", "대표자명"},   {"SLTAX24", "담당자명"},
      {"SLTAX25", "휴대폰"},     {"SLTAX26", "이메일"},   {"SLTAX28", "관리번호"},   {"SLTAX34", "종사업장번호"}};
  QList<ListColumn> out;
  for (const auto& [f, t] : fields) {
    const QString field = QLatin1String(f);
    // The number comes from characters 5 and 6 of the field name: "SLTAX13" gives 13, a
    // right-aligned amount with thousands separators, while "SLTAX99_N" gives 99 and is laid out
    // as text. A new amount field outside 13 to 18 needs this range widened.
    const int n = field.mid(5, 2).toInt();
    if (n >= 13 && n <= 18)
      out.append({field, QString::fromUtf8(t), 90, QLatin1Char('R'), QStringLiteral("###,###,##0")});
    else
      out.append({field, QString::fromUtf8(t), field == QLatin1String("SLTAX99_N") ? 40 : 90,
                  field == QLatin1String("SLTAX99_N") ? QLatin1Char('C') : QLatin1Char('L')});
  }
  return out;
}

}  // namespace

// Builds widgets and connections only. The model is created over a table that is still closed;
// showEvent opens it and fills the rows.
TFormSLTaxMain::TFormSLTaxMain(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormSLTaxMain"));
  setWindowTitle(QStringLiteral(" 세금계산서/거래명세서 관리"));
  setFont(UiFonts::Fixed(10));
  resize(1180, 640);

  model_ = new TaxGridModel(tax_, Columns(), this);
  grid_ = xRecordGrid(this, model_);
  grid_->installEventFilter(this);
  model_->ApplyWidths(grid_);
  // A view gets a new selection model whenever a model is set on it, so this connection has to
  // follow the creation of the grid and would be lost if the model were replaced later.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFormSLTaxMain::OnRowChanged);
  connect(grid_, &QTableView::doubleClicked, this, [this] {
    // Double click obeys the edit button's state, so the right to change, applied in ApplyRights,
    // covers both ways in.
    if (Button(QStringLiteral("BitBtnEdit"))->isEnabled()) ChangeDocument();
  });

  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("PopupMenu1"));
  popup_->addAction(QStringLiteral("&1. 연동취소 - 현재위치의 자료를 연동취소합니다 "), this,
                    &TFormSLTaxMain::CancelCurrentLink);
  popup_->addAction(QStringLiteral("&2. 연동취소 - 화면에 없는 연동문서를 연동취소합니다"), this,
                    &TFormSLTaxMain::CancelTypedLink);
  deleteItem_ = popup_->addAction(QStringLiteral("&3. 현재위치삭제 - 현재위치의 세금계산서 자료를 삭제합니다"), this,
                                  &TFormSLTaxMain::DeleteCurrent);
  deleteItem_->setObjectName(QStringLiteral("PopUpDelete"));
  deleteItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  deleteItem_->setShortcutContext(Qt::WindowShortcut);
  // The popup is on no menu bar, so the action is added to the window as well; that lets Ctrl+D
  // work while the menu is closed.
  addAction(deleteItem_);
  renumberItem_ = popup_->addAction(QStringLiteral("&4. 문서번호정리 - 세금계산서 문서번호를 새로 부여합니다"), this,
                                    &TFormSLTaxMain::RenumberDocuments);
  renumberItem_->setObjectName(QStringLiteral("PopUpRenumber"));
  popup_->addAction(QStringLiteral("&5. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                    [this] { TFormFontChange::ChangeGridFont(this, grid_); });
  popup_->addAction(QStringLiteral("&6. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                    [] { xResetGrid(kKey); });
  popup_->addAction(QStringLiteral("&7. 도움말 - 세금계산서/거래명세서에 대한 도움말을 제공합니다"), this,
                    [] { xOpenHelp(QStringLiteral("manual/etax.html"), QStringLiteral("u")); });
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint&) { popup_->exec(QCursor::pos()); });

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StaticTextRec"));
  status_->setMinimumWidth(140);
  auto* top = new QHBoxLayout;
  const QList<QToolButton*> nav = xAddNavigator(this, top, true, [this](int step) {
    if (!tax_.isOpen()) return;
    // When the step helper returns false, the list is read afresh instead of moving. After a real
    // step the grid follows the table, and 0 at the end of the table clears the current cell.
    if (!xStepTable(tax_, step)) {
      RefreshList();
      return;
    }
    GoToRecord(tax_.eof() ? 0 : tax_.recNo());
  });
  const char* const hints[] = {"맨처음", "이전", "다음", "마지막"};
  for (int i = 0; i < 4 && i < nav.size(); ++i) nav[i]->setToolTip(QString::fromUtf8(hints[i]));
  top->addWidget(status_);
  top->addStretch();
  top->addWidget(new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다"), this));

  auto* row1 = new QHBoxLayout;
  auto* row2 = new QHBoxLayout;
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top);
  outer->addWidget(grid_, 1);
  outer->addLayout(row1);
  outer->addLayout(row2);

  auto add = [&](QHBoxLayout* row, const char* name, const char* caption, QKeySequence key,
                 void (TFormSLTaxMain::*action)()) {
    QPushButton* b = AddButton(QLatin1String(name), QString::fromUtf8(caption), key, action);
    row->addWidget(b);
  };
  add(row1, "BitBtnSet", "환경설정", {}, &TFormSLTaxMain::OpenSettings);
  add(row1, "BitBtnNew", "신규입력[F2]", QKeySequence(Qt::Key_F2), &TFormSLTaxMain::NewDocument);
  add(row1, "BitBtnEdit", "자료수정[F3]", QKeySequence(Qt::Key_F3), &TFormSLTaxMain::ChangeDocument);
  add(row1, "BitBtnSeek", "자료검색[F5]", QKeySequence(Qt::Key_F5), &TFormSLTaxMain::SeekDocument);
  add(row1, "BitBtnSort", "정렬순서[F6]", QKeySequence(Qt::Key_F6), &TFormSLTaxMain::SortDocuments);
  add(row1, "BitBtnPrint", "세금계산서 인쇄[F7]", QKeySequence(Qt::Key_F7), &TFormSLTaxMain::PrintInvoices);
  add(row1, "BitBtnState", "거래명세서 인쇄[F8]", QKeySequence(Qt::Key_F8), &TFormSLTaxMain::PrintStatements);
  add(row2, "BitBtnPeriod", "기간별 발행내역[F9]", QKeySequence(Qt::Key_F9), &TFormSLTaxMain::PeriodIssueList);
  add(row2, "BitBtnCorp", "업체별 발행내역[F10]", QKeySequence(Qt::Key_F10), &TFormSLTaxMain::CompanyIssueList);
  add(row2, "BitBtnScope", "범위설정[F11]", QKeySequence(Qt::Key_F11), &TFormSLTaxMain::SetRange);
  add(row2, "BitBtnAll", "전체자료[F12]", QKeySequence(Qt::Key_F12), &TFormSLTaxMain::ShowAll);
  add(row2, "BitBtnBaro", "전자세금계산서", {}, &TFormSLTaxMain::OpenSendWindow);
  add(row2, "BitBtnHistory", "개별발행이력", {}, &TFormSLTaxMain::OpenHistory);
  add(row2, "BitBtnClose", "완료[Esc]", QKeySequence(Qt::Key_Escape), &TFormSLTaxMain::CloseWindow);

  // Passed on to both link cancels. The window is built for the one call and destroyed after it,
  // without being shown here. A replacement has to be assigned after construction, as this line
  // sets the default.
  DeleteInvoice = [this](const QString& folder, const QString& key, QString* result) {
    TFormSLTaxBaro hidden(this);
    return hidden.DeleteInvoice(folder, key, result);
  };
  WindowStateKeeper::Install(this, kKey, 130, 12)->addGrid(grid_, kKey);
}

// Runs while the child objects still exist: QWidget deletes them only after this body and after
// the table members are gone. CloseTables can therefore still reload the model.
TFormSLTaxMain::~TFormSLTaxMain() { CloseTables(); }

void TFormSLTaxMain::CloseWindow() { close(); }

// Shows a message for a failure and does nothing on success. It does not stop the caller, which
// has to test the result itself when later steps depend on it.
void TFormSLTaxMain::Report(const DbResult& r) {
  if (!r) xMessage(r.message);
}

// Registers the button under its name for Button(). ApplyRights uses what that lookup returns
// without a null test, so the names there and in the constructor have to match exactly.
QPushButton* TFormSLTaxMain::AddButton(const QString& name, const QString& caption, const QKeySequence& key,
                                       void (TFormSLTaxMain::*action)()) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(name);
  button->setAutoDefault(false);
  // A click leaves the keyboard focus in the grid, so Space goes on marking rows afterwards.
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
  // Buttons created with an empty key sequence, such as the settings button, get no shortcut.
  if (!key.isEmpty()) xBindKey(this, key, button);
  buttons_.insert(name, button);
  return button;
}

// ---- Showing and closing --------------------------------------------------------------------------

void TFormSLTaxMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event also arrives when a minimised window is restored. With the tables already open,
  // marks, order and position stay as they are.
  if (tax_.isOpen()) return;
  DataFolder = xDataPath();
  DbResult r = OpenSLTAXTable(DataFolder, tax_, true, false);
  // Each step runs only if the one before succeeded, so r holds the first failure and its message
  // is the one shown.
  if (r) r = xDrawMark(tax_, kMarkField, &SelectMark);
  if (r) r = OpenSLTAXBTable(DataFolder, lines_, true, false);
  if (r) r = lines_.setOrder(QStringLiteral("SLTAXB01"));
  if (!r) {
    Report(r);
    CloseTables();
    // Hiding waits for the event loop because the window is still in the middle of being shown.
    QTimer::singleShot(0, this, [this] { hide(); });
    return;
  }
  MarkedCount = 0;
  int order = xReadString(kKey, QStringLiteral("SORT"), QStringLiteral("1")).toInt();
  // Text that is not a number converts to 0, so it falls outside 1 to 5 and becomes order 1, as a
  // stored 7 would.
  if (order < 1 || order > 5) order = 1;
  tax_.setOrder(order);
  // Starts on the last document in the chosen order. An empty table is at its end, so 0 is passed
  // and no row becomes current.
  tax_.last();
  model_->SetMark(SelectMark);
  Reload(tax_.eof() ? 0 : tax_.recNo());
  MarkOrderColumn();
  ApplyRights();
  LoadTaxSettings();
  grid_->setFocus();
}

void TFormSLTaxMain::closeEvent(QCloseEvent* event) {
  // The order has to be read before CloseTables. When opening failed the table is closed and the
  // saved order is left untouched; an order of 0 is stored as 1.
  if (tax_.isOpen()) xWriteString(kKey, QStringLiteral("SORT"), QString::number(qMax(1, tax_.order())));
  CloseTables();
  QWidget::closeEvent(event);
}

// May be called repeatedly and after a half-finished opening, as each table is tested first. The
// model reloads after the close so that it does not go on listing rows of a closed table.
void TFormSLTaxMain::CloseTables() {
  if (lines_.isOpen()) lines_.close();
  if (tax_.isOpen()) {
    tax_.close();
    model_->Reload();
  }
}

bool TFormSLTaxMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
      ToggleMark();
      // Returning true keeps the key from the table view, which would otherwise treat Space as a
      // selection key. Space with a modifier passes through.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Grid ------------------------------------------------------------------------------------------

void TFormSLTaxMain::LoadTaxSettings() { TaxSet = TaxSettings::LoadTaxSettings(); }

// Runs when showEvent has opened the tables, so changed rights take effect the next time the
// window is opened. The four print and list buttons share one right, and renumbering goes by the
// right to change, not to delete.
void TFormSLTaxMain::ApplyRights() {
  Button(QStringLiteral("BitBtnNew"))->setEnabled(xCanAdd());
  Button(QStringLiteral("BitBtnEdit"))->setEnabled(xCanChange());
  const bool print = xCanPrint();
  for (const char* name : {"BitBtnPrint", "BitBtnState", "BitBtnPeriod", "BitBtnCorp"})
    Button(QLatin1String(name))->setEnabled(print);
  deleteItem_->setEnabled(xCanDelete());
  renumberItem_->setEnabled(xCanChange());
}

// An empty name takes the order mark off the headings when the table is closed. Call it after
// anything that changes the order.
void TFormSLTaxMain::MarkOrderColumn() {
  model_->SetOrderField(tax_.isOpen() ? tax_.orderName() : QString());
  ShowRecordCount();
}

QString TFormSLTaxMain::StatusText() const { return status_->text(); }

void TFormSLTaxMain::ShowRecordCount() {
  // With a range of 12 documents the label reads "12"; without one, the third of 250 reads "3 /
  // 250". A range without hits has count 0 and so takes the second form.
  if (ScopeCount > 0) {
    status_->setText(QString::number(ScopeCount));
    return;
  }
  const bool open = tax_.isOpen();
  status_->setText(QStringLiteral("%1 / %2").arg(open ? tax_.position() : 0).arg(open ? tax_.recordCount() : 0));
}

// The model comes first because GoToRecord looks the record up among the rows just listed.
void TFormSLTaxMain::Reload(quint32 recno) {
  model_->Reload();
  GoToRecord(recno);
}

// Moves table and grid to one record. A number of 0 leaves the table where it is and clears the
// current cell; a record that is not listed moves the table but also clears the cell.
void TFormSLTaxMain::GoToRecord(quint32 recno) {
  if (tax_.isOpen() && recno > 0) tax_.go(recno);
  // Selecting a row fires currentRowChanged. While the flag is set OnRowChanged returns at once,
  // so it cannot move the table again.
  syncing_ = true;
  const bool already = xSelectGridRow(grid_, recno > 0 ? model_->RowOf(recno) : -1);
  Q_UNUSED(already);
  if (recno == 0 || model_->RowOf(recno) < 0) grid_->setCurrentIndex(QModelIndex());
  syncing_ = false;
  ShowRecordCount();
}

// Carries the user's row choice over to the table, since printing, editing and deleting work on
// the table's position and not on the grid's. Without a current row there is no record number and
// the table stays put.
void TFormSLTaxMain::OnRowChanged() {
  if (syncing_ || !tax_.isOpen()) return;
  const quint32 recno = model_->RecNoAt(grid_->currentIndex().row());
  if (recno > 0) tax_.go(recno);
  ShowRecordCount();
}

void TFormSLTaxMain::RefreshList() {
  if (!tax_.isOpen()) return;
  // The record number is taken before the refresh and used after it, so the same document stays
  // current whatever the refresh does to the position.
  const quint32 at = tax_.eof() ? 0 : tax_.recNo();
  tax_.refresh();
  Reload(at);
}

// ---- Buttons ---------------------------------------------------------------------------------------

void TFormSLTaxMain::OpenSettings() {
  TFormSLTaxSet dialog(this);
  // TaxSet is read again only after Ok; a cancelled dialog leaves the values in use alone.
  if (dialog.exec() == ModalResult::Ok) LoadTaxSettings();
}

void TFormSLTaxMain::NewDocument() { EditDocument(QStringLiteral("신규")); }

void TFormSLTaxMain::ChangeDocument() {
  if (!tax_.isOpen() || tax_.eof() || model_->rowCount() == 0) return;
  EditDocument(QStringLiteral("수정"));
}

// Common path for new and changed documents. The entry window works on this window's own tables
// through pointers, so their position may differ when it returns.
void TFormSLTaxMain::EditDocument(const QString& mode) {
  if (!tax_.isOpen()) return;
  const quint32 before = tax_.eof() ? 0 : tax_.recNo();
  int result = ModalResult::Cancel;
  {
    TFormSLTaxItem item(this);
    item.Mode = mode;
    item.TaxTable = &tax_;
    item.LineTable = &lines_;
    item.TaxSet = TaxSet;
    item.OnSeekTaxDocument = [this](quint32& recNo) {
      TFormSLTaxSeek seek(this);
      // A count of 0 hands this search no range, unlike SeekDocument, which passes the current
      // one. recNo is written only when a document was chosen.
      seek.CallerCount = 0;
      if (seek.exec() != ModalResult::Ok) return false;
      recNo = seek.ChosenRecNo;
      return true;
    };
    result = item.exec();
  }
  // The dialog runs its own event loop, during which the tables may have been closed, so they are
  // tested again.
  if (!tax_.isOpen()) return;
  // If the entry window left the table at its end, the record that was current before it opened is
  // used.
  quint32 at = tax_.eof() ? before : tax_.recNo();
  if (result == ModalResult::Ok) {
    // The query's hits are fixed when it is set: a new document joins the
    // range only when the range is asked again.
    at = tax_.recNo();
    if (ScopeCount > 0) {
      DbResult r = tax_.setQuery(ScopeFilter);
      Report(r);
      // The count follows only a successful query. If a saved document falls within a range of 12,
      // it becomes 13; after a failure the old number stays.
      if (r) ScopeCount = tax_.queryCount();
    }
  }
  Reload(at);
}

void TFormSLTaxMain::SeekDocument() {
  if (!tax_.isOpen()) return;
  TFormSLTaxSeek seek(this);
  seek.CallerCount = ScopeCount;
  seek.CallerFilter = ScopeFilter;
  if (seek.exec() == ModalResult::Ok) GoToRecord(seek.ChosenRecNo);
  grid_->setFocus();
}

void TFormSLTaxMain::SortDocuments() {
  if (!tax_.isOpen()) return;
  const quint32 at = tax_.eof() ? 0 : tax_.recNo();
  {
    TFormSLTaxSort sort(this);
    sort.Table = &tax_;
    sort.exec();
  }
  // A record number does not depend on the order, so the same document is current again among the
  // rearranged rows. The order heading is updated after that.
  Reload(at);
  MarkOrderColumn();
}

// Narrows the table to the marked documents, runs body, then puts back the range and the record
// noted in saved. body has to finish with the table before it returns, because the filter changes
// straight afterwards. A failure to narrow is reported, but body still runs.
void TFormSLTaxMain::WithMarked(const std::function<void()>& body) {
  if (!tax_.isOpen()) return;
  quint32 saved = 0;
  DbResult r = xShowMarked(tax_, kMarkField, SelectMark, MarkedCount, QString(), saved);
  Report(r);
  model_->Reload();
  body();
  r = xRestoreFilter(tax_, ScopeFilter, ScopeCount, saved);
  Report(r);
  Reload(saved);
  grid_->setFocus();
}

// "No" to the question prints with the settings as they are. "Yes" opens the settings and returns
// false even if they were then filled in, so the print has to be started again.
bool TFormSLTaxMain::SupplierReadyToPrint() {
  if (!xSupplierUnset(TaxSet)) return true;
  if (!xMessageYN(xSupplierSampleQuestion())) return true;
  OpenSettings();
  return false;
}

void TFormSLTaxMain::PrintInvoices() {
  if (!tax_.isOpen() || !SupplierReadyToPrint()) return;
  WithMarked([this] {
    // Form "5" goes through the preview window and every other value through the print class. Both
    // get the same tables and run inside the marked filter.
    if (TaxSet.sForm != QLatin1String("5")) {
      TSLPrt3S print;
      print.Table = &tax_;
      print.LineTable = &lines_;
      print.RangeOption = 1;
      print.FromStartFixed = MarkedCount > 0;
      print.SGSet = xWithoutSupplierSamples(TaxSet);
      print.Execute(QStringLiteral("세금계산서 인쇄"));
    } else {
      // A disabled grid takes no clicks or keys, so the user cannot move the table through
      // OnRowChanged while the preview reads it.
      grid_->setEnabled(false);
      TFormSLPrt3SQuick form(nullptr);
      form.Table = &tax_;
      form.LineTable = &lines_;
      form.WalkMarked = MarkedCount > 0;
      // Three marked documents give 3; with none marked it is 1, for the current document alone.
      form.RecordCount = MarkedCount > 0 ? int(MarkedCount) : 1;
      form.SGSet = xWithoutSupplierSamples(TaxSet);
      form.Preview();
      grid_->setEnabled(true);
    }
  });
}

void TFormSLTaxMain::PrintStatements() {
  if (!tax_.isOpen() || !SupplierReadyToPrint()) return;
  WithMarked([this] {
    TSLPrt3T print;
    print.Table = &tax_;
    print.LineTable = &lines_;
    print.RangeOption = 1;
    print.SGSet = xWithoutSupplierSamples(TaxSet);
    print.Execute(QStringLiteral("거래명세서 인쇄"));
  });
}

void TFormSLTaxMain::PeriodIssueList() {
  if (!tax_.isOpen()) return;
  TaxList::IssueListRange range;
  {
    TFormSLScope43 scope(this);
    scope.PeriodList = true;
    scope.exec();
    // ScopeKind 0 means no range was chosen; the dialog's return value is not looked at.
    if (scope.ScopeKind == 0) return;
    range.kind = scope.ScopeKind;
    range.from = scope.FromDate;
    range.to = scope.ToDate;
    range.companyKind = scope.CompanyKind;
    range.companyText = scope.CompanyText;
    range.issueOption = scope.IssueOption;
    // Detail option 2 prints with TSLPrt53 and leaves here. Other choices fall through to TSLPrt51
    // below, once the dialog is gone, which is why its answers are copied into range first.
    if (scope.DetailOption == 2) {
      TSLPrt53 list;
      list.IndexOrder = tax_.order();
      list.Condition = TaxList::IssueListCondition(range);
      list.Execute(TaxList::IssueListTitle(range));
      grid_->setFocus();
      return;
    }
  }
  TSLPrt51 list;
  // The list receives an order number, a condition and a title, not this window's table, so the
  // condition comes from the dialog's answers and not from ScopeFilter.
  list.IndexOrder = tax_.order();
  list.Condition = TaxList::IssueListCondition(range);
  list.Execute(TaxList::IssueListTitle(range));
  grid_->setFocus();
}

void TFormSLTaxMain::CompanyIssueList() {
  if (!tax_.isOpen()) return;
  TaxList::IssueListRange range;
  // The condition and title builders are shared with the period list; this flag tells them which
  // of the two is wanted.
  range.periodList = false;
  {
    TFormSLScope43 scope(this);
    scope.PeriodList = false;
    // Offers the company of the current document as a starting value. At the end of the table the
    // dialog keeps its own defaults.
    if (!tax_.eof()) {
      scope.CompanyNumber = tax_.text(QStringLiteral("SLTAX04"));
      scope.CompanyName = tax_.text(QStringLiteral("SLTAX05"));
    }
    scope.exec();
    if (scope.ScopeKind == 0) return;
    range.kind = scope.ScopeKind;
    range.from = scope.FromDate;
    range.to = scope.ToDate;
    range.companyKind = scope.CompanyKind;
    range.companyText = scope.CompanyText;
  }
  TSLPrt52 list;
  list.CompanyMode = range.companyKind;
  list.Condition = TaxList::IssueListCondition(range);
  list.Execute(TaxList::IssueListTitle(range));
  grid_->setFocus();
}

void TFormSLTaxMain::SetRange() {
  if (!tax_.isOpen()) return;
  TFormSLScope45 scope(this);
  if (scope.exec() != ModalResult::Ok) return;
  ScopeFilter = TaxList::RangeFilter(scope.ScopeKind, scope.FromDate, scope.ToDate, scope.SendOption);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  grid_->setEnabled(false);
  const DbResult r = tax_.setQuery(ScopeFilter);
  // A failed query gives count 0, so the status label returns to its position and total form.
  ScopeCount = r ? tax_.queryCount() : 0;
  grid_->setEnabled(true);
  tax_.last();
  Reload(tax_.eof() ? 0 : tax_.recNo());
  QApplication::restoreOverrideCursor();
  // Reported only after the wait cursor is gone and the grid is usable again, so the message does
  // not appear under a busy cursor.
  Report(r);
  grid_->setFocus();
}

void TFormSLTaxMain::ShowAll() {
  if (!tax_.isOpen()) return;
  Report(xClearMarks(tax_, kMarkField, SelectMark, MarkedCount, ScopeCount));
  model_->SetMark(SelectMark);
  // The position is read after the marks are cleared, so the list follows wherever the table then
  // stands instead of returning to an earlier record.
  Reload(tax_.eof() ? 0 : tax_.recNo());
  grid_->setFocus();
}

void TFormSLTaxMain::OpenSendWindow() {
  if (!xWorkWindow(FormSLTaxBaro)) return;
  // Everything is assigned before show(), so settings, marks and range are in place when the send
  // window handles its show event.
  FormSLTaxBaro->MemberMode = false;
  FormSLTaxBaro->TaxSet = TaxSet;
  FormSLTaxBaro->SelectMark = SelectMark;
  FormSLTaxBaro->MarkedCount = MarkedCount;
  FormSLTaxBaro->ScopeFilter = ScopeFilter;
  FormSLTaxBaro->ScopeCount = ScopeCount;
  FormSLTaxBaro->show();
}

void TFormSLTaxMain::OpenHistory() {
  if (!xWorkWindow(FormSLTaxPri) || !tax_.isOpen() || tax_.eof()) return;
  FormSLTaxPri->CompanyName = tax_.text(QStringLiteral("SLTAX05"));
  FormSLTaxPri->BizNo = tax_.raw(QStringLiteral("SLTAX04"));
  // show() has to come before ShowHistory(), because the history window opens its table in its
  // show event and ShowHistory() does nothing while that is closed. If it is already visible, only
  // the query for the new company runs.
  FormSLTaxPri->show();
  FormSLTaxPri->ShowHistory();
}

void TFormSLTaxMain::ToggleMark() {
  if (!tax_.isOpen() || tax_.eof()) return;
  const quint32 at = tax_.recNo();
  Report(xToggleMark(tax_, kMarkField, SelectMark, MarkedCount));
  model_->Refresh();
  // Follows the table if the toggle moved it. If that led past the end, the record just toggled
  // becomes current again.
  GoToRecord(tax_.eof() ? at : tax_.recNo());
}

// ---- Popup -----------------------------------------------------------------------------------------

void TFormSLTaxMain::CancelCurrentLink() {
  if (!tax_.isOpen()) return;
  QString message;
  const quint32 at = tax_.eof() ? 0 : tax_.recNo();
  const DbResult r = TaxList::CancelCurrent(tax_, DataFolder, DeleteInvoice, &message);
  Report(r);
  // The text from the cancel is separate from the database result, so a failure and a message can
  // both appear.
  if (!message.isEmpty()) xMessage(message);
  model_->Refresh();
  GoToRecord(at);
}

// Works from the typed key and the data folder, not from the table's position, so the document
// need not be listed.
void TFormSLTaxMain::CancelTypedLink() {
  TFormSLStatGet get(this);
  get.Title = QStringLiteral("전자세금계산서");
  get.Prompt = QStringLiteral(" 연동취소할 연동문서번호를 입력하세요");
  get.Text.clear();
  if (get.exec() != ModalResult::Ok) return;
  const QString message = TaxList::CancelTypedKey(DataFolder, get.Result, DeleteInvoice);
  if (!message.isEmpty()) xMessage(message);
}

void TFormSLTaxMain::DeleteCurrent() {
  // The enabled state is tested here as well because the method can be called directly, without
  // going through the menu action.
  if (!deleteItem_->isEnabled() || !tax_.isOpen()) return;
  if (tax_.eof() || model_->rowCount() == 0) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!xMessageYN(QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 문서정보와 품목리스트 모두 삭제됩니다.")))
    return;
  // Where the list stands afterwards: the document after the deleted one,
  // else the one before.
  const int row = model_->RowOf(tax_.recNo());
  // Has to be worked out before the delete, while the rows still match. With rows 0 to 4, deleting
  // row 2 leads to the record of row 3; deleting row 4 finds nothing at row 5 and takes row 3.
  const quint32 next = model_->RecNoAt(row + 1) ? model_->RecNoAt(row + 1) : model_->RecNoAt(row - 1);
  const DbResult r = TaxList::DeleteDocument(tax_, lines_);
  Report(r);
  // The query is not asked again, so the count is lowered by hand: 12 becomes 11. On a failed
  // delete the count and the current record stay.
  if (r && ScopeCount > 0) ScopeCount = qMax<qint64>(0, ScopeCount - 1);
  Reload(r ? next : tax_.recNo());
}

void TFormSLTaxMain::RenumberDocuments() {
  if (!renumberItem_->isEnabled() || !tax_.isOpen()) return;
  grid_->setEnabled(false);
  {
    TFormSLTaxChange change(this);
    change.TaxTable = &tax_;
    change.LineTable = &lines_;
    change.exec();
  }
  grid_->setEnabled(true);
  // The dialog works on this window's tables through pointers, so they are read again however it
  // was closed.
  RefreshList();
}
