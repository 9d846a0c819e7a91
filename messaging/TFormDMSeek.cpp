/*
 * Runs a modal search over its own open of the SLMS table and hands back one record number.
 * showEvent opens the table on the first show and restores the search kind; Search then queries
 * slms_ and reloads the grid model. A search that yields a record number goes straight to Accept,
 * while several hits leave the grid focused until Choose picks a row and calls Accept. The model
 * and the table share their position and query, so rows may be turned into record numbers only
 * after the reload that follows a search.
 */
#include "messaging/TFormDMSeek.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/ui/Buttons.h"
#include "library/ui/GridNavigator.h"
#include "library/ui/ListGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WaitCursor.h"
#include "library/ui/WindowStateKeeper.h"
#include "messaging/anniversary/AnniversaryList.h"
#include "shell/dialogs/TFormFontChange.h"

namespace {

const QString kFoundKey = QStringLiteral("DMMakeSeek");

// The columns come out in the order of this field list, not in that of AnniversaryList::Columns().
// A field that Columns() lacks is left out without notice.
QList<ListColumn> SeekColumns() {
  QList<ListColumn> columns;
  for (const char* field : {"SLMS00", "SLMS06", "SLMS02", "SLMS03", "SLMS04", "SLMS08", "SLDM05", "SLDM06", "SLDM12",
                            "SLDM11", "SLDM08", "SLDM09", "SLDM31", "SLDM32", "SLDM33", "SLDM39", "SLDM21", "SLDM22",
                            "SLDM23", "SLDM24", "SLDM25", "SLDM26"}) {
    for (const ListColumn& c : AnniversaryList::Columns())
      if (c.field == QLatin1String(field)) columns << c;
    // SLDM39 gets a further column directly behind its own, built here instead of being looked up.
    if (QLatin1String(field) == QLatin1String("SLDM39")) columns << ListColumn{"SLDM39", "D", 24};
  }
  return columns;
}

}  // namespace

TFormDMSeek::TFormDMSeek(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormDMSeek"));
  setWindowTitle(QStringLiteral(" 빠른검색"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setFont(UiFonts::Fixed(10));
  resize(900, 500);

  auto* kindBox = new QGroupBox(QStringLiteral("검색항목[ALT+?]"), this);
  kindBox->setObjectName(QStringLiteral("RadioGroup1"));
  auto* kindRow = new QHBoxLayout(kindBox);
  const char* names[] = {"1.관리번호", "2.고객성명", "3.참고사항", "4.양력일자"};
  // The position of a button is the kind number: Kind() returns it, Search casts it to SearchKind
  // and done stores it. Reordering the captions would therefore change the meaning of stored
  // kinds.
  for (int i = 0; i < 4; ++i) {
    auto* b = new QRadioButton(QString::fromUtf8(names[i]), kindBox);
    b->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i + 1));
    // Digit key codes are consecutive, so i = 2 gives Alt+3.
    b->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + i)));
    // clicked is not emitted by setChecked, so SetKind can restore a kind without clearing the
    // result or moving the focus.
    connect(b, &QRadioButton::clicked, this, [this] {
      result_->clear();
      Focus();
    });
    kindRow->addWidget(b);
    kinds_ << b;
  }
  auto* findBox = new QGroupBox(QStringLiteral("찾을 자료는[F8]"), this);
  auto* findRow = new QHBoxLayout(findBox);
  edit_ = new QLineEdit(findBox);
  edit_->setObjectName(QStringLiteral("EditSeek"));
  edit_->installEventFilter(this);
  auto* go = new QPushButton(QStringLiteral("▷"), findBox);
  go->setObjectName(QStringLiteral("BitBtnSeek"));
  // Buttons in a QDialog are auto-default, and Enter could otherwise press this one in addition to
  // the event filter's handling.
  go->setAutoDefault(false);
  connect(go, &QPushButton::clicked, this, &TFormDMSeek::Search);
  findRow->addWidget(edit_, 1);
  findRow->addWidget(go);
  auto* hint = new QLabel(QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다 "), this);
  result_ = new QLabel(this);
  result_->setObjectName(QStringLiteral("LabelResult"));

  // The table is still closed here; showEvent opens it and reloads the model.
  model_ = new ListGridModel(slms_, SeekColumns(), this);
  grid_ = xRecordGrid(this, model_);
  grid_->installEventFilter(this);
  model_->ApplyWidths(grid_);
  connect(grid_, &QTableView::doubleClicked, this, &TFormDMSeek::Choose);
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    TFormFontChange::ShowGridMenu(this, grid_, QStringLiteral("DMSeek2"), at);
  });

  auto* ok = xButton(this, QStringLiteral("BitBtnOK"), QStringLiteral("자료선택[F12]"));
  auto* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("작업취소[Esc]"));
  xBindKey(this, QKeySequence(Qt::Key_F12), ok);
  connect(ok, &QPushButton::clicked, this, &TFormDMSeek::Choose);
  connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  // xBindKey ties a key to a button, so F8 needs one even though nothing is to be seen.
  auto* f8 = new QPushButton(this);
  f8->hide();
  connect(f8, &QPushButton::clicked, this, &TFormDMSeek::Focus);
  xBindKey(this, QKeySequence(Qt::Key_F8), f8);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(result_, 1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(kindBox);
  outer->addWidget(findBox);
  outer->addWidget(hint);
  outer->addWidget(grid_, 1);
  outer->addLayout(buttons);
  WindowStateKeeper* keeper = WindowStateKeeper::Install(this, QStringLiteral("DMSeek2"), 230, 180);
  keeper->addGrid(grid_, QStringLiteral("DMSeek2"));
}

