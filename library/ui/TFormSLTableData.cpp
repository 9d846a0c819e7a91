/*
 * Edits the entries of one pick list, switching between browsing and editing. browse() and edit()
 * set editing_, the edits and the buttons together, and the grid is disabled while editing so that
 * save() writes to the row the user started from. Changes to the data run inside model_->change(),
 * with the current row read before and set again after. The data is opened in the constructor and
 * released in done(), so each run needs a new dialog. If opening fails, data_ and model_ stay null
 * and the dialog closes itself after a message.
 */
#include "library/ui/TFormSLTableData.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/PickListData.h"
#include "library/ui/PickListModel.h"
#include "library/ui/PickListTransfer.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowState.h"
#include "library/ui/WindowStateKeeper.h"

namespace {

const QColor kGrey(0xEB, 0xEB, 0xEB);

}  // namespace

TFormSLTableData::TFormSLTableData(const QString& column, QWidget* parent)
    : ModalDialog(parent), column_(column), twoColumns_(column.compare(QLatin1String("SLB0211"), Qt::CaseInsensitive) == 0) {
  setObjectName(QStringLiteral("FormSLTableData"));
  setWindowTitle(QStringLiteral(" 테이블 등록"));
  setFont(UiFonts::Fixed(10));
  resize(560, 560);

  QString error;
  QStringList columns{column};
  // One list has a second column; data column 0 belongs to entry1_ and column 1 to entry2_.
  if (twoColumns_) columns.append(QStringLiteral("SLB0212"));
  data_ = PickListData::Open(xDataPath(), columns, &error);
  // Kept until the dialog is shown, when showEvent reports it and closes.
  if (!data_) setProperty("openError", error);

  group_ = new QGroupBox(QStringLiteral("자료조회"), this);
  group_->setObjectName(QStringLiteral("GroupBoxData"));
  entry1_ = new TxEdit(group_);
  entry1_->setObjectName(QStringLiteral("xEditData1"));
  entry2_ = new TxEdit(group_);
  entry2_->setObjectName(QStringLiteral("xEditData2"));
  entry2_->setVisible(twoColumns_);
  if (data_) {
    entry1_->setMaxLength(data_->width(0));
    // Nine pixels a character with two characters to spare, capped at 40: a column of 10 gives 108
    // pixels, one of 60 gives 360. The full length can still be typed.
    entry1_->setFixedWidth(std::min(40, data_->width(0) + 2) * 9);
    if (twoColumns_) {
      entry2_->setMaxLength(data_->width(1));
      entry2_->setFixedWidth((data_->width(1) + 2) * 9);
    }
  }
  auto* entries = new QHBoxLayout(group_);
  entries->addWidget(entry1_);
  entries->addWidget(entry2_);
  entries->addStretch();

  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("GridTable"));
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(22);
  grid_->horizontalHeader()->setStretchLastSection(true);
  if (data_) {
    model_ = new PickListModel(data_.get(), this);
    grid_->setModel(model_);
    grid_->setColumnWidth(0, 48);
    if (twoColumns_) grid_->setColumnWidth(1, 180);
    // setModel gives the view a new selection model, so the connection has to come after it. The
    // test of editing_ keeps a row change from overwriting typed text.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
      if (!editing_) showRow();
    });
  }

  insert_ = xButton(this, QStringLiteral("ButtonInsert"), QStringLiteral("빈칸추가[F2]"),
                   QStringLiteral("현재위치의 아래에 빈칸을 추가합니다.."));
  change_ = xButton(this, QStringLiteral("ButtonChange"), QStringLiteral("내용변경[F3]"),
                   QStringLiteral("현재위치의 내용을 변경합니다."));
  delete_ = xButton(this, QStringLiteral("ButtonDelete"), QStringLiteral("자료삭제[F4]"),
                   QStringLiteral("현재위치의 내용을 삭제합니다."));
  import_ = xButton(this, QStringLiteral("ButtonImport"), QStringLiteral("엑셀붙여넣기"),
                   QStringLiteral("엑셀파일에서 자료를 불러와서 테이블에 저장합니다. 기존 자료는 지워집니다."));
  export_ = xButton(this, QStringLiteral("ButtonExport"), QStringLiteral("엑셀저장하기"),
                   QStringLiteral("테이블의 내용을 엑셀파일로 저장합니다"));
  save_ = xButton(this, QStringLiteral("ButtonSave"), QStringLiteral("자료저장[F12]"));
  undo_ = xButton(this, QStringLiteral("ButtonUndo"), QStringLiteral("저장취소[Esc]"));
  close_ = xButton(this, QStringLiteral("ButtonClose"), QStringLiteral("작업완료[Esc]"));

  auto* side = new QVBoxLayout;
  for (QPushButton* b : {insert_, change_, delete_}) side->addWidget(b);
  side->addSpacing(16);
  side->addWidget(import_);
  side->addWidget(export_);
  side->addStretch();
  side->addWidget(save_);
  side->addWidget(undo_);
  side->addSpacing(16);
  side->addWidget(close_);
  auto* body = new QHBoxLayout;
  body->addWidget(grid_, 1);
  body->addLayout(side);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(group_);
  outer->addLayout(body, 1);

  connect(insert_, &QPushButton::clicked, this, &TFormSLTableData::insertBlank);
  connect(change_, &QPushButton::clicked, this, &TFormSLTableData::change);
  connect(delete_, &QPushButton::clicked, this, &TFormSLTableData::remove);
  connect(import_, &QPushButton::clicked, this, &TFormSLTableData::importSheet);
  connect(export_, &QPushButton::clicked, this, &TFormSLTableData::exportSheet);
  connect(save_, &QPushButton::clicked, this, &TFormSLTableData::save);
  connect(undo_, &QPushButton::clicked, this, &TFormSLTableData::undo);
  connect(close_, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  xBindKey(this, QKeySequence(Qt::Key_F2), insert_);
  xBindKey(this, QKeySequence(Qt::Key_F3), change_);
  xBindKey(this, QKeySequence(Qt::Key_F4), delete_);
  xBindKey(this, QKeySequence(Qt::Key_F12), save_);
  entry1_->installEventFilter(this);
  entry2_->installEventFilter(this);
  // A tool window of its designed size: only its place is restored.
  WindowStateKeeper::Install(this, QStringLiteral("TableData"), 200, 200)->setSizeable(0);
  // Comes last because browse() touches the edits, the grid and the buttons, which must all exist
  // by then.
  browse();
}

