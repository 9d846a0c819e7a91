/*
 * Shows one customer with totals, memo and latest visit, and switches the same edits between
 * browsing and entry. Showing the window opens its tables and closing it closes them; in between,
 * ShowCustomer redraws from wherever the customer dataset stands, so the methods that move
 * position the dataset first and then call it. The state lives in the title of groupBase_, which
 * the Enter methods set and State reads back. CardFromEdits and VisitFromEdits turn the edits into
 * values. Other windows come in through GoToCustomer, which needs the tables open, and
 * NewCustomerFromCall.
 */
#include "customers/windows/TFormANGuest.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include "customers/data/CustomerTables.h"
#include "customers/logic/CustomerLookup.h"
#include "customers/logic/CustomerRenumber.h"
#include "customers/logic/GuestSettings.h"
#include "customers/windows/RunCustomerSeek.h"
#include "customers/windows/TFormANSalesData.h"
#include "customers/windows/TFormANGuestAll.h"
#include "customers/windows/TFormANGuestSort.h"
#include "customers/windows/VisitNotify.h"
#include "library/files/TextFiles.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"
#include "library/ui/GridLayout.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/WindowState.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

TFormANGuest* FormANGuest = nullptr;

namespace {

const QString kFormKey = QStringLiteral("ANGuestx6");
// The colour of a telephone edit that matches the caller's number ($F8E4D8).
const QColor kCallColour(0xD8, 0xE4, 0xF8);

QString Today() { return Clock::Today().toString(QStringLiteral("yyyy.MM.dd")); }

// Shows zero as an empty edit: 0 gives "", 1500 gives "1500". The visit amounts use it, while the
// customer totals in ShowCard print their zeros.
QString AmountText(qint64 value) { return value == 0 ? QString() : QString::number(value); }

}  // namespace

TFormANGuest::TFormANGuest(QWidget* parent) : QWidget(parent) {
  BuildLayout();
  ConnectInputAids();
  ConnectSideButtons();
  auto* keeper = WindowStateKeeper::Install(this, kFormKey, 110, 170);
  keeper->addGrid(grid_, kFormKey);
  resize(1040, 760);
  EnterBrowseState();
  // The visit windows have this window show changed totals.
  VisitNotify::SetListener([this](const QString&) { RefreshCustomer(); });
  reachable_.SetOnCounted([this] { ShowPosition(); });
}

TFormANGuest::~TFormANGuest() {
  // The listener captures this window, so it is removed before the window goes; a later notice
  // would otherwise call into a destroyed object.
  VisitNotify::SetListener({});
  if (FormANGuest == this) FormANGuest = nullptr;
}

// ---- Showing and closing --------------------------------------------------------------------

bool TFormANGuest::OpenTables() {
  DataFolder = xDataPath();
  // The order saved by CloseTables at the last closing, or 1 when none is stored.
  const int order = xToInt(xReadString(kFormKey, QStringLiteral("SORT"), QStringLiteral("1")));
  const DbResult r = tables_.Open(DataFolder, order);
  tablesOpen_ = r.ok;
  // The position counter may still hold figures from the previous opening, so they are dropped
  // whether or not the tables opened.
  reachable_.Forget();
  if (!r) {
    xMessage(r.message);
    return false;
  }
  // A renumbering that an earlier run could not finish is completed before
  // any customer is shown, so no customer appears split between two numbers.
  const DbResult resumed = xResumeCustomerRenumbering(DataFolder, tables_.customers, tables_.events);
  if (!resumed) xMessage(resumed.message);
  return true;
}

void TFormANGuest::CloseTables() {
  if (!tablesOpen_) return;
  // The order has to be read while the dataset is still open, so this comes before Close.
  xWriteString(kFormKey, QStringLiteral("SORT"), QString::number(tables_.customers.order()));
  tables_.Close();
  tablesOpen_ = false;
}

void TFormANGuest::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, for example on restoring a minimised window.
  // They, and a repeated show with the tables open, must not reset the customer or the state.
  if (event->spontaneous() || tablesOpen_) return;
  OpenTables();
  ReadSettings();
  ShowCustomer();
  EnterBrowseState();
  ColourForBrowse();
  // An opening counts as the user's own until GoToCustomer, called after show, sets the flag to
  // true.
  OpenedByGoTo = false;
  pages_->setCurrentIndex(0);
}

