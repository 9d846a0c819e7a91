/*
 * Holds five small dialogs around the SLFRONT consultation records: quick search, sort order,
 * selection by several conditions, bulk delete by date range and the report form. The search
 * dialog opens a table of its own and hands back a record number, while sorting and bulk delete
 * work directly on the Table the caller sets. The condition dialog touches no table; it turns its
 * rows into an Expression for the caller. Queries and the criteria's storage come from helper
 * functions, so the dialogs mainly move values between controls and those helpers.
 */
#include "tools/front/SLFrontDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/TextConvert.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/WindowStateKeeper.h"

namespace {

// Shows the wait cursor for as long as the object lives. The destructor restores it on early
// returns too, which matters because Qt stacks override cursors and each set needs its own
// restore.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// ---- Quick search --------------------------------------------------------------------------

TFormSLFrontSeek::TFormSLFrontSeek(QWidget* parent) : ModalDialog(parent), table_(std::make_unique<Dataset>()) {
  setObjectName(QStringLiteral("FormSLFrontSeek"));
  setWindowTitle(QStringLiteral(" 빠른검색"));
  auto* root = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("검색항목[ALT+?]"), this);
  auto* groupLayout = new QHBoxLayout(group);
  scopes_ = new QButtonGroup(this);
  // The position in this list is the button's id and, cast, the SLFrontSeekScope value, so the
  // order must match that enumeration. The "&" before the digit makes Alt+1 to Alt+4 choose a
  // button.
  const char* items[] = {"&1. 고객정보+전화번호+상담제목", "&2. 상담일자", "&3. 상 담 자", "&4. 상담내용"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QRadioButton(QString::fromUtf8(items[i]), group);
    scopes_->addButton(b, i);
    groupLayout->addWidget(b);
  }
  root->addWidget(group);
  auto* line = new QHBoxLayout;
  edit_ = new TxEdit(this);
  edit_->setObjectName(QStringLiteral("EditSeek"));
  QPushButton* go = xButton(this, QStringLiteral("BtnGo"), QStringLiteral("▷"));
  line->addWidget(edit_, 1);
  line->addWidget(go);
  root->addLayout(line);
  result_ = new QLabel(this);
  result_->setObjectName(QStringLiteral("LabelResult"));
  root->addWidget(result_);
  const struct {
    const char* field;
    const char* title;
    int width;
  } cols[] = {{"SLFRONT01", "상담일자", 80}, {"SLFRONT02", "시간", 45},      {"SLFRONT03", "상 담 자", 70},
              {"SLFRONT04", "고객정보", 150}, {"SLFRONT05", "전화번호", 100}, {"SLFRONT12", "휴대폰번호", 100},
              {"SLFRONT06", "상담제목", 200}, {"SLFRONT77", "구분", 40},     {"SLFRONT07", "처리일자", 80},
              {"SLFRONT08", "시간", 45},      {"SLFRONT09", "처 리 자", 70}};
  QList<DatasetGridModel::Column> columns;
  for (const auto& c : cols) columns.append({QLatin1String(c.field), QString::fromUtf8(c.title), c.width});
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("GridSeek"));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The model is tied to the table while that is still closed; showEvent opens the table and then
  // calls Reload to bring in the records.
  model_ = new DatasetGridModel(*table_, columns, this);
  grid_->setModel(model_);
  model_->ApplyWidths(grid_);
  model_->SetColumnBackground(0, Qt::yellow);
  root->addWidget(grid_, 1);
  QPushButton* ok = xButton(this, QStringLiteral("BtnOk"), QStringLiteral("자료선택[F12]"));
  QPushButton* cancel = xButton(this, QStringLiteral("BtnCancel"), QStringLiteral("작업취소[Esc]"));
  root->addLayout(xConfirmCancelRow(this, ok, cancel));
  connect(ok, &QPushButton::clicked, this, &TFormSLFrontSeek::Choose);
  connect(go, &QPushButton::clicked, this, &TFormSLFrontSeek::Search);
  // Both controls send their keys through eventFilter first, where Enter means searching in the
  // edit and choosing in the grid.
  edit_->installEventFilter(this);
  grid_->installEventFilter(this);
  connect(grid_, &QTableView::doubleClicked, this, &TFormSLFrontSeek::Choose);
  // idClicked answers to clicks, not to setChecked, so SetScope does not clear the result or move
  // the focus.
  connect(scopes_, &QButtonGroup::idClicked, this, [this] {
    result_->clear();
    edit_->setFocus();
  });
  resize(820, 460);
  WindowStateKeeper::Install(this, QStringLiteral("SLFrontSeek"), 230, 40)->addGrid(grid_, QStringLiteral("SLFrontSeek"));
}

