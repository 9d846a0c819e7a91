/*
 * Shows the memo search in a modeless window and keeps its rows, cancelling and export in step.
 * xScanMemos() hands over the table opener, prefix, fields and callback, and showing the window
 * clears the last search. RunSearch() packs these into a MemoSearch::Request, runs it on the
 * user-interface thread and gives the hits to MemoHitModel, which supplies the grid, the rich-text
 * delegate and the export. While a search runs, Busy guards against a second one, and the ways of
 * closing only set CancelRequested, which the progress callback reads.
 */
#include "tools/memosearch/TFormSLMemoScan.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

#include "library/data/Dataset.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WaitCursor.h"
#include "library/ui/WindowStateKeeper.h"
#include "library/ui/WorkWindow.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

TFormSLMemoScan* FormSLMemoScan = nullptr;

void xScanMemos(DbResult (*openTable)(const QString& folder, Dataset& dataset, bool commit, bool rebuild),
                const QString& prefix, const QStringList& keyFields, const ShowRecordCallback& onShowRecord) {
  if (!xWorkWindow(FormSLMemoScan)) {
    xMessage(QStringLiteral("메모장검색 창을 열 수 없습니다."));
    return;
  }
  // The fields are set before the window shows, since RunSearch() and ShowOwner() read them from
  // the form.
  FormSLMemoScan->OpenTable = openTable;
  FormSLMemoScan->TablePrefix = prefix;
  FormSLMemoScan->KeyFields = keyFields;
  FormSLMemoScan->OnShowRecord = onShowRecord;
  FormSLMemoScan->show();
}

namespace {

// Stands in the memo column for a file that could not be read; Text() and Html() share it, so the
// tooltip, the export and the painted cell agree.
const QString kUnreadable = QStringLiteral("메모파일오류");

struct Column {
  const char* header;
  int width;
};
// The order is that of the cases in MemoHitModel::Text(). The number of columns, seven, is also
// written out in columnCount(), headerData() and the loops over the columns, so a new column has
// to be added in all of them.
const Column kColumns[] = {{" 순번", 54},     {"메모장", 473},           {"고객번호", 78}, {"고객명\n고객정보", 166},
                           {"전화번호\n휴대폰", 110}, {"고객주소", 222}, {"자료위치", 68}};

}  // namespace

// The found memos; column 1 is rich text, drawn by MemoCellDelegate.
class MemoHitModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // The keywords come with the hits because Html() marks them while painting; text typed later in
  // the search edit must not change the rows already found.
  void Reset(QList<MemoSearch::Hit> hits, QStringList keywords) {
    beginResetModel();
    hits_ = std::move(hits);
    keywords_ = std::move(keywords);
    endResetModel();
  }
  // The reference shows other rows after the next Reset().
  const QList<MemoSearch::Hit>& Hits() const { return hits_; }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(hits_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 7; }

  // The plain text of a cell, also used for the tooltip, the export and the owner lookup. `row`
  // must be a valid row, as it is not checked here.
  QString Text(int row, int column) const {
    const MemoSearch::Hit& h = hits_[row];
    // value() gives an empty string past the end, so an owner with fewer than seven values yields
    // blank cells.
    auto v = [&h](int i) { return h.values.value(i); };
    switch (column) {
      case 0: return QString::number(row + 1).rightJustified(6, QLatin1Char(' '));
      case 1: return h.unreadable ? kUnreadable : h.lines.join(QLatin1Char('\n'));
      // Trimmed for display, which removes the padding of the number; ShowOwner() puts it back.
      case 2: return v(0).trimmed();
      case 3: return v(1) + QLatin1Char('\n') + v(2);
      case 4: return v(3) + QLatin1Char('\n') + v(4);
      case 5: return v(5).trimmed() + QLatin1Char('\n') + v(6).trimmed();
      default: return QString::number(h.recNo);
    }
  }
  QString Html(int row) const {
    const MemoSearch::Hit& h = hits_[row];
    if (h.unreadable) return QStringLiteral("<span style=\"color:#FF0000\">") + kUnreadable + QStringLiteral("</span>");
    return MemoSearch::MarkedHtml(h.lines, keywords_);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    // Column 1 gives no display text because the delegate draws it from Html(); its plain text
    // serves as the tooltip instead.
    if (role == Qt::DisplayRole && index.column() != 1) return Text(index.row(), index.column());
    if (role == Qt::ToolTipRole && index.column() == 1) return Text(index.row(), 1);
    if (role == Qt::TextAlignmentRole)
      return QVariant::fromValue(Qt::Alignment((index.column() == 0 || index.column() == 6 ? Qt::AlignRight
                                                                                             : Qt::AlignLeft) |
                                               Qt::AlignVCenter));
    return {};
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 7)
      return QString::fromUtf8(kColumns[section].header);
    return QAbstractTableModel::headerData(section, o, role);
  }

 private:
  QList<MemoSearch::Hit> hits_;
  QStringList keywords_;
};

