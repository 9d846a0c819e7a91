/*
 * Shows and edits the related persons of one owner in a modal window: a grid over the open table,
 * an entry panel under it and buttons that lead from one state to the next. The caption of the
 * panel is the state itself, and the methods compare it to decide whether typing is going on. In
 * the browsing state a move in the grid moves the table and refills the panel; during entry the
 * panel is left alone. OwnerKey must be set before the window is shown, because showEvent opens
 * the table with it. Saving and deleting go through RelatedPersons, then the grid is reloaded and
 * the buttons are set again.
 */
#include "tools/related/TFormSLRelMain.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "library/dates/Dates.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/text/KoreanText.h"
#include "library/ui/Buttons.h"
#include "library/ui/ClickLabel.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/EnterKey.h"
#include "library/ui/GridNavigator.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"
#include "shell/dialogs/PickGrid.h"
#include "tools/address/TxZipCode.h"
#include "tools/related/RelatedPersons.h"

namespace {

// These three captions double as the state values that StateWord returns, so changing a text here
// changes both what the user sees and what the code compares.
const QString kBrowse = QStringLiteral("자료조회");
const QString kNew = QStringLiteral("신규입력");
const QString kChange = QStringLiteral("자료수정");
const QColor kGrey(0xEB, 0xEB, 0xEB);
// What the masked date reads while no digit is typed: ten characters, laid out like the mask
// 9999.99.99. eventFilter compares it with the whole untrimmed text of the edit.
const QString kEmptyDate = QStringLiteral("    .  .  ");

// One row per edit of the panel. The field name is also the key in edits_, the key of the values
// handed to the save, and the tail of the object names of the edit and its label.
struct EditSpec {
  const char* field;
  const char* label;
  // An empty text means a plain edit limited by its length; otherwise this is the mask given to
  // setTextFormat.
  const char* format;
  // The length limit of a plain edit, and for masked and plain edits alike the basis of the width.
  int bytes;
};

// The entry panel, in its order (label, mask or width).
const EditSpec kEdits[] = {
    {"SLREL03", "고객성명", "", 22},          {"SLREL04", "고객정보", "", 22},
    {"SLREL02", "*구분일자  ", "9999.99.99", 10}, {"SLREL05", "주민번호", "999999-9999999", 14},
    {"SLREL06", "참고사항1", "", 14},         {"SLREL07", "참고사항2", "", 14},
    {"SLREL12", "휴대폰번호", "###-##########", 14},
    {"SLREL32", "자택주소(시,구,동)", "", 40}, {"SLREL33", "자택주소(번지,호)", "", 40},
    {"SLREL34", "자택전화1", "####-#########", 14}, {"SLREL36", "자택전화2", "####-#########", 14},
    {"SLREL24", "직장상호", "", 30},          {"SLREL25", "직장부서", "", 14},
    {"SLREL26", "*직   책", "", 14},
    {"SLREL22", "직장주소(시,구,동)", "", 40}, {"SLREL23", "직장(번지,호)", "", 40},
    {"SLREL27", "직장전화1", "####-#########", 14}, {"SLREL29", "직장전화2", "####-#########", 14},
};

// Fields shown as stored; the others trimmed.
bool ShownAsStored(const QString& f) {
  // These are exactly the fields that have a mask in kEdits. Trimming would shift their characters
  // against it: a number stored with four blanks for the area code, then "-1234567", would start
  // with its dash at position 0 instead of 4.
  static const QStringList stored = {"SLREL02", "SLREL05", "SLREL12", "SLREL27", "SLREL29", "SLREL34", "SLREL36"};
  return stored.contains(f);
}

// The four numbers with four places before the dash. The mobile number SLREL12 is left out because
// its mask has three, so eventFilter selects from another position there.
bool IsTelephone(const QString& f) {
  return f == QLatin1String("SLREL27") || f == QLatin1String("SLREL29") || f == QLatin1String("SLREL34") ||
         f == QLatin1String("SLREL36");
}

}  // namespace