TFormDMSeek::~TFormDMSeek() {
  if (slms_.isOpen()) slms_.close();
}

// The table stays open between shows. If opening fails the dialog still appears, but Search and
// Choose return at once because slms_ is not open.
void TFormDMSeek::showEvent(QShowEvent* event) {
  if (!slms_.isOpen()) {
    const DbResult r = OpenSLMSTable(xDataPath(), slms_, false, false);
    if (!r) xMessage(r.message);
    if (r) slms_.setOrder(QStringLiteral("SLMS00"));
    model_->Reload();
  }
  SetKind(xReadFound(kFoundKey));
  // Focus selects this blank, so the first typed character replaces it.
  edit_->setText(QStringLiteral(" "));
  result_->clear();
  ModalDialog::showEvent(event);
  Focus();
}

void TFormDMSeek::done(int result) {
  if (slms_.isOpen()) {
    QString error;
    xWriteFound(kFoundKey, Kind(), &error);
  }
  ModalDialog::done(result);
}

void TFormDMSeek::SetKind(int kind) {
  // A stored number outside 0 to 3 falls back to the first kind.
  if (kind < 0 || kind >= kinds_.size()) kind = 0;
  kinds_[kind]->setChecked(true);
}

int TFormDMSeek::Kind() const {
  for (int i = 0; i < kinds_.size(); ++i)
    if (kinds_[i]->isChecked()) return i;
  return 0;
}

QString TFormDMSeek::ResultText() const { return result_->text(); }

void TFormDMSeek::Focus() {
  edit_->selectAll();
  edit_->setFocus();
}

void TFormDMSeek::Search() {
  if (!slms_.isOpen()) return;
  WaitCursor wait;
  result_->clear();
  const AnniversaryList::SearchAnswer a =
      AnniversaryList::Search(slms_, static_cast<AnniversaryList::SearchKind>(Kind()), edit_->text());
  // The reload has to come before index(0, 0) below, which must refer to the rows of the new
  // query.
  model_->Reload();
  if (a.recNo > 0) {
    Accept(a.recNo);
    return;
  }
  result_->setText(a.message);
  // With several hits the first row becomes current, so a second Enter chooses it; with none the
  // edit is ready for another try.
  if (a.hits > 1) {
    grid_->setCurrentIndex(model_->index(0, 0));
    grid_->setFocus();
  } else {
    Focus();
  }
}

void TFormDMSeek::Choose() {
  if (!slms_.isOpen()) return;
  // The row is -1 when the grid has no current cell; the record slms_ stands on is then taken. At
  // end of file nothing is accepted and the dialog stays open.
  const int row = grid_->currentIndex().row();
  if (row >= 0 && model_->RecNoAt(row) > 0) slms_.go(model_->RecNoAt(row));
  if (!slms_.eof()) Accept(slms_.recNo());
}

void TFormDMSeek::Accept(quint32 recNo) {
  // The number arrives by value, so it stays right even if dropping the query moves slms_.
  RecordNo = recNo;
  slms_.clearQuery();
  done(ModalResult::Ok);
}

// Returning true consumes the key, so Enter does not also reach the dialog's own key handling.
// Both the main and the keypad Enter count.
bool TFormDMSeek::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == edit_ && enter) {
      Search();
      return true;
    }
    if (watched == edit_ && (key == Qt::Key_Up || key == Qt::Key_Down)) {
      xStepGridFromOutside(grid_, key == Qt::Key_Up);
      return true;
    }
    if (watched == grid_ && enter) {
      Choose();
      return true;
    }
  }
  return ModalDialog::eventFilter(watched, event);
}