// Defined here, where Dataset is a complete type, as the unique_ptr needs in order to delete it.
TFormSLFrontSeek::~TFormSLFrontSeek() = default;

void TFormSLFrontSeek::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  // A repeated show event must not reset a search in progress; once done has closed the table, the
  // next showing starts afresh.
  if (table_->isOpen()) return;
  const DbResult r = OpenSLFRONTTable(xDataPath(), *table_, xAutoSave(), false);
  if (!r) {
    xMessage(r.message);
    return;
  }
  table_->setOrder(QStringLiteral("SLFRONT01"));
  // With an outer selection the list starts out limited to it; otherwise it starts with the whole
  // table.
  if (OuterCount > 0) table_->setQuery(OuterFilter);
  model_->Reload();
  // The remembered number is clamped to the four existing buttons, since SetScope uses the button
  // without a null check: a stored 7 becomes 3 and -1 becomes 0.
  SetScope(static_cast<SLFrontSeekScope>(qBound(0, xReadFound(QStringLiteral("SLFrontSeek")), 3)));
  edit_->setText(QStringLiteral(" "));
  result_->clear();
  edit_->selectAll();
  edit_->setFocus();
}

void TFormSLFrontSeek::done(int result) {
  // The scope is remembered only if the table had been opened. After a failed opening no scope was
  // set, and writing one would replace the user's last choice.
  if (table_->isOpen()) {
    table_->close();
    xWriteFound(QStringLiteral("SLFrontSeek"), static_cast<int>(Scope()));
  }
  ModalDialog::done(result);
}

// Returning true consumes the key, so Enter does not go on to the control or the dialog's own key
// handling. F8 leads back to the edit from either control, with its text selected for overtyping.
bool TFormSLFrontSeek::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == edit_ && enter) {
      Search();
      return true;
    }
    if (watched == grid_ && enter) {
      Choose();
      return true;
    }
    if (key == Qt::Key_F8) {
      edit_->selectAll();
      edit_->setFocus();
      return true;
    }
    if (watched == edit_ && (key == Qt::Key_Up || key == Qt::Key_Down) && model_->rowCount() > 0) {
      // Up and Down outside the list move one record and give it the focus.
      const int row = qBound(0, grid_->currentIndex().row() + (key == Qt::Key_Up ? -1 : 1), model_->rowCount() - 1);
      grid_->selectRow(row);
      grid_->setFocus();
      return true;
    }
  }
  return ModalDialog::eventFilter(watched, event);
}

void TFormSLFrontSeek::SetScope(SLFrontSeekScope scope) { scopes_->button(static_cast<int>(scope))->setChecked(true); }

SLFrontSeekScope TFormSLFrontSeek::Scope() const {
  // checkedId is -1 while no button is checked; that counts as the first scope.
  return static_cast<SLFrontSeekScope>(qMax(0, scopes_->checkedId()));
}