TFormSLRelMain::TFormSLRelMain(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLRelMain"));
  setWindowTitle(QStringLiteral(" 관계인 자료"));
  setFont(UiFonts::Fixed(10));
  resize(900, 640);

  grid_ = NewPickGrid(this);
  // The table is still closed at this point; showEvent opens it and reloads the model, so the grid
  // has no persons until then.
  model_ = new DatasetGridModel(table_,
                                {{"SLREL03", "고객성명", 110, 'L'},  {"SLREL04", "고객정보", 110, 'L'},
                                 {"SLREL02", "구분일자", 80, 'C'},   {"SLREL05", "주민번호", 110, 'L'},
                                 {"SLREL06", "참고사항1", 90, 'L'},  {"SLREL07", "참고사항2", 90, 'L'},
                                 {"SLREL12", "휴대폰번호", 100, 'L'}, {"SLREL22", "직장주소(시,구,동)", 200, 'L'},
                                 {"SLREL23", "직장(번지,호)", 200, 'L'}, {"SLREL24", "직장상호", 150, 'L'},
                                 {"SLREL25", "직장부서", 90, 'L'},   {"SLREL26", "직장직책", 90, 'L'},
                                 {"SLREL27", "직장전화1", 100, 'L'}, {"SLREL29", "직장전화2", 100, 'L'},
                                 {"SLREL32", "자택주소(시,구,동)", 200, 'L'}, {"SLREL33", "자택주소(번지,호)", 200, 'L'},
                                 {"SLREL34", "자택전화1", 100, 'L'}, {"SLREL36", "자택전화2", 100, 'L'},
                                 {"SLREL01", "관리번호", 80, 'L'}},
                                this);
  model_->SetColumnBackground(0, QColor(Qt::yellow));
  grid_->setModel(model_);
  model_->ApplyWidths(grid_);
  AddPickGridPopup(this, grid_, QStringLiteral("SLRelMain"));
  // Connected after setModel, because setModel gives the view a new selection model and a
  // connection to the earlier one would be lost.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFormSLRelMain::FollowGrid);

  auto* nav = new QHBoxLayout;
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("StaticTextRec"));
  nav->addWidget(count_);
  nav->addStretch();
  // The buttons are kept in navigator_ so that they can be disabled together during an entry. A
  // refresh reloads and stands on the current record again, passing 0 when there is none; a step
  // with a negative target row does nothing.
  for (QToolButton* b : xAddGridNavigator(this, nav, [this](int step) {
         const int row = xSteppedRow(grid_->currentIndex().row(), model_->rowCount(), step);
         if (step == GridStep::kRefresh)
           Reload(table_.isOpen() && !table_.eof() ? table_.recNo() : 0);
         else if (row >= 0)
           SelectRow(row);
       }))
    navigator_ << b;

  panel_ = new QGroupBox(kBrowse, this);
  panel_->setObjectName(QStringLiteral("GroupBoxBase"));
  auto* form = new QGridLayout(panel_);
  // Eighteen edits in columns of nine give two label and edit pairs side by side. The edit with i
  // = 10 lands in row 1, with its label in grid column 2 and the edit itself in column 3.
  const int perColumn = 9;
  int i = 0;
  for (const EditSpec& s : kEdits) {
    const QString field = QLatin1String(s.field);
    auto* e = new TxEdit(this);
    e->setObjectName(QStringLiteral("xEdit") + field);
    // Either a mask or a length is set, not both: a masked edit gets its length from the mask.
    if (*s.format)
      e->setTextFormat(QLatin1String(s.format));
    else
      e->setMaxLength(s.bytes);
    e->setKeyEnter(true);
    // Room for the text plus two digits, capped at 42 digits: the ten-place date gets 12, an
    // address line of 40 gets 42.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (std::min(s.bytes, 40) + 2));
    // The filter sees Enter and the focus changes before the edit does; eventFilter relies on the
    // object name set above to know which field it has.
    e->installEventFilter(this);
    edits_.insert(field, e);
    const QString text = QString::fromUtf8(s.label);
    // A label that starts with "*" can be clicked. The two casts to ClickLabel below depend on
    // this, so the labels of SLREL02 and SLREL26 must keep their star in kEdits.
    QLabel* label = text.startsWith(QLatin1Char('*')) ? new ClickLabel(text, this) : new QLabel(text, this);
    label->setObjectName(QStringLiteral("StaticText") + field);
    form->addWidget(label, i % perColumn, (i / perColumn) * 2);
    form->addWidget(e, i % perColumn, (i / perColumn) * 2 + 1);
    ++i;
  }
  // findChild searches the nested children too, which is needed because the layout has moved the
  // labels into panel_.
  connect(static_cast<ClickLabel*>(findChild<QLabel*>(QStringLiteral("StaticTextSLREL02"))), &ClickLabel::clicked,
          this, [this] {
            if (StateWord() != kBrowse) PickDate();
          });
  connect(static_cast<ClickLabel*>(findChild<QLabel*>(QStringLiteral("StaticTextSLREL26"))), &ClickLabel::clicked,
          this, [this] {
            if (StateWord() != kBrowse) PickPosition();
          });
  save_ = xButton(this, QStringLiteral("BitBtnSaveOk"), QStringLiteral("자료저장[F12]"));
  cancel_ = xButton(this, QStringLiteral("BitBtnSaveCancel"), QStringLiteral("저장취소[Esc]"));
  auto* panelButtons = new QHBoxLayout;
  panelButtons->addStretch();
  panelButtons->addWidget(save_);
  panelButtons->addWidget(cancel_);
  form->addLayout(panelButtons, perColumn, 0, 1, 4);

  add_ = xButton(this, QStringLiteral("SpeedButtonAdd"), QStringLiteral("신규입력[F2]"));
  change_ = xButton(this, QStringLiteral("SpeedButtonRep"), QStringLiteral("자료수정[F3]"));
  delete_ = xButton(this, QStringLiteral("SpeedButtonDel"), QStringLiteral("자료삭제[F4]"));
  exit_ = xButton(this, QStringLiteral("BitBtnExit"), QStringLiteral("작업완료[Esc]"));
  connect(add_, &QPushButton::clicked, this, &TFormSLRelMain::NewPerson);
  connect(change_, &QPushButton::clicked, this, &TFormSLRelMain::ChangePerson);
  connect(delete_, &QPushButton::clicked, this, &TFormSLRelMain::DeletePerson);
  connect(save_, &QPushButton::clicked, this, &TFormSLRelMain::SavePerson);
  connect(cancel_, &QPushButton::clicked, this, &TFormSLRelMain::CancelPerson);
  // Goes through done, so leaving by the button closes the table in the same way as the close box.
  connect(exit_, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  xBindKey(this, QKeySequence(Qt::Key_F2), add_);
  xBindKey(this, QKeySequence(Qt::Key_F3), change_);
  xBindKey(this, QKeySequence(Qt::Key_F4), delete_);
  xBindKey(this, QKeySequence(Qt::Key_F12), save_);
  // One key serves two buttons. The state methods keep just one of them enabled: cancel_ during an
  // entry, exit_ while browsing.
  xBindKey(this, QKeySequence(Qt::Key_Escape), QList<QAbstractButton*>{cancel_, exit_});

  auto* tools = new QHBoxLayout;
  for (QPushButton* b : {add_, change_, delete_}) tools->addWidget(b);
  tools->addStretch();
  tools->addWidget(exit_);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(grid_, 1);
  outer->addLayout(nav);
  outer->addWidget(panel_);
  outer->addLayout(tools);

  auto* keeper = WindowStateKeeper::Install(this, QStringLiteral("RelMain"), 140, 130);
  keeper->addGrid(grid_, QStringLiteral("SLRelMain"));
  // Must come last, since it touches the grid, the edits and the buttons made above. With the
  // table still closed it leaves adding, changing and deleting disabled.
  EnterBrowseState();
}

