#include "customers/windows/CustomerListWindow.h"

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
#include <QToolButton>
#include <QVBoxLayout>

#include "customers/logic/CustomerLists.h"
#include "customers/windows/ListServices.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/ui/GridLayout.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowState.h"
#include "library/ui/WindowStateKeeper.h"
#include "messaging/TxSMS.h"
#include "shell/dialogs/TFormFontChange.h"

CustomerListWindow::CustomerListWindow(const QString& objectName, const QString& caption, const QString& formKey,
                                       int defaultTop, int defaultLeft, const QList<ListColumn>& columns,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), formKey_(formKey) {
  setObjectName(objectName);
  setWindowTitle(caption);
  setFont(UiFonts::Fixed(10));
  resize(1000, 600);

  model_ = new ListGridModel(anm_, columns, this);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setDefaultSectionSize(20);
  grid_->verticalHeader()->setVisible(false);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  grid_->installEventFilter(this);
  model_->ApplyWidths(grid_);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CustomerListWindow::OnRowChanged);
  connect(grid_, &QTableView::doubleClicked, this, &CustomerListWindow::ShowCustomerInfo);

  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("PopupMenu1"));
  setContextMenuPolicy(Qt::CustomContextMenu);
  const auto showPopup = [this](const QPoint&) { popup_->exec(QCursor::pos()); };
  connect(grid_, &QWidget::customContextMenuRequested, this, showPopup);
  connect(this, &QWidget::customContextMenuRequested, this, showPopup);

  counter_ = new QLabel(this);
  counter_->setObjectName(QStringLiteral("StaticTextRec"));
  counter_->setMinimumWidth(140);
  auto* navigator = new QHBoxLayout;
  const struct {
    const char* name;
    const char* text;
    std::function<void()> move;
  } moves[] = {
      {"NavFirst", "|<", [this] { anm_.first(); }},
      {"NavPrior", "<", [this] { anm_.prior(); }},
      {"NavNext", ">", [this] {
         anm_.next();
         if (anm_.eof()) anm_.last();
       }},
      {"NavLast", ">|", [this] { anm_.last(); }},
      {"NavRefresh", "@", [this] {
         anm_.refresh();
         model_->Reload();
       }},
  };
  for (const auto& m : moves) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(m.name));
    b->setText(QLatin1String(m.text));
    const auto move = m.move;
    connect(b, &QToolButton::clicked, this, [this, move] {
      if (!anm_.isOpen()) return;
      move();
      GoToRecord(anm_.eof() ? 0 : anm_.recNo());
    });
    navigator->addWidget(b);
  }
  navigator->addWidget(counter_);
  navigator->addStretch();

  topBar_ = new QHBoxLayout;
  buttonBar_ = new QHBoxLayout;
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(topBar_);
  outer->addWidget(grid_, 1);
  outer->addLayout(navigator);
  outer->addLayout(buttonBar_);

  WindowStateKeeper* keeper = WindowStateKeeper::Install(this, formKey, defaultTop, defaultLeft);
  keeper->addGrid(grid_, formKey);
}

CustomerListWindow::~CustomerListWindow() { CloseTables(); }

void CustomerListWindow::Report(const DbResult& r) {
  if (!r) xMessage(r.message);
}

QPushButton* CustomerListWindow::AddButton(const QString& name, const QString& caption, const QKeySequence& key,
                                           const std::function<void()>& action) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(name);
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QPushButton::clicked, this, action);
  if (!key.isEmpty()) xBindKey(this, key, button);
  buttonBar_->addWidget(button);
  return button;
}

QPushButton* CustomerListWindow::AddButton(const QString& name, const QString& caption, const QKeySequence& key,
                                           void (CustomerListWindow::*action)()) {
  return AddButton(name, caption, key, [this, action] { (this->*action)(); });
}

