#include "tools/address/TFormAddressEditor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "library/settings/Rights.h"
#include "library/ui/Buttons.h"
#include "library/ui/GridNavigator.h"
#include "library/ui/Message.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/PickGrid.h"
#include "tools/address/TxZipCode.h"
#include "tools/address/ZipSeek.h"

namespace {

const QString kBrowse = QStringLiteral("자료조회");
const QString kNew = QStringLiteral("신규입력");
const QString kChange = QStringLiteral("자료수정");
const QColor kGrey(0xEB, 0xEB, 0xEB);

}  // namespace

TFormAddressEditor::TFormAddressEditor(bool road, const QString& formKey, int top, int left, QWidget* parent)
    : ModalDialog(parent), road_(road) {
  setFont(UiFonts::Fixed(10));
  resize(860, 640);
  WindowStateKeeper::Install(this, formKey, top, left);
}

void TFormAddressEditor::Build(const QList<DatasetGridModel::Column>& columns, const QList<EditSpec>& edits,
                               QPushButton* own) {
  grid_ = NewPickGrid(this);
  model_ = new DatasetGridModel(table_, columns, this);
  grid_->setModel(model_);
  model_->ApplyWidths(grid_);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFormAddressEditor::FollowGrid);
  connect(grid_, &QTableView::doubleClicked, this, [this] {
    if (change_->isEnabled()) ChangeRecord();
  });

  auto* nav = new QHBoxLayout;
  nav->addStretch();
  navigator_ = xAddGridNavigator(this, nav, [this](int step) {
    const int row = xSteppedRow(grid_->currentIndex().row(), model_->rowCount(), step);
    if (step == GridStep::kRefresh) Relist();
    else if (row >= 0) SelectRow(row);
  });

  panel_ = new QGroupBox(kBrowse, this);
  panel_->setObjectName(QStringLiteral("GroupBoxItem"));
  auto* form = new QGridLayout(panel_);
  int i = 0;
  for (const EditSpec& s : edits) {
    auto* e = new TxEdit(this);
    e->setObjectName(QLatin1String(s.name));
    if (*s.format)
      e->setTextFormat(QLatin1String(s.format));
    else if (s.bytes > 0)
      e->setMaxLength(s.bytes);
    e->setKeyEnter(true);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (std::min(s.bytes > 0 ? s.bytes : 40, 44) + 2));
    edits_.insert(QLatin1String(s.field), e);
    fieldOfEdit_.insert(e->objectName(), QLatin1String(s.field));
    captions_.insert(QLatin1String(s.field), QString::fromUtf8(s.label));
    form->addWidget(new QLabel(QString::fromUtf8(s.label), this), i, 0);
    form->addWidget(e, i, 1);
    ++i;
  }
  position_ = new QLabel(this);
  position_->setObjectName(QStringLiteral("StaticTextRec"));
  save_ = xButton(this, QStringLiteral("BitBtnSaveOk"), QStringLiteral("자료저장[F12]"));
  cancel_ = xButton(this, QStringLiteral("BitBtnSaveCancel"), QStringLiteral("저장취소[Esc]"));
  auto* panelButtons = new QHBoxLayout;
  panelButtons->addWidget(position_);
  panelButtons->addStretch();
  panelButtons->addWidget(save_);
  panelButtons->addWidget(cancel_);
  form->addLayout(panelButtons, i, 0, 1, 2);
  form->setColumnStretch(2, 1);

  add_ = xButton(this, QStringLiteral("SpeedButtonAdd"), QStringLiteral("신규[F2]"));
  change_ = xButton(this, QStringLiteral("SpeedButtonRep"), QStringLiteral("수정[F3]"));
  delete_ = xButton(this, QStringLiteral("SpeedButtonDel"), QStringLiteral("삭제[F4]"));
  find_ = xButton(this, QStringLiteral("SpeedButtonFnd"), QStringLiteral("검색[F5]"));
  own_ = own;
  exit_ = xButton(this, QStringLiteral("BitBtnExit"), QStringLiteral("완료[Esc]"));
  connect(add_, &QPushButton::clicked, this, &TFormAddressEditor::NewRecord);
  connect(change_, &QPushButton::clicked, this, &TFormAddressEditor::ChangeRecord);
  connect(delete_, &QPushButton::clicked, this, &TFormAddressEditor::DeleteRecord);
  connect(find_, &QPushButton::clicked, this, &TFormAddressEditor::FindRecord);
  connect(save_, &QPushButton::clicked, this, &TFormAddressEditor::SaveRecord);
  connect(cancel_, &QPushButton::clicked, this, &TFormAddressEditor::CancelRecord);
  connect(exit_, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  xBindKey(this, QKeySequence(Qt::Key_F2), add_);
  xBindKey(this, QKeySequence(Qt::Key_F3), change_);
  xBindKey(this, QKeySequence(Qt::Key_F4), delete_);
  xBindKey(this, QKeySequence(Qt::Key_F5), find_);
  xBindKey(this, QKeySequence(Qt::Key_F12), save_);
  xBindKey(this, QKeySequence(Qt::Key_Escape), QList<QAbstractButton*>{cancel_, exit_});

  auto* tools = new QHBoxLayout;
  for (QPushButton* b : {add_, change_, delete_, find_, own_}) tools->addWidget(b);
  tools->addStretch();
  tools->addWidget(exit_);
  auto* right = new QVBoxLayout;
  right->addWidget(panel_);
  right->addStretch();
  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(grid_, 1);
  left->addLayout(nav);
  body->addLayout(left, 1);
  body->addLayout(right);
  noData_ = new QLabel(xAddressDataMissingText(road_).replace(QLatin1Char('\r'), QLatin1Char('\n')), this);
  noData_->setObjectName(QStringLiteral("LabelNoData"));
  noData_->setWordWrap(true);
  noData_->setStyleSheet(QStringLiteral("color: #b00000;"));
  noData_->hide();
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(tools);
  outer->addWidget(noData_);
  outer->addLayout(body, 1);
  EnterBrowseState();
}

