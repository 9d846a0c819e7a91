/*
 * Ties the company window's edits and buttons to model_, which holds the table, the entry state
 * and the saving. The window is either in browse state, with grey read-only edits, or in input
 * state, entered through NewCompany or ChangeCompany and left through Save or CancelEntry.
 * ShowRecord carries the current record from the model to the widgets, and CardFromEdits carries
 * the entry back for saving. Showing the window opens the table and closing it closes the table,
 * so actions test isOpen or the state first.
 */
#include "companies/register/TFormCorpMain.h"

#include "companies/register/logic/CompanyPrints.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QToolButton>

#include "companies/data/CompanyTables.h"
#include "companies/ledger/TFormSLLstMain.h"
#include "companies/register/TFormCorpAll.h"
#include "companies/register/TFormCorpMainSet.h"
#include "companies/register/TFormCorpSeek.h"
#include "companies/register/TFormCorpSort.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/WindowState.h"
#include "library/ui/WindowStateKeeper.h"
#include "tools/memo/MemoPad.h"
#include "tools/memo/TFormSLMemo.h"
#include "tools/picture/TFormSLImage.h"
#include "library/ui/WorkWindow.h"

// The destructor resets this pointer, but only when it points at the window being destroyed, so a
// second window going away does not clear it.
TFormCorpMain* FormCorpMain = nullptr;

namespace {

const QString kFormKey = QStringLiteral("SLCorpMain");
const QString kSortSection = QStringLiteral("CorpMain");
// The grey of browse state and of the number edit (235, 235, 235).
const QColor kBrowseColour(235, 235, 235);
// The colour of a telephone edit that matches the caller's number.
const QColor kCallColour(216, 228, 248);
// The telephones GoToCompany compares, in this order.
const char* const kPhoneFields[] = {"SLM13", "SLM12", "SLM27", "SLM28", "SLM29", "SLM34", "SLM35", "SLM36"};

}  // namespace

TFormCorpMain::TFormCorpMain(QWidget* parent) : QWidget(parent) {
  // The model puts its merge questions through these two callbacks, so they are set before any
  // entry can be saved.
  model_.ask = xAskMergeSide;
  model_.askText = xAskTextMergeSide;
  // Everything below looks its widgets up by name, so the layout has to be built first.
  BuildLayout();
  connect(buttons_["SpeedButtonNew"], &QPushButton::clicked, this, &TFormCorpMain::NewCompany);
  connect(buttons_["SpeedButtonRep"], &QPushButton::clicked, this, &TFormCorpMain::ChangeCompany);
  connect(buttons_["SpeedButtonDel"], &QPushButton::clicked, this, &TFormCorpMain::DeleteCompany);
  connect(buttons_["BitBtnSaveOk"], &QPushButton::clicked, this, [this] { Save(); });
  connect(buttons_["BitBtnSaveCancel"], &QPushButton::clicked, this, &TFormCorpMain::CancelEntry);
  connect(buttons_["BitBtnExit"], &QPushButton::clicked, this, &QWidget::close);
  connect(buttons_["SpeedButtonSET"], &QPushButton::clicked, this, &TFormCorpMain::OpenSettings);
  connect(buttons_["SpeedButtonMEM"], &QPushButton::clicked, this, &TFormCorpMain::OpenMemoPad);
  connect(buttons_["SpeedButtonIMG"], &QPushButton::clicked, this, &TFormCorpMain::OpenPicture);
  connect(buttons_["SpeedButtonSeek"], &QPushButton::clicked, this, &TFormCorpMain::SeekCompany);
  connect(buttons_["SpeedButtonSort"], &QPushButton::clicked, this, &TFormCorpMain::SortCompanies);
  connect(buttons_["SpeedButtonAll"], &QPushButton::clicked, this, &TFormCorpMain::ShowAllCompanies);
  connect(buttons_["SpeedButtonLST"], &QPushButton::clicked, this, &TFormCorpMain::OpenLedger);
  connect(buttons_["SpeedButtonPRT"], &QPushButton::clicked, this, &TFormCorpMain::PrintCard);
  ConnectSideButtons();
  InstallEntryAids();
  // A typed number stands right-aligned in ten characters once the edit is
  // left.
  connect(edits_["SLM05"], &QLineEdit::editingFinished, this, [this] {
    // The number can be typed only for a new company. Text that is not a number is left as it
    // stands.
    if (model_.state() != CorpState::New) return;
    bool ok = false;
    const QString aligned = xNumberForm(edits_["SLM05"]->text(), &ok);
    if (ok && aligned != edits_["SLM05"]->text()) edits_["SLM05"]->setText(aligned);
  });
  for (auto* box : {siteRoad_, headRoad_}) box->setEnabled(false);
  WindowStateKeeper::Install(this, kFormKey, 100, 12);
  resize(1180, 720);
  EnterBrowseState();
  PaintEditsForBrowse();
}