QPushButton* CustomerListWindow::AddSummaryButtons(const std::function<void()>& report, const QKeySequence& textKey,
                                                   const std::function<void()>& sendText) {
  AddButton(QStringLiteral("BitBtnSeek"), QStringLiteral("검색[F5]"), QKeySequence(Qt::Key_F5),
            &CustomerListWindow::SearchCustomer);
  AddButton(QStringLiteral("BitBtnSort"), QStringLiteral("정렬[F6]"), QKeySequence(Qt::Key_F6),
            &CustomerListWindow::SortCustomers);
  AddButton(QStringLiteral("BitBtnInfo"), QStringLiteral("고객정보[F7]"), QKeySequence(Qt::Key_F7),
            &CustomerListWindow::ShowCustomerInfo);
  QPushButton* reportButton =
      AddButton(QStringLiteral("BitBtnRep"), QStringLiteral("보고서[F9]"), QKeySequence(Qt::Key_F9), report);
  AddButton(QStringLiteral("BitBtnSMS"), QStringLiteral("문자메시지"), textKey, sendText);
  return reportButton;
}

void CustomerListWindow::AddCloseAndPopup() {
  AddButton(QStringLiteral("BitBtnClose"), QStringLiteral("완료[Esc]"), QKeySequence(Qt::Key_Escape), [this] { close(); });
  AddFontItem(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
  AddResetItem(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
}

void CustomerListWindow::AddFontItem(const QString& caption) {
  QAction* a = popup_->addAction(caption, this, [this] { TFormFontChange::ChangeGridFont(this, grid_); });
  a->setObjectName(QStringLiteral("PopUpFont"));
}

void CustomerListWindow::AddResetItem(const QString& caption) {
  QAction* a = popup_->addAction(caption, this, [this] { xResetGrid(formKey_); });
  a->setObjectName(QStringLiteral("PopUpReset"));
}

// ---- Showing and closing --------------------------------------------------------------------------

void CustomerListWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (anm_.isOpen()) return;
  DataFolder = xDataPath();
  DbResult r = OpenCustomerTable(DataFolder, anm_, fullCommit_, false);
  if (!r || !OpenMoreTables()) {
    Report(r);
    CloseTables();
    QTimer::singleShot(0, this, [this] { hide(); });
    return;
  }
  filter_.clear();
  hits_ = 0;
  int order = xReadSortOrder(formKey_).toInt();
  if (order < 1 || order > anm_.tagCount()) order = 1;
  anm_.setOrder(order);
  startAtLast_ ? anm_.last() : anm_.first();
  ReloadGrid();
  ColourSortColumn();
  AfterShow();
}

void CustomerListWindow::closeEvent(QCloseEvent* event) {
  if (anm_.isOpen()) xWriteSortOrder(formKey_, QString::number(qMax(1, anm_.order())));
  CloseTables();
  QWidget::closeEvent(event);
}

void CustomerListWindow::CloseTables() {
  CloseMoreTables();
  if (anm_.isOpen()) {
    anm_.close();
    model_->Reload();
  }
}

bool CustomerListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space) {
      GridSpace();
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return true;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Grid and dataset ------------------------------------------------------------------------------

void CustomerListWindow::ReloadGrid() {
  model_->Reload();
  GoToRecord(anm_.eof() ? 0 : anm_.recNo());
}

void CustomerListWindow::RereadInPlace() {
  anm_.next();
  const quint32 following = anm_.eof() ? 0 : anm_.recNo();
  anm_.refresh();
  if (following) {
    anm_.go(following);
    anm_.prior();
  } else {
    anm_.last();
  }
  model_->Refresh();
}

void CustomerListWindow::GoToRecord(quint32 recno) {
  if (anm_.isOpen() && recno > 0) anm_.go(recno);
  const int row = recno > 0 ? model_->RowOf(recno) : -1;
  syncing_ = true;
  if (row >= 0) {
    grid_->setCurrentIndex(model_->index(row, qMax(0, grid_->currentIndex().column())));
    grid_->scrollTo(model_->index(row, 0));
  } else {
    grid_->setCurrentIndex(QModelIndex());
  }
  syncing_ = false;
  UpdateCounter();
}

void CustomerListWindow::OnRowChanged() {
  if (syncing_ || !anm_.isOpen()) return;
  const quint32 recno = model_->RecNoAt(grid_->currentIndex().row());
  if (recno > 0) anm_.go(recno);
  UpdateCounter();
}

QString CustomerListWindow::CounterText() const {
  if (hits_ > 0) return QString::number(hits_);
  auto& ds = const_cast<Dataset&>(anm_);
  return QStringLiteral("%1 / %2").arg(ds.isOpen() ? ds.position() : 0).arg(ds.isOpen() ? ds.recordCount() : 0);
}

void CustomerListWindow::UpdateCounter() { counter_->setText(CounterText()); }

void CustomerListWindow::ColourSortColumn() { model_->SetOrderField(anm_.isOpen() ? anm_.orderName() : QString()); }

// ---- Filters ---------------------------------------------------------------------------------------

void CustomerListWindow::SetFilterState(const QString& filter, qint64 hits) {
  filter_ = hits > 0 ? filter : QString();
  hits_ = hits;
}

bool CustomerListWindow::ApplyFilter(const QString& filter) {
  if (filter.isEmpty()) {
    anm_.clearQuery();
    SetFilterState(QString(), 0);
    anm_.first();
    ReloadGrid();
    return true;
  }
  const DbResult r = anm_.setQuery(filter);
  if (!r) {
    Report(r);
    return false;
  }
  SetFilterState(filter, anm_.queryCount());
  anm_.first();
  ReloadGrid();
  return true;
}

void CustomerListWindow::ClearFilter() {
  anm_.clearQuery();
  SetFilterState(QString(), 0);
  anm_.last();
  ReloadGrid();
}

// ---- Shared actions ----------------------------------------------------------------------------------

void CustomerListWindow::SearchCustomer() {
  if (!anm_.isOpen()) return;
  quint32 recno = 0;
  if (ListServices::QuickSearch(searchInFilter_ ? hits_ : 0, searchInFilter_ ? filter_ : QString(), &recno))
    GoToRecord(recno);
}

void CustomerListWindow::SortCustomers() {
  if (!anm_.isOpen()) return;
  ListServices::PickSort(this, anm_);
  ColourSortColumn();
  ReloadGrid();
}

void CustomerListWindow::ShowCustomerInfo() {
  if (!anm_.isOpen() || anm_.eof()) return;
  ListServices::ShowCustomer(this, anm_.raw(QStringLiteral("SLM05")));
}

// ---- Period counts and text messages ---------------------------------------------------------------

bool CustomerListWindow::CountPeriod(const QString& from, const QString& to, bool amounts, bool showProgress) {
  Dataset ans;
  DbResult r = OpenVisitTable(DataFolder, ans, false, false);
  if (!r) {
    Report(r);
    return false;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  grid_->setEnabled(false);
  CustomerLists::CountProgress progress;
  QElapsedTimer shown;
  shown.start();
  if (showProgress)
    progress = [this, &shown](qint64 done, qint64 count) {
      // The counter follows the walk a few times a second: drawing it for
      // every customer took longer than the count itself.
      if (done != 1 && done != count && shown.elapsed() < 50) return;
      shown.restart();
      counter_->setText(QStringLiteral("%1 / %2").arg(done).arg(count));
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
  r = CustomerLists::CountPeriod(anm_, ans, from, to, amounts, progress);
  ans.close();
  grid_->setEnabled(true);
  QApplication::restoreOverrideCursor();
  Report(r);
  return r.ok;
}

void CustomerListWindow::SendTextToList(const QString& keyField) {
  if (!anm_.isOpen()) return;
  TxSMS sms;
  sms.SourceTable = &anm_;
  sms.Mode = QStringLiteral("A");
  sms.ConsentField = QStringLiteral("SLM49");
  sms.KeyField = keyField;
  sms.Name = QStringLiteral("SLM01");
  sms.Phone = QStringLiteral("SLM12");
  sms.Send();
  ReloadGrid();
}
