/*
 * Runs the customer register window: it narrows the list, starts bulk actions on the selection and
 * does maintenance on the customer table. Buttons and pop-up items built in the constructor call
 * the public methods, which share the table anm_, the current filter_ with its count hits_, and
 * the marks. Cards, report, messages, mail and export go through OnSelection, while labels, the
 * birthday run and the range delete work on anm_ directly. Methods that may move or refilter the
 * table put the position or filter right first and reload the grid last.
 */
#include "customers/windows/TFormANGuestRep.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include "customers/dialogs/TFormANScope02.h"
#include "customers/dialogs/TFormANScope10.h"
#include "customers/import/CustomerImportStore.h"
#include "customers/import/TANMimport.h"
#include "customers/logic/CustomerLists.h"
#include "customers/logic/CustomerRenumber.h"
#include "customers/logic/RegisterMaintenance.h"
#include "customers/windows/ListServices.h"
#include "customers/windows/TFormANGuest.h"
#include "customers/windows/TFormANGuestScope.h"
#include "library/data/Openers.h"
#include "library/marks/SelectionMarks.h"
#include "library/renumber/TLibProcChange.h"
#include "library/settings/Rights.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/Message.h"
#include "messaging/TFormSLDM.h"
#include "messaging/TFormSLMailSend.h"
#include "messaging/TxSMS.h"
#include "platform/Clock.h"
#include "shell/dialogs/ProgressWindows.h"
#include "shell/dialogs/RenumberProgressWindow.h"
#include "tools/memosearch/TFormSLMemoScan.h"
#include "library/ui/WorkWindow.h"

TFormANGuestRep* FormANGuestRep = nullptr;