TFormCorpMain::~TFormCorpMain() {
  if (FormCorpMain == this) FormCorpMain = nullptr;
}

// ---- Showing and closing ------------------------------------------------------------------------

void TFormCorpMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window. They and a second show of an open window must not open the table again or move the
  // record.
  if (event->spontaneous() || model_.isOpen()) return;
  DataFolder = xDataPath();
  // The order is the one closeEvent stored under SORT from the model's Close; without a stored
  // value it is 1.
  const DbResult r = model_.Open(DataFolder, xToInt(xReadString(kSortSection, QStringLiteral("SORT"), QStringLiteral("1"))));
  if (!r) xMessage(r.message);
  // The settings come before the first record, because ShowRecord consults AddPic and the post
  // code edits need their format before they are filled.
  ReadSettings();
  ShowRecord();
  EnterBrowseState();
  PaintEditsForBrowse();
  OpenedByGoTo = false;
}

void TFormCorpMain::closeEvent(QCloseEvent* event) {
  // An entry in progress is dropped without a question; the next show
  // starts in browse state.
  if (model_.isOpen()) xWriteString(kSortSection, QStringLiteral("SORT"), QString::number(model_.Close()));
  EnterBrowseState();
  PaintEditsForBrowse();
  // Gives the focus back to the window that called GoToCompany, provided it is still on screen.
  if (OpenerForm && OpenerForm->isVisible()) OpenerForm->activateWindow();
  QWidget::closeEvent(event);
}

// ---- Settings -------------------------------------------------------------------------------------

void TFormCorpMain::ReadSettings() {
  settings_ = CorpSettings::Read();
  GoMemo = settings_.goMemo;
  AddPic = settings_.addPic;
  // Labels and edits are found by object name; a row whose widget is not in the window is passed
  // over.
  for (const CorpSettings::LabelRow& row : CorpSettings::LabelRows()) {
    if (auto* label = findChild<QLabel*>(row.label)) label->setText(CorpSettings::LabelCaption(settings_, row.no));
    // Korean input where the platform's input method honours the hint.
    if (row.hasHan)
      if (auto* edit = findChild<TxEdit*>(row.edit))
        edit->setInputMethodHints(settings_.han.value(row.no, true) ? Qt::ImhNone : Qt::ImhPreferLatin);
  }
  for (const CorpSettings::DupeTest& t : CorpSettings::DupeTests()) {
    for (const QString& name : t.labels) {
      QLabel* label = findChild<QLabel*>(name);
      if (!label) continue;
      QPalette p = label->palette();
      // Red marks a field whose duplicate test is switched on, black one that is off. A test
      // without a stored setting counts as on.
      p.setColor(QPalette::WindowText, settings_.dup.value(t.no, true) ? Qt::red : Qt::black);
      label->setPalette(p);
    }
  }
  SetPostCodeMask(settings_.noZip);
}

void TFormCorpMain::SetPostCodeMask(bool free) {
  for (const char* f : {"SLM21", "SLM31"}) {
    TxEdit* e = edits_[QLatin1String(f)];
    // Without the mask the length limit takes over: seven characters, as many as "###-###" has
    // with its dash (3 + 1 + 3).
    e->setTextFormat(free ? QString() : QStringLiteral("###-###"));
    if (free) e->setMaxLength(7);
  }
}

void TFormCorpMain::OpenSettings() {
  TFormCorpMainSet dialog(this);
  if (dialog.exec() == ModalResult::Ok) ReadSettings();
  // Shown again even after a cancel; after OK the edits are refilled under the post code format
  // just set.
  ShowRecord();
}

// ---- Display ----------------------------------------------------------------------------------------

void TFormCorpMain::ShowCard(const CompanyCard& c) {
  // The keys of edits_ are the card's field codes, so an edit added under its code is filled here
  // and read by CardFromEdits without further code.
  for (auto it = edits_.begin(); it != edits_.end(); ++it) it.value()->setText(c.value(it.key()));
  sms_->setChecked(c.sms);
  siteMail_->setChecked(c.siteMail);
  headMail_->setChecked(c.headMail);
  siteRoad_->setChecked(c.siteRoadName);
  headRoad_->setChecked(c.headRoadName);
}

