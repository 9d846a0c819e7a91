/*
 * Modal entry form for one visit of a customer: dates, amounts, payment, points and the
 * prescription of both eyes. The caller sets CustomerNo, VisitTable and Mode before showing it;
 * "R" edits the record VisitTable stands on, other modes enter a new visit. While the constructor
 * builds the two groups it fills edits_ and labels_, and the later code reaches the inputs by
 * field name through them. On showing, ShowValues puts a VisitValues into the inputs; on saving,
 * Values reads it back, VisitRules checks it and VisitStore writes it. A failed save keeps the
 * window open with what was typed.
 */
#include "customers/windows/TFormANSalesGet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "customers/logic/ReceiptNumber.h"
#include "customers/logic/VisitCaptions.h"
#include "customers/logic/VisitStore.h"
#include "customers/windows/VisitNotify.h"
#include "library/data/Openers.h"
#include "library/dates/Dates.h"
#include "library/settings/Folders.h"
#include "library/text/TextConvert.h"
#include "library/ui/ClickLabel.h"
#include "library/ui/EnterKey.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"

namespace {

// Also serves as the sign of a date input: eventFilter compares an edit's format with it to decide
// whether Enter opens the date picker.
const QString kDateFormat = QStringLiteral("9999.99.99");
const QString kAmountFormat = QStringLiteral("9,999,999");
const QString kBalanceFormat = QStringLiteral("99,999,999");  // room for a negative balance
const QString kPointsFormat = QStringLiteral("99,999,999");

// The prescription columns: caption code and field stem.
const struct {
  // Key of the column heading in labels_, under which ReadCaptions looks for its text.
  const char* code;
  // Field name without the eye; "_R" or "_L" is added, so ANS_C_CY gives ANS_C_CY_R and
  // ANS_C_CY_L. The order of this table sets both the columns on screen and the path of the Enter
  // key.
  const char* stem;
} kRxColumns[] = {{"ASP", "ANS_A_SP"}, {"ACY", "ANS_A_CY"}, {"AAX", "ANS_A_AX"}, {"APR", "ANS_A_PR"},
                  {"ABA", "ANS_A_BA"}, {"AAD", "ANS_A_AD"}, {"APD", "ANS_A_PD"}, {"CSP", "ANS_C_SP"},
                  {"CCY", "ANS_C_CY"}, {"CAX", "ANS_C_AX"}, {"CBA", "ANS_C_BA"}};

}  // namespace

TFormANSalesGet::TFormANSalesGet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormANSalesGet"));
  setWindowTitle(QStringLiteral(" 거래관리"));
  setFont(UiFonts::Fixed(10));

  sales_ = new QGroupBox(QStringLiteral(" 거래내역 "), this);
  sales_->setObjectName(QStringLiteral("GroupBoxSales"));
  buildSales(sales_);
  QWidget* rx = buildPrescription();

  save_ = new QPushButton(QStringLiteral("저장[F12]"), this);
  save_->setObjectName(QStringLiteral("BitBtnSaveOk"));
  cancel_ = new QPushButton(QStringLiteral("취소[Esc]"), this);
  cancel_->setObjectName(QStringLiteral("BitBtnCancel"));
  for (QPushButton* b : {save_, cancel_}) {
    // An auto-default button of a dialog is pressed by Enter, but here Enter has to walk from
    // input to input.
    b->setAutoDefault(false);
    b->setMinimumWidth(110);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save_);
  buttons->addWidget(cancel_);

  auto* outer = new QVBoxLayout(this);
  outer->addWidget(sales_);
  outer->addWidget(rx);
  outer->addLayout(buttons);
  // The window takes the size its layout asks for and cannot be resized by the user.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(save_, &QPushButton::clicked, this, &TFormANSalesGet::BitBtnSaveOkClick);
  connect(cancel_, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  xBindKey(this, QKeySequence(Qt::Key_F12), save_);
  // Must follow both build functions and the two buttons, because it looks the inputs up in edits_
  // and ends the chain at save_ and cancel_.
  chainFocus();
  WindowStateKeeper::Install(this, QStringLiteral("ANSalesGet"), 120, 100);
}