void TFormSLFrontSeek::Search() {
  WaitCursor wait;
  result_->clear();
  if (edit_->text().trimmed().isEmpty()) {
    result_->setText(QStringLiteral("찾을 자료가 공백입니다. 다시 입력하세요"));
    return;
  }
  // This also removes the outer filter showEvent may have set, which is why OuterCount and
  // OuterFilter are passed on to build the new query.
  table_->clearQuery();
  const DbResult r = table_->setQuery(xSLFrontSeekQuery(Scope(), edit_->text(), OuterCount, OuterFilter));
  if (!r) {
    xMessage(r.message);
    return;
  }
  // Reloaded before the row indexes below are made, so that row 0 is the first record of the new
  // result.
  model_->Reload();
  const qint64 hits = table_->queryCount();
  if (hits == 0) {
    edit_->selectAll();
    result_->setText(QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요."));
  } else if (hits == 1) {
    // A single hit is taken without asking: its row is made current, and Choose then ends the
    // dialog with it.
    grid_->setCurrentIndex(model_->index(0, 0));
    Choose();
  } else {
    result_->setText(QStringLiteral("해당자료가 %1개 존재합니다.").arg(hits));
    grid_->setCurrentIndex(model_->index(0, 0));
    grid_->setFocus();
  }
}

void TFormSLFrontSeek::Choose() {
  const QModelIndex at = grid_->currentIndex();
  // Without a current row the first one is taken. A record number of 0 means there is nothing to
  // choose, and the dialog stays open.
  ChosenRecNo = model_->RecNoAt(at.isValid() ? at.row() : 0);
  if (ChosenRecNo == 0) return;
  done(ModalResult::Ok);
}

// ---- Sort ----------------------------------------------------------------------------------------

TFormSLFrontSort::TFormSLFrontSort(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLFrontSort"));
  setWindowTitle(QStringLiteral(" 정렬순서"));
  auto* root = new QVBoxLayout(this);
  items_ = new QButtonGroup(this);
  const char* items[] = {"1. 상담일자+시간순", "2. 상담자+상담일자순", "3. 고객번호순", "4. 고객정보순",
                         "5. 처리자+처리일자순"};
  for (int i = 0; i < 5; ++i) {
    auto* b = new QRadioButton(QString::fromUtf8(items[i]), this);
    items_->addButton(b, i);
    root->addWidget(b);
  }
  QPushButton* ok = xButton(this, QStringLiteral("BtnOk"), QStringLiteral("확인[Esc]"));
  root->addWidget(ok);
  connect(ok, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  // A click changes the caller's table at once, so the button below has only to close the window.
  // Button ids run from 0 to 4 and table orders from 1 to 5, hence the + 1.
  connect(items_, &QButtonGroup::idClicked, this, [this](int id) {
    if (Table) Table->setOrder(id + 1);
  });
  root->setSizeConstraint(QLayout::SetFixedSize);
  WindowStateKeeper::Install(this, QStringLiteral("SLFrontSort"), 320, 370);
}

void TFormSLFrontSort::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  // An order outside 1 to 5 leaves all buttons unchecked. setChecked does not raise idClicked, so
  // showing the dialog does not set the order again.
  if (Table && Table->order() >= 1 && Table->order() <= 5) items_->button(Table->order() - 1)->setChecked(true);
}

// Checks the button and sets the order itself, because setChecked does not reach the idClicked
// handler. The index is clamped first, so it is valid for both.
void TFormSLFrontSort::Select(int index) {
  index = qBound(0, index, 4);
  items_->button(index)->setChecked(true);
  if (Table) Table->setOrder(index + 1);
}

void TFormSLFrontSort::keyPressEvent(QKeyEvent* event) {
  const QString t = event->text().toUpper();
  if (t.size() == 1 && ((t[0] >= QLatin1Char('1') && t[0] <= QLatin1Char('9')) ||
                        (t[0] >= QLatin1Char('A') && t[0] <= QLatin1Char('E')))) {
    // Digits give 0 to 8 and the letters A to E give 9 to 13; Select clamps these to the five
    // orders. "3" gives index 2 and thus order 3, while "7" gives 6 and ends at index 4, order 5.
    const int index = t[0].isDigit() ? t[0].unicode() - '1' : 9 + t[0].unicode() - 'A';
    Select(index);
    done(ModalResult::Ok);
    return;
  }
  // Escape ends with Ok like the button, since an order clicked before it is already in effect.
  if (event->key() == Qt::Key_Escape) {
    done(ModalResult::Ok);
    return;
  }
  ModalDialog::keyPressEvent(event);
}

// ---- Multi-condition selection -----------------------------------------------------------------

TFormSLFrontScope::TFormSLFrontScope(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLFrontScope"));
  setWindowTitle(QStringLiteral(" 다중선택 조건 ( ...이면서 ...인 )"));
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const struct {
    const char* caption;
    const char* key;
    int width;  // 0: a date range
  } specs[] = {{"상담일자", "01", 0},  {"상 담 자%", "03", 10}, {"고객정보%", "04", 30},
               {"전화번호%", "05", 30}, {"상담제목%", "06", 30}, {"기타사항%", "11", 30},
               {"상담내용%", "88", 22}, {"처리일자", "07", 0},  {"처 리 자%", "09", 10}};
  // The position in specs fixes what a row stands for: Criteria and SetCriteria address rows_ by
  // the same numbers, so a row added or moved here must be changed in both. Rows 0 and 7 have
  // width 0 and get a second edit for the end of the range.
  for (int i = 0; i < 9; ++i) {
    Row& r = rows_[i];
    r.box = new QCheckBox(QString::fromUtf8(specs[i].caption), this);
    r.box->setObjectName(QStringLiteral("CheckCF") + QLatin1String(specs[i].key));
    r.from = new TxEdit(this);
    r.from->setObjectName(QStringLiteral("EditFF") + QLatin1String(specs[i].key));
    grid->addWidget(r.box, i, 0);
    if (specs[i].width == 0) {
      r.from->setTextFormat(QStringLiteral("####.##.##"));
      r.to = new TxEdit(this);
      r.to->setObjectName(QStringLiteral("EditTF") + QLatin1String(specs[i].key));
      r.to->setTextFormat(QStringLiteral("####.##.##"));
      grid->addWidget(r.from, i, 1);
      grid->addWidget(r.to, i, 2);
    } else {
      r.from->setMaxLength(specs[i].width);
      grid->addWidget(r.from, i, 1, 1, 2);
    }
  }
  root->addLayout(grid);
  root->addWidget(new QLabel(QStringLiteral("검색항목에 별(*)표가 있는것은 공백상태에서\n엔터(Enter)를 치면 테이블이 나타납니다.\n"
                                            "검색항목에 퍼센트(%)표시가 있는것은 문자열\n의 일부분만 입력하여도 검색이 가능합니다."),
                             this));
  QPushButton* ok = xButton(this, QStringLiteral("BtnOk"), QStringLiteral("확인[F12]"));
  QPushButton* cancel = xButton(this, QStringLiteral("BtnCancel"), QStringLiteral("취소[Esc]"));
  root->addLayout(xConfirmCancelRow(this, ok, cancel));
  connect(ok, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  SetCriteria(xReadSLFrontCriteria());
  root->setSizeConstraint(QLayout::SetFixedSize);
  WindowStateKeeper::Install(this, QStringLiteral("SLFrontScope"), 250, 370);
}

// Takes the texts whether or not their boxes are checked, so an unchecked condition keeps its text
// for the next time. The to edit is read in rows 0 and 7 alone, the ones for which the constructor
// creates it.
SLFrontCriteria TFormSLFrontScope::Criteria() const {
  SLFrontCriteria c;
  const auto text = [](TxEdit* e) { return e->text(); };
  c.date = rows_[0].box->isChecked(), c.dateFrom = text(rows_[0].from), c.dateTo = text(rows_[0].to);
  c.consultant = rows_[1].box->isChecked(), c.consultantText = text(rows_[1].from);
  c.customer = rows_[2].box->isChecked(), c.customerText = text(rows_[2].from);
  c.phone = rows_[3].box->isChecked(), c.phoneText = text(rows_[3].from);
  c.subject = rows_[4].box->isChecked(), c.subjectText = text(rows_[4].from);
  c.note1 = rows_[5].box->isChecked(), c.note1Text = text(rows_[5].from);
  c.memo = rows_[6].box->isChecked(), c.memoText = text(rows_[6].from);
  c.handled = rows_[7].box->isChecked(), c.handledFrom = text(rows_[7].from), c.handledTo = text(rows_[7].to);
  c.handler = rows_[8].box->isChecked(), c.handlerText = text(rows_[8].from);
  return c;
}

void TFormSLFrontScope::SetCriteria(const SLFrontCriteria& c) {
  // A stored "_" stands for an empty value and is shown as a blank edit. The second text is used
  // just where the row has a second edit.
  const auto set = [](const Row& r, bool on, const QString& a, const QString& b = QString()) {
    r.box->setChecked(on);
    r.from->setText(a == QLatin1String("_") ? QString() : a);
    if (r.to) r.to->setText(b == QLatin1String("_") ? QString() : b);
  };
  set(rows_[0], c.date, c.dateFrom, c.dateTo);
  set(rows_[1], c.consultant, c.consultantText);
  set(rows_[2], c.customer, c.customerText);
  set(rows_[3], c.phone, c.phoneText);
  set(rows_[4], c.subject, c.subjectText);
  set(rows_[5], c.note1, c.note1Text);
  set(rows_[6], c.memo, c.memoText);
  set(rows_[7], c.handled, c.handledFrom, c.handledTo);
  set(rows_[8], c.handler, c.handlerText);
}

// Runs for cancelling as well as for Ok, so the criteria are stored and Expression is built either
// way; the caller tells the two apart by the result. A failed write is reported, but Expression
// still reflects what the controls show.
void TFormSLFrontScope::done(int result) {
  const SLFrontCriteria c = Criteria();
  QString error;
  if (!xWriteSLFrontCriteria(c, &error)) xMessage(error);
  Expression = xSLFrontScopeExpression(c);
  ModalDialog::done(result);
}

// ---- Bulk delete -----------------------------------------------------------------------------------

TFormSLFrontComp::TFormSLFrontComp(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLFrontComp"));
  setWindowTitle(QStringLiteral(" 일괄삭제"));
  auto* root = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral(" 상담일자 범위지정"), this);
  auto* form = new QGridLayout(group);
  start_ = new TxEdit(group);
  start_->setObjectName(QStringLiteral("EditStart"));
  start_->setTextFormat(QStringLiteral("9999.99.99"));
  end_ = new TxEdit(group);
  end_->setObjectName(QStringLiteral("EditEnd"));
  end_->setTextFormat(QStringLiteral("9999.99.99"));
  start_->setKeyEnter(true);
  form->addWidget(new QLabel(QStringLiteral("시작일자"), group), 0, 0);
  form->addWidget(start_, 0, 1);
  form->addWidget(new QLabel(QStringLiteral("종료일자"), group), 1, 0);
  form->addWidget(end_, 1, 1);
  root->addWidget(group);
  QPushButton* ok = xButton(this, QStringLiteral("BtnOk"), QStringLiteral("확인[F12]"));
  QPushButton* cancel = xButton(this, QStringLiteral("BtnCancel"), QStringLiteral("취소[Esc]"));
  root->addLayout(xConfirmCancelRow(this, ok, cancel));
  connect(ok, &QPushButton::clicked, this, &TFormSLFrontComp::Confirm);
  // Leaving the start date copies it into a blank end date, so one entry is enough for a single
  // day. An end date already filled in is kept.
  connect(start_, &QLineEdit::editingFinished, this, [this] {
    if (xIsEmpty(end_->text())) end_->setText(start_->text());
  });
  root->setSizeConstraint(QLayout::SetFixedSize);
  WindowStateKeeper::Install(this, QStringLiteral("SLFrontComp"), 270, 310);
}

// Hands both date texts to the bulk delete, which receives Deleted to fill in. Without a Table
// nothing is deleted and the dialog just closes.
void TFormSLFrontComp::Confirm() {
  if (Table) {
    WaitCursor wait;
    const DbResult r = xSLFrontBulkDelete(*Table, start_->text(), end_->text(), &Deleted);
    if (!r) xMessage(r.message);
  }
  done(ModalResult::Ok);
}

// ---- Report settings ----------------------------------------------------------------------------------

TFormSLFrontSet::TFormSLFrontSet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLFrontSet"));
  setWindowTitle(QStringLiteral(" 환경설정"));
  auto* root = new QVBoxLayout(this);
  auto* tab = new QGroupBox(QStringLiteral(" 보 고 서 "), this);
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(new QLabel(QStringLiteral("1. 보고서에 사용할 양식을 선택하세요"), tab));
  // The two buttons exclude each other because they share the group box as parent; no button group
  // is needed.
  one_ = new QRadioButton(QStringLiteral("상담일자,고객정보,전화번호,상담제목,처리일자,상담자, 처리자,메모장 6줄 "), tab);
  two_ = new QRadioButton(QStringLiteral("고객명,고객주소,기타사항1,기타사항2,상담제목,접수일,처리일,휴대폰,전화번호 2줄"), tab);
  layout->addWidget(one_);
  layout->addWidget(two_);
  root->addWidget(tab);
  QPushButton* ok = xButton(this, QStringLiteral("BtnOk"), QStringLiteral("저장[F12]"));
  QPushButton* cancel = xButton(this, QStringLiteral("BtnCancel"), QStringLiteral("취소[Esc]"));
  root->addLayout(xConfirmCancelRow(this, ok, cancel));
  connect(ok, &QPushButton::clicked, this, &TFormSLFrontSet::Save);
  // A missing setting reads as "1", and any value other than "2" also selects the first form, so
  // one button is checked from the start.
  const QString form = IniFile(xSLFrontIniFile()).readString(QStringLiteral("SLFRONT"), QStringLiteral("RFORM"),
                                                             QStringLiteral("1"));
  (form == QLatin1String("2") ? two_ : one_)->setChecked(true);
  root->setSizeConstraint(QLayout::SetFixedSize);
  WindowStateKeeper::Install(this, QStringLiteral("SLFrontSet"), 120, 20);
}

void TFormSLFrontSet::Save() {
  QString error;
  // If the setting cannot be written, the reason is shown and the dialog stays open with the
  // choice kept; Ok is returned only after a successful write.
  if (!IniFile(xSLFrontIniFile())
           .writeString(QStringLiteral("SLFRONT"), QStringLiteral("RFORM"),
                        two_->isChecked() ? QStringLiteral("2") : QStringLiteral("1"), &error)) {
    xMessage(error);
    return;
  }
  done(ModalResult::Ok);
}