void TFormCorpMain::ShowRecord() {
  if (!model_.isOpen()) return;
  // Greying the edits first removes the colour MarkPhone left on a telephone of the record shown
  // before.
  PaintEditsForBrowse();
  const CorpView v = model_.Show();
  ShowCard(v.card);
  counter_->setText(v.counter);
  memo_->setPlainText(v.memo.join(QLatin1Char('\n')));
  sortTitle_->setText(QStringLiteral("정렬순서"));
  sortName_->setText(v.orderName);
  buttons_["SpeedButtonIMG"]->setText(v.pictureCaption);
  buttons_["SpeedButtonDOC"]->setText(v.documentCaption);
  // With AddPic on, showing a record also brings up its picture, which happens on each navigation
  // step. An empty view or a hidden window opens none.
  if (AddPic && !v.none && isVisible()) OpenPicture();
}

void TFormCorpMain::Navigate(CorpMainModel::Step step) {
  model_.Move(step);
  ShowRecord();
}

void TFormCorpMain::MarkPhone(const QString& phone) {
  QStringList shown;
  // The shown texts are collected in the order of kPhoneFields, so the index found names the edit
  // as well: index 2 is SLM27. The comparison is with what the edits show, so the record has to be
  // displayed before. A negative index colours nothing.
  for (const char* f : kPhoneFields) shown << edits_[QLatin1String(f)]->text();
  const int at = xPhoneIndex(phone, shown);
  if (at >= 0) edits_[QLatin1String(kPhoneFields[at])]->setColor(kCallColour);
}

// ---- States -----------------------------------------------------------------------------------------

QString TFormCorpMain::StateWord() const { return groupBase_->title(); }

void TFormCorpMain::EnterBrowseState(const QString& word) {
  for (QToolButton* b : navigator_) b->setEnabled(true);
  // New, change, delete, print and settings follow the login's rights, unlike the buttons in the
  // list below, which browse state enables for everyone.
  ApplyBrowseRights();
  for (const char* name : {"SpeedButtonLST", "SpeedButtonSMS", "SpeedButtonMAL", "SpeedButtonTEL", "SpeedButtonSAP",
                           "SpeedButtonAll", "SpeedButtonSort", "SpeedButtonSeek", "BitBtnExit"})
    buttons_[QLatin1String(name)]->setEnabled(true);
  buttons_["SpeedButtonASD"]->setEnabled(false);
  buttons_["BitBtnSaveOk"]->setEnabled(false);
  buttons_["BitBtnSaveCancel"]->setEnabled(false);
  SetBoxesEnabled(false);
  groupBase_->setTitle(word);
  memo_->setReadOnly(true);
  QPalette p = memo_->palette();
  p.setColor(QPalette::Base, palette().color(QPalette::Window));
  p.setColor(QPalette::Text, Qt::blue);
  memo_->setPalette(p);
  // SetBoxesEnabled and the two paint methods leave the number edit out, so its lock, focus policy
  // and grey are set here. This also undoes what EnterInputState opened for a new company.
  TxEdit* number = edits_["SLM05"];
  number->setReadOnly(true);
  number->setFocusPolicy(Qt::NoFocus);
  number->setColor(kBrowseColour);
  // The focus leaves the edits, which browse state does not type in.
  if (isVisible()) memo_->setFocus(Qt::OtherFocusReason);
}

// Separate from EnterBrowseState so that GoToCompany can refresh the rights without resetting the
// rest of the window.
void TFormCorpMain::ApplyBrowseRights() {
  const bool canChange = xCanChange();
  buttons_["SpeedButtonNew"]->setEnabled(xCanAdd());
  buttons_["SpeedButtonRep"]->setEnabled(canChange);
  buttons_["SpeedButtonDel"]->setEnabled(xCanDelete());
  buttons_["SpeedButtonPRT"]->setEnabled(xCanPrint());
  buttons_["SpeedButtonSET"]->setEnabled(xIsAdmin());
  for (const char* name : {"SpeedButtonMEM", "SpeedButtonIMG", "SpeedButtonSAW", "SpeedButtonCOM", "SpeedButtonMOD",
                           "SpeedButtonREL", "SpeedButtonDOC"})
    buttons_[QLatin1String(name)]->setEnabled(canChange);
}

