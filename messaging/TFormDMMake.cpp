#include "messaging/TFormDMMake.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "library/data/Openers.h"
#include "library/data/SharedRecords.h"
#include "library/marks/SelectionMarks.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/GridLayout.h"
#include "library/ui/GridNavigator.h"
#include "library/ui/ListGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WaitCursor.h"
#include "library/ui/WindowState.h"
#include "library/ui/WindowStateKeeper.h"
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

TFormDMMake::TFormDMMake(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormDMMake"));
  setWindowTitle(QStringLiteral(" 기념일현황/양력일기준"));
  setFont(UiFonts::Fixed(10));
  resize(1000, 600);

  model_ = new ListGridModel(slms_, AnniversaryList::Columns(), this);
  model_->SetCalculation(QStringLiteral("SLDM39_N"), &MailTarget);
  grid_ = xRecordGrid(this, model_);
  grid_->installEventFilter(this);
  grid_->verticalHeader()->setDefaultSectionSize(20);
  model_->ApplyWidths(grid_);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    if (syncing_ || !slms_.isOpen()) return;
    const quint32 recno = model_->RecNoAt(grid_->currentIndex().row());
    if (recno > 0) slms_.go(recno);
  });
  connect(grid_, &QTableView::doubleClicked, this, &TFormDMMake::ShowOwner);

  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("PopupMenu1"));
  const struct {
    const char* name;
    const char* caption;
    void (TFormDMMake::*action)();
  } items[] = {
      {"PopUpExcel", "&1. 엑셀저장 - 화면에 보이는 내용을 엑셀파일로 저장합니다", &TFormDMMake::ExportToSheet},
      {"PopUpAge", "&2. 올해생일계산 - 생년월일을 기준으로 올해의 생일/나이를 계산합니다 ", &TFormDMMake::RecomputeYear},
      {"PopUpFont", "&3. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다", &TFormDMMake::ChangeFont},
      {"PopUpReset", "&4. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다",
       &TFormDMMake::ResetColumns},
  };
  for (const auto& item : items) {
    const auto action = item.action;
    QAction* a = popup_->addAction(QString::fromUtf8(item.caption), this, [this, action] { (this->*action)(); });
    a->setObjectName(QLatin1String(item.name));
  }
  setContextMenuPolicy(Qt::CustomContextMenu);
  const auto showPopup = [this](const QPoint&) { popup_->exec(QCursor::pos()); };
  connect(grid_, &QWidget::customContextMenuRequested, this, showPopup);
  connect(this, &QWidget::customContextMenuRequested, this, showPopup);

  title_ = new QLabel(AnniversaryList::kHint, this);
  title_->setObjectName(QStringLiteral("LabelTitle"));
  counter_ = new QLabel(this);
  counter_->setObjectName(QStringLiteral("StaticTextRec"));
  auto* top = new QHBoxLayout;
  top->addWidget(title_, 1);
  top->addWidget(counter_);

  auto* navigator = new QHBoxLayout;
  xAddGridNavigator(this, navigator, [this](int step) {
    if (!slms_.isOpen()) return;
    if (step == GridStep::kRefresh) {
      slms_.refresh();
      model_->Reload();
    }
    const int row = xSteppedRow(grid_->currentIndex().row(), model_->rowCount(), step);
    GoToRecord(row >= 0 ? model_->RecNoAt(row) : 0);
  });
  navigator->addStretch();

  auto* bar = new QHBoxLayout;
  const auto add = [this, bar](const char* name, const char* caption, const QKeySequence& key,
                               const std::function<void()>& action) {
    QPushButton* b = AddButton(name, caption, key, action);
    bar->addWidget(b);
    return b;
  };
  add("BitBtnSeek", "검색[F5]", QKeySequence(Qt::Key_F5), [this] { Search(); });
  add("BitBtnSort", "정렬[F6]", QKeySequence(Qt::Key_F6), [this] { Sort(); });
  add("BitBtnInfo", "고객정보[F7]", QKeySequence(Qt::Key_F7), [this] { ShowOwner(); });
  reportButton_ = add("BitBtnRep", "보고서[F9]", QKeySequence(Qt::Key_F9), [this] { PrintReport(); });
  add("BitBtnScope", "범위설정[F10]", QKeySequence(Qt::Key_F10), [this] { SetRange(); });
  add("BitBtnAll", "전체자료[F11]", QKeySequence(Qt::Key_F11), [this] { ShowAll(); });
  add("BitBtnSMS", "단체문자", QKeySequence(), [this] { SendGroup(); });
  add("BitBtnSMS1", "개별문자", QKeySequence(), [this] { SendOne(); });
  labelButton_ = add("BitBtnDM", "우편라벨(DM)", QKeySequence(), [this] { PrintLabels(); });
  bar->addStretch();
  add("BitBtnClose", "완료[Esc]", QKeySequence(Qt::Key_Escape), [this] { close(); });

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top);
  outer->addWidget(grid_, 1);
  outer->addLayout(navigator);
  outer->addLayout(bar);

  WindowStateKeeper* keeper = WindowStateKeeper::Install(this, kFormKey, 120, 2);
  keeper->addGrid(grid_, kFormKey);
}