TFormSLTableData::~TFormSLTableData() {
  grid_->setModel(nullptr);  // the model reads data_, which goes first
}

void TFormSLTableData::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  if (!data_) {
    const QString error = property("openError").toString();
    // The zero timer lets the show finish before the dialog is closed again. The text is captured
    // by value because the local variable is gone by then, and the timer is dropped if the dialog
    // is destroyed first.
    QTimer::singleShot(0, this, [this, error] {
      xMessage(error);
      done(ModalResult::Cancel);
    });
    return;
  }
  if (model_->rowCount() > 0 && !grid_->currentIndex().isValid()) setCurrentRow(0);
  grid_->setFocus(Qt::OtherFocusReason);
}

void TFormSLTableData::done(int result) {
  // The model holds a plain pointer to the data, so the view must let go of the model before the
  // data is released.
  grid_->setModel(nullptr);
  data_.reset();  // the table closes with the editor
  ModalDialog::done(result);
}

int TFormSLTableData::currentRow() const {
  // No current row gives -1, unlike the picker's 0: change() and remove() take it as nothing to
  // work on, and insertBlank() arrives at row 0 for the new entry.
  return grid_->currentIndex().isValid() ? grid_->currentIndex().row() : -1;
}

void TFormSLTableData::setCurrentRow(int row) {
  if (!model_ || row < 0 || row >= model_->rowCount()) return;
  grid_->setCurrentIndex(model_->index(row, 1));
  grid_->scrollTo(model_->index(row, 1));
  // The selection signal comes only when the current row changes; this call also refreshes the
  // edits when the row number stays the same but its contents differ.
  if (!editing_) showRow();
}

void TFormSLTableData::showRow() {
  if (!data_) return;
  const int row = currentRow();
  entry1_->setText(data_->entry(row, 0).trimmed());
  entry2_->setText(twoColumns_ ? data_->entry(row, 1).trimmed() : QString());
}

void TFormSLTableData::browse() {
  editing_ = false;
  group_->setTitle(QStringLiteral("자료조회"));
  grid_->setEnabled(true);
  for (TxEdit* e : {entry1_, entry2_}) {
    e->setReadOnly(true);
    e->setColor(kGrey);
  }
  // Without data only the close button stays usable.
  const bool ready = data_ != nullptr;
  for (QPushButton* b : {insert_, change_, delete_, import_, export_}) b->setEnabled(ready);
  close_->setEnabled(true);
  // More than appearance: reject() reads the state of undo_, and eventFilter() that of save_, to
  // tell editing from browsing.
  save_->setEnabled(false);
  undo_->setEnabled(false);
  showRow();
  grid_->setFocus(Qt::OtherFocusReason);
}