void TFormCorpMain::EnterInputState(const QString& word) {
  // Moving to another record during an entry would pull the record from under it, so navigation,
  // search, sorting and closing by button are off until the entry is saved or cancelled.
  for (QToolButton* b : navigator_) b->setEnabled(false);
  for (QPushButton* b : sideButtons_) b->setEnabled(false);
  for (const char* name : {"SpeedButtonNew", "SpeedButtonRep", "SpeedButtonDel", "SpeedButtonAll", "SpeedButtonPRT",
                           "SpeedButtonSort", "SpeedButtonSeek", "BitBtnExit"})
    buttons_[QLatin1String(name)]->setEnabled(false);
  buttons_["BitBtnSaveOk"]->setEnabled(true);
  buttons_["BitBtnSaveCancel"]->setEnabled(true);
  SetBoxesEnabled(true);
  groupBase_->setTitle(word);
  memo_->setReadOnly(false);
  QPalette p = memo_->palette();
  p.setColor(QPalette::Base, Qt::blue);
  p.setColor(QPalette::Text, Qt::white);
  memo_->setPalette(p);
  // Only a new company's number can be typed. A change keeps the edit locked as browse state left
  // it, so the state word passed in decides more than the title.
  if (word == CorpWords::kNew) {
    TxEdit* number = edits_["SLM05"];
    number->setReadOnly(false);
    number->setFocusPolicy(Qt::StrongFocus);
    number->setColor(TxEdit::DefaultColor());
  }
}

void TFormCorpMain::SetBoxesEnabled(bool on) {
  // The three groups are off while browsing (their edits grey and out of
  // reach) and on while a company is entered; the number edit stands
  // outside them.
  for (QGroupBox* box : {groupBase_, groupSite_, groupHead_})
    if (box) box->setEnabled(on);
  for (auto it = edits_.begin(); it != edits_.end(); ++it) {
    if (it.key() == QLatin1String("SLM05")) continue;
    it.value()->setReadOnly(!on);
    it.value()->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
  }
  siteRoad_->setEnabled(on);
  headRoad_->setEnabled(on);
}

void TFormCorpMain::PaintEditsForInput() {
  for (auto it = edits_.begin(); it != edits_.end(); ++it)
    if (it.key() != QLatin1String("SLM05")) it.value()->setColor(TxEdit::DefaultColor());
  // These three boxes are switched here and not in SetBoxesEnabled, so starting an entry takes
  // both EnterInputState and this method.
  for (QCheckBox* box : {siteMail_, headMail_, sms_}) box->setEnabled(true);
}

// The counterpart of PaintEditsForInput: it greys the edits and locks the three boxes. Leaving an
// entry therefore takes this call besides EnterBrowseState.
void TFormCorpMain::PaintEditsForBrowse() {
  for (auto it = edits_.begin(); it != edits_.end(); ++it)
    if (it.key() != QLatin1String("SLM05")) it.value()->setColor(kBrowseColour);
  for (QCheckBox* box : {siteMail_, headMail_, sms_}) box->setEnabled(false);
}

// ---- Reading the edits ------------------------------------------------------------------------------

CompanyCard TFormCorpMain::CardFromEdits() const {
  CompanyCard c;
  // Takes storedText instead of the displayed text, since an edit can carry a display format such
  // as "###-###".
  for (auto it = edits_.begin(); it != edits_.end(); ++it) c.set(it.key(), it.value()->storedText());
  c.sms = sms_->isChecked();
  c.siteMail = siteMail_->isChecked();
  c.headMail = headMail_->isChecked();
  c.siteRoadName = siteRoad_->isChecked();
  c.headRoadName = headRoad_->isChecked();
  return c;
}

// ---- Actions ----------------------------------------------------------------------------------------

void TFormCorpMain::NewCompany() {
  if (!model_.isOpen() || model_.state() != CorpState::Browse || !xRequireRight(Right::Add)) return;
  CompanyCard card;
  // The two road name ticks carry over from the company on display; they are set before BeginNew
  // receives the card.
  card.siteRoadName = siteRoad_->isChecked();
  card.headRoadName = headRoad_->isChecked();
  QString last;
  const DbResult r = model_.BeginNew(&card, &last);
  // The window has not changed state yet, so a failure leaves it browsing with the old record
  // still shown.
  if (!r) {
    xMessage(r.message);
    return;
  }
  EnterInputState(CorpWords::kNew);
  ShowCard(card);
  memo_->clear();
  PaintEditsForInput();
  // The sort display is borrowed to show the last number during the entry; ShowRecord puts the
  // order name back afterwards.
  sortTitle_->setText(QStringLiteral("LastNo"));
  sortName_->setText(last);
  edits_["SLM05"]->setFocus(Qt::OtherFocusReason);
}