namespace {

// Draws the memo column as rich text, which the standard delegate would show as plain characters.
// It borrows the model, which must outlive it.
class MemoCellDelegate : public QStyledItemDelegate {
 public:
  MemoCellDelegate(MemoHitModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    // With the text cleared, the style draws just the cell's background, selection and focus, and
    // the document goes on top.
    o.text.clear();
    o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
    // The document gets no text width, so long lines are not wrapped but cut at the cell's edge by
    // the clip below; the tooltip has the full text.
    QTextDocument doc;
    doc.setDefaultFont(option.font);
    doc.setDocumentMargin(2);
    doc.setHtml(model_->Html(index.row()));
    // The painter is shared with the other cells, so the shift and the clip must be undone. The
    // clip starts at (0, 0) because the origin has already been moved to the cell.
    painter->save();
    painter->translate(option.rect.topLeft());
    painter->setClipRect(QRect(QPoint(0, 0), option.rect.size()));
    doc.drawContents(painter);
    painter->restore();
  }

 private:
  MemoHitModel* model_;
};

}  // namespace

TFormSLMemoScan::TFormSLMemoScan(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSLMemoScan"));
  setWindowTitle(QStringLiteral(" 메모장 검색"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(false);
  setFont(UiFonts::Fixed(10));
  resize(1200, 700);

  auto* label = new QLabel(QStringLiteral("찾을 단어를 입력하세요(,로 구분) [F10]"), this);
  label->setToolTip(QStringLiteral("찾을 단어를 ,로 구분하여 연속입력하면 ...이면서...인 조건으로 검색합니다. ( 단축키 F10 ]"));
  edit_ = new TxEdit(this);
  edit_->setObjectName(QStringLiteral("xEditSeek"));
  edit_->setMinimumWidth(300);
  edit_->setKeyEnter(false);  // Enter searches
  search_ = xButton(this, QStringLiteral("BitBtnSeek"), QStringLiteral(" ▷F5"));
  owner_ = xButton(this, QStringLiteral("BitBtnShow"), QStringLiteral(" 고객정보[F3]"));
  export_ = xButton(this, QStringLiteral("BitBtnExcel"), QStringLiteral(" 엑셀로 저장[F7]"));
  close_ = xButton(this, QStringLiteral("BitBtnClose"), QStringLiteral(" 닫기[Esc]  "));
  connect(search_, &QPushButton::clicked, this, &TFormSLMemoScan::RunSearch);
  connect(owner_, &QPushButton::clicked, this, &TFormSLMemoScan::ShowOwner);
  connect(export_, &QPushButton::clicked, this, &TFormSLMemoScan::ExportClick);
  connect(close_, &QPushButton::clicked, this, &TFormSLMemoScan::CloseClick);
  // Enter goes through the button's click(), as F5 does, so all ways of starting meet in
  // RunSearch().
  connect(edit_, &QLineEdit::returnPressed, search_, &QPushButton::click);
  xBindKey(this, QKeySequence(Qt::Key_F5), search_);
  xBindKey(this, QKeySequence(Qt::Key_F3), owner_);
  xBindKey(this, QKeySequence(Qt::Key_F7), export_);
  xBindKey(this, QKeySequence(Qt::Key_Escape), close_);
  auto* f10 = new QPushButton(this);
  f10->hide();
  connect(f10, &QPushButton::clicked, this, [this] {
    edit_->setFocus();
    edit_->selectAll();
  });
  // A hidden button takes no key: F10 gets its own shortcut.
  auto* focusSearch = new QAction(this);
  focusSearch->setShortcut(QKeySequence(Qt::Key_F10));
  focusSearch->setShortcutContext(Qt::WindowShortcut);
  connect(focusSearch, &QAction::triggered, f10, &QPushButton::click);
  addAction(focusSearch);

  auto* top = new QHBoxLayout;
  top->addWidget(label);
  top->addWidget(edit_, 1);
  for (QPushButton* b : {search_, owner_, export_, close_}) top->addWidget(b);

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->hide();

  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("AdvStringGrid1"));
  model_ = new MemoHitModel(this);
  grid_->setModel(model_);
  grid_->setItemDelegateForColumn(1, new MemoCellDelegate(model_, grid_));
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  // Room for two text lines: 18 * 2 + 4 = 40, the same formula RunSearch() uses for taller memos.
  grid_->verticalHeader()->setDefaultSectionSize(40);
  grid_->verticalHeader()->setMinimumSectionSize(18);
  grid_->horizontalHeader()->setFixedHeight(40);
  for (int c = 0; c < 7; ++c) grid_->setColumnWidth(c, kColumns[c].width);
  // A row whose owner number is blank does not react to a double click.
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid() && !model_->Text(index.row(), 2).isEmpty()) ShowOwner();
  });

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top);
  outer->addWidget(progress_);
  outer->addWidget(grid_, 1);

  RunExport = [](TFormDBF2Excel& form) { form.exec(); };
  WindowStateKeeper::Install(this, QStringLiteral("SLMemoScan"), 170, 10);
}