TFormDMMake::~TFormDMMake() { CloseTables(); }

QPushButton* TFormDMMake::AddButton(const char* name, const char* caption, const QKeySequence& key,
                                    const std::function<void()>& action) {
  auto* button = new QPushButton(QString::fromUtf8(caption), this);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QPushButton::clicked, this, action);
  if (!key.isEmpty()) xBindKey(this, key, button);
  buttons_ << button;
  return button;
}

int TFormDMMake::Run(QDialog& dialog) { return RunDialog ? RunDialog(dialog) : dialog.exec(); }

void TFormDMMake::Report(const DbResult& r) {
  if (!r) xMessage(r.message);
}

QString TFormDMMake::TitleText() const { return title_->text(); }

// ---- Showing and closing ----------------------------------------------------------------------------------------

void TFormDMMake::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (slms_.isOpen()) return;
  DataFolder = xDataPath();
  DbResult r;
  if (OpenTable) {
    r = OpenTable(DataFolder, master_, false, false);
    if (r && !KeyField.isEmpty()) r = master_.setOrder(KeyField);
  }
  if (r) r = OpenSLMSTable(DataFolder, slms_, false, false);
  if (!r) {
    Report(r);
    CloseTables();
    QTimer::singleShot(0, this, [this] { hide(); });
    return;
  }
  int order = xReadSortOrder(kFormKey).toInt();
  if (order < 1 || order > kOrders) order = 1;
  slms_.setOrder(order);
  marked_ = 0;
  Report(xDrawMark(slms_, AnniversaryList::kMarkField, &mark_));
  model_->SetMark(mark_);
  ResetList();
  const AnniversaryList::Range range = AnniversaryList::ReadRange(Clock::Today());
  DateFrom = range.from;
  DateTo = range.to;
  Description = range.description;
  ClassFilter = range.customerClass;
  reportButton_->setEnabled(xCanPrint());
  labelButton_->setEnabled(xCanPrint());
  ColourColumns();
  grid_->setFocus();
}

void TFormDMMake::closeEvent(QCloseEvent* event) {
  if (slms_.isOpen()) xWriteSortOrder(kFormKey, QString::number(qMax(1, slms_.order())));
  CloseTables();
  QWidget::closeEvent(event);
}

void TFormDMMake::CloseTables() {
  if (slms_.isOpen()) {
    slms_.close();
    model_->Reload();
  }
  if (master_.isOpen()) master_.close();
}