void TFormCorpMain::ChangeCompany() {
  if (!model_.isOpen() || model_.state() != CorpState::Browse || !xRequireRight(Right::Change)) return;
  const DbResult r = model_.BeginChange();
  if (!r) {
    xMessage(r.message);
    // The change could not begin, so the record is read again in case the screen no longer matches
    // the table.
    ShowRecord();
    return;
  }
  // The company and its memo pad as stored now (what another PC saved
  // meanwhile is what gets changed); the call serial stays for the save.
  ShowCard(CompanyCards::Read(model_.companies()));
  memo_->setPlainText(model_.memoAtChange());
  EnterInputState(CorpWords::kChange);
  PaintEditsForInput();
  // The number is locked during a change, so typing starts at SLM07.
  edits_["SLM07"]->setFocus(Qt::OtherFocusReason);
}

void TFormCorpMain::ShowFieldProblem(const QString& field, const QString& message) {
  xMessage(message);
  // MEMO is the one problem field that is not among edits_. A name found in neither place gives
  // null, and then only the message appears.
  QWidget* target = field == QLatin1String("MEMO") ? static_cast<QWidget*>(memo_) : edits_.value(field);
  if (target) target->setFocus(Qt::OtherFocusReason);
}

bool TFormCorpMain::Save() {
  if (model_.state() == CorpState::Browse) return false;
  // The model does the checking and storing and calls back here if the number needs a question. A
  // cancelled save ends without a message, a failed one names the field to correct; both return
  // false and leave the entry open with its text.
  const CorpOutcome o = model_.Save(CardFromEdits(), memo_->toPlainText(),
                                    [this] { return xMessageYN(model_.NumberQuestion()); });
  if (o.cancelled) return false;
  if (!o.ok) {
    ShowFieldProblem(o.field, o.message);
    return false;
  }
  ShowRecord();
  EnterBrowseState();
  PaintEditsForBrowse();
  // The message of a successful save comes last, when the window is already back in browse state
  // behind it.
  if (!o.message.isEmpty()) xMessage(o.message);
  return true;
}

void TFormCorpMain::CancelEntry() {
  if (model_.state() == CorpState::Browse) return;
  if (!xMessageYN(QStringLiteral("확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다"))) return;
  // The model leaves the entry first; ShowRecord then replaces the typed text with the current
  // record.
  model_.Cancel();
  EnterBrowseState();
  ShowRecord();
  PaintEditsForBrowse();
}

void TFormCorpMain::DeleteCompany() {
  if (!model_.isOpen() || model_.state() != CorpState::Browse || !xRequireRight(Right::Delete)) return;
  // At the end of the table there is no current company, so the user is told before any question
  // is asked.
  if (model_.companies().eof()) {
    xMessage(CorpMainModel::NothingToDeleteText());
    return;
  }
  if (!xMessageYN(QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 업체자료만 삭제되고 사원정보,거래내역등의\r"
                                 "관련된 정보는 삭제되지 않는점에 유의하십시오.\r\r")))
    return;
  const CorpOutcome o = model_.Delete();
  if (!o.ok) xMessage(o.message);
  // Runs after a failure too, so the window shows the record the table stands on now.
  ShowRecord();
}

void TFormCorpMain::GoToMemo() {
  // A blank line for the new note, at the top or at the bottom.
  const MemoPadText prepared = xPrepareMemoLines(memo_->toPlainText().split(QLatin1Char('\n')), GoMemo);
  memo_->setPlainText(prepared.lines.join(QLatin1Char('\n')));
  memo_->setFocus(Qt::ShortcutFocusReason);
  QTextCursor c(memo_->document()->findBlockByNumber(std::min<int>(prepared.caretLine, memo_->document()->blockCount() - 1)));
  memo_->setTextCursor(c);
}

void TFormCorpMain::OpenMemoPad() {
  if (!model_.isOpen() || model_.companies().eof() || !xRequireRight(Right::Change)) return;
  TFormSLMemo pad(this);
  FillMemoPad(pad);
  pad.exec();
  // The memo on display may be older than what the pad stored, so the record is shown again.
  ShowRecord();
}

