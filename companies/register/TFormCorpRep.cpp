/*
 * Builds the company register window on top of RecordListWindow and ties its buttons and pop-up
 * items to the actions. The base class supplies the state they share: table_ with the companies,
 * filter_ and hits_ for the current selection, marked_ for the marks. Cards, directory, text
 * messages, mail and export run inside OnSelection, while label printing passes its own mark
 * filter and restores the selection itself. Deleting, sorting, renumbering and label printing
 * finish with ReloadGrid so that the list shows the table's new state.
 */
#include "companies/register/TFormCorpRep.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include "companies/register/TFormCorpMain.h"
#include "companies/register/TFormCorpRepForm.h"
#include "companies/register/TFormCorpScope.h"
#include "companies/register/TFormCorpSeek.h"
#include "companies/register/TFormCorpSort.h"
#include "companies/register/TSLCimport.h"
#include "companies/register/logic/CompanyPrints.h"
#include "companies/register/logic/CompanyRenumber.h"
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
#include "shell/dialogs/RenumberProgressWindow.h"
#include "shell/dialogs/TFormFontChange.h"
#include "tools/memosearch/TFormSLMemoScan.h"
#include "library/ui/WorkWindow.h"

TFormCorpRep* FormCorpRep = nullptr;

namespace {

// The base class's marking and the filter in PrintLabels both take this name, so they must keep
// meaning the same field.
const QString kMarkField = QStringLiteral("SLM99");
const QString kFormKey = QStringLiteral("CorpRepx1");

// The order matters: PaintColumns colours position 12, counted from zero, which is SLM12 here, so
// a column inserted before it would shift the colour to a neighbour. SLC42 carries caption (3) and
// SLC43 caption (2); ExportColumns pairs them the same way.
QList<ListColumn> RegisterColumns() {
  return {
      {"SLM99_N", "선택", 40, 'C', {}},      {"SLM39_N", "우편", 40, 'C', {}},      {"SLM49_N", "문자", 40, 'C', {}},
      {"SLM05", "업체번호", 90, 'R', {}},    {"SLM01", "업 체 명", 200, 'L', {}},   {"SLM04", "고객분류", 90, 'L', {}},
      {"SLC06", "구분코드", 70, 'L', {}},    {"SLM07", "구분일자", 90, 'L', {}},    {"SLC08", "대표자명", 120, 'L', {}},
      {"SLM13", "휴대폰#1", 110, 'L', {}},   {"SLC18", "담당자명", 120, 'L', {}},   {"SLC19", "직    책", 80, 'L', {}},
      {"SLM12", "휴대폰#2", 110, 'L', {}},   {"SLM21", "사업우편", 70, 'L', {}},    {"SLM22", "사업주소(1)", 200, 'L', {}},
      {"SLM23", "사업주소(2)", 200, 'L', {}}, {"SLM27", "사업전화", 110, 'L', {}},  {"SLM29", "사업전화2", 110, 'L', {}},
      {"SLM28", "사업팩스", 110, 'L', {}},   {"SLM31", "본사우편", 70, 'L', {}},    {"SLM32", "본사주소(1)", 200, 'L', {}},
      {"SLM33", "본사주소(2)", 200, 'L', {}}, {"SLM34", "본사전화", 110, 'L', {}},  {"SLM36", "본사전화2", 110, 'L', {}},
      {"SLM35", "본사팩스", 110, 'L', {}},   {"SLC09", "개업일자", 90, 'L', {}},    {"SLC12", "년매출액", 120, 'R', {}},
      {"SLC13", "종업원수", 90, 'R', {}},    {"SLC14", "거래은행", 200, 'L', {}},   {"SLC15", "계좌번호", 200, 'L', {}},
      {"SLM17", "지역번호", 70, 'L', {}},    {"SLC41", "기타사항(1)", 180, 'L', {}}, {"SLC42", "기타사항(3)", 180, 'L', {}},
      {"SLC43", "기타사항(2)", 180, 'L', {}}, {"SLC44", "기타사항(4)", 180, 'L', {}}, {"SLC16", "업    태", 180, 'L', {}},
      {"SLC17", "종    목", 120, 'L', {}},
  };
}

// The "우편" column: which addresses get mail.
QString MailingText(const QString& value) {
  // The codes are compared as text: "2" gives 본사, while an empty value or "02" falls through to
  // 오류. The export caption of SLM39 spells out the same meanings, so a new code belongs in both
  // places.
  if (value == QLatin1String("0")) return QStringLiteral("제외");
  if (value == QLatin1String("1")) return QStringLiteral("사업");
  if (value == QLatin1String("2")) return QStringLiteral("본사");
  if (value == QLatin1String("3")) return QStringLiteral("모두");
  return QStringLiteral("오류");
}

}  // namespace