void TFormANSalesGet::buildSales(QGroupBox* box) {
  // Creates an input and registers it in edits_ under its field name, which is how ShowValues,
  // Values and the save find it. An empty format or a maxBytes of 0 leaves that setting alone.
  auto edit = [this, box](const QString& field, const QString& format, int maxBytes, int width) {
    auto* e = new TxEdit(box);
    e->setObjectName(QStringLiteral("xEdit") + field);
    if (!format.isEmpty()) e->setTextFormat(format);
    if (maxBytes > 0) e->setMaxLength(maxBytes);
    e->setFixedWidth(width);
    edits_.insert(field, e);
    return e;
  };
  // The key must equal the code used by VisitCaptions for ReadCaptions to replace the text;
  // otherwise the text given here stays.
  auto label = [this, box](const QString& key, const QString& text) {
    auto* l = new ClickLabel(text, box);
    l->setObjectName(QStringLiteral("Label") + key);
    labels_.insert(key, l);
    return l;
  };

  TxEdit* orderDate = edit(QStringLiteral("ANS02"), kDateFormat, 0, 110);
  TxEdit* promised = edit(QStringLiteral("ANS03"), kDateFormat, 0, 110);
  TxEdit* pickup = edit(QStringLiteral("ANS04"), kDateFormat, 0, 110);
  TxEdit* product = edit(QStringLiteral("ANS11"), QString(), 56, 470);
  TxEdit* total = edit(QStringLiteral("ANS12"), kAmountFormat, 0, 110);
  TxEdit* discount = edit(QStringLiteral("ANS13"), kAmountFormat, 0, 110);
  TxEdit* advance = edit(QStringLiteral("ANS14"), kAmountFormat, 0, 110);
  TxEdit* balance = edit(QStringLiteral("ANS15"), kBalanceFormat, 0, 110);
  TxEdit* earned = edit(QStringLiteral("ANS21"), kPointsFormat, 0, 110);
  TxEdit* used = edit(QStringLiteral("ANS22"), kPointsFormat, 0, 110);
  TxEdit* staff = edit(QStringLiteral("ANS23"), QString(), 10, 110);
  TxEdit* note = edit(QStringLiteral("ANS24"), QString(), 32, 290);
  // The balance is derived from the three amounts, so it takes neither typing nor focus and has
  // the same background as the locked amounts.
  balance->setReadOnly(true);
  balance->setFocusPolicy(Qt::NoFocus);
  balance->setColor(palette().color(QPalette::Button));

  payment_ = new QComboBox(box);
  payment_->setObjectName(QStringLiteral("ComboBoxANS16"));
  // Editable, so that a method outside the list can be typed too, up to 4 characters.
  payment_->setEditable(true);
  payment_->addItems(VisitRules::PaymentMethods());
  payment_->lineEdit()->setMaxLength(4);
  payment_->setFixedWidth(110);
  paid_ = new QCheckBox(QStringLiteral("완납"), box);
  paid_->setObjectName(QStringLiteral("CheckBoxANS17"));
  paid_->setToolTip(QStringLiteral("완납이면 금액변경이 불가능합니다"));
  pickedUp_ = new QCheckBox(QStringLiteral("수령"), box);
  pickedUp_->setObjectName(QStringLiteral("CheckBoxANS04"));

  auto* g = new QGridLayout(box);
  g->setHorizontalSpacing(8);
  int row = 0;
  g->addWidget(label(QStringLiteral("ANS02"), QStringLiteral("*접수일자")), row, 0);
  g->addWidget(orderDate, row, 1);
  g->addWidget(label(QStringLiteral("ANS03"), QStringLiteral("*찾는날짜")), row, 2);
  g->addWidget(promised, row, 3);
  ++row;
  g->addWidget(label(QStringLiteral("S04"), QStringLiteral("*찾은날짜")), row, 0);
  g->addWidget(pickup, row, 1);
  g->addWidget(pickedUp_, row, 2);
  ++row;
  g->addWidget(new QLabel(QStringLiteral("제 품 명"), box), row, 0);
  g->addWidget(product, row, 1, 1, 4);
  ++row;
  g->addWidget(new QLabel(QStringLiteral("합계"), box), row, 0);
  g->addWidget(total, row, 1);
  g->addWidget(new QLabel(QStringLiteral("할인"), box), row, 2);
  g->addWidget(discount, row, 3);
  ++row;
  g->addWidget(new QLabel(QStringLiteral("선금"), box), row, 0);
  g->addWidget(advance, row, 1);
  g->addWidget(new QLabel(QStringLiteral("잔금"), box), row, 2);
  g->addWidget(balance, row, 3);
  ++row;
  g->addWidget(new QLabel(QStringLiteral("결제방법"), box), row, 0);
  g->addWidget(payment_, row, 1);
  g->addWidget(paid_, row, 2);
  ++row;
  g->addWidget(new QLabel(QStringLiteral("적립포인트"), box), row, 0);
  g->addWidget(earned, row, 1);
  g->addWidget(new QLabel(QStringLiteral("공제포인트"), box), row, 2);
  g->addWidget(used, row, 3);
  ++row;
  g->addWidget(label(QStringLiteral("S23"), QStringLiteral("*담당안경사")), row, 0);
  g->addWidget(staff, row, 1);
  g->addWidget(new QLabel(QStringLiteral("기타사항"), box), row, 2);
  g->addWidget(note, row, 3, 1, 2);
  g->setColumnStretch(4, 1);

  // editingFinished comes with Enter or when the input is left, not with each key. Setting text
  // from code does not send it, so ShowValues can display the stored balance without it being
  // recalculated.
  for (TxEdit* e : {total, discount, advance}) connect(e, &QLineEdit::editingFinished, this, &TFormANSalesGet::recomputeBalance);
  connect(paid_, &QCheckBox::toggled, this, &TFormANSalesGet::lockAmounts);
  // Uses clicked, not toggled: setChecked in ShowValues and pickDate sends toggled but not
  // clicked. With toggled, loading a visit picked up last week would replace its date with
  // today's.
  connect(pickedUp_, &QCheckBox::clicked, this, &TFormANSalesGet::pickUpClicked);
  connect(labels_[QStringLiteral("ANS02")], &ClickLabel::clicked, this, [this, orderDate] { pickDate(orderDate); });
  connect(labels_[QStringLiteral("ANS03")], &ClickLabel::clicked, this, [this, promised] { pickDate(promised); });
  connect(labels_[QStringLiteral("S04")], &ClickLabel::clicked, this, [this, pickup] { pickDate(pickup); });
  connect(labels_[QStringLiteral("S23")], &ClickLabel::clicked, this, &TFormANSalesGet::pickStaff);
  // Of the sale's edits only these need their own handling of Enter, because an empty one opens a
  // picker.
  for (TxEdit* e : {orderDate, promised, pickup, staff}) e->installEventFilter(this);
  // In an editable combo box the keys arrive at its line edit, so both the box and the line edit
  // are watched.
  for (QWidget* w : {static_cast<QWidget*>(paid_), static_cast<QWidget*>(pickedUp_), static_cast<QWidget*>(payment_),
                     static_cast<QWidget*>(payment_->lineEdit())})
    w->installEventFilter(this);
}