void TFormCorpMain::OpenPicture() {
  if (!xRequireRight(Right::Change)) return;
  // An existing work window is used first, then a picture window this one created earlier, and
  // only then a new one, owned by this window. ShowRecord can call this for each record, so
  // without the lookup the windows would pile up.
  TFormSLImage* picture = xWorkWindow(FormSLImage);
  if (!picture) {
    picture = findChild<TFormSLImage*>(QString(), Qt::FindDirectChildrenOnly);
    if (!picture) picture = new TFormSLImage(this);
  }
  // The window is given the current company before it is shown and told to load.
  FillPicture(*picture);
  picture->show();
  picture->LoadPicture();
}

void TFormCorpMain::SeekCompany() {
  if (!model_.isOpen()) return;
  TFormCorpSeek seek(this);
  seek.FilterCount = 0;
  // The dialog hands back only a record number, which is applied to this window's table. After a
  // cancel the record stays.
  if (seek.exec() == ModalResult::Ok) model_.companies().go(seek.RecordNo);
  ShowRecord();
}

void TFormCorpMain::SortCompanies() {
  if (!model_.isOpen()) return;
  TFormCorpSort sort(this);
  // The dialog works on the window's own dataset, so the chosen order is in force as soon as it
  // returns.
  sort.Table = &model_.companies();
  sort.exec();
  ShowRecord();
}

void TFormCorpMain::ShowAllCompanies() {
  if (!model_.isOpen()) return;
  TFormCorpAll all(this);
  all.Table = &model_.companies();
  all.exec();
  // The list moves and sorts the same dataset, so the edits have to catch up with wherever it was
  // left.
  ShowRecord();
}

void TFormCorpMain::OpenLedger() {
  // The ledger is opened for the company number on display; with an empty number there is nothing
  // to open it for.
  if (model_.state() != CorpState::Browse || xIsEmpty(edits_["SLM05"]->text())) return;
  TFormSLLstMain ledger(this);
  FillLedger(ledger);
  ledger.exec();
  ShowRecord();
}

void TFormCorpMain::PrintCard() {
  if (model_.state() != CorpState::Browse || !model_.isOpen() || model_.companies().eof()) return;
  if (!xRequireRight(Right::Print)) return;
  PrintCompanyCards(model_.companies(), false, false);
  // Printing may leave the dataset on another record, so the display is brought back in line with
  // it.
  ShowRecord();
}

// ---- Entry points -------------------------------------------------------------------------------------

bool TFormCorpMain::GoToCompany(QWidget* caller, const QString& phone, const QString& companyNo,
                                const QString& callSerial) {
  // Both are set before the checks, so the caller gets the focus back on closing even when this
  // call fails.
  OpenedByGoTo = true;
  OpenerForm = caller;
  // A pending entry is saved first; an entry that is not saved stays.
  if (model_.state() != CorpState::Browse && !Save()) return false;
  // Showing the window is what opens the table, so it has to be shown before this call can
  // succeed.
  if (!model_.isOpen()) return false;
  model_.GoToNumber(companyNo);
  // The window may have stayed open while the PC's login changed.
  if (model_.state() == CorpState::Browse) ApplyBrowseRights();
  // The record must be on display before MarkPhone runs: ShowRecord greys all the telephones, and
  // the comparison reads the shown texts.
  ShowRecord();
  // Set only after a pending entry has been saved, so that save does not run with the new call's
  // serial.
  model_.callSerial = callSerial;
  if (!xIsEmpty(phone)) MarkPhone(phone);
  return true;
}

bool TFormCorpMain::NewCompanyFromCall(const QString& phone, const QString& callSerial) {
  if (model_.state() != CorpState::Browse && !Save()) return false;
  NewCompany();
  // NewCompany returns nothing, so the state tells whether it began; a missing right or a failed
  // start leaves it in browse state.
  if (model_.state() != CorpState::New) return false;
  // The card is read back from the edits, so PutCallerPhone works on what the new entry already
  // holds. Only SLM12 and SLM27 are written back; the other edits stay untouched.
  CompanyCard card = CardFromEdits();
  CorpMainModel::PutCallerPhone(&card, phone);
  for (const char* f : {"SLM12", "SLM27"}) edits_[QLatin1String(f)]->setText(card.value(QLatin1String(f)));
  model_.callSerial = callSerial;
  return true;
}
