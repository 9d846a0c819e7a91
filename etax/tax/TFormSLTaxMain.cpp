/*
 * Lists the tax documents and starts the work done on them from there: entering, changing,
 * searching, sorting, printing, ranges, sending, cancelling links, deleting and renumbering. The
 * buttons and popup items work on two datasets held open, the documents and their lines, which are
 * lent by pointer or reference to the dialogs and printers. What the list shows depends on shared
 * state: the range (ScopeFilter with ScopeCount) and the marks (Mark with MarkedCount). Handlers
 * that may move or change the data note a record number first or read it afterwards, then reload
 * the list at that record. TaxSet holds the settings handed to the windows and must be loaded
 * again after the settings dialog saves.
 */
#include "etax/tax/TFormSLTaxMain.h"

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

#include "etax/tax/TFormSLPrt3SQuick.h"
#include "etax/tax/TFormSLScope43.h"
#include "etax/tax/TFormSLScope45.h"
#include "etax/tax/TFormSLTaxBaro.h"
#include "etax/tax/TFormSLTaxChange.h"
#include "etax/tax/TFormSLTaxItem.h"
#include "etax/tax/TFormSLTaxPri.h"
#include "etax/tax/TFormSLTaxSeek.h"
#include "etax/tax/TFormSLTaxSet.h"
#include "etax/tax/TFormSLTaxSort.h"
#include "etax/tax/TSLPrt3S.h"
#include "etax/tax/TSLPrt3T.h"
#include "etax/tax/TSLPrt51.h"
#include "etax/tax/TSLPrt52.h"
#include "etax/tax/TSLPrt53.h"
#include "etax/tax/logic/TaxSettings.h"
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

const QString kKey = QStringLiteral("SLTaxMain9");
// Shared by the list's shape, the marked filter and the clearing of marks, so that all three work
// on the same field.
const QString kMarkField = QStringLiteral("SLTAX99");

// The documents in blue, the issued ones ("발행완료") in the grid's colours.
class TaxGridModel : public ListGridModel {
 public:
  using ListGridModel::ListGridModel;
  // Decides the text colour only; other roles and invalid indexes go to the base. The state is
  // trimmed before the compare, since a fixed-width record field can carry trailing blanks. An
  // empty QVariant lets the view fall back to its own colour.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::ForegroundRole && index.isValid())
      return CellText(index.row(), QStringLiteral("SLTAX29")).trimmed() == QStringLiteral("발행완료")
                 ? QVariant()
                 : QVariant(QColor(Qt::blue));
    return ListGridModel::data(index, role);
  }
};

// The order of the pairs is the order of the columns. Width, alignment and format are derived from
// the field name, so a new field needs no more than its pair here.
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
    // Takes the two digits after "SLTAX": "SLTAX13" gives 13, and "SLTAX99_N" gives 99, which
    // keeps the mark column out of the amounts.
    const int n = field.mid(5, 2).toInt();
    // Fields 13 to 18 hold amounts: right-aligned with thousands separators, so 1234567 shows as
    // 1,234,567.
    if (n >= 13 && n <= 18)
      out.append({field, QString::fromUtf8(t), 90, QLatin1Char('R'), QStringLiteral("###,###,##0")});
    else
      out.append({field, QString::fromUtf8(t), field == QLatin1String("SLTAX99_N") ? 40 : 90,
                  field == QLatin1String("SLTAX99_N") ? QLatin1Char('C') : QLatin1Char('L')});
  }
  return out;
}

MarkedListWindow::Shape TaxShape() {
  MarkedListWindow::Shape s;
  s.objectName = QStringLiteral("FormSLTaxMain");
  s.caption = QStringLiteral(" 세금계산서/거래명세서 관리");
  s.key = kKey;
  s.markField = kMarkField;
  s.orders = 5;
  s.model = [](Dataset& tax, QObject* parent) { return new TaxGridModel(tax, Columns(), parent); };
  s.changeFont = [](QWidget* owner, QTableView* grid) { TFormFontChange::ChangeGridFont(owner, grid); };
  return s;
}

}  // namespace

