#include "tools/address/TFormZipSeek.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "library/ui/Buttons.h"
#include "library/ui/EnterKey.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

namespace {

const QString kStartText = QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다");

QTableWidget* NewGrid(QWidget* parent, const char* name) {
  auto* g = new QTableWidget(parent);
  g->setObjectName(QLatin1String(name));
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->setVisible(false);
  g->verticalHeader()->setDefaultSectionSize(20);
  return g;
}

}  // namespace

TFormZipSeek::TFormZipSeek(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormZipSeek"));
  setWindowTitle(QStringLiteral(" 주소찾기"));
  setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
  setFont(UiFonts::Fixed(10));
  resize(760, 520);

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  lotGrid_ = NewGrid(this, "AdvStringGridPost");
  roadGrid_ = NewGrid(this, "AdvStringGridZip");
  auto* lotPage = new QWidget(this);
  lotPage->setObjectName(QStringLiteral("TabSheetPost"));
  (new QVBoxLayout(lotPage))->addWidget(lotGrid_);
  auto* roadPage = new QWidget(this);
  roadPage->setObjectName(QStringLiteral("TabSheetZip"));
  (new QVBoxLayout(roadPage))->addWidget(roadGrid_);
  pages_->addTab(lotPage, QStringLiteral(" 지번주소 "));
  pages_->addTab(roadPage, QStringLiteral(" 도로명 "));
  connect(pages_, &QTabWidget::currentChanged, this, [this] { PrepareGrid(ShowsRoad()); });

  auto* box = new QGroupBox(QStringLiteral("찾을 자료는[F8]"), this);
  text_ = new TxEdit(this);
  text_->setObjectName(QStringLiteral("xEditData"));
  text_->setMaxLength(70);
  text_->installEventFilter(this);
  go_ = xButton(this, QStringLiteral("AdvSmoothButtonGo"), QStringLiteral(" ▷F5"));
  message_ = new QLabel(kStartText, this);
  message_->setObjectName(QStringLiteral("LabelMsg"));
  message_->setWordWrap(true);
  auto* boxLayout = new QVBoxLayout(box);
  auto* line = new QHBoxLayout;
  line->addWidget(text_, 1);
  line->addWidget(go_);
  boxLayout->addLayout(line);
  boxLayout->addWidget(message_);

  ok_ = xButton(this, QStringLiteral("AdvSmoothButtonOK"), QStringLiteral(" 자료선택[F12]"));
  cancel_ = xButton(this, QStringLiteral("AdvSmoothButtonEsc"), QStringLiteral("   취소[Esc]"));
  connect(go_, &QPushButton::clicked, this, &TFormZipSeek::SearchButton);
  connect(ok_, &QPushButton::clicked, this, &TFormZipSeek::Choose);
  connect(cancel_, &QPushButton::clicked, this, &TFormZipSeek::reject);
  xBindKey(this, QKeySequence(Qt::Key_F5), go_);
  xBindKey(this, QKeySequence(Qt::Key_F12), ok_);
  auto* f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
  connect(f8, &QShortcut::activated, this, [this] {
    text_->setFocus(Qt::ShortcutFocusReason);
    text_->selectAll();
  });
  for (QTableWidget* g : {lotGrid_, roadGrid_}) {
    g->installEventFilter(this);
    connect(g, &QTableWidget::cellDoubleClicked, this, [this](int row) {
      if (row >= 0) Choose();
    });
  }

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(box, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(ok_);
  right->addWidget(cancel_);
  buttons->addLayout(right);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(pages_, 1);
  outer->addLayout(buttons);
  WindowStateKeeper::Install(this, QStringLiteral("ZipSeek2"), 130, 250);
}

bool TFormZipSeek::ShowsRoad() const { return pages_->currentIndex() == 1; }
QTableWidget* TFormZipSeek::Grid() const { return ShowsRoad() ? roadGrid_ : lotGrid_; }
QString TFormZipSeek::Message() const { return message_->text(); }

void TFormZipSeek::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  {
    const QSignalBlocker quiet(pages_);
    pages_->setCurrentIndex(RoadName ? 1 : 0);
  }
  PrepareGrid(RoadName);
  // An empty table (the address data never imported) says how to fill it.
  if (xAddressTableEmpty(RoadName)) message_->setText(xAddressDataMissingText(RoadName).replace(QLatin1Char('\r'), QLatin1Char('\n')));
  if (!SearchText.isEmpty()) {
    text_->setText(SearchText);
    Search();
  } else {
    text_->clear();
    text_->setFocus(Qt::OtherFocusReason);
  }
}

