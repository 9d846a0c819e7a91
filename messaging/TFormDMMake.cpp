#include "messaging/TFormDMMake.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>

#include "library/data/Openers.h"
#include "library/data/SharedRecords.h"
#include "library/marks/SelectionMarks.h"
#include "library/settings/Rights.h"
#include "library/ui/ListGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/WaitCursor.h"
#include "messaging/TFormDMMakePSet.h"
#include "messaging/TFormDMSeek.h"
#include "messaging/TFormDMSort.h"
#include "messaging/TFormSLDM.h"
#include "messaging/TxSMS.h"
#include "messaging/anniversary/AnniversaryList.h"
#include "messaging/anniversary/AnniversaryReports.h"
#include "platform/Clock.h"
#include "shell/dialogs/TFormFontChange.h"
#include "shell/dialogs/TFormSLScope94.h"

TFormDMMake* FormDMMake = nullptr;

namespace {

const QString kFormKey = QStringLiteral("DMMake7");
const QString kDefaultTitle = QStringLiteral("기념일현황");
constexpr int kOrders = 7;
// The column of this year's solar date in the designed layout.
constexpr int kSolarColumn = 12;

// The "우편" column names the address the row's mail goes to.
QString MailTarget(const QString& flag) {
  static const QStringList kWhere = {QStringLiteral("제외"), QStringLiteral("직장"), QStringLiteral("자택"),
                                     QStringLiteral("모두")};
  const int at = flag.size() == 1 ? flag.at(0).unicode() - u'0' : -1;
  return at >= 0 && at < kWhere.size() ? kWhere[at] : QStringLiteral("오류");
}

}  // namespace