void TFormAddressEditor::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  if (table_.isOpen()) return;
  const DbResult r = OpenTable();
  if (!r) xMessage(r.message);
  if (table_.isOpen()) table_.first();
  Reload(table_.isOpen() && !table_.eof() ? table_.recNo() : 0);
  ColourColumns();
  EnterBrowseState();
}

void TFormAddressEditor::done(int result) {
  if (StateWord() != kBrowse) CancelRecord();
  table_.close();
  model_->Reload();
  ModalDialog::done(result);
}

QString TFormAddressEditor::StateWord() const { return panel_->title(); }
int TFormAddressEditor::RowCount() const { return model_->rowCount(); }
TxEdit* TFormAddressEditor::Edit(const QString& name) const { return findChild<TxEdit*>(name); }
QString TFormAddressEditor::PositionText() const { return position_->text(); }

quint32 TFormAddressEditor::CurrentRecNo() const {
  const QModelIndex current = grid_->currentIndex();
  return current.isValid() ? model_->RecNoAt(current.row()) : 0;
}

void TFormAddressEditor::Reload(quint32 standOn) {
  xReloadGrid(grid_, *model_, standOn, [this] { FollowGrid(); });
  ShowNoDataNotice();
}

// The notice follows the list: gone once an address is saved, back when the
// last one is deleted.
void TFormAddressEditor::ShowNoDataNotice() { noData_->setVisible(table_.isOpen() && model_->rowCount() == 0); }

void TFormAddressEditor::Relist() { Reload(CurrentRecNo()); }

void TFormAddressEditor::SelectRow(int row) {
  if (xSelectGridRow(grid_, row)) FollowGrid();
}

void TFormAddressEditor::FollowGrid() {
  xFollowGridRow(grid_, *model_, table_);
  if (StateWord() == kBrowse) ShowRecord();
}

void TFormAddressEditor::ShowRecord() {
  const bool on = table_.isOpen() && CurrentRecNo() != 0 && !table_.eof();
  position_->setText(on ? QStringLiteral("%1 / %2").arg(grid_->currentIndex().row() + 1).arg(model_->rowCount())
                        : QStringLiteral("0 / %1").arg(model_->rowCount()));
  for (auto it = edits_.begin(); it != edits_.end(); ++it) {
    const bool stored = shownAsStored_.contains(it.key());
    const QString v = on ? (stored ? table_.raw(it.key()) : table_.text(it.key())) : QString();
    it.value()->setText(stored ? v : v.trimmed());
  }
}

void TFormAddressEditor::ColourColumns() {
  const QString tag = table_.isOpen() ? table_.orderName() : QString();
  for (int c = 0; c < model_->columnCount(); ++c)
    model_->SetColumnBackground(c, model_->columns()[c].field.compare(tag, Qt::CaseInsensitive) == 0
                                       ? QColor(Qt::yellow)
                                       : QColor(Qt::white));
  grid_->viewport()->update();
}

void TFormAddressEditor::EnterBrowseState() {
  panel_->setTitle(kBrowse);
  panel_->setEnabled(false);
  grid_->setEnabled(true);
  for (QToolButton* b : navigator_) b->setEnabled(true);
  const bool open = table_.isOpen();
  const bool any = model_->rowCount() > 0;
  add_->setEnabled(open && xCanAdd());
  change_->setEnabled(open && any && xCanChange());
  delete_->setEnabled(open && any && xCanDelete());
  find_->setEnabled(open);
  own_->setEnabled(open && OwnButtonAllowed());
  exit_->setEnabled(true);
  for (TxEdit* e : edits_) e->setColor(kGrey);
  save_->setEnabled(false);
  cancel_->setEnabled(false);
  grid_->setFocus(Qt::OtherFocusReason);
}