void TFormSLTableData::edit(const QString& caption) {
  editing_ = true;
  group_->setTitle(caption);
  // The current row must not move during typing, because save() asks for it again when it writes.
  grid_->setEnabled(false);
  for (QPushButton* b : {insert_, change_, delete_, import_, export_, close_}) b->setEnabled(false);
  save_->setEnabled(true);
  undo_->setEnabled(true);
  entry1_->setReadOnly(false);
  entry1_->setColor(TxEdit::DefaultColor());
  if (twoColumns_) {
    entry2_->setReadOnly(false);
    entry2_->setColor(TxEdit::DefaultColor());
  }
  entry1_->setFocus(Qt::TabFocusReason);
  entry1_->selectAll();
}

void TFormSLTableData::insertBlank() {
  if (!data_) return;
  const int row = currentRow();
  QString error;
  bool ok = false;
  // The blank entry is in the data before typing starts, and undo() does not take it out: F2
  // followed by Esc leaves an empty row.
  model_->change([&] { ok = data_->insertBlankAfter(row, &error); });
  if (!ok) {
    xMessage(error);
    // The failed insert goes back to the row it started from and stays in browsing mode.
    setCurrentRow(row);
    return;
  }
  setCurrentRow(row + 1);
  showRow();
  edit(QStringLiteral("신규입력"));
}

void TFormSLTableData::change() {
  if (!data_ || currentRow() < 0) return;
  showRow();
  edit(QStringLiteral("자료수정"));
}

void TFormSLTableData::remove() {
  if (!data_) return;
  const int row = currentRow();
  if (data_->rowCount() == 0 || row < 0) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!xMessageYN(QStringLiteral("확실히 삭제하겠습니까 ?"))) return;
  QString error;
  bool ok = false;
  model_->change([&] { ok = data_->remove(row, &error); });
  // The entry after the deleted one now has this row number. After deleting row 4 of 5 entries
  // only rows 0 to 3 remain, and setCurrentRow ignores the 4.
  setCurrentRow(row);
  if (!ok) xMessage(error);
  browse();
}

void TFormSLTableData::save() {
  if (!editing_ || !data_) return;
  const int row = currentRow();
  QStringList values{entry1_->text()};
  if (twoColumns_) values.append(entry2_->text());
  QString error;
  bool ok = false;
  model_->change([&] { ok = data_->write(row, values, &error); });
  // A failed write keeps the editing state and the typed text, so the user can correct it and save
  // again or cancel.
  if (!ok) {
    xMessage(error);
    entry1_->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Cleared before the row moves, otherwise setCurrentRow would not load the new row into the
  // edits. The cursor goes one row on, from 2 to 3, and stays on the last row at the end.
  editing_ = false;
  setCurrentRow(std::min(row + 1, model_->rowCount() - 1));
  browse();
}

void TFormSLTableData::undo() {
  if (!editing_) return;
  editing_ = false;
  // Typed text reaches the data in save() alone, so showing the stored entry again is enough to
  // discard it.
  showRow();
  browse();
}

void TFormSLTableData::exportSheet() {
  if (!data_ || !xPickListTransfer().exportList) return;
  // value(1) gives an empty name for a list of one column, where at(1) would be out of range.
  xPickListTransfer().exportList(this, data_->table(), data_->columns().value(0), data_->columns().value(1));
}

void TFormSLTableData::importSheet() {
  if (!data_ || !xPickListTransfer().importList) return;
  const int row = currentRow();
  model_->change([&] {
    xPickListTransfer().importList(this, data_->table(), data_->columns().value(0), data_->columns().value(1));
  });
  // The imported list may be shorter: row 7 with 3 new entries becomes 2. No current row (-1)
  // becomes 0, and for an empty list setCurrentRow ignores the 0.
  setCurrentRow(std::max(0, std::min(row, model_->rowCount() - 1)));
  browse();
}

void TFormSLTableData::reject() {
  // Esc presses the first enabled cancel button: "저장취소" while editing.
  if (undo_->isEnabled())
    undo();
  else
    done(ModalResult::Cancel);
}

bool TFormSLTableData::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == entry1_ || watched == entry2_)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter in either edit saves at once, also in the first of two. While browsing, save_ is
    // disabled and the key goes on to the base class.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && save_->isEnabled()) {
      save();
      return true;
    }
  }
  return ModalDialog::eventFilter(watched, event);
}