void TFormZipSeek::PrepareGrid(bool road) {
  rows_.clear();
  rowsRoad_ = road;
  QTableWidget* g = road ? roadGrid_ : lotGrid_;
  g->clear();
  const QStringList headers = xZipSeekHeaders(road);
  g->setColumnCount(static_cast<int>(headers.size()));
  g->setHorizontalHeaderLabels(headers);
  g->setRowCount(0);
}

void TFormZipSeek::SearchButton() {
  if (text_->text().trimmed().isEmpty()) {
    message_->setText(QStringLiteral("공백으로는 검색이 안됩니다"));
    return;
  }
  Search();
}

void TFormZipSeek::Search() {
  const bool road = ShowsRoad();
  PrepareGrid(road);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::vector<ZipSeekRow> found;
  const DbResult r = xZipSearch(road, text_->text(), &found);
  QApplication::restoreOverrideCursor();
  if (!r) {
    xMessage(r.message);
    return;
  }
  rows_ = std::move(found);
  QTableWidget* g = Grid();
  g->setUpdatesEnabled(false);
  g->setRowCount(static_cast<int>(rows_.size()));
  const QColor fixed = palette().color(QPalette::Button);
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    const ZipSeekRow& row = rows_[i];
    auto* number = new QTableWidgetItem(QStringLiteral("%1").arg(i + 1, 4));
    number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    number->setBackground(fixed);
    g->setItem(i, 0, number);
    g->setItem(i, 1, new QTableWidgetItem(row.values.value(0)));
    g->setItem(i, 2, new QTableWidgetItem(row.values.value(1)));
    g->setItem(i, 3, new QTableWidgetItem(QString::number(row.recNo)));
    for (int c = 2; c < row.values.size(); ++c) g->setItem(i, c + 2, new QTableWidgetItem(row.values.at(c)));
  }
  g->resizeColumnsToContents();
  for (int c = 0; c < g->columnCount(); ++c) g->setColumnWidth(c, g->columnWidth(c) + 4);
  g->setUpdatesEnabled(true);
  if (!rows_.empty()) {
    g->setCurrentCell(0, 1);
    g->setFocus(Qt::OtherFocusReason);
  }
}

bool TFormZipSeek::Choose() {
  QTableWidget* g = Grid();
  const int row = g->currentRow();
  if (rowsRoad_ != ShowsRoad() || row < 0 || row >= static_cast<int>(rows_.size())) {
    message_->setText(QStringLiteral("선택할 자료가 없습니다. 먼저 검색하십시오"));
    return false;
  }
  if (ShowsRoad()) {
    Take(xPickRoadRow(rows_[row]));
  } else {
    Take(xPickLotRow(rows_[row], &DetailText));
  }
  done(ModalResult::Ok);
  return true;
}

void TFormZipSeek::Take(const ZipChoice& c) {
  ChosenKind = c.kind;
  ChosenRecNo = static_cast<int>(c.recNo);
  ChosenZip = c.zip;
  ChosenLine1 = c.line1;
  ChosenLine2 = c.line2;
  ChosenDDD = c.ddd;
}

bool TFormZipSeek::Lookup(bool road, const QString& code) {
  bool found = false;
  ZipChoice c;
  const DbResult r = xLookupZip(road, code, &found, &c);
  if (!r) xMessage(r.message);
  if (!r || !found) return false;
  Take(c);
  return true;
}

bool TFormZipSeek::LookupRoadZip(const QString& code) { return Lookup(true, code); }
bool TFormZipSeek::LookupLotZip(const QString& code) { return Lookup(false, code); }

bool TFormZipSeek::eventFilter(QObject* watched, QEvent* event) {
  if (xIsEnterPress(event)) {
    if (watched == text_) {
      Search();
      return true;
    }
    if (watched == lotGrid_ || watched == roadGrid_) {
      Choose();
      return true;
    }
  }
  return ModalDialog::eventFilter(watched, event);
}