// Lays the prescription out as a grid: headings in row 0, right eye in row 1, left eye in row 2,
// one column per entry of kRxColumns. The headings stay blank until ReadCaptions fills them.
QWidget* TFormANSalesGet::buildPrescription() {
  auto* box = new QGroupBox(QStringLiteral(" 처방내역 "), this);
  box->setObjectName(QStringLiteral("GroupBoxPrescription"));
  auto* g = new QGridLayout(box);
  g->setHorizontalSpacing(4);
  right_ = new QCheckBox(QStringLiteral("O.D"), box);
  right_->setObjectName(QStringLiteral("CheckBoxOD"));
  left_ = new QCheckBox(QStringLiteral("O.S"), box);
  left_->setObjectName(QStringLiteral("CheckBoxOS"));
  g->addWidget(right_, 1, 0);
  g->addWidget(left_, 2, 0);
  int column = 1;
  for (const auto& c : kRxColumns) {
    // The seven ANS_A columns take 1 to 7, column 8 stays empty and the four ANS_C columns take 9
    // to 12. Adding or removing an ANS_A column means changing this 8.
    if (column == 8) g->setColumnMinimumWidth(column++, 10);  // gap before the contact lenses
    auto* head = new ClickLabel(QString(), box);
    head->setObjectName(QStringLiteral("Label") + QLatin1String(c.code));
    head->setAlignment(Qt::AlignCenter);
    labels_.insert(QLatin1String(c.code), head);
    if (QLatin1String(c.code) == QLatin1String("CBA")) head->setToolTip(QStringLiteral("렌즈"));
    g->addWidget(head, 0, column);
    int row = 1;
    for (const char* eye : {"R", "L"}) {
      const QString field = QLatin1String(c.stem) + QLatin1Char('_') + QLatin1String(eye);
      auto* e = new TxEdit(box);
      e->setObjectName(QStringLiteral("xEdit") + field);
      // The limit is asked for each field by its full name, so the widths are kept in VisitRules
      // and not here.
      e->setMaxLength(VisitRules::PrescriptionWidth(field));
      e->setAlignment(Qt::AlignCenter);
      e->setFixedWidth(74);
      edits_.insert(field, e);
      g->addWidget(e, row++, column);
    }
    ++column;
  }
  // The two eye marks exclude each other, yet both may be off, which an exclusive button group
  // would not allow. Clearing the other box calls its handler with on = false, which does nothing,
  // so the two do not call each other endlessly.
  connect(right_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) left_->setChecked(false);
  });
  connect(left_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) right_->setChecked(false);
  });
  right_->installEventFilter(this);
  left_->installEventFilter(this);
  return box;
}