bool TFormDMMake::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Space) {
      ToggleMark();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- The list ---------------------------------------------------------------------------------------------------

void TFormDMMake::ResetList() {
  title_->setText(AnniversaryList::kHint);
  if (!ApplyFilter(AnniversaryList::kBaseQuery, false)) return;
}

bool TFormDMMake::ApplyFilter(const QString& filter, bool toFirst) {
  if (!slms_.isOpen()) return false;
  const DbResult r = slms_.setQuery(filter);
  if (!r) {
    Report(r);
    return false;
  }
  filter_ = filter;
  count_ = slms_.queryCount();
  toFirst ? slms_.first() : slms_.last();
  ReloadGrid();
  return true;
}

void TFormDMMake::ReloadGrid() {
  model_->Reload();
  GoToRecord(slms_.isOpen() && !slms_.eof() ? slms_.recNo() : 0);
}

void TFormDMMake::GoToRecord(quint32 recno) {
  if (slms_.isOpen() && recno > 0) slms_.go(recno);
  syncing_ = true;
  model_->ShowRecord(grid_, recno);
  syncing_ = false;
  UpdateCounter();
}

void TFormDMMake::UpdateCounter() { counter_->setText(QString::number(count_)); }

void TFormDMMake::ColourColumns() {
  model_->SetOrderField(slms_.isOpen() ? slms_.orderName() : QString());
  model_->SetPositionColour(kSolarColumn, QColor(218, 237, 250));
}

// ---- Buttons ----------------------------------------------------------------------------------------------------

void TFormDMMake::Search() {
  if (!slms_.isOpen()) return;
  ResetList();
  TFormDMSeek seek(this);
  if (Run(seek) == ModalResult::Ok && seek.RecordNo > 0) GoToRecord(seek.RecordNo);
}

void TFormDMMake::Sort() {
  if (!slms_.isOpen()) return;
  TFormDMSort sort(this);
  sort.Table = &slms_;
  Run(sort);
  ColourColumns();
  ReloadGrid();
}

void TFormDMMake::ShowOwner() {
  if (!slms_.isOpen() || slms_.eof() || !OnShowRecord) return;
  OnShowRecord(this, QString(), slms_.raw(QStringLiteral("SLMS00")), slms_.raw(QStringLiteral("SLDM13")), QString(),
               QString());
}

void TFormDMMake::SetRange() {
  if (!slms_.isOpen()) return;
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
  ApplyFilter(AnniversaryList::RangeFilter(range), true);
}

void TFormDMMake::ShowAll() {
  if (!slms_.isOpen()) return;
  qint64 hits = 0;
  Report(xClearMarks(slms_, AnniversaryList::kMarkField, mark_, marked_, hits));
  model_->SetMark(mark_);
  ResetList();
}

void TFormDMMake::ToggleMark() {
  if (!slms_.isOpen() || slms_.eof()) return;
  Report(xToggleMark(slms_, AnniversaryList::kMarkField, mark_, marked_));
  if (slms_.eof()) slms_.last();
  model_->Refresh();
  GoToRecord(slms_.recNo());
}

void TFormDMMake::SendGroup() {
  if (!slms_.isOpen()) return;
  quint32 saved = 0;
  DbResult r = xShowMarked(slms_, AnniversaryList::kMarkField, mark_, marked_, filter_, saved);
  if (!r) {
    Report(r);
    return;
  }
  bool sent = false;
  {
    TxSMS sms;
    sms.SourceTable = &slms_;
    sms.Mode = QStringLiteral("A");
    sms.KeyField = QStringLiteral("SLMS00");
    sms.ConsentField = QStringLiteral("SLDM49");
    sms.Name = QStringLiteral("SLMS06");
    sms.Phone = QStringLiteral("SLDM11");
    sent = sms.Send();
  }
  Report(xRestoreFilter(slms_, filter_, count_, saved));
  model_->Refresh();
  ReloadGrid();
  if (sent) {
    TxSMS front;
    front.ShowProviderForm();
  }
}

void TFormDMMake::SendOne() {
  if (!slms_.isOpen() || slms_.eof()) return;
  TxSMS sms;
  sms.SourceTable = &slms_;
  sms.Mode = QStringLiteral("P");
  sms.Name = slms_.text(QStringLiteral("SLMS06"));
  sms.Phone = slms_.raw(QStringLiteral("SLDM11"));
  sms.Send();
}

void TFormDMMake::PrintLabels() {
  if (!slms_.isOpen()) return;
  const quint32 at = slms_.eof() ? 0 : slms_.recNo();
  {
    TFormSLDM labels(nullptr);
    labels.Table = &slms_;
    labels.SelectFilter = xMarkedCondition(AnniversaryList::kMarkField, mark_, QString());
    labels.FlagField = QStringLiteral("SLDM39");
    labels.ZipField1 = QStringLiteral("SLDM21");
    labels.Address1Field1 = QStringLiteral("SLDM22");
    labels.Address2Field1 = QStringLiteral("SLDM23");
    labels.ZipField2 = QStringLiteral("SLDM31");
    labels.Address1Field2 = QStringLiteral("SLDM32");
    labels.Address2Field2 = QStringLiteral("SLDM33");
    labels.CompanyField = QStringLiteral("SLDM24");
    labels.DepartmentField = QStringLiteral("SLDM25");
    labels.PositionField = QStringLiteral("SLDM26");
    labels.NameField = QStringLiteral("SLMS06");
    labels.NumberField = QStringLiteral("SLMS00");
    Run(labels);
  }
  // The label window may leave the table on its own query.
  Report(xRestoreFilter(slms_, filter_, count_, at));
  ReloadGrid();
  grid_->setFocus();
}

void TFormDMMake::PrintReport() {
  if (!slms_.isOpen()) return;
  TFormDMMakePSet options(this);
  options.DefaultTitle = kDefaultTitle;
  if (Run(options) != ModalResult::Ok) return;
  const QString title = AnniversaryReports::ReportTitle(options.Options, kDefaultTitle, title_->text());
  grid_->setEnabled(false);
  const quint32 saved = slms_.eof() ? 0 : slms_.recNo();
  const DbResult marked = slms_.setQuery(xMarkedCondition(AnniversaryList::kMarkField, mark_, QString()));
  if (!marked || slms_.queryCount() == 0) {
    Report(xRestoreFilter(slms_, filter_, count_, saved));
  }
  slms_.first();
  if (options.ReportName == QLatin1String("SLPRT#04")) {
    TSLPrt04 report;
    report.Table = &slms_;
    report.NoLine = options.Options.noLine;
    report.Run(title);
  } else {
    TSLPrt05 report;
    report.Table = &slms_;
    report.NoLine = options.Options.noLine;
    report.Run(title);
  }
  Report(xRestoreFilter(slms_, filter_, count_, saved));
  grid_->setEnabled(true);
  ReloadGrid();
}

// ---- Menu -------------------------------------------------------------------------------------------------------

void TFormDMMake::ExportToSheet() {
  if (!slms_.isOpen()) return;
  DbfSheetTable sheet(slms_.table());
  TFormDBF2Excel dialog(this);
  dialog.Mode = QStringLiteral("DBF");
  dialog.SaveName = kFormKey;
  dialog.Table = &sheet;
  for (const auto& [field, caption] : AnniversaryList::ExportColumns()) dialog.Fields.append({field, caption});
  Run(dialog);
  UpdateCounter();
}

void TFormDMMake::RecomputeYear() {
  if (!slms_.isOpen()) return;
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
  const DbResult r = AnniversaryList::Recompute(slms_, master_, ReadDMRecord, year, progress);
  grid_->setEnabled(true);
  Report(r);
  model_->Refresh();
  slms_.last();
  ReloadGrid();
}

void TFormDMMake::ChangeFont() { TFormFontChange::ChangeGridFont(this, grid_); }

void TFormDMMake::ResetColumns() { xResetGrid(kFormKey); }