void TFormANGuest::closeEvent(QCloseEvent* event) {
  if (State() != EntryState::Browse) {
    // An entry in progress is cancelled first (with its question).
    CancelEntry();
    // The state is read again because the user may have chosen to go on with the entry. The close
    // is then refused and the tables stay open under it.
    if (State() != EntryState::Browse) {
      event->ignore();
      return;
    }
  }
  CloseTables();
  if (CallerForm && CallerForm->isVisible()) CallerForm->activateWindow();
  QWidget::closeEvent(event);
}

// ---- Settings -----------------------------------------------------------------------------

void TFormANGuest::ReadSettings() {
  settings_ = GuestSettings::ReadWindowValues();
  MemoAtTop = settings_.memoAtTop;
  ShowPictureWindow = settings_.showPictureWindow;
  // The labels that do not follow the plain pattern. M07 is looked up here and gives
  // StaticTextSLM07; a code missing from the table, say M99, would give StaticTextM99. A code
  // without a label in the window is passed over.
  static const QHash<QString, QString> labelOf = {
      {"M07", "StaticTextSLM07"}, {"M04", "StaticTextSLM04"}, {"M02", "StaticTextSLM02"},
      {"M01", "StaticTextSLM01"}, {"S23", "StaticTextANS23"}};
  for (const QString& code : GuestSettings::WindowCodes()) {
    QLabel* label = findChild<QLabel*>(labelOf.value(code, QStringLiteral("StaticText") + code));
    if (label) label->setText(settings_.captions.value(code));
  }
}

// ---- Display --------------------------------------------------------------------------------

void TFormANGuest::ShowCard(const CustomerCard& c) {
  edits_["ANM01"]->setText(c.birth);
  edits_["ANM02"]->setText(c.calendar);
  edits_["ANM03"]->setText(QString::number(c.earned));
  edits_["ANM04"]->setText(QString::number(c.left));
  edits_["ANM05"]->setText(QString::number(c.count));
  edits_["ANM06"]->setText(QString::number(c.sales));
  edits_["ANM07"]->setText(QString::number(c.unpaid));
  edits_["ANM08"]->setText(c.lastVisit);
  edits_["ANM10"]->setText(xPadLeft(QString::number(c.age), 3));
  edits_["SLM01"]->setText(c.name);
  edits_["SLM02"]->setText(c.referrer);
  edits_["SLM03"]->setText(c.sex);
  edits_["SLM04"]->setText(c.kind);
  edits_["SLM05"]->setText(c.number);
  edits_["SLM07"]->setText(c.regDate);
  edits_["SLM12"]->setText(c.mobile1);
  edits_["SLM13"]->setText(c.mobile2);
  edits_["SLM18"]->setText(c.email);
  edits_["SLM27"]->setText(c.phone1);
  edits_["SLM28"]->setText(c.phone2);
  edits_["SLM31"]->setText(c.zip);
  edits_["SLM32"]->setText(c.address1);
  edits_["SLM33"]->setText(c.address2);
  roadName_->setChecked(c.roadName);
  mail_->setChecked(c.mail);
  sms_->setChecked(c.sms);
}

// Redraws the whole window from the current customer record, overwriting what the edits hold. At
// the end of the table it shows a blank card instead.
void TFormANGuest::ShowCustomer() {
  if (!tablesOpen_) return;
  ColourForBrowse();
  ShowPosition();
  Dataset& anm = tables_.customers;
  const bool none = anm.eof();
  const CustomerCard card = none ? CustomerCard{} : CustomerCards::ReadCustomer(anm);
  ShowCard(card);
  // ShowCard turns the age into digits even for an empty card, so with no customer the age and the
  // registration date are blanked afterwards.
  if (none) {
    edits_["ANM10"]->setText(QString());
    edits_["SLM07"]->setText(QString());
  }
  const QString number = card.number;
  if (none)
    memo_->clear();
  else
    xLoadMemo(memo_, Customers::MemoPath(DataFolder, number));
  orderName_->setText(OrderText());

  // Picture and document marks.
  const bool picture = !none && Paths::Exists(Customers::PicturePath(DataFolder, number));
  buttons_["SpeedButtonPic"]->setText(picture ? QStringLiteral("그림있음") : QStringLiteral("그림참조"));
  bool hasDocuments = false;
  if (!none) {
    // The seek can succeed without an exact match, so both its result and the found flag are
    // tested before the record is read.
    bool found = false;
    if (tables_.documents.seek(Customers::OwnerKey(number), &found) && found)
      hasDocuments = tables_.documents.integer(QStringLiteral("SLDOC02")) > 0;
  }
  buttons_["SpeedButtonDoc"]->setText(hasDocuments ? QStringLiteral("문서있음") : QStringLiteral("문서파일"));

  // The latest visit.
  tables_.ScopeVisits(none ? QStringLiteral("NULL") : number);
  FillVisitGrid();
  if (tables_.visits.eof())
    ClearVisit();
  else
    ShowLatestVisit();
  // The phone mark and the call serial belong to the customer shown before. GoToCustomer therefore
  // sets its own after calling this method.
  ClearPhoneMarks();
  CallSerial.clear();
  if (ShowPictureWindow && !none && isVisible()) OpenPicture();
}