void TFormSLRelMain::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  // A window can get several show events in its life; only one that finds the table closed opens
  // it, so an entry in progress is not disturbed by a later one.
  if (table_.isOpen()) return;
  const DbResult r = RelatedPersons::Open(xDataPath(), table_, OwnerKey);
  if (!r) xMessage(r.message);
  // Runs after a failed open as well: 0 stands for no record, and the grid and count are then set
  // from the closed table. EnterBrowseState after it needs the new row count.
  Reload(table_.isOpen() && !table_.eof() ? table_.recNo() : 0);
  EnterBrowseState();
}

void TFormSLRelMain::done(int result) {
  // Esc only reaches here through the bound buttons; the close box while a
  // person is entered drops the entry.
  if (StateWord() != kBrowse) CancelPerson();
  // The entry is dropped before this, while the record can still be read back into the panel. The
  // model is reloaded after the close so that the grid does not go on showing rows of a closed
  // table.
  table_.close();
  model_->Reload();
  ModalDialog::done(result);
}

// No separate state variable exists; whoever sets the title of panel_ changes the state.
QString TFormSLRelMain::StateWord() const { return panel_->title(); }
int TFormSLRelMain::RowCount() const { return model_->rowCount(); }
// Gives null for a name that is not in kEdits.
TxEdit* TFormSLRelMain::Edit(const QString& field) const { return edits_.value(field); }
QString TFormSLRelMain::CountText() const { return count_->text(); }