// Enter walks the inputs in this order: the right eye's prescription, the
// left eye's, the eye marks, then the sale from the order date to the note,
// and on to "저장[F12]".
void TFormANSalesGet::chainFocus() {
  // ANS15 is left out because it takes no focus. The eye is the outer loop, so all eleven values
  // of the right eye come before the first one of the left.
  QList<QWidget*> chain;
  for (const char* eye : {"R", "L"})
    for (const auto& c : kRxColumns) chain << edits_[QLatin1String(c.stem) + QLatin1Char('_') + QLatin1String(eye)];
  chain << right_ << left_;
  for (const char* f : {"ANS02", "ANS03", "ANS04"}) chain << edits_[QLatin1String(f)];
  chain << pickedUp_ << edits_[QStringLiteral("ANS11")] << edits_[QStringLiteral("ANS12")]
        << edits_[QStringLiteral("ANS13")] << edits_[QStringLiteral("ANS14")] << payment_ << paid_
        << edits_[QStringLiteral("ANS21")] << edits_[QStringLiteral("ANS22")] << edits_[QStringLiteral("ANS23")]
        << edits_[QStringLiteral("ANS24")] << save_ << cancel_;
  // Each call links one pair only, so the pairs have to be set from first to last to form a single
  // chain.
  for (int i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// Gives null for a name without an input. The save counts on this when an error names no field,
// while callers passing fixed names use the result unchecked.
TxEdit* TFormANSalesGet::editFor(const QString& field) const { return edits_.value(field); }

void TFormANSalesGet::ReadCaptions() {
  const QHash<QString, QString> captions = VisitCaptions::EntryCaptions();
  // Codes without a label in this window are skipped, and labels without a caption keep their
  // text.
  for (auto it = captions.begin(); it != captions.end(); ++it)
    if (ClickLabel* l = labels_.value(it.key())) l->setText(it.value());
}

// Opens the visits in a dataset of its own, so the caller's VisitTable does not lose its position.
// On failure the message is shown here and the result is an empty string.
QString TFormANSalesGet::NewReceiptNo() {
  Dataset ans;
  DbResult r = OpenVisitTable(dataFolder_.isEmpty() ? xDataPath() : dataFolder_, ans, false, false);
  QString number;
  if (r) r = ReceiptNumber::NewReceiptNo(ans, CustomerNo, &number);
  if (!r) {
    xMessage(r.message);
    return QString();
  }
  return number;
}

void TFormANSalesGet::showEvent(QShowEvent* event) {
  // The folder is fixed as the window opens, so the save writes to the same data the form was
  // filled from.
  dataFolder_ = xDataPath();
  // The customer as the window opens: a new visit goes to this record
  // whatever number it holds at the save. The open table keeps the records
  // where they are (no pack while it is open).
  customerRecNo_ = 0;
  // If the table cannot be opened or the number is not found, customerRecNo_ stays 0. Nothing is
  // reported yet; the save refuses a new visit in that case, whereas a change can still be saved.
  bool found = false;
  if (OpenCustomerTable(dataFolder_, customer_, false, false) && customer_.seekExact(CustomerNo, &found) && found)
    customerRecNo_ = customer_.recNo();
  ReadCaptions();
  // Drops what an earlier showing of the same window had read.
  read_.clear();
  if (Mode == QLatin1String("R") && VisitTable && VisitTable->isOpen() && !VisitTable->eof()) {
    // The visit as stored now: the save writes only what is changed here
    // over what another PC saves meanwhile.
    VisitTable->refresh();
    // Taken from the same refreshed record as the values shown next, so that a later difference
    // between read_ and the inputs comes from the user.
    read_.read(*VisitTable);
    ShowValues(VisitRules::ReadVisit(*VisitTable));
    sales_->setTitle(QStringLiteral(" 거래내역 ( 수정 ) "));
  } else {
    ShowValues(VisitRules::NewVisit());
    setWindowTitle(QStringLiteral(" 거래내역 ( 등록 ) "));
  }
  ModalDialog::showEvent(event);
  editFor(QStringLiteral("ANS_A_SP_R"))->setFocus(Qt::OtherFocusReason);
}

void TFormANSalesGet::ShowValues(const VisitValues& v) {
  // A zero amount is shown as a blank input: 0 gives an empty text, 15000 gives "15000".
  auto amount = [](qint64 n) { return n == 0 ? QString() : QString::number(n); };
  editFor(QStringLiteral("ANS02"))->setText(v.orderDate);
  editFor(QStringLiteral("ANS03"))->setText(v.promisedDate);
  editFor(QStringLiteral("ANS04"))->setText(v.pickupDate);
  editFor(QStringLiteral("ANS11"))->setText(v.product);
  editFor(QStringLiteral("ANS12"))->setText(amount(v.total));
  editFor(QStringLiteral("ANS13"))->setText(amount(v.discount));
  editFor(QStringLiteral("ANS14"))->setText(amount(v.advance));
  editFor(QStringLiteral("ANS15"))->setText(amount(v.balance));
  editFor(QStringLiteral("ANS21"))->setText(amount(v.earned));
  editFor(QStringLiteral("ANS22"))->setText(amount(v.used));
  editFor(QStringLiteral("ANS23"))->setText(v.staff);
  editFor(QStringLiteral("ANS24"))->setText(v.note);
  payment_->setCurrentText(v.payment);
  paid_->setChecked(v.paid);
  // Called directly as well, because setChecked sends toggled only when the state changes; a visit
  // with the same paid state as the box would otherwise leave colours and locks unset.
  lockAmounts(v.paid);
  // The box has no stored value of its own; it follows from the pick-up date.
  pickedUp_->setChecked(VisitRules::PickedUp(v.pickupDate));
  for (const QString& f : VisitRules::PrescriptionFields()) editFor(f)->setText(v.prescription.value(f));
  // If a record carries both marks the left one wins: the right box is ticked only when leftEye is
  // false.
  left_->setChecked(v.leftEye);
  right_->setChecked(v.rightEye && !v.leftEye);
}

// Counterpart of ShowValues: a field added to one must be added to the other, or what is typed
// would not reach the save.
VisitValues TFormANSalesGet::Values() const {
  auto number = [this](const char* field) { return xToInt64(editFor(QLatin1String(field))->text()); };
  VisitValues v;
  v.orderDate = editFor(QStringLiteral("ANS02"))->storedText();
  v.promisedDate = editFor(QStringLiteral("ANS03"))->storedText();
  v.pickupDate = editFor(QStringLiteral("ANS04"))->storedText();
  v.product = editFor(QStringLiteral("ANS11"))->text();
  v.total = number("ANS12");
  v.discount = number("ANS13");
  v.advance = number("ANS14");
  // Read as displayed, not calculated again, so the balance has to be up to date before Values is
  // called; BitBtnSaveOkClick sees to that.
  v.balance = number("ANS15");
  v.payment = payment_->currentText();
  v.paid = paid_->isChecked();
  v.earned = number("ANS21");
  v.used = number("ANS22");
  v.staff = editFor(QStringLiteral("ANS23"))->text();
  v.note = editFor(QStringLiteral("ANS24"))->text();
  for (const QString& f : VisitRules::PrescriptionFields()) v.prescription.insert(f, editFor(f)->text());
  v.rightEye = right_->isChecked();
  v.leftEye = left_->isChecked();
  return v;
}

void TFormANSalesGet::recomputeBalance() {
  const qint64 balance = VisitRules::Balance(xToInt64(editFor(QStringLiteral("ANS12"))->text()),
                                             xToInt64(editFor(QStringLiteral("ANS13"))->text()),
                                             xToInt64(editFor(QStringLiteral("ANS14"))->text()));
  // Writes a zero balance as "0", unlike ShowValues, which leaves it blank.
  editFor(QStringLiteral("ANS15"))->setText(QString::number(balance));
}

// Read-only instead of disabled: the amounts stay in the Enter chain and can still be filled by
// ShowValues, but not typed over while the visit counts as paid.
void TFormANSalesGet::lockAmounts(bool paid) {
  for (const char* f : {"ANS12", "ANS13", "ANS14"}) {
    TxEdit* e = editFor(QLatin1String(f));
    e->setReadOnly(paid);
    e->setColor(paid ? palette().color(QPalette::Button) : TxEdit::DefaultColor());
  }
}

void TFormANSalesGet::pickDate(TxEdit* edit) {
  QString picked;
  // Closing the picker without a choice leaves the date as it was.
  if (!xPickDate(picked)) return;
  edit->setText(picked);
  // Keeps the box in step with a chosen pick-up date. setChecked does not send clicked, so
  // pickUpClicked does not replace that date with today's.
  if (edit == editFor(QStringLiteral("ANS04"))) pickedUp_->setChecked(VisitRules::PickedUp(edit->text()));
}

void TFormANSalesGet::pickStaff() {
  TxTable table;
  if (table.Execute(QStringLiteral("ASM19"), this)) editFor(QStringLiteral("ANS23"))->setText(table.Value);
}

void TFormANSalesGet::pickUpClicked(bool checked) {
  // Ticking enters today's date and unticking clears it. Values reads only this date, never the
  // box, so this text is what records the pick-up.
  editFor(QStringLiteral("ANS04"))->setText(checked ? xDateToStr(Clock::Today()) : QString());
}

// Handles Enter for the watched inputs. Returning true consumes the key, returning false lets the
// input treat it as usual; a date that is already filled in matches no case and goes on to the
// base class.
bool TFormANSalesGet::eventFilter(QObject* watched, QEvent* event) {
  if (xIsEnterPress(event)) {
    auto* edit = qobject_cast<TxEdit*>(watched);
    if (edit && edit->textFormat() == kDateFormat && VisitRules::IsEmptyDate(edit->text()) &&
        edit != editFor(QStringLiteral("ANS15"))) {
      // The key is consumed, so the focus stays on the date and the user sees what was picked.
      // Enter opens the picker again as long as the date is empty.
      pickDate(edit);
      return true;
    }
    if (edit && edit == editFor(QStringLiteral("ANS23")) && xIsEmpty(edit->text())) {
      pickStaff();
      return false;  // Enter goes on to the next input, chosen or not
    }
    if (!edit) {  // check boxes and the payment box: on to the next input
      focusNextChild();
      return true;
    }
  }
  return ModalDialog::eventFilter(watched, event);
}

void TFormANSalesGet::BitBtnSaveOkClick() {
  // F12 pressed while an amount still has the focus counts as leaving it.
  QWidget* focus = focusWidget();
  // The shortcut does not move the focus, so editingFinished has not come and ANS15 would still
  // belong to the old amounts. With the paid box ticked the amounts are locked and the balance
  // stays as shown.
  for (const char* f : {"ANS12", "ANS13", "ANS14"})
    if (focus == editFor(QLatin1String(f)) && !paid_->isChecked()) recomputeBalance();
  if (!VisitTable || !VisitTable->isOpen()) {
    xMessage(QStringLiteral("거래내역 파일이 열려 있지 않아 저장할 수 없습니다."));
    return;
  }
  const VisitValues values = Values();
  QString field;
  // From here r carries the first failure along: each later step runs only while r is good, and
  // one place below reports the error. field receives the name of the input that failed the check.
  DbResult r = VisitRules::Check(values, &field);
  const bool change = Mode == QLatin1String("R");
  // Only a new visit needs the customer record found at opening, since AddVisit is given its
  // record number. This stops a visit from being stored without a customer.
  if (r && !change && customerRecNo_ == 0)
    r = DbResult::Fail(QStringLiteral("고객번호 %1인 고객이 없어 거래내역을 저장하지 않았습니다.").arg(CustomerNo.trimmed()));
  if (r) {
    const QString folder = dataFolder_.isEmpty() ? xDataPath() : dataFolder_;
    // A change is compared with read_, with xAskMergeSide passed along for the merge; a new visit
    // has no earlier state to compare and is tied to its customer by customerRecNo_.
    r = change ? VisitStore::ChangeVisit(*VisitTable, folder, CustomerNo, values, &read_, xAskMergeSide)
               : VisitStore::AddVisit(*VisitTable, folder, CustomerNo, values, nullptr, customerRecNo_);
  }
  if (!r) {
    // What was typed stays for the user.
    xMessage(r.message);
    // Puts the cursor into the input that failed the check; an error from the store names no input
    // and leaves the focus where it is.
    if (TxEdit* e = editFor(field)) e->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The customer under the number it holds now.
  VisitNotify::TotalsChanged(VisitTable->raw(QStringLiteral("ANS01")));
  // Reached only after a successful write, so a caller that gets Ok can rely on the visit being
  // stored.
  done(ModalResult::Ok);
}