TFormCorpRep::TFormCorpRep(QWidget* parent)
    : RecordListWindow(QStringLiteral("FormCorpRep"), QStringLiteral(" 업체자료 관리대장"), kFormKey, 100, 2,
                       RegisterColumns(), parent) {
  startAtLast_ = true;
  markField_ = kMarkField;
  // The name must match the SLM39_N entry in RegisterColumns. The export uses the field SLM39
  // instead.
  model_->SetCalculation(QStringLiteral("SLM39_N"), &MailingText);
  auto* hint = new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다"), this);
  hint->setObjectName(QStringLiteral("LabelHint"));
  TopBar()->addWidget(hint);
  TopBar()->addStretch();

  const auto add = [this](const char* name, const char* caption, Qt::Key key, std::function<void()> act,
                          bool (*right)() = nullptr) {
    // Qt::Key_unknown stands for "no shortcut" and becomes an empty key sequence; the label, SMS,
    // mail and settings buttons use it.
    return AddButton(QLatin1String(name), QString::fromUtf8(caption),
                     key == Qt::Key_unknown ? QKeySequence() : QKeySequence(key), act, right);
  };
  // The right is passed as a function, not as its present result, so it can be asked again later.
  // RenumberCompanies also tests it itself, which covers calls that do not come from the button.
  add("BitBtnSeq", "관리번호변경[F2]", Qt::Key_F2, [this] { RenumberCompanies(false); }, &xIsAdmin);
  add("BitBtnAuto", "관리번호자동[F3]", Qt::Key_F3, [this] { RenumberCompanies(true); }, &xIsAdmin);
  add("BitBtnDel", " 자료삭제[F4]", Qt::Key_F4, [this] { DeleteCompany(); }, &xCanDelete);
  add("BitBtnSeek", "자료검색[F5]", Qt::Key_F5, [this] { SeekCompany(); });
  add("BitBtnSrt", "정렬순서[F6]", Qt::Key_F6, [this] { SortCompanies(); });
  add("BitBtnInfo", "고객정보[F7]", Qt::Key_F7, [this] { ShowCompany(); });
  add("BitBtnCard", "업체카드[F8]", Qt::Key_F8, [this] { PrintCards(); }, &xCanPrint);
  add("BitBtnReport", "관리대장[F9]", Qt::Key_F9, [this] { PrintDirectory(); }, &xCanPrint);
  add("BitBtnScope", "다중선택[F11]", Qt::Key_F11, [this] { MultipleSelection(); });
  add("BitBtnScopeClear", "전체자료[F12]", Qt::Key_F12, [this] { ShowAll(); });
  add("BitBtnPrtDM", "우편라벨(D.M)인쇄", Qt::Key_unknown, [this] { PrintLabels(); }, &xCanPrint);
  add("BitBtnSMS", "문자메시지(S M S)", Qt::Key_unknown, [this] { SendText(); });
  add("BitBtnMail", " e-메일전송", Qt::Key_unknown, [this] { SendMail(); });
  add("BitBtnSet", "환경설정", Qt::Key_unknown, [this] { ChooseDirectoryForm(); }, &xIsAdmin);
  add("BitBtnClose", "완료[Esc]", Qt::Key_Escape, [this] { close(); });

  const auto item = [this](const char* name, const char* caption, std::function<void()> act,
                           bool (*right)() = nullptr) {
    AddPopupItem(QLatin1String(name), QString::fromUtf8(caption), act, right);
  };
  item("PopUpMemoScan", "&1. 메모장검색 - 특정 단어가 들어간 메모장을 검색합니다", [this] { SearchMemos(); });
  item("PopUpExcel", "&2. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다", [this] { ExportToSheet(); },
       &xCanChange);
  item("PopUpImport", "&3. 엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다", [this] { ImportFromSheet(); },
       &xCanChange);
  AddFontItem(QStringLiteral("&4. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"),
              [this] { TFormFontChange::ChangeGridFont(this, grid_); });
  AddResetItem(QStringLiteral("&5. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
}

TFormCorpRep::~TFormCorpRep() = default;

QList<QPair<QString, QString>> TFormCorpRep::ExportColumns() {
  // The set differs from the grid: of its 34 plain fields, SLC14 to SLC17 and SLM17 are left out,
  // giving 29, and SLM18, SLM40 and the codes SLM39 and SLM49 are added, giving 33.
  return {{"SLM05", "업체번호"},    {"SLM07", "구분일자"},    {"SLM04", "고객분류"},    {"SLM01", "업 체 명"},
          {"SLC08", "대표자명"},    {"SLM13", "휴대폰#1"},    {"SLC18", "담당자명"},    {"SLM12", "휴대폰#2"},
          {"SLC19", "직    책"},    {"SLC06", "구분코드"},    {"SLM18", "E - Mail"},    {"SLM40", "HomePage"},
          {"SLC09", "개업일자"},    {"SLC12", "년매출액"},    {"SLC13", "종업원수"},    {"SLC41", "기타사항(1)"},
          {"SLC43", "기타사항(2)"}, {"SLC42", "기타사항(3)"}, {"SLC44", "기타사항(4)"}, {"SLM21", "사업우편"},
          {"SLM22", "사업주소(1)"}, {"SLM23", "사업주소(2)"}, {"SLM27", "사업전화"},    {"SLM29", "사업전화2"},
          {"SLM28", "사업팩스"},    {"SLM31", "본사우편"},    {"SLM32", "본사주소(1)"}, {"SLM33", "본사주소(2)"},
          {"SLM34", "본사전화"},    {"SLM36", "본사전화2"},   {"SLM35", "본사팩스"},
          {"SLM39", "D.M(1사업2본사3모두0제외)"}, {"SLM49", "문자(1.발송 0.제외)"}};
}

QString TFormCorpRep::CompanyWindowBusyText() {
  return QStringLiteral("{ 업체관리-업체자료 고객관리 } 창에서 하던 작업을 마무리 하시고\r\r"
                        "창을 닫으셔야 합니다. 창이 닫힌 상태에서만 이 기능을 지원합니다.");
}

// With RunDialog set, exec() is not called and the function's return value counts as the modal
// result. Search and sort pass through here too.
int TFormCorpRep::Run(QDialog& dialog) { return RunDialog ? RunDialog(dialog) : dialog.exec(); }

// ---- Showing and closing --------------------------------------------------------------------------

DbResult TFormCorpRep::OpenListTable(const QString& folder, Dataset& table, bool fullCommit) {
  return OpenSLCTable(folder, table, fullCommit, false);
}

bool TFormCorpRep::OpenMoreTables() {
  // In this class events_ serves renumbering alone: AfterShow needs it to resume one,
  // RenumberCompanies to start one.
  const DbResult r = OpenSLEVENTTable(DataFolder, events_, false, false);
  Report(r);
  return r.ok;
}

void TFormCorpRep::CloseMoreTables() { events_.close(); }

void TFormCorpRep::PaintColumns() {
  // Runs at each showing and again after the sort dialog, since the sort column may have changed
  // by then.
  ColourSortColumn();
  // The 13th column (the second mobile in the designed order) stands out.
  model_->SetPositionColour(12, QColor(218, 237, 250));
}

void TFormCorpRep::AfterShow() {
  DrawMark();
  ApplyRights();
  PaintColumns();
  // A renumbering that an earlier run could not finish is completed now.
  int resumed = 0;
  // The count is looked at apart from the result: if some companies were renumbered before an
  // error, the grid is reloaded first and the error reported afterwards.
  const DbResult r = xResumeCompanyRenumbering(DataFolder, table_, events_, &resumed);
  if (resumed > 0) ReloadGrid();
  Report(r);
}

// ---- Selection --------------------------------------------------------------------------------------

void TFormCorpRep::MultipleSelection() {
  if (!table_.isOpen()) return;
  TFormCorpScope scope(this);
  if (Run(scope) != ModalResult::Ok) return;
  // repaint() draws at once instead of waiting for the event loop, so the window is up to date
  // before the marking starts.
  repaint();
  // TFormCorpScope::done() has filled Expression by now; it is a member of the dialog, so scope
  // must still be alive here.
  MarkAll(scope.Expression);
}

void TFormCorpRep::ShowAll() {
  // The marks are dropped even when the table is closed; only the move to the last record and the
  // reload need an open table.
  ForgetMarks();
  if (table_.isOpen()) {
    table_.last();
    ReloadGrid();
  }
}

// ---- Bulk actions -----------------------------------------------------------------------------------

void TFormCorpRep::PrintCards() {
  if (!xCanPrint()) return;
  // marked_ is read when OnSelection runs the lambda, not when the button is pressed. Mind the two
  // neighbouring bools: PrintCompanyRoster takes them before the table, and the compiler would not
  // notice a swap.
  OnSelection([this] { PrintCompanyCards(table_, true, marked_ > 0); });
}

void TFormCorpRep::PrintDirectory() {
  if (!xCanPrint()) return;
  OnSelection([this] { PrintCompanyRoster(true, marked_ > 0, table_); });
}

void TFormCorpRep::SendText() {
  TxSMS sms;
  sms.KeyField = QStringLiteral("SLM05");
  sms.ConsentField = QStringLiteral("SLM49");
  sms.Name = QStringLiteral("SLC18");
  sms.Phone = QStringLiteral("SLM13");
  sms.SecondPhoneField = QStringLiteral("SLM12");
  // TxSMS receives OnSelection as a wrapper, so it decides itself when the sending step runs, and
  // the table is narrowed only around that step.
  sms.SendSelection(&table_, [this](const std::function<void()>& send) { OnSelection(send); });
}

void TFormCorpRep::SendMail() {
  OnSelection([this] { xMailToRecords(&table_, QStringLiteral("SLM01"), QStringLiteral("SLM18")); });
}

void TFormCorpRep::ExportToSheet() {
  if (!xCanChange()) return;
  // RunDialog is handed on because the export does not go through Run().
  OnSelection([this] { ExportTable(kFormKey, ExportColumns(), RunDialog); });
}

void TFormCorpRep::PrintLabels() {
  if (!table_.isOpen()) return;
  // Taken before the dialog opens, since working through the labels can move the cursor;
  // xRestoreFilter gets it to return to the same record.
  const quint32 at = table_.recNo();
  {
    // The inner block destroys the label form, which holds a pointer to table_, before the filter
    // is restored.
    TFormSLDM labels(nullptr);
    labels.Table = &table_;
    labels.SelectFilter = xMarkedCondition(kMarkField, Mark(), QString());
    // Address set 1 is the business address and set 2 the head office, in line with codes 1 and 2
    // of SLM39.
    labels.UseFields({.flag = QStringLiteral("SLM39"),
                      .post1 = QStringLiteral("SLM21"),
                      .address1Of1 = QStringLiteral("SLM22"),
                      .address2Of1 = QStringLiteral("SLM23"),
                      .post2 = QStringLiteral("SLM31"),
                      .address1Of2 = QStringLiteral("SLM32"),
                      .address2Of2 = QStringLiteral("SLM33"),
                      .company = QStringLiteral("SLM01"),
                      .position = QStringLiteral("SLC19"),
                      .number = QStringLiteral("SLM05"),
                      .representative = QStringLiteral("SLC08"),
                      .contact = QStringLiteral("SLC18")});
    labels.exec();
  }
  // The label form may leave the table without its query: the list shows
  // its own selection again.
  Report(xRestoreFilter(table_, filter_, hits_, at));
  ReloadGrid();
}

// ---- Pop-up items --------------------------------------------------------------------------------------

void TFormCorpRep::SearchMemos() {
  // The search gets the function that opens the table, not table_, so this list's cursor is not
  // handed to it.
  xScanMemos(&OpenSLCTable, QStringLiteral("SLC"), {"SLM05", "SLM01", "SLC08", "SLM27", "SLM13", "SLM22", "SLM23"},
             OnShowRecord);
}

void TFormCorpRep::ImportFromSheet() {
  if (!xCanChange()) return;
  RunOnEngineTable([this](std::unique_ptr<dbf::Table>* table, const EngineOpener& opener) {
    // Declared before import, which keeps only a raw pointer to it, so the store is destroyed
    // last.
    std::unique_ptr<NumberedImportStore> store = TSLCimport::MakeStore(table, opener);
    TSLCimport import;
    import.Table = store.get();
    import.Execute(this);
  });
}

void TFormCorpRep::ChooseDirectoryForm() {
  if (!xIsAdmin()) return;
  TFormCorpRepForm form(this);
  // The result is not needed: the dialog stores the choice itself.
  Run(form);
}

// ---- Search, sort, show -------------------------------------------------------------------------------

void TFormCorpRep::SeekCompany() {
  if (!table_.isOpen()) return;
  TFormCorpSeek seek(this);
  seek.FilterCount = int(hits_);
  seek.FilterText = filter_;
  // RecordNo 0 means that no record was chosen, as DBF records count from 1.
  if (Run(seek) != ModalResult::Ok || seek.RecordNo == 0) return;
  GoToRecord(seek.RecordNo);
}

void TFormCorpRep::SortCompanies() {
  if (!table_.isOpen()) return;
  TFormCorpSort sort(this);
  sort.Table = &table_;
  // The dialog works on table_ directly, so colours and grid are renewed whatever the result is.
  Run(sort);
  PaintColumns();
  ReloadGrid();
}

void TFormCorpRep::ShowCompany() {
  if (!table_.isOpen() || table_.eof()) return;
  if (!xWorkWindow(FormCorpMain)) {
    xMessage(QStringLiteral("업체자료 창을 열 수 없습니다."));
    return;
  }
  // A hidden window may be used, and so may a visible one that an earlier jump opened
  // (OpenedByGoTo). Only a visible window opened in another way is refused, so that the user's
  // work there is not moved to another company.
  if (FormCorpMain->isVisible() && !FormCorpMain->OpenedByGoTo) {
    xMessage(CompanyWindowBusyText());
    return;
  }
  // The company is passed by its number, not by this table's record position.
  const QString number = table_.raw(QStringLiteral("SLM05"));
  FormCorpMain->show();
  FormCorpMain->raise();
  FormCorpMain->activateWindow();
  FormCorpMain->GoToCompany(this, QString(), number, QString());
}

// ---- Deleting and renumbering --------------------------------------------------------------------------

void TFormCorpRep::DeleteCompany() {
  if (!table_.isOpen() || !xCanDelete()) return;
  if (table_.eof() || model_->rowCount() == 0) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!xMessageYN(QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 고객자료만 삭제되고 관련된\r"
                                 "정보는 변동이 없습니다.\r\r")))
    return;
  // Each step runs only if the one before succeeded, so r keeps the first error.
  DbResult r = table_.lockRecord();
  if (r) r = table_.deleteRecord();
  if (r) r = table_.unlockRecord();
  if (r) r = table_.commit();
  if (!r) {
    // Drops the pending change and the lock; both results are ignored so that the first error is
    // the one reported.
    table_.cancel();
    table_.unlockRecord();
    Report(r);
  }
  // If the cursor stood on the final record, next() runs past the end and last() brings it back.
  table_.next();
  if (table_.eof()) table_.last();
  ReloadGrid();
}

void TFormCorpRep::RenumberCompanies(bool fromHereOn) {
  if (!table_.isOpen() || table_.eof() || !xIsAdmin()) return;
  CompanyNumberFollowers followers(DataFolder);
  // Nothing has been renumbered yet, so a failure here can simply be reported and left.
  DbResult r = followers.Open();
  if (!r) {
    Report(r);
    return;
  }
  followers.BeforeWrite = BeforeRenumberWrite;
  {
    // The block ends change, which was set up with followers, before followers is closed.
    TLibProcChange change;
    SetUpCompanyRenumber(change, followers, table_, events_, DataFolder);
    change.Parent = this;
    // A factory, so the window is created only when the renumbering asks for it.
    change.MakeProgress = [] { return std::make_unique<RenumberProgressWindow>(); };
    fromHereOn ? change.ChangeAll() : change.ChangeOne();
  }
  followers.Close();
  // Done without asking for an outcome, because a renumbering that stopped halfway may also have
  // changed numbers on display.
  model_->Refresh();
  ReloadGrid();
}