// Rebuilds the grid from the table and hands over the record number to stand on, with FollowGrid
// as the step that brings table and panel in line. DBF record numbers start at 1, so callers pass
// 0 for no particular record. The count is read again here because saves by this or another PC may
// have changed it.
void TFormSLRelMain::Reload(quint32 standOn) {
  xReloadGrid(grid_, *model_, standOn, [this] { FollowGrid(); });
  count_->setText(QString::number(RelatedPersons::Count(table_)));
}

void TFormSLRelMain::SelectRow(int row) {
  if (xSelectGridRow(grid_, row)) FollowGrid();
}

// Keeps the table on the record of the current grid row, which changing and deleting rely on since
// they work on the table's current record. It is reached from the grid's signal, from SelectRow
// and from Reload. The panel is refilled only while browsing, so typed values are not overwritten.
void TFormSLRelMain::FollowGrid() {
  xFollowGridRow(grid_, *model_, table_);
  if (StateWord() == kBrowse) ShowPerson();
}

void TFormSLRelMain::ShowPerson() {
  // Without an open table, a current row and a record under it, the edits are blanked instead of
  // keeping the person shown before.
  const bool on = table_.isOpen() && grid_->currentIndex().isValid() && !table_.eof();
  for (auto it = edits_.begin(); it != edits_.end(); ++it) {
    const QString v = on ? table_.raw(it.key()) : QString();
    it.value()->setText(ShownAsStored(it.key()) ? v : v.trimmed());
  }
}

// The callers set the caption and fill the edits first; this only switches what can be used. The
// grid and its navigator are disabled so that the table stays on the record being changed.
void TFormSLRelMain::EnterEditState() {
  for (QWidget* w : QList<QWidget*>{grid_, add_, change_, delete_, exit_} + navigator_) w->setEnabled(false);
  panel_->setEnabled(true);
  for (TxEdit* e : edits_) e->setColor(Qt::white);
  // Both buttons were disabled one by one in EnterBrowseState, so enabling the panel around them
  // would not bring them back.
  save_->setEnabled(true);
  cancel_->setEnabled(true);
  TxEdit* name = edits_.value(QStringLiteral("SLREL03"));
  // Comes after the panel is enabled, because Qt ignores setFocus on a disabled widget.
  name->setFocus(Qt::OtherFocusReason);
  name->selectAll();
}

void TFormSLRelMain::EnterBrowseState() {
  // The state changes before the panel is disabled further down. The edit that then loses the
  // focus is already seen by eventFilter as browsing, and its text is not reformatted.
  panel_->setTitle(kBrowse);
  grid_->setEnabled(true);
  for (QWidget* w : navigator_) w->setEnabled(true);
  // Taken from the model, so a caller that has changed the table must reload before calling this.
  // After the first person of an owner is saved, the count goes from 0 to 1 and changing and
  // deleting become possible.
  const bool any = model_->rowCount() > 0;
  const bool open = table_.isOpen();
  // Without an owner (a customer window on an empty table) nothing is added.
  add_->setEnabled(open && !OwnerKey.trimmed().isEmpty() && xCanAdd());
  change_->setEnabled(open && any && xCanChange());
  delete_->setEnabled(open && any && xCanDelete());
  exit_->setEnabled(true);
  for (TxEdit* e : edits_) e->setColor(kGrey);
  save_->setEnabled(false);
  cancel_->setEnabled(false);
  panel_->setEnabled(false);
  grid_->setFocus(Qt::OtherFocusReason);
}