TFormDMMake::TFormDMMake(QWidget* parent)
    : RecordListWindow(QStringLiteral("FormDMMake"), QStringLiteral(" 기념일현황/양력일기준"), kFormKey, 120, 2,
                       AnniversaryList::Columns(), parent) {
  markField_ = AnniversaryList::kMarkField;
  model_->SetCalculation(QStringLiteral("SLDM39_N"), &MailTarget);

  title_ = new QLabel(AnniversaryList::kHint, this);
  title_->setObjectName(QStringLiteral("LabelTitle"));
  TopBar()->addWidget(title_, 1);

  AddButton(QStringLiteral("BitBtnSeek"), QStringLiteral("검색[F5]"), QKeySequence(Qt::Key_F5), [this] { Search(); });
  AddButton(QStringLiteral("BitBtnSort"), QStringLiteral("정렬[F6]"), QKeySequence(Qt::Key_F6), [this] { Sort(); });
  AddButton(QStringLiteral("BitBtnInfo"), QStringLiteral("고객정보[F7]"), QKeySequence(Qt::Key_F7),
            [this] { ShowOwner(); });
  AddButton(QStringLiteral("BitBtnRep"), QStringLiteral("보고서[F9]"), QKeySequence(Qt::Key_F9),
            [this] { PrintReport(); }, &xCanPrint);
  AddButton(QStringLiteral("BitBtnScope"), QStringLiteral("범위설정[F10]"), QKeySequence(Qt::Key_F10),
            [this] { SetRange(); });
  AddButton(QStringLiteral("BitBtnAll"), QStringLiteral("전체자료[F11]"), QKeySequence(Qt::Key_F11),
            [this] { ShowAll(); });
  AddButton(QStringLiteral("BitBtnSMS"), QStringLiteral("단체문자"), QKeySequence(), [this] { SendGroup(); });
  AddButton(QStringLiteral("BitBtnSMS1"), QStringLiteral("개별문자"), QKeySequence(), [this] { SendOne(); });
  AddButton(QStringLiteral("BitBtnDM"), QStringLiteral("우편라벨(DM)"), QKeySequence(), [this] { PrintLabels(); },
            &xCanPrint);
  AddButton(QStringLiteral("BitBtnClose"), QStringLiteral("완료[Esc]"), QKeySequence(Qt::Key_Escape),
            [this] { close(); });

  AddPopupItem(QStringLiteral("PopUpExcel"), QStringLiteral("&1. 엑셀저장 - 화면에 보이는 내용을 엑셀파일로 저장합니다"),
               [this] { ExportToSheet(); }, &xCanPrint);
  AddPopupItem(QStringLiteral("PopUpAge"),
               QStringLiteral("&2. 올해생일계산 - 생년월일을 기준으로 올해의 생일/나이를 계산합니다 "),
               [this] { RecomputeYear(); }, &xCanChange);
  AddFontItem(QStringLiteral("&3. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), [this] { ChangeFont(); });
  AddResetItem(QStringLiteral("&4. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
}

TFormDMMake::~TFormDMMake() { CloseMoreTables(); }

int TFormDMMake::Run(QDialog& dialog) { return RunDialog ? RunDialog(dialog) : dialog.exec(); }

QString TFormDMMake::TitleText() const { return title_->text(); }

QString TFormDMMake::CounterText() const { return QString::number(HitCount()); }

// ---- Showing and closing ----------------------------------------------------------------------------------------

DbResult TFormDMMake::OpenListTable(const QString& folder, Dataset& table, bool) {
  return OpenSLMSTable(folder, table, false, false);
}

bool TFormDMMake::OpenMoreTables() {
  if (!OpenTable) return true;
  DbResult r = OpenTable(DataFolder, master_, false, false);
  if (r && !KeyField.isEmpty()) r = master_.setOrder(KeyField);
  Report(r);
  return r.ok;
}

void TFormDMMake::CloseMoreTables() {
  if (master_.isOpen()) master_.close();
}

void TFormDMMake::AfterShow() {
  DrawMark();
  ResetList();
  const AnniversaryList::Range range = AnniversaryList::ReadRange(Clock::Today());
  DateFrom = range.from;
  DateTo = range.to;
  Description = range.description;
  ClassFilter = range.customerClass;
  ApplyRights();
  ColourColumns();
  grid_->setFocus();
}

// ---- The list ---------------------------------------------------------------------------------------------------

void TFormDMMake::ResetList() {
  title_->setText(AnniversaryList::kHint);
  if (!ApplyFilter(AnniversaryList::kBaseQuery)) return;
  table_.last();
  ReloadGrid();
}

void TFormDMMake::ColourColumns() {
  ColourSortColumn();
  model_->SetPositionColour(kSolarColumn, QColor(218, 237, 250));
}

// ---- Buttons ----------------------------------------------------------------------------------------------------

void TFormDMMake::Search() {
  if (!table_.isOpen()) return;
  ResetList();
  TFormDMSeek seek(this);
  if (Run(seek) == ModalResult::Ok && seek.RecordNo > 0) GoToRecord(seek.RecordNo);
}

void TFormDMMake::Sort() {
  if (!table_.isOpen()) return;
  TFormDMSort sort(this);
  sort.Table = &table_;
  Run(sort);
  ColourColumns();
  ReloadGrid();
}

void TFormDMMake::ShowOwner() {
  if (!table_.isOpen() || table_.eof() || !OnShowRecord) return;
  OnShowRecord(this, QString(), table_.raw(QStringLiteral("SLMS00")), table_.raw(QStringLiteral("SLDM13")), QString(),
               QString());
}

void TFormDMMake::SetRange() {
  if (!table_.isOpen()) return;
  TFormSLScope94 dialog(this);
  dialog.setWindowTitle(QStringLiteral(" 기념일현황 범위설정"));
  dialog.FromDate = DateFrom;
  dialog.ToDate = DateTo;
  dialog.Description = Description;
  dialog.CustomerClass = ClassFilter;
  Run(dialog);
  DateFrom = dialog.FromDate;
  DateTo = dialog.ToDate;
  Description = dialog.Description;
  ClassFilter = dialog.CustomerClass;
  if (!dialog.Confirmed) return;
  const AnniversaryList::Range range{DateFrom, DateTo, Description, ClassFilter};
  const QString wrong = AnniversaryList::CheckRange(range);
  if (!wrong.isEmpty()) {
    xMessage(wrong);
    return;
  }
  QString error;
  if (!AnniversaryList::WriteRange(range, &error)) xMessage(error);
  title_->setText(AnniversaryList::RangeTitle(range));
  ApplyFilter(AnniversaryList::RangeFilter(range));
}

void TFormDMMake::ShowAll() {
  if (!table_.isOpen()) return;
  ForgetMarks();
  ResetList();
}

void TFormDMMake::SendGroup() {
  TxSMS sms;
  sms.KeyField = QStringLiteral("SLMS00");
  sms.ConsentField = QStringLiteral("SLDM49");
  sms.Name = QStringLiteral("SLMS06");
  sms.Phone = QStringLiteral("SLDM11");
  sms.SendSelection(&table_, [this](const std::function<void()>& send) { OnSelection(send); });
}

void TFormDMMake::SendOne() {
  if (!table_.isOpen() || table_.eof()) return;
  TxSMS sms;
  sms.SourceTable = &table_;
  sms.Mode = QStringLiteral("P");
  sms.Name = table_.text(QStringLiteral("SLMS06"));
  sms.Phone = table_.raw(QStringLiteral("SLDM11"));
  sms.Send();
}

void TFormDMMake::PrintLabels() {
  if (!table_.isOpen()) return;
  const quint32 at = table_.eof() ? 0 : table_.recNo();
  {
    TFormSLDM labels(nullptr);
    labels.Table = &table_;
    labels.SelectFilter = xMarkedCondition(AnniversaryList::kMarkField, Mark(), QString());
    labels.UseFields({.flag = QStringLiteral("SLDM39"),
                      .post1 = QStringLiteral("SLDM21"),
                      .address1Of1 = QStringLiteral("SLDM22"),
                      .address2Of1 = QStringLiteral("SLDM23"),
                      .post2 = QStringLiteral("SLDM31"),
                      .address1Of2 = QStringLiteral("SLDM32"),
                      .address2Of2 = QStringLiteral("SLDM33"),
                      .company = QStringLiteral("SLDM24"),
                      .department = QStringLiteral("SLDM25"),
                      .position = QStringLiteral("SLDM26"),
                      .name = QStringLiteral("SLMS06"),
                      .number = QStringLiteral("SLMS00")});
    Run(labels);
  }
  // The label window may leave the table on its own query.
  Report(xRestoreFilter(table_, filter_, hits_, at));
  ReloadGrid();
  grid_->setFocus();
}

void TFormDMMake::PrintReport() {
  if (!table_.isOpen()) return;
  TFormDMMakePSet options(this);
  options.DefaultTitle = kDefaultTitle;
  if (Run(options) != ModalResult::Ok) return;
  const QString title = AnniversaryReports::ReportTitle(options.Options, kDefaultTitle, title_->text());
  grid_->setEnabled(false);
  const quint32 saved = table_.eof() ? 0 : table_.recNo();
  const DbResult marked = table_.setQuery(xMarkedCondition(AnniversaryList::kMarkField, Mark(), QString()));
  if (!marked || table_.queryCount() == 0) {
    Report(xRestoreFilter(table_, filter_, hits_, saved));
  }
  table_.first();
  if (options.ReportName == QLatin1String("SLPRT#04")) {
    TSLPrt04 report;
    report.Table = &table_;
    report.NoLine = options.Options.noLine;
    report.Run(title);
  } else {
    TSLPrt05 report;
    report.Table = &table_;
    report.NoLine = options.Options.noLine;
    report.Run(title);
  }
  Report(xRestoreFilter(table_, filter_, hits_, saved));
  grid_->setEnabled(true);
  ReloadGrid();
}

// ---- Menu -------------------------------------------------------------------------------------------------------

void TFormDMMake::ExportToSheet() {
  if (!table_.isOpen()) return;
  ExportTable(kFormKey, AnniversaryList::ExportColumns(), RunDialog);
  UpdateCounter();
}

void TFormDMMake::RecomputeYear() {
  if (!table_.isOpen()) return;
  const int year = Clock::Today().year();
  if (!xMessageYN(AnniversaryList::RecomputeQuestion(year))) return;
  WaitCursor wait;
  ResetList();
  grid_->setEnabled(false);
  QElapsedTimer shown;
  shown.start();
  const auto progress = [this, &shown](qint64 done, qint64 count) {
    // The counter follows the walk a few times a second.
    if (done != 1 && done != count && shown.elapsed() < 50) return;
    shown.restart();
    counter_->setText(QStringLiteral("%1 / %2").arg(done).arg(count));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  const DbResult r = AnniversaryList::Recompute(table_, master_, ReadDMRecord, year, progress);
  grid_->setEnabled(true);
  Report(r);
  model_->Refresh();
  table_.last();
  ReloadGrid();
}

void TFormDMMake::ChangeFont() { TFormFontChange::ChangeGridFont(this, grid_); }