// The popup items are added in the order of the digits in their captions, with the base's grid
// items between 4 and 7; a new item has to respect both. The returned actions are kept because
// ApplyRights switches them by the user's rights.
TFormSLTaxMain::TFormSLTaxMain(QWidget* parent) : MarkedListWindow(TaxShape(), parent) {
  linkItem_ = AddPopupItem("PopUpLinkCancel", QStringLiteral("&1. 연동취소 - 현재위치의 자료를 연동취소합니다 "),
                           [this] { CancelCurrentLink(); });
  typedLinkItem_ = AddPopupItem("PopUpLinkCancelTyped",
                                QStringLiteral("&2. 연동취소 - 화면에 없는 연동문서를 연동취소합니다"),
                                [this] { CancelTypedLink(); });
  deleteItem_ = AddPopupItem("PopUpDelete",
                             QStringLiteral("&3. 현재위치삭제 - 현재위치의 세금계산서 자료를 삭제합니다"),
                             [this] { DeleteCurrent(); }, QKeySequence(Qt::CTRL | Qt::Key_D));
  renumberItem_ = AddPopupItem("PopUpRenumber",
                               QStringLiteral("&4. 문서번호정리 - 세금계산서 문서번호를 새로 부여합니다"),
                               [this] { RenumberDocuments(); });
  AddGridItems(5);
  popup_->addAction(QStringLiteral("&7. 도움말 - 세금계산서/거래명세서에 대한 도움말을 제공합니다"), this,
                    [] { xOpenHelp(QStringLiteral("manual/etax.html"), QStringLiteral("u")); });

  QHBoxLayout* row1 = AddButtonRow();
  QHBoxLayout* row2 = AddButtonRow();
  // Binds a button to a member function. The inner lambda copies the member pointer, because it
  // runs on a click, long after this constructor's locals are gone.
  auto add = [&](QHBoxLayout* row, const char* name, const char* caption, QKeySequence key,
                 void (TFormSLTaxMain::*action)()) {
    AddButton(row, name, caption, key, [this, action] { (this->*action)(); });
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

  // Both link cancellations delete an invoice through this one function. It builds a send window
  // of its own for the call and never shows it, so the shared FormSLTaxBaro and what it displays
  // stay untouched.
  DeleteInvoice = [this](const QString& folder, const QString& key, bool askFirst, QString* result) {
    TFormSLTaxBaro hidden(this);
    return hidden.DeleteInvoice(folder, key, askFirst, result);
  };
}

// Closing belongs here and not in the base destructor: from this body a virtual call still reaches
// this class's overrides, later it no longer would.
TFormSLTaxMain::~TFormSLTaxMain() { CloseTables(); }

void TFormSLTaxMain::CloseWindow() { close(); }

// Silent on success, so callers can pass each result without testing it first.
void TFormSLTaxMain::Report(const DbResult& r) {
  if (!r) xMessage(r.message);
}

// Each step runs only when the one before succeeded, so the caller gets the first failure and its
// message.
DbResult TFormSLTaxMain::OpenTables(Dataset& tax) {
  DbResult r = OpenSLTAXTable(DataFolder, tax, true, false);
  if (r) r = OpenSLTAXBTable(DataFolder, lines_, true, false);
  // The entry window, the printers, the deletion and the renumbering all receive the lines dataset
  // with this order set.
  if (r) r = lines_.setOrder(QStringLiteral("SLTAXB01"));
  return r;
}

void TFormSLTaxMain::CloseMoreTables() {
  // The test lets this run after an opening that failed before the lines were reached.
  if (lines_.isOpen()) lines_.close();
}

// ---- Grid ------------------------------------------------------------------------------------------

void TFormSLTaxMain::LoadTaxSettings() { TaxSet = TaxSettings::LoadTaxSettings(); }

// More than display: DeleteCurrent and RenumberDocuments read the enabled state of their items as
// their permission check, so these lines must stay in step with the rights.
void TFormSLTaxMain::ApplyRights() {
  Button(QStringLiteral("BitBtnNew"))->setEnabled(xCanAdd());
  Button(QStringLiteral("BitBtnEdit"))->setEnabled(xCanChange());
  const bool print = xCanPrint();
  for (const char* name : {"BitBtnPrint", "BitBtnState", "BitBtnPeriod", "BitBtnCorp"})
    Button(QLatin1String(name))->setEnabled(print);
  deleteItem_->setEnabled(xCanDelete());
  renumberItem_->setEnabled(xCanChange());
  // Cancelling a link changes the document's state.
  linkItem_->setEnabled(xCanChange());
  typedLinkItem_->setEnabled(xCanChange());
}

QString TFormSLTaxMain::CounterText() {
  // A range in force: the documents it lists.
  if (ScopeCount > 0) return QString::number(model_->rowCount());
  return MarkedListWindow::CounterText();
}

// ---- Buttons ---------------------------------------------------------------------------------------

void TFormSLTaxMain::OpenSettings() {
  TFormSLTaxSet dialog(this);
  // Only a save changes the stored settings. Reading them again here lets the next window or print
  // get the new ones.
  if (dialog.exec() == ModalResult::Ok) LoadTaxSettings();
}

void TFormSLTaxMain::NewDocument() { EditDocument(QStringLiteral("신규")); }

void TFormSLTaxMain::ChangeDocument() {
  // The entry window changes the record the table stands on, so without a current record or a
  // listed row there is nothing to open.
  if (!table_.isOpen() || table_.eof() || model_->rowCount() == 0) return;
  EditDocument(QStringLiteral("수정"));
}

// Runs the entry window on the list's own datasets, then brings range and list up to date. The
// window can leave the table at another record, which is why the position is settled only after it
// has closed.
void TFormSLTaxMain::EditDocument(const QString& mode) {
  if (!table_.isOpen()) return;
  // 0 stands for no record.
  const quint32 before = table_.eof() ? 0 : table_.recNo();
  int result = ModalResult::Cancel;
  {
    TFormSLTaxItem item(this);
    item.Mode = mode;
    item.TaxTable = &table_;
    item.LineTable = &lines_;
    item.TaxSet = TaxSet;
    // Lets the entry window copy an earlier buyer through the list's quick search. The zero count
    // opens the search without the range in force, so earlier documents outside it can be chosen
    // too; recNo is written only on a choice.
    item.OnSeekTaxDocument = [this](quint32& recNo) {
      TFormSLTaxSeek seek(this);
      seek.CallerCount = 0;
      if (seek.exec() != ModalResult::Ok) return false;
      recNo = seek.ChosenRecNo;
      return true;
    };
    result = item.exec();
  }
  // The modal window ran its own event loop, so the table is checked again before use.
  if (!table_.isOpen()) return;
  // The position from before the dialog serves only when the table now stands past the end.
  quint32 at = table_.eof() ? before : table_.recNo();
  if (result == ModalResult::Ok) {
    // The query's hits are fixed when it is set: a new document joins the
    // range only when the range is asked again.
    at = table_.recNo();
    if (ScopeCount > 0) {
      // Example: with 12 documents in range, a new one that fits is counted as the 13th only after
      // this call. The target record was read before it, so the reload does not depend on where
      // the query leaves the table. On failure the old count stays.
      DbResult r = table_.setQuery(ScopeFilter);
      Report(r);
      if (r) ScopeCount = table_.queryCount();
    }
  }
  Reload(at);
}

void TFormSLTaxMain::SeekDocument() {
  if (!table_.isOpen()) return;
  TFormSLTaxSeek seek(this);
  // Unlike the search inside the entry window, this one is given the range in force.
  seek.CallerCount = ScopeCount;
  seek.CallerFilter = ScopeFilter;
  if (seek.exec() == ModalResult::Ok) GoToRecord(seek.ChosenRecNo);
  grid_->setFocus();
}

void TFormSLTaxMain::SortDocuments() {
  if (!table_.isOpen()) return;
  // The record number identifies the document whatever the sort order, so the list can return to
  // it after its row has changed.
  const quint32 at = table_.eof() ? 0 : table_.recNo();
  {
    TFormSLTaxSort sort(this);
    sort.Table = &table_;
    sort.exec();
  }
  Reload(at);
  MarkOrderColumn();
}

// Shows the marked documents, runs the body on them, then restores range and position. A return
// inside the body leaves only the body, so the restore still runs. The body can read
// markedListed_, which is filled just before it, to learn how many marked documents are listed.
void TFormSLTaxMain::WithMarked(const std::function<void()>& body) {
  if (!table_.isOpen()) return;
  quint32 saved = 0;
  // Marked documents within the range in force; none of them there: the
  // range itself.
  DbResult r = xShowMarked(table_, kMarkField, Mark, MarkedCount, ScopeCount > 0 ? ScopeFilter : QString(), saved,
                           &markedListed_);
  Report(r);
  // Brings the grid in line with the filter the body is about to work on.
  model_->Reload();
  body();
  r = xRestoreFilter(table_, ScopeFilter, ScopeCount, saved);
  Report(r);
  Reload(saved);
  grid_->setFocus();
}

// False only when the settings were opened and not saved. Declining the question also lets the
// print go on; the printers then get the settings through xWithoutSupplierSamples.
bool TFormSLTaxMain::SupplierReadyToPrint() {
  if (!xSupplierUnset(TaxSet)) return true;
  if (!xMessageYN(xSupplierSampleQuestion())) return true;
  // The settings open on the supplier's page; once saved, the print goes on.
  TFormSLTaxSet dialog(this);
  dialog.OpenOnSupplier = true;
  if (dialog.exec() != ModalResult::Ok) return false;
  LoadTaxSettings();
  return true;
}

void TFormSLTaxMain::PrintInvoices() {
  // The supplier question comes before the filter changes, so giving up there leaves the list as
  // it was.
  if (!table_.isOpen() || !SupplierReadyToPrint()) return;
  WithMarked([this] {
    // Form "5" has its own window with a preview; every other value goes to the general printer.
    if (TaxSet.sForm != QLatin1String("5")) {
      TSLPrt3S print;
      print.Table = &table_;
      print.LineTable = &lines_;
      print.RangeOption = 1;
      // The marked documents from the first, when the list holds them;
      // otherwise the range the user picks.
      print.FromStartFixed = markedListed_ > 0;
      print.SGSet = xWithoutSupplierSamples(TaxSet);
      print.Execute(QStringLiteral("세금계산서 인쇄"));
    } else {
      // The form works on the list's own dataset, so the grid takes no input until the preview is
      // over.
      grid_->setEnabled(false);
      TFormSLPrt3SQuick form(nullptr);
      form.Table = &table_;
      form.LineTable = &lines_;
      // The marked documents the list holds, else the one it stands on.
      form.WalkMarked = markedListed_ > 0;
      // With 3 marked documents listed the form gets 3; with none it gets 1, the current document.
      form.RecordCount = markedListed_ > 0 ? int(markedListed_) : 1;
      form.SGSet = xWithoutSupplierSamples(TaxSet);
      form.Preview();
      grid_->setEnabled(true);
    }
  });
}

void TFormSLTaxMain::PrintStatements() {
  if (!table_.isOpen() || !SupplierReadyToPrint()) return;
  // One printer serves the statements, whatever form the settings name for the invoices.
  WithMarked([this] {
    TSLPrt3T print;
    print.Table = &table_;
    print.LineTable = &lines_;
    print.RangeOption = 1;
    print.SGSet = xWithoutSupplierSamples(TaxSet);
    print.Execute(QStringLiteral("거래명세서 인쇄"));
  });
}

void TFormSLTaxMain::PeriodIssueList() {
  if (!table_.isOpen()) return;
  TaxList::IssueListRange range;
  {
    TFormSLScope43 scope(this);
    scope.PeriodList = true;
    scope.exec();
    // A kind of 0 means no range was chosen; the dialog's result is not looked at, so this test is
    // what ends a cancelled request.
    if (scope.ScopeKind == 0) return;
    range.kind = scope.ScopeKind;
    range.from = scope.FromDate;
    range.to = scope.ToDate;
    range.companyKind = scope.CompanyKind;
    range.companyText = scope.CompanyText;
    range.issueOption = scope.IssueOption;
    // Option 2 prints with TSLPrt53, any other with TSLPrt51 below. Both build condition and title
    // from the same range, so heading and contents agree.
    if (scope.DetailOption == 2) {
      TSLPrt53 list;
      list.IndexOrder = table_.order();
      list.Condition = TaxList::IssueListCondition(range);
      list.Execute(TaxList::IssueListTitle(range));
      grid_->setFocus();
      return;
    }
  }
  TSLPrt51 list;
  list.IndexOrder = table_.order();
  list.Condition = TaxList::IssueListCondition(range);
  list.Execute(TaxList::IssueListTitle(range));
  grid_->setFocus();
}

void TFormSLTaxMain::CompanyIssueList() {
  if (!table_.isOpen()) return;
  TaxList::IssueListRange range;
  // Must be set before the condition and the title are built, as both are derived from this range.
  range.periodList = false;
  {
    TFormSLScope43 scope(this);
    scope.PeriodList = false;
    // Offers the current document's company as a starting value; past the end there is none to
    // read.
    if (!table_.eof()) {
      scope.CompanyNumber = table_.text(QStringLiteral("SLTAX04"));
      scope.CompanyName = table_.text(QStringLiteral("SLTAX05"));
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

// Replaces the range in force. A failed query sets the count to 0, which the rest of the window
// takes as no range. The list then stands on the last document found.
void TFormSLTaxMain::SetRange() {
  if (!table_.isOpen()) return;
  TFormSLScope45 scope(this);
  if (scope.exec() != ModalResult::Ok) return;
  ScopeFilter = TaxList::RangeFilter(scope.ScopeKind, scope.FromDate, scope.ToDate, scope.SendOption);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  grid_->setEnabled(false);
  const DbResult r = table_.setQuery(ScopeFilter);
  ScopeCount = r ? table_.queryCount() : 0;
  grid_->setEnabled(true);
  table_.last();
  Reload(table_.eof() ? 0 : table_.recNo());
  // Restored before the report, so that an error message does not appear under the wait cursor.
  QApplication::restoreOverrideCursor();
  Report(r);
  grid_->setFocus();
}

void TFormSLTaxMain::ShowAll() {
  if (!table_.isOpen()) return;
  Report(xClearMarks(table_, kMarkField, Mark, MarkedCount, ScopeCount));
  // Comes after the clearing, so the model draws with the mark as that call left it, and before
  // the reload that shows it.
  model_->SetMark(Mark);
  Reload(table_.eof() ? 0 : table_.recNo());
  grid_->setFocus();
}

void TFormSLTaxMain::OpenSendWindow() {
  // Settings, marks and range are handed over at every click, before the window is shown; later
  // changes in the list reach it with the next click.
  if (!xWorkWindow(FormSLTaxBaro)) return;
  FormSLTaxBaro->MemberMode = false;
  FormSLTaxBaro->TaxSet = TaxSet;
  FormSLTaxBaro->SelectMark = Mark;
  FormSLTaxBaro->MarkedCount = MarkedCount;
  FormSLTaxBaro->ScopeFilter = ScopeFilter;
  FormSLTaxBaro->ScopeCount = ScopeCount;
  FormSLTaxBaro->show();
}

void TFormSLTaxMain::OpenHistory() {
  if (!xWorkWindow(FormSLTaxPri) || !table_.isOpen() || table_.eof()) return;
  FormSLTaxPri->CompanyName = table_.text(QStringLiteral("SLTAX05"));
  // Takes the raw field value, where the company list above takes the display text of the same
  // field.
  FormSLTaxPri->BizNo = table_.raw(QStringLiteral("SLTAX04"));
  FormSLTaxPri->show();
  // Runs last because it needs the company name and number set above.
  FormSLTaxPri->ShowHistory();
}

// ---- Popup -----------------------------------------------------------------------------------------

void TFormSLTaxMain::CancelCurrentLink() {
  // Asks for the right itself and does not rely on the disabled menu item.
  if (!table_.isOpen() || !xRequireRight(Right::Change)) return;
  QString message;
  const quint32 at = table_.eof() ? 0 : table_.recNo();
  // The error result and the message are separate, and each is shown if present. The position was
  // noted beforehand so the list can return to it wherever the cancellation leaves the table.
  const DbResult r = TaxList::CancelCurrent(table_, DataFolder, DeleteInvoice, &message);
  Report(r);
  if (!message.isEmpty()) xMessage(message);
  model_->Refresh();
  GoToRecord(at);
}

void TFormSLTaxMain::CancelTypedLink() {
  if (!xRequireRight(Right::Change)) return;
  TFormSLStatGet get(this);
  get.Title = QStringLiteral("전자세금계산서");
  get.Prompt = QStringLiteral(" 연동취소할 연동문서번호를 입력하세요");
  get.Text.clear();
  if (get.exec() != ModalResult::Ok) return;
  // Works from the data folder and the typed key alone, so it needs no open table and no current
  // document.
  const QString message = TaxList::CancelTypedKey(DataFolder, get.Result, DeleteInvoice);
  if (!message.isEmpty()) xMessage(message);
}

void TFormSLTaxMain::DeleteCurrent() {
  // The item's enabled state carries the delete right, set in ApplyRights.
  if (!deleteItem_->isEnabled() || !table_.isOpen()) return;
  if (table_.eof() || model_->rowCount() == 0) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!xMessageYN(QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 문서정보와 품목리스트 모두 삭제됩니다.")))
    return;
  // Where the list stands afterwards: the document after the deleted one,
  // else the one before.
  const int row = model_->RowOf(table_.recNo());
  // Looked up before the deletion, while the model still has the row. Deleting row 2 of rows 0 to
  // 4 leads to row 3; deleting row 4 finds nothing at 5 and falls back to row 3.
  const quint32 next = model_->RecNoAt(row + 1) ? model_->RecNoAt(row + 1) : model_->RecNoAt(row - 1);
  const DbResult r = TaxList::DeleteDocument(table_, lines_);
  Report(r);
  // Keeps the count in step without asking the query again: 12 becomes 11.
  if (r && ScopeCount > 0) ScopeCount = qMax<qint64>(0, ScopeCount - 1);
  // A failed deletion keeps the list on the same document.
  Reload(r ? next : table_.recNo());
}

// Hands over both tables, since the lines are keyed by the document number and must follow it. The
// list is refreshed whatever the dialog returns.
void TFormSLTaxMain::RenumberDocuments() {
  if (!renumberItem_->isEnabled() || !table_.isOpen()) return;
  grid_->setEnabled(false);
  {
    TFormSLTaxChange change(this);
    change.TaxTable = &table_;
    change.LineTable = &lines_;
    change.exec();
  }
  grid_->setEnabled(true);
  RefreshList();
}