void TFormANGuest::FillVisitGrid() {
  gridModel_->removeRows(0, gridModel_->rowCount());
  Dataset& ans = tables_.visits;
  if (!ans.isOpen() || ans.eof()) return;
  // The loop moves the dataset, so the record it stood on is remembered and restored at the end.
  const quint32 latest = ans.recNo();
  static const char* const fields[] = {"ANS02", "ANS03", "ANS04", "ANS11", "ANS12", "ANS13", "ANS14", "ANS15"};
  for (DbResult r = ans.first(); r && !ans.eof(); r = ans.next()) {
    const bool unpaid = ans.text(QStringLiteral("ANS17")) == VisitTotals::kUnpaid;
    QList<QStandardItem*> row;
    for (int i = 0; i < 8; ++i) {
      auto* item = new QStandardItem;
      // Columns 0 to 3 are text and 4 to 7 are amounts with English digit grouping, so 12500 shows
      // as 12,500. The order of the fields array must match the grid's columns.
      if (i >= 4)
        item->setText(QLocale(QLocale::English).toString(ans.integer(QLatin1String(fields[i]))));
      else
        item->setText(ans.text(QLatin1String(fields[i])));
      // Numbers right-aligned; the text fields (all wider than four
      // characters) left-aligned.
      item->setTextAlignment(i >= 4 ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
      if (unpaid) item->setForeground(Qt::red);
      if (i == 0) {
        item->setBackground(QColor(Qt::yellow));
        // The first cell carries the record number and ANS60 as hidden data, so a grid row can be
        // traced back to its visit without reading the displayed text.
        item->setData(ans.recNo(), Qt::UserRole);
        item->setData(ans.text(QStringLiteral("ANS60")), Qt::UserRole + 1);
      }
      row.append(item);
    }
    gridModel_->appendRow(row);
  }
  ans.go(latest);
  grid_->selectRow(gridModel_->rowCount() - 1);
}

void TFormANGuest::ShowVisit(const VisitValues& v) {
  edits_["ANS11"]->setText(v.product);
  edits_["ANS12"]->setText(AmountText(v.total));
  edits_["ANS13"]->setText(AmountText(v.discount));
  edits_["ANS14"]->setText(AmountText(v.advance));
  edits_["ANS15"]->setText(AmountText(v.balance));
  payment_->setCurrentText(v.payment);
  paid_->setChecked(v.paid);
  edits_["ANS21"]->setText(AmountText(v.earned));
  edits_["ANS22"]->setText(AmountText(v.used));
  edits_["ANS23"]->setText(v.staff);
  edits_["ANS24"]->setText(v.note);
  edits_["ANS02"]->setText(v.orderDate);
  edits_["ANS03"]->setText(v.promisedDate);
  edits_["ANS04"]->setText(v.pickupDate);
  // The check box is derived from the pick-up date, not from a field of its own.
  received_->setChecked(VisitRules::PickedUp(v.pickupDate));
  for (const QString& f : VisitRules::PrescriptionFields()) edits_[f]->setText(v.prescription.value(f));
  leftEye_->setChecked(v.leftEye);
  rightEye_->setChecked(v.rightEye);
  // Comes last because it depends on whether this visit is paid: a paid visit has its total,
  // discount and advance locked.
  SetAmountsLocked(v.paid);
}

void TFormANGuest::ShowLatestVisit() {
  Dataset& ans = tables_.visits;
  ans.last();
  // A VisitRecNo of 0 stands for no visit, matching what ClearVisit sets.
  VisitRecNo = ans.eof() ? 0 : ans.recNo();
  if (VisitRecNo == 0) {
    ClearVisit();
    return;
  }
  ShowVisit(VisitRules::ReadVisit(ans));
}

void TFormANGuest::ClearVisit() {
  VisitRecNo = 0;
  VisitValues v;
  // A blank visit is not wholly empty: it is preset to cash payment and today's order date. The
  // amounts go through AmountText, so zeros show as empty edits.
  v.payment = QStringLiteral("현금");
  v.orderDate = Today();
  ShowVisit(v);
}

void TFormANGuest::ShowPosition() { position_->setText(PositionText()); }

QString TFormANGuest::PositionText() const {
  if (!tablesOpen_) return QStringLiteral("0 / 0");
  return reachable_.Text(const_cast<GuestTables&>(tables_).customers);
}

QString TFormANGuest::OrderText() const {
  return tablesOpen_ ? CustomerOrders::StatusName(tables_.customers.order()) : QString();
}

void TFormANGuest::RefreshCustomer() {
  if (!tablesOpen_) return;
  tables_.customers.refresh();
  ShowCustomer();
}

void TFormANGuest::RefreshOtherWindows() {
  // The all-visits list shows the change when its tables are open (it
  // tests that itself); the register and the unpaid list listen to
  // customersChanged.
  if (FormANSalesData) FormANSalesData->RefreshList();
  emit customersChanged();
}

// ---- Telephone marks ------------------------------------------------------------------------

void TFormANGuest::MarkPhone(const QString& phone) {
  static const char* const fields[] = {"SLM27", "SLM28", "SLM12", "SLM13"};
  QStringList shown;
  for (const char* f : fields) shown << edits_[QLatin1String(f)]->text();
  // The index returned counts within the list passed in, so shown must be built in the order of
  // fields. A match at 2 means SLM12; a negative result means that none of the four numbers
  // matches.
  const int at = CustomerLookup::MatchingPhone(phone, shown);
  if (at < 0) return;
  markedPhone_ = QLatin1String(fields[at]);
  edits_[markedPhone_]->setColor(kCallColour);
}

void TFormANGuest::ClearPhoneMarks() {
  if (markedPhone_.isEmpty()) return;
  // The edit goes back to the colour of the current state: the button face while browsing, the
  // normal input colour during an entry.
  edits_[markedPhone_]->setColor(State() == EntryState::Browse ? palette().color(QPalette::Button)
                                                               : TxEdit::DefaultColor());
  markedPhone_.clear();
}

// ---- States ---------------------------------------------------------------------------------

QString TFormANGuest::StateWord() const { return groupBase_->title(); }

// No separate state variable exists, so changing the title of groupBase_ changes the state. The
// title must be a word that CustomerSave::StateOf understands.
EntryState TFormANGuest::State() const { return CustomerSave::StateOf(StateWord()); }

void TFormANGuest::EnterBrowseState(const QString& word) {
  // Set first, since methods that ask State() must already see the new state.
  groupBase_->setTitle(word);
  for (QToolButton* b : navigator_) b->setEnabled(true);
  for (const char* name : {"SpeedButtonDays", "SpeedButtonSMS", "SpeedButtonMail", "SpeedButtonTel"})
    buttons_[QLatin1String(name)]->setEnabled(true);
  // These buttons depend on the login, so they are set by the rights instead of being switched on
  // with the others.
  ApplyBrowseRights();
  for (const char* name : {"BitBtnSeek", "BitBtnSort", "BitBtnAll", "BitBtnClose", "BitBtnSales"})
    buttons_[QLatin1String(name)]->setEnabled(true);
  buttons_["BitBtnSaveOk"]->setEnabled(false);
  buttons_["BitBtnSaveCancel"]->setEnabled(false);
  SetGroupsInteractive(false);
  memo_->setReadOnly(true);
  QPalette p = memo_->palette();
  p.setColor(QPalette::Base, palette().color(QPalette::Window));
  p.setColor(QPalette::Text, Qt::blue);
  memo_->setPalette(p);
  edits_["SLM05"]->setReadOnly(true);
  ColourForBrowse();
  // The focus leaves the card's edits, which browse state does not type in.
  if (isVisible()) grid_->setFocus(Qt::OtherFocusReason);
}

// Call it in browse state only: during an entry it would re-enable the new, edit and delete
// buttons that EnterInputState has switched off.
void TFormANGuest::ApplyBrowseRights() {
  const bool canChange = xCanChange();
  for (const char* name : {"SpeedButtonMemo", "SpeedButtonFam", "SpeedButtonRel", "SpeedButtonPic", "SpeedButtonDoc"})
    buttons_[QLatin1String(name)]->setEnabled(canChange);
  buttons_["SpeedButtonSet"]->setEnabled(xIsAdmin());
  buttons_["SpeedButtonPrint"]->setEnabled(xCanPrint());
  buttons_["BitBtnNew"]->setEnabled(xCanAdd());
  buttons_["BitBtnEdit"]->setEnabled(canChange);
  buttons_["BitBtnDelete"]->setEnabled(xCanDelete());
}

void TFormANGuest::SetGroupsInteractive(bool on) {
  // Browse state shows the card read-only (readable, not greyed); the input
  // states open it. The totals, the age and the balance are never typed.
  for (auto it = edits_.begin(); it != edits_.end(); ++it) {
    const QString& f = it.key();
    // ANM03 to ANM08 match the ANM0 prefix and are fixed, while ANM01 and ANM02 are excepted and
    // can be typed. ANM10 does not have that prefix, so it is named separately.
    const bool fixed = f == QLatin1String("ANM10") || f == QLatin1String("ANS15") ||
                       (f.startsWith(QLatin1String("ANM0")) && f != QLatin1String("ANM01") && f != QLatin1String("ANM02"));
    it.value()->setReadOnly(!on || fixed);
    // Fixed edits also lose the focus, so the Tab key passes from one editable field to the next.
    it.value()->setFocusPolicy(on && !fixed ? Qt::StrongFocus : Qt::NoFocus);
  }
  for (QCheckBox* box : {roadName_, received_, paid_, rightEye_, leftEye_}) box->setEnabled(on);
  payment_->setEnabled(on);
  // The visit grid works the other way round: it is off during an entry, so another visit cannot
  // be picked while one is being typed.
  grid_->setEnabled(!on);
}

void TFormANGuest::SetInputColours(bool input) {
  const QColor face = palette().color(QPalette::Button);
  for (auto it = edits_.begin(); it != edits_.end(); ++it) {
    const QString& f = it.key();
    if (f.startsWith(QLatin1String("ANM0")) && f != QLatin1String("ANM01") && f != QLatin1String("ANM02")) {
      it.value()->setColor(face);  // the totals are never typed
      continue;
    }
    // SLM05 and ANM10 keep the face colour even for input. ColourForInput then recolours SLM05
    // when the customer is new.
    it.value()->setColor(input && f != QLatin1String("SLM05") && f != QLatin1String("ANM10") ? TxEdit::DefaultColor()
                                                                                             : face);
  }
  QPalette p = payment_->palette();
  p.setColor(QPalette::Base, input ? TxEdit::DefaultColor() : face);
  payment_->setPalette(p);
  mail_->setEnabled(input);
  sms_->setEnabled(input);
}

void TFormANGuest::ColourForBrowse() { SetInputColours(false); }

void TFormANGuest::EnterInputState(const QString& word) {
  for (QToolButton* b : navigator_) b->setEnabled(false);
  // Covers the side buttons as a group; EnterBrowseState switches them back on by name, partly
  // according to the rights.
  for (QPushButton* b : sideButtons_) b->setEnabled(false);
  for (const char* name : {"BitBtnNew", "BitBtnEdit", "BitBtnDelete", "BitBtnSeek", "BitBtnSort", "BitBtnAll",
                           "BitBtnClose", "BitBtnSales"})
    buttons_[QLatin1String(name)]->setEnabled(false);
  buttons_["BitBtnSaveOk"]->setEnabled(true);
  buttons_["BitBtnSaveCancel"]->setEnabled(true);
  groupBase_->setTitle(word);
  SetGroupsInteractive(true);
  memo_->setReadOnly(false);
  QPalette p = memo_->palette();
  p.setColor(QPalette::Base, Qt::blue);
  p.setColor(QPalette::Text, Qt::white);
  memo_->setPalette(p);
  // The customer number can be typed only for a new customer. This has to follow
  // SetGroupsInteractive(true), which has just opened SLM05 along with the other edits.
  const bool number = word == CustomerSave::kNewWord;
  edits_["SLM05"]->setReadOnly(!number);
  edits_["SLM05"]->setFocusPolicy(number ? Qt::StrongFocus : Qt::NoFocus);
}

void TFormANGuest::ColourForInput() {
  // Colours the edits as open first; the exceptions below then override it. EnterInputState must
  // have set the title before, because the colour of SLM05 and of the amounts depends on State().
  SetInputColours(true);
  edits_["SLM05"]->setColor(State() == EntryState::New ? TxEdit::DefaultColor() : palette().color(QPalette::Button));
  edits_["ANS15"]->setReadOnly(true);
  edits_["ANS15"]->setColor(palette().color(QPalette::Button));
  SetAmountsLocked(paid_->isChecked());
}

void TFormANGuest::SetAmountsLocked(bool locked) {
  // ShowVisit calls this while browsing too. The colours are then left as ColourForBrowse set
  // them, and a locked amount takes the face colour only during an entry.
  const bool input = State() != EntryState::Browse;
  for (const char* f : {"ANS12", "ANS13", "ANS14"}) {
    TxEdit* e = edits_[QLatin1String(f)];
    e->setReadOnly(locked);
    if (input) e->setColor(locked ? palette().color(QPalette::Button) : TxEdit::DefaultColor());
  }
}

// ---- Moving between customers ----------------------------------------------------------------

void TFormANGuest::Navigate(int how) {
  if (!tablesOpen_) return;
  Dataset& anm = tables_.customers;
  // 0 goes to the first customer, 1 back, 2 forward and 3 to the last; any other value rereads the
  // current record.
  switch (how) {
    case 0:
      anm.first();
      break;
    case 1:
      anm.prior();
      // Stepping back from the first customer runs off the table, so the dataset is put on the
      // first one again. Going forward from the last is handled the same way, which keeps a
      // customer on screen unless the table is empty.
      if (anm.bof()) anm.first();
      break;
    case 2:
      anm.next();
      if (anm.eof()) anm.last();
      break;
    case 3:
      anm.last();
      break;
    default:
      anm.refresh();
      break;
  }
  ShowCustomer();
}

void TFormANGuest::SeekCustomer() {
  if (!tablesOpen_ || State() != EntryState::Browse) return;
  quint32 recNo = 0;
  QString number, name, phone1, phone2, mobile, zip, address1, address2;
  // A hit count of 0 searches the whole table. The dataset moves only on a choice, while the
  // redraw below also follows a cancelled search.
  if (RunCustomerSeek(0, QString(), recNo, number, name, phone1, phone2, mobile, zip, address1, address2))
    tables_.customers.go(recNo);
  ShowCustomer();
  activateWindow();
}

void TFormANGuest::SortCustomers() {
  if (!tablesOpen_ || State() != EntryState::Browse) return;
  TFormANGuestSort sort(this);
  // The picker gets this window's own dataset, so an order chosen there is in force at once and is
  // what CloseTables later stores.
  sort.Table = &tables_.customers;
  sort.exec();
  ShowCustomer();
  activateWindow();
}

void TFormANGuest::BrowseAll() {
  if (!tablesOpen_ || State() != EntryState::Browse) return;
  TFormANGuestAll all(this);
  // The dialog works on this window's live datasets and may leave them on other records, which is
  // why the window is redrawn from them after it closes.
  all.CustomerTable = &tables_.customers;
  all.VisitTable = &tables_.visits;
  all.EventTable = &tables_.events;
  all.AnniversaryTable = &tables_.anniversaries;
  all.DataFolder = DataFolder;
  all.exec();
  reachable_.Forget();  // customers may have been deleted there
  ShowCustomer();
  activateWindow();
  RefreshOtherWindows();
}

void TFormANGuest::GoToCustomer(QWidget* sender, const QString& phone, const QString& number,
                                const QString& callSerial) {
  // Set before anything else, so that a later F7 from a list recognises the window as taken over
  // and may reuse it. CallerForm gets the focus back when this window closes.
  OpenedByGoTo = true;
  CallerForm = sender;
  // An entry in progress is put through Save before the dataset moves, because ShowCustomer below
  // overwrites the edits.
  if (State() != EntryState::Browse) Save();
  if (!tablesOpen_) return;
  bool found = false;
  CustomerLookup::GoToNumber(tables_.customers, number, &found);
  // The window may have stayed open while the PC's login changed.
  if (State() == EntryState::Browse) ApplyBrowseRights();
  ShowCustomer();
  // ShowCustomer has just cleared the serial and the phone mark, so both are set after it; set
  // earlier, they would be lost. An empty phone leaves the edits unmarked.
  CallSerial = callSerial;
  if (!xIsEmpty(phone)) MarkPhone(phone);
}

void TFormANGuest::NewCustomerFromCall(const QString& phone, const QString& callSerial) {
  if (State() != EntryState::Browse) Save();
  NewCustomer();
  // NewCustomer may end without reaching the new state. The caller's number must not then be
  // written over the customer on display.
  if (State() != EntryState::New) return;
  const QString formatted = xPhoneFormat(phone);
  // A number beginning with 01 is a mobile: one starting 010 goes to SLM12, one starting 02 to
  // SLM27. The prefix is tested on the trimmed number as received, not on the formatted text.
  if (phone.trimmed().left(2) != QLatin1String("01"))
    edits_["SLM27"]->setText(formatted);
  else
    edits_["SLM12"]->setText(formatted);
  CallSerial = callSerial;
}

// ---- Reading the edits ----------------------------------------------------------------------

CustomerCard TFormANGuest::CardFromEdits() const {
  // The totals ANM03 to ANM08 and the age are not read back, so those members keep their defaults.
  // A caller must not take them from this card.
  CustomerCard c;
  // A field name missing from edits_ would yield a null pointer here, so each name used below must
  // exist as an edit.
  auto t = [this](const char* f) { return edits_.value(QLatin1String(f))->storedText(); };
  c.number = t("SLM05");
  c.name = t("SLM01").trimmed();
  c.referrer = t("SLM02").trimmed();
  c.sex = t("SLM03");
  c.kind = t("SLM04").trimmed();
  c.regDate = t("SLM07");
  c.mobile1 = t("SLM12");
  // A mobile left at its preset "01" holds no number.
  if (xDigitsOnly(c.mobile1) == QLatin1String("01")) c.mobile1.clear();
  c.mobile2 = t("SLM13");
  // Stored in lower case, so the address reads the same however it was typed.
  c.email = t("SLM18").trimmed().toLower();
  c.phone1 = t("SLM27");
  c.phone2 = t("SLM28");
  c.zip = t("SLM31");
  c.address1 = t("SLM32").trimmed();
  c.address2 = t("SLM33").trimmed();
  c.birth = t("ANM01");
  c.calendar = t("ANM02");
  c.roadName = roadName_->isChecked();
  c.mail = mail_->isChecked();
  c.sms = sms_->isChecked();
  return c;
}

VisitValues TFormANGuest::VisitFromEdits(QString* badField) const {
  VisitValues v;
  auto t = [this](const char* f) { return edits_.value(QLatin1String(f))->storedText(); };
  v.orderDate = t("ANS02");
  v.promisedDate = t("ANS03");
  v.pickupDate = t("ANS04");
  v.product = t("ANS11").trimmed();
  v.payment = payment_->currentText().trimmed();
  v.paid = paid_->isChecked();
  v.staff = t("ANS23").trimmed();
  v.note = t("ANS24").trimmed();
  // Pairs each amount edit with the member it fills, so one loop converts all six.
  const std::pair<const char*, qint64*> amounts[] = {{"ANS12", &v.total},  {"ANS13", &v.discount},
                                                     {"ANS14", &v.advance}, {"ANS15", &v.balance},
                                                     {"ANS21", &v.earned}, {"ANS22", &v.used}};
  for (const auto& [field, value] : amounts) {
    bool ok = true;
    *value = CustomerCards::Amount(t(field), &ok);
    // Reports the first amount that does not convert and ignores later ones: if ANS13 and ANS21
    // are both unreadable, badField becomes ANS13. The string must be empty on entry, or nothing
    // is reported; a null pointer skips the report.
    if (!ok && badField && badField->isEmpty()) *badField = QLatin1String(field);
  }
  // Uses the same field list as ShowVisit, so a prescription field added to that list is shown and
  // read back together, provided an edit of that name exists.
  for (const QString& f : VisitRules::PrescriptionFields()) v.prescription.insert(f, edits_.value(f)->text().trimmed());
  v.rightEye = rightEye_->isChecked();
  v.leftEye = leftEye_->isChecked();
  return v;
}