void TFormSLRelMain::NewPerson() {
  // Tested again although the button is disabled in these cases, because the method is public and
  // can be called without it.
  if (!table_.isOpen() || OwnerKey.trimmed().isEmpty()) return;
  panel_->setTitle(kNew);
  for (TxEdit* e : edits_) e->clear();
  // The pattern matches the mask of the edit, four digits, two and two with dots between, so the
  // date fits without conversion.
  edits_.value(QStringLiteral("SLREL02"))->setText(Clock::Today().toString(QStringLiteral("yyyy.MM.dd")));
  // Preset start of a mobile number. When the edit gets the focus, eventFilter selects only what
  // follows these two characters.
  edits_.value(QStringLiteral("SLREL12"))->setText(QStringLiteral("01"));
  EnterEditState();
}

void TFormSLRelMain::ChangePerson() {
  if (!table_.isOpen() || !grid_->currentIndex().isValid()) return;
  // The person as stored now, shown and remembered: the save keeps what
  // other PCs save meanwhile in the fields this PC leaves alone.
  const DbResult r = xBeginChange(table_, read_, RelatedPersons::DeletedElsewhereText());
  if (!r) {
    xMessage(r.message);
    // The person could not be taken for changing, so the grid is read again and the window stays
    // in the browsing state; the caption has not been touched yet.
    Reload(0);
    return;
  }
  // The panel may still show what was read when the row was selected. It is filled again so that
  // the user starts from the same values that read_ remembers.
  ShowPerson();
  panel_->setTitle(kChange);
  EnterEditState();
}

// Returns true only when the person was stored. On a bad date or a failed save the caption is left
// as it is, so the entry stays open with the typed values and can be saved again or cancelled.
bool TFormSLRelMain::SavePerson() {
  const bool isNew = StateWord() == kNew;
  if (!table_.isOpen() || (!isNew && StateWord() != kChange)) return false;
  // A change is written to the table's current record, and at the end of the table there is none.
  if (!isNew && table_.eof()) return false;
  QMap<QString, QString> values;
  // storedText is taken for the table, while the rest of this code uses text for what is on the
  // screen.
  for (auto it = edits_.begin(); it != edits_.end(); ++it) values.insert(it.key(), it.value()->storedText());
  QString field;
  // Besides the message, the check names the field at fault, so the focus can go straight to that
  // edit.
  const QString problem = RelatedPersons::DateProblem(values, &field);
  if (!problem.isEmpty()) {
    xMessage(problem);
    if (TxEdit* e = edits_.value(field)) e->setFocus(Qt::OtherFocusReason);
    return false;
  }
  // A new person has no earlier state to merge with, so null goes in place of read_. For a change,
  // read_ lets the save tell the fields altered here from those altered elsewhere, and
  // xAskMergeSide is there for the question of which side to keep.
  const DbResult r = RelatedPersons::Save(table_, isNew, OwnerKey, values, isNew ? nullptr : &read_, xAskMergeSide);
  if (!r) {
    xMessage(r.message);
    return false;
  }
  // Read before the reload moves the table, so that the grid can stand on the person just saved.
  const quint32 at = table_.recNo();
  // Must come before Reload: FollowGrid refills the panel only in the browsing state, and the
  // typed values would otherwise stay instead of the stored ones.
  panel_->setTitle(kBrowse);
  Reload(at);
  EnterBrowseState();
  return true;
}

void TFormSLRelMain::CancelPerson() {
  panel_->setTitle(kBrowse);
  // Neither NewPerson nor typing moves the table, so this brings back the person who was current
  // before the entry began.
  ShowPerson();
  EnterBrowseState();
}

void TFormSLRelMain::DeletePerson() {
  if (!table_.isOpen()) return;
  if (!grid_->currentIndex().isValid() || table_.eof()) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  // The name and the details beside it are put into the question so that the user can tell apart
  // persons of the same name.
  if (!xMessageYN(table_.raw(QStringLiteral("SLREL03")) + QLatin1Char(' ') + table_.raw(QStringLiteral("SLREL04")) +
                  QStringLiteral("\r\r 확실히 삭제하겠습니까 ?")))
    return;
  // Remembered before the delete, to stay at the same place in the grid. With five rows, deleting
  // row 2 stands on the person who moved up into row 2; deleting row 4 leaves four rows, and
  // min(4, 3) gives row 3.
  const int row = grid_->currentIndex().row();
  const DbResult r = RelatedPersons::Delete(table_);
  if (!r) xMessage(r.message);
  // Done after a failed delete too, so that the grid shows what the table holds now.
  model_->Reload();
  count_->setText(QString::number(RelatedPersons::Count(table_)));
  // Without a current index ShowPerson blanks the panel, which is needed when the last person has
  // gone. Otherwise SelectRow sets a new current row.
  grid_->selectionModel()->clearCurrentIndex();
  if (model_->rowCount() > 0)
    SelectRow(std::min(row, model_->rowCount() - 1));
  else
    ShowPerson();
  EnterBrowseState();
}