TFormSLMemoScan::~TFormSLMemoScan() = default;

void TFormSLMemoScan::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window hidden during a search can be shown again before the search has ended. Clearing
  // CancelRequested here would then lose the request to stop, so everything is left to the running
  // search.
  if (Busy) return;
  dataFolder_ = xDataPath();
  // The print right is read anew each time the window is shown.
  export_->setEnabled(xCanPrint());
  model_->Reset({}, {});
  Busy = false;
  CancelRequested = false;
  edit_->clear();
  edit_->setFocus();
}

void TFormSLMemoScan::hideEvent(QHideEvent* event) {
  // Hidden by any means: a running search stops.
  if (Busy) CancelRequested = true;
  QDialog::hideEvent(event);
}

// The search still runs further up the call stack, so the close is refused and only asks it to
// stop; the window stays open until it is closed again.
void TFormSLMemoScan::closeEvent(QCloseEvent* event) {
  if (Busy) {
    CancelRequested = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// QDialog's own way of rejecting takes the same path as the close button, so it also stops a
// running search before it can hide the window.
void TFormSLMemoScan::reject() { CloseClick(); }

int TFormSLMemoScan::RowCount() const { return model_->rowCount(); }

QString TFormSLMemoScan::Cell(int row, int column) const { return model_->Text(row, column); }

void TFormSLMemoScan::RunSearch() {
  // The progress callback handles events, so F5 or Enter can arrive here in the middle of a
  // search; Busy turns them away.
  if (Busy || edit_->text().trimmed().isEmpty()) return;
  WaitCursor wait;
  Busy = true;
  CancelRequested = false;
  const QStringList keywords = MemoSearch::Keywords(edit_->text());
  model_->Reset({}, {});
  // Keeps the grid from repainting while events are handled during the search and while the rows
  // and their heights are set.
  grid_->setUpdatesEnabled(false);

  MemoSearch::Request run;
  run.dataFolder = dataFolder_.isEmpty() ? xDataPath() : dataFolder_;
  run.prefix = TablePrefix;
  run.keyFields = KeyFields;
  auto open = OpenTable;
  // The opener is wrapped only when there is one: an empty run.open makes Search() return at once
  // with no hits, whereas a wrapped null pointer would be called.
  if (open) run.open = [open](const QString& folder, Dataset& ds) { return open(folder, ds, true, false); };
  QElapsedTimer sinceEvents;
  sinceEvents.start();
  progress_->setValue(0);
  progress_->show();
  // Taking sinceEvents by reference works because Search() returns before RunSearch() leaves its
  // scope.
  run.progress = [this, &sinceEvents](int index, int total) {
    // The window answers keys and paints several times a second; handing
    // control to the event loop after every file would cost more than the
    // search itself.
    if (sinceEvents.elapsed() >= 40) {
      progress_->setMaximum(total);
      progress_->setValue(index);
      // Keys and clicks are delivered here, and with them any change to CancelRequested, so the
      // answer below comes after it. At 40 ms apart this happens at most 25 times a second.
      QApplication::processEvents();
      sinceEvents.restart();
    }
    return !CancelRequested;
  };
  MemoSearch::Result result = MemoSearch::Search(run, keywords);
  // A failed opening is reported but does not end the method: the empty result still goes through
  // the steps below, which turn painting back on and clear Busy.
  if (!result.status && !result.status.message.isEmpty()) xMessage(result.status.message);

  model_->Reset(std::move(result.hits), keywords);
  for (int r = 0; r < model_->rowCount(); ++r) {
    const qsizetype lines = model_->Hits()[r].lines.size();
    // Only memos of more than two lines need more than the default height; five lines get 18 * 5 +
    // 4 = 94. This must follow the Reset() above, as the rows do not exist before it.
    if (lines > 2) grid_->setRowHeight(r, static_cast<int>(18 * lines + 4));
  }
  grid_->setUpdatesEnabled(true);
  const int rows = model_->rowCount();
  if (rows > 0) {
    // LastRow counts from 1, and 0 means no row was shown yet. With 10 rows, LastRow 3 selects
    // index 2, while 0 or 12 selects the last row, index 9.
    const int row = LastRow > 0 && LastRow <= rows ? LastRow - 1 : rows - 1;
    grid_->setCurrentIndex(model_->index(row, 1));
    grid_->scrollTo(model_->index(row, 1));
    grid_->setFocus();
  }
  progress_->hide();
  Busy = false;
}

void TFormSLMemoScan::ShowOwner() {
  const QModelIndex at = grid_->currentIndex();
  if (!at.isValid()) return;
  // Remembered even when no owner can be shown, so that the next search comes back to this row.
  LastRow = at.row() + 1;
  const QString number = model_->Text(at.row(), 2);
  if (number.isEmpty() || !OnShowRecord) return;
  const QString kind = TablePrefix.compare(QStringLiteral("SLC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("C")
                                                                                            : QString();
  // The cell text is trimmed, so the number is padded again to the ten characters of the table's
  // key: "123" gets seven spaces in front.
  OnShowRecord(this, QString(), number.rightJustified(10, QLatin1Char(' ')), kind, QString(), QString());
}

// During a search the first call only asks it to stop and the window stays; a call after that
// hides it. Hiding keeps the form and its settings for the next xScanMemos().
void TFormSLMemoScan::CloseClick() {
  if (Busy) {
    CancelRequested = true;
    return;
  }
  hide();
}

QString TFormSLMemoScan::ExportFile() {
  // The name changes once a day, so exports made on the same day share one file name.
  return Paths::Join(Paths::Join(Paths::ProgramFolder(), QStringLiteral("DOC")),
                     QStringLiteral("VORNIK-메모장") + Clock::Now().toString(QStringLiteral("-yy-MM-dd")) +
                         QStringLiteral(".xlsx"));
}

void TFormSLMemoScan::ExportClick() {
  // The right is asked again here because the button's state dates from when the window was shown.
  if (Busy || !xCanPrint()) return;
  QDir().mkpath(Paths::Join(Paths::ProgramFolder(), QStringLiteral("DOC")));
  TFormDBF2Excel form(this);
  form.Mode = QStringLiteral("ADV");
  form.SaveName = QStringLiteral("SLMEMOSCAN");
  form.OutputFile = ExportFile();
  SheetRows rows;
  QStringList titles;
  for (const Column& c : kColumns) titles << QString::fromUtf8(c.header).trimmed();
  rows.append(titles);
  for (int r = 0; r < model_->rowCount(); ++r) {
    QStringList row;
    // trim() removes only the outer spaces and line breaks, so a two-part cell such as name and
    // information keeps the break in its middle.
    for (int c = 0; c < 7; ++c) row << model_->Text(r, c).trimmed();
    rows.append(row);
  }
  form.Grid = rows;
  // Calling an empty std::function would throw. The form lives on the stack, so a replacement must
  // be finished with it when it returns.
  if (RunExport) RunExport(form);
}