namespace {

// Shared by the base class marking (markField_) and the label printing, so both look at the same
// marks. The grid shows the column SLM99_N instead of this field.
const QString kMarkField = QStringLiteral("SLM99");

QList<ListColumn> RegisterColumns() {
  const QString money = QStringLiteral("###,###,##0");
  const QString points = QStringLiteral("###,###,###");
  return {
      {"SLM99_N", "선택", 40, 'C', {}},     {"SLM39_N", "우편", 40, 'C', {}},
      {"SLM49_N", "문자", 40, 'C', {}},     {"SLM05", "고객번호", 90, 'R', {}},
      {"SLM07", "등록일자", 90, 'L', {}},   {"SLM04", "고객분류", 90, 'L', {}},
      {"SLM01", "고객성명", 120, 'L', {}},  {"SLM02", "소개처", 100, 'L', {}},
      {"SLM03", "성별", 40, 'C', {}},       {"ANM01", "생년월일", 90, 'L', {}},
      {"ANM02", "양", 30, 'C', {}},         {"ANM09", "올해생일", 90, 'L', {}},
      {"ANM10", "나이", 40, 'R', "###0"},   {"SLM31", "우편번호", 70, 'L', {}},
      {"SLM32", "주소(시,구,동)", 200, 'L', {}}, {"SLM33", "주소(번지,호)", 200, 'L', {}},
      {"SLM27", "전화번호1", 110, 'L', {}}, {"SLM28", "전화번호2", 110, 'L', {}},
      {"SLM12", "휴대폰1", 110, 'L', {}},   {"SLM13", "휴대폰2", 110, 'L', {}},
      {"SLM18", "e-Mail", 180, 'L', {}},    {"ANM06", "총판매액", 100, 'R', money},
      {"ANM07", "미수금액", 100, 'R', money}, {"ANM08", "최근거래일", 90, 'L', {}},
      {"ANM05", "판매", 50, 'R', {}},       {"ANM03", "누적포인트", 90, 'R', points},
      {"ANM04", "잔여포인트", 90, 'R', points},
  };
}

// Ties the wait cursor to a scope, so that an early return, as in SetRegistrationRange, still
// restores it. Qt stacks override cursors, and one missing restore would leave the wait cursor on
// for the whole application.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TFormANGuestRep::TFormANGuestRep(QWidget* parent)
    : CustomerListWindow(QStringLiteral("FormANGuestRep"), QStringLiteral(" 고객관리대장"),
                         QStringLiteral("ANGuestRep4"), 100, 2, RegisterColumns(), parent) {
  fullCommit_ = true;
  startAtLast_ = true;
  markField_ = kMarkField;
  auto* hint = new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다"), this);
  hint->setObjectName(QStringLiteral("LabelHint"));
  TopBar()->addWidget(hint);
  TopBar()->addStretch();

  // Qt::Key_unknown stands for "no shortcut" and becomes an empty QKeySequence. The optional right
  // is passed as a function, not as a result, so it can be asked again later than construction.
  const auto add = [this](const char* name, const char* caption, Qt::Key key, std::function<void()> act,
                          bool (*right)() = nullptr) {
    return AddButton(QLatin1String(name), QString::fromUtf8(caption),
                     key == Qt::Key_unknown ? QKeySequence() : QKeySequence(key), act, right);
  };
  add("BitBtnSeq", "관리번호변경[F2]", Qt::Key_F2, [this] { RenumberCustomer(false); }, &xIsAdmin);
  add("BitBtnAuto", "관리번호자동[F3]", Qt::Key_F3, [this] { RenumberCustomer(true); }, &xIsAdmin);
  add("BitBtnSeek", "자료검색[F5]", Qt::Key_F5, [this] { SearchCustomer(); });
  add("BitBtnSort", "정렬순서[F6]", Qt::Key_F6, [this] { SortCustomers(); });
  add("BitBtnInfo", "고객정보[F7]", Qt::Key_F7, [this] { ShowCustomerInfo(); });
  add("BitBtnCard", "신상카드[F8]", Qt::Key_F8, [this] { PrintCards(); }, &xCanPrint);
  add("BitBtnRep", "보 고 서[F9]", Qt::Key_F9, [this] { PrintReport(); }, &xCanPrint);
  add("BitBtnScope", "범위설정[F10]", Qt::Key_F10, [this] { SetRegistrationRange(); });
  add("BitBtnMulty", "다중선택[F11]", Qt::Key_F11, [this] { MultipleSelection(); });
  add("BitBtnScopeClear", "전체자료[F12]", Qt::Key_F12, [this] { ShowAll(); });
  add("BitBtnPrtDM", "우편라벨(D.M)인쇄", Qt::Key_unknown, [this] { PrintLabels(); }, &xCanPrint);
  add("BitBtnSMS", "문자메시지(SMS)", Qt::Key_unknown, [this] { SendText(); });
  add("BitBtnMail", " e-메일전송", Qt::Key_unknown, [this] { SendMail(); });
  add("BitBtnClose", "완료[Esc]", Qt::Key_Escape, [this] { close(); });

  const auto item = [this](const char* name, const char* caption, std::function<void()> act,
                           bool (*right)() = nullptr) {
    AddPopupItem(QLatin1String(name), QString::fromUtf8(caption), act, right);
  };
  item("PopUpSLMemoScan", "&1. 메모장검색 - 특정 단어가 들어간 메모장을 검색합니다", [this] { SearchMemos(); });
  item("PopUpExcel", "&2. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다", [this] { ExportToSheet(); },
       &xCanChange);
  item("PopUpImport", "&3. 엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다", [this] { ImportFromSheet(); },
       &xCanChange);
  item("PopUpBirthday",
       "&3. 올해생일계산 - 생년월일을 기준으로 올해의 생일/나이를 계산합니다 (음력은 양력으로 전환)",
       [this] { RecalcBirthdays(); }, &xCanChange);
  item("PopUpClear",
       "&4. 부분자료삭제 - 고객정보, 거래내역 등 지정된 범위내의 모든 고객과 관련된 정보를 삭제합니다.",
       [this] { DeleteRange(); }, &xCanDelete);
  AddFontItem(QStringLiteral("&5. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
  AddResetItem(QStringLiteral("&6. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));

  // Connects at once if the customer window already exists; otherwise AfterShow does it.
  // Qt::UniqueConnection keeps the two places from connecting twice, and it works here because the
  // slot is a member function, not a lambda.
  if (FormANGuest)
    connect(FormANGuest, &TFormANGuest::customersChanged, this, &TFormANGuestRep::RefreshList, Qt::UniqueConnection);
}

TFormANGuestRep::~TFormANGuestRep() = default;

// These are the fields of the grid without SLM99_N, SLM39_N, SLM49_N and ANM09, so 27 columns
// become 23 pairs. Captions and order differ from the grid in places, so a change to
// RegisterColumns does not carry over by itself.
QList<QPair<QString, QString>> TFormANGuestRep::ExportColumns() {
  return {{"SLM05", "고객번호"},     {"SLM07", "등록일자"},   {"SLM01", "고객성명"},  {"SLM04", "고객분류"},
          {"SLM02", "소개처"},       {"SLM03", "성별"},       {"ANM01", "생년월일"},  {"ANM02", "양음"},
          {"ANM10", "나이"},         {"SLM31", "우편번호"},   {"SLM32", "주소(행정구역)"}, {"SLM33", "주소(상세주소)"},
          {"SLM27", "전화번호1"},    {"SLM28", "전화번호2"},  {"SLM12", "휴대폰1"},   {"SLM13", "휴대폰2"},
          {"SLM18", "e메일"},        {"ANM06", "총판매액"},   {"ANM07", "미수금"},    {"ANM08", "최근거래"},
          {"ANM05", "횟수"},         {"ANM03", "누적포인트"}, {"ANM04", "잔여포인트"}};
}

// Dialogs of this window that tests must answer go through here: a set RunDialog supplies the
// result, otherwise the dialog runs modally.
int TFormANGuestRep::Run(QDialog& dialog) { return RunDialog ? RunDialog(dialog) : dialog.exec(); }

// ---- Showing and closing --------------------------------------------------------------------------

bool TFormANGuestRep::OpenMoreTables() {
  // Opens the event table next to the customer table, since finishing a renumbering, renumbering
  // and the range delete all need both. The result is returned after reporting, so the caller
  // learns of a failure too.
  const DbResult r = OpenSLEVENTTable(DataFolder, events_, true, false);
  Report(r);
  return r.ok;
}

void TFormANGuestRep::CloseMoreTables() { events_.close(); }

void TFormANGuestRep::AfterShow() {
  if (xWorkWindow(FormANGuest))
    connect(FormANGuest, &TFormANGuest::customersChanged, this, &TFormANGuestRep::RefreshList, Qt::UniqueConnection);
  DrawMark();
  ApplyRights();
  // A renumbering that an earlier run could not finish is completed now.
  int resumed = 0;
  const DbResult r = xResumeCustomerRenumbering(DataFolder, anm_, events_, &resumed);
  // The grid is reloaded only when something was really completed; with resumed at 0 the rows
  // already shown still hold.
  if (resumed > 0) ReloadGrid();
  Report(r);
}

void TFormANGuestRep::RefreshList() {
  // The signal can arrive while this window has its table closed, because the connection does not
  // depend on the window being shown.
  if (!anm_.isOpen()) return;
  RereadInPlace();
  ReloadGrid();
}

// ---- Selection --------------------------------------------------------------------------------------

void TFormANGuestRep::MultipleSelection() {
  if (!anm_.isOpen()) return;
  TFormANGuestScope scope(this);
  if (Run(scope) != ModalResult::Ok) return;
  // Redraws the window where the dialog covered it before the marking starts. The dialog object
  // lives until the method returns, so its Filter can still be read.
  repaint();
  MarkAll(scope.Filter);
}

void TFormANGuestRep::ShowAll() { ForgetMarks(); }

// ---- Range ---------------------------------------------------------------------------------------------

void TFormANGuestRep::SetRegistrationRange() {
  if (!anm_.isOpen()) return;
  TFormANScope02 range(this);
  if (Run(range) != ModalResult::Ok) return;
  const QString filter = CustomerLists::RegistrationFilter(range.Mode, range.FromDate, range.ToDate);
  // Set only after the dialog has closed, so the user does not choose dates under a wait cursor.
  WaitCursor wait;
  grid_->setEnabled(false);
  const DbResult r = anm_.setQuery(filter);
  grid_->setEnabled(true);
  // On failure the recorded filter state is left alone and the grid is not reloaded. The grid was
  // enabled before this check, so it stays usable on either path.
  if (!r) {
    Report(r);
    return;
  }
  SetFilterState(filter, anm_.queryCount());
  anm_.last();
  ReloadGrid();
}

// ---- Bulk actions -----------------------------------------------------------------------------------

void TFormANGuestRep::PrintCards() {
  // marked_ is read inside the lambda, when OnSelection runs it, not when the button is pressed.
  // The flag tells the printing whether it covers marked records or the filtered list.
  OnSelection([this] { ListServices::PrintCustomerCards(anm_, marked_ > 0); });
}

void TFormANGuestRep::PrintReport() {
  OnSelection([this] { ListServices::PrintRegister(anm_, marked_ > 0); });
}

void TFormANGuestRep::SendText() {
  TxSMS sms;
  sms.ConsentField = QStringLiteral("SLM49");
  sms.KeyField = QStringLiteral("SLM05");
  sms.Name = QStringLiteral("SLM01");
  sms.Phone = QStringLiteral("SLM12");
  // TxSMS decides when to send and calls back with the sending step; wrapping that step in
  // OnSelection limits it to the selected records.
  sms.SendSelection(&anm_, [this](const std::function<void()>& send) { OnSelection(send); });
}

void TFormANGuestRep::SendMail() {
  OnSelection([this] { xMailToRecords(&anm_, QStringLiteral("SLM01"), QStringLiteral("SLM18")); });
}

void TFormANGuestRep::ExportToSheet() {
  OnSelection([this] { ExportTable(QStringLiteral("ANGuestRep4"), ExportColumns(), RunDialog); });
}

void TFormANGuestRep::PrintLabels() {
  if (!anm_.isOpen()) return;
  // The position is remembered because the label form works on this same table; it is handed to
  // xRestoreFilter below. The inner block destroys the form first, so it no longer uses the table
  // when the filter is put back.
  const quint32 at = anm_.recNo();
  {
    TFormSLDM labels(nullptr);
    labels.Table = &anm_;
    // The label form gets the mark as a condition instead of a narrowed table, which is why this
    // method does not use OnSelection.
    labels.SelectFilter = xMarkedCondition(kMarkField, Mark(), QString());
    labels.UseFields({.flag = QStringLiteral("SLM39"),
                      .post1 = QStringLiteral("SLM31"),
                      .address1Of1 = QStringLiteral("SLM32"),
                      .address2Of1 = QStringLiteral("SLM33"),
                      .name = QStringLiteral("SLM01"),
                      .number = QStringLiteral("SLM05")});
    labels.exec();
  }
  // The label form may leave the table without its query: the list shows
  // its own filter again.
  Report(xRestoreFilter(anm_, filter_, hits_, at));
  ReloadGrid();
}

// ---- Pop-up items --------------------------------------------------------------------------------------

void TFormANGuestRep::SearchMemos() {
  xScanMemos(&OpenCustomerTable, QStringLiteral("ANM"), {"SLM05", "SLM01", "SLM02", "SLM27", "SLM12", "SLM32", "SLM33"},
             OnShowRecord);
}

void TFormANGuestRep::ImportFromSheet() {
  RunOnEngineTable([this](std::unique_ptr<dbf::Table>* table, const EngineOpener& opener) {
    // The import keeps only a raw pointer to the store, so the store is declared first and is
    // destroyed after it.
    std::unique_ptr<CustomerImportStore> store = MakeDbfCustomerImportStore(table, opener);
    TANMimport import;
    import.Table = store.get();
    import.Execute(this);
  });
}

void TFormANGuestRep::RecalcBirthdays() {
  if (!anm_.isOpen()) return;
  // Read once, so the question and the calculation use the same year even if the date changes
  // while the question is open.
  const int year = Clock::Today().year();
  if (!xMessageYN(RegisterMaintenance::BirthdayQuestion(year))) return;
  const quint32 saved = anm_.recNo();
  {
    WaitCursor wait;
    grid_->setEnabled(false);
    // The callback writes progress into the counter, for example "250 / 1000" for record 250 of
    // 1000. processEvents lets the window repaint during the loop but also delivers user input, so
    // the grid stays disabled until the run ends.
    const DbResult r = RegisterMaintenance::RecalcBirthdays(anm_, year, [this](qint64 at, qint64 count) {
      counter_->setText(QStringLiteral("%1 / %2").arg(at).arg(count));
      QCoreApplication::processEvents();
    });
    grid_->setEnabled(true);
    Report(r);
  }
  // The run moves through the table, so the filter, its count and the saved record are restored
  // before the model is refreshed and the grid reloaded.
  Report(xRestoreFilter(anm_, filter_, hits_, saved));
  model_->Refresh();
  ReloadGrid();
}

void TFormANGuestRep::DeleteRange() {
  if (!anm_.isOpen()) return;
  TFormANScope10 range(this);
  // At the end of the table there is no current record to read, so the dialog gets an empty
  // number.
  range.CurrentNumber = anm_.eof() ? QString() : anm_.raw(QStringLiteral("SLM05"));
  if (Run(range) != ModalResult::Ok) return;
  {
    WaitCursor wait;
    grid_->setEnabled(false);
    Report(RegisterMaintenance::DeleteRange(DataFolder, anm_, events_, range.FromNumber, range.ToNumber));
    grid_->setEnabled(true);
  }
  // The current record may have been inside the deleted range. If so, or if the table is past its
  // end, the last record becomes current, so the grid is not reloaded on a deleted row.
  if (anm_.eof() || anm_.deleted()) anm_.last();
  ReloadGrid();
}

// ---- Renumbering ---------------------------------------------------------------------------------------

DbResult TFormANGuestRep::CustomerNumberChanged(const QString& oldNumber, const QString& newNumber) {
  // followers_ is set only while RenumberCustomer runs. A call at another time fails with a
  // message instead of changing a number without moving the data that refers to it.
  if (!followers_) return DbResult::Fail(QStringLiteral("관련 자료 파일이 열려 있지 않습니다."));
  return followers_->Move(oldNumber, newNumber);
}

// Opens the side tables, lends them to the change handler through followers_, runs the change and
// then undoes this in reverse. F2 passes false and runs ChangeOne for one customer; F3 passes true
// and runs ChangeAll. If the side tables cannot be opened, no number is touched.
void TFormANGuestRep::RenumberCustomer(bool fromHereOn) {
  if (!anm_.isOpen() || anm_.eof()) return;
  CustomerNumberFollowers followers(DataFolder);
  DbResult r = followers.Open();
  if (!r) {
    Report(r);
    return;
  }
  // Points to a local object, so it must be cleared before this method ends. The inner block
  // destroys the change object, whose OnChange uses this pointer, before that happens.
  followers_ = &followers;
  {
    TLibProcChange change;
    SetUpCustomerRenumber(change, followers, anm_, events_, DataFolder);
    change.OnChange = [this](const QString& o, const QString& n) { return CustomerNumberChanged(o, n); };
    change.Parent = this;
    // A factory rather than a finished window, so TLibProcChange creates and owns the progress
    // window when it wants one.
    change.MakeProgress = [] { return std::make_unique<RenumberProgressWindow>(); };
    fromHereOn ? change.ChangeAll() : change.ChangeOne();
  }
  followers_ = nullptr;
  followers.Close();
  // The numbers shown may have changed, so the model is refreshed before the grid is reloaded.
  // This also runs when the user changed nothing.
  model_->Refresh();
  ReloadGrid();
}