void TFormAddressEditor::EnterInputState() {
  grid_->setEnabled(false);
  for (QToolButton* b : navigator_) b->setEnabled(false);
  for (QPushButton* b : {add_, change_, delete_, find_, own_, exit_}) b->setEnabled(false);
  for (TxEdit* e : edits_) e->setColor(Qt::white);
  panel_->setEnabled(true);
  save_->setEnabled(true);
  cancel_->setEnabled(true);
  TxEdit* zip = edits_.value(QStringLiteral("ZIPCODE"));
  zip->setFocus(Qt::OtherFocusReason);
  zip->selectAll();
}

void TFormAddressEditor::NewRecord() {
  if (!table_.isOpen()) return;
  panel_->setTitle(kNew);
  EnterInputState();
  PrepareNew();
}

void TFormAddressEditor::ChangeRecord() {
  if (!table_.isOpen() || !CurrentRecNo()) return;
  // The record as stored now, shown and remembered: the save keeps what
  // other PCs save meanwhile in the fields this PC leaves alone.
  table_.go(CurrentRecNo());
  const DbResult r = xBeginChange(table_, read_, AddressEditing::DeletedElsewhereText());
  if (!r) {
    xMessage(r.message);
    Relist();
    return;
  }
  ShowRecord();
  panel_->setTitle(kChange);
  EnterInputState();
}

AddressEditing::Merging TFormAddressEditor::ChangeMerging(bool isNew) {
  if (isNew) return {};
  return {&read_, xAskMergeSide, [this](const QString& field) { return captions_.value(field, field); }};
}

QMap<QString, QString> TFormAddressEditor::Values() const {
  QMap<QString, QString> values;
  for (auto it = edits_.begin(); it != edits_.end(); ++it) values.insert(it.key(), it.value()->storedText());
  return values;
}

bool TFormAddressEditor::SaveRecord() {
  const bool isNew = StateWord() == kNew;
  if (!table_.isOpen() || (!isNew && StateWord() != kChange)) return false;
  if (!isNew && !CurrentRecNo()) return false;
  if (!isNew) table_.go(CurrentRecNo());
  const DbResult r = Save(isNew, Values());
  if (!r) {
    xMessage(r.message);
    if (!isNew && table_.deleted()) {
      // Deleted on another PC meanwhile: nothing was stored, nothing is left to change.
      panel_->setTitle(kBrowse);
      Relist();
      EnterBrowseState();
    }
    return false;
  }
  const quint32 saved = table_.recNo();
  const quint32 standOn = isNew ? saved : StandOnAfterChange(saved);
  panel_->setTitle(kBrowse);
  Reload(standOn);
  EnterBrowseState();
  return true;
}

void TFormAddressEditor::CancelRecord() {
  panel_->setTitle(kBrowse);
  ShowRecord();
  EnterBrowseState();
}

void TFormAddressEditor::DeleteRecord() {
  if (!table_.isOpen()) return;
  if (!CurrentRecNo()) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  panel_->setTitle(QStringLiteral("자료삭제"));
  table_.go(CurrentRecNo());
  const QString question = table_.raw(QStringLiteral("ZIPCODE")) + QStringLiteral("\r\r") +
                           table_.raw(QStringLiteral("ETC")) + QStringLiteral("\r\r확실히 삭제하겠습니까?");
  if (xMessageYN(question)) {
    const int row = grid_->currentIndex().row();
    DbResult r = table_.deleteRecord();
    if (r) r = table_.commit();
    if (!r) xMessage(r.message);
    model_->Reload();
    grid_->selectionModel()->clearCurrentIndex();
    if (model_->rowCount() > 0)
      SelectRow(std::min(row, model_->rowCount() - 1));
    ShowNoDataNotice();
  }
  panel_->setTitle(kBrowse);
  ShowRecord();
  EnterBrowseState();
}

void TFormAddressEditor::FindRecord() {
  if (!table_.isOpen()) return;
  panel_->setTitle(QStringLiteral("자료찾기"));
  if (!road_) EnterInputState();
  TxZipCode zip;
  const int recno = zip.PickRecord(road_);
  panel_->setTitle(kBrowse);
  EnterBrowseState();
  if (recno > 0) {
    const int row = model_->RowOf(static_cast<quint32>(recno));
    if (row >= 0) SelectRow(row);
  }
  ShowRecord();
}