void TFormSLRelMain::PickDate() {
  QString date;
  // When no date is chosen, the one in the edit stays.
  if (xPickDate(date)) edits_.value(QStringLiteral("SLREL02"))->setText(date);
}

void TFormSLRelMain::PickPosition() {
  TxTable table;
  // At most ten characters of the chosen value are taken; without a choice the edit keeps its
  // text.
  if (table.Execute(QStringLiteral("SLM26"), this)) edits_.value(QStringLiteral("SLREL26"))->setText(table.Value.left(10));
}

// Works on the home fields (SLREL32, 33, 34, 36) or the work fields (SLREL22, 23, 27, 29). When
// the seek fails, the address, the telephones and the focus stay as they were.
void TFormSLRelMain::LookUpAddress(bool home) {
  TxEdit* line1 = edits_.value(home ? QStringLiteral("SLREL32") : QStringLiteral("SLREL22"));
  TxEdit* line2 = edits_.value(home ? QStringLiteral("SLREL33") : QStringLiteral("SLREL23"));
  TxZipCode zip;
  if (!zip.SeekByAddress(line1->text(), line2->text(), false)) return;
  line1->setText(zip.Address1);
  line2->setText(zip.Address2);
  const QStringList phones = home ? QStringList{QStringLiteral("SLREL34"), QStringLiteral("SLREL36")}
                                  : QStringList{QStringLiteral("SLREL27"), QStringLiteral("SLREL29")};
  for (const QString& f : phones) {
    TxEdit* phone = edits_.value(f);
    // The number already typed is passed in with the new area code, so the user does not have to
    // enter it again.
    phone->setText(RelatedPersons::WithAreaCode(zip.DDD, phone->text()));
  }
  // The second line is next, where the user can complete the address that was found.
  line2->setFocus(Qt::OtherFocusReason);
}

// Handles the edits of the panel during an entry; other objects, and the browsing state, go to the
// base class. Returning true keeps Enter from the edit, so the picker or the address lookup takes
// the place of its usual handling.
bool TFormSLRelMain::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<TxEdit*>(watched);
  if (!edit || StateWord() == kBrowse) return ModalDialog::eventFilter(watched, event);
  // Cuts the five letters "xEdit" off the object name: "xEditSLREL02" gives "SLREL02".
  const QString field = edit->objectName().mid(5);
  if (xIsEnterPress(event)) {
    if (field == QLatin1String("SLREL02") && edit->text() == kEmptyDate) {
      PickDate();
      return true;
    }
    if (field == QLatin1String("SLREL26") && edit->text().trimmed().isEmpty()) {
      PickPosition();
      return true;
    }
    if (field == QLatin1String("SLREL32") || field == QLatin1String("SLREL22")) {
      LookUpAddress(field == QLatin1String("SLREL32"));
      return true;
    }
  } else if (event->type() == QEvent::FocusIn) {
    // The area code or "01" stays; the number after it is selected.
    if (field == QLatin1String("SLREL12"))
      QTimer::singleShot(0, edit, [edit] { edit->setSelection(2, 12); });
    else if (IsTelephone(field) && !edit->text().isEmpty() && edit->text().at(0) != QLatin1Char(' '))
      QTimer::singleShot(0, edit, [edit] { edit->setSelection(5, 10); });
  } else if (event->type() == QEvent::FocusOut) {
    // The number is put into its format on leaving the edit, and the event then goes on as usual.
    if (field == QLatin1String("SLREL12") || IsTelephone(field)) edit->setText(xPhoneFormat(edit->text()));
  }
  return ModalDialog::eventFilter(watched, event);
}
