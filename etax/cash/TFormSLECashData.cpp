/*
 * Fills the entry form once at the first show, keeps the derived fields up to date as the focus
 * moves, and hands the whole form to SaveReceipt as one Receipt. Open loads either the current
 * record or the defaults of a new receipt; the event filter calls Leave for the edit that loses
 * the focus. SaveClick runs Leave once more, collects the form with Entered and closes only when
 * the save succeeded. The two lookup buttons overwrite the buyer fields but respect the lock that
 * LockApproved puts on a settled receipt.
 */
#include "etax/cash/TFormSLECashData.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "etax/cash/TFormSLECashSeek.h"
#include "library/data/Dataset.h"
#include "library/text/TextConvert.h"
#include "library/ui/Buttons.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"

using namespace CashReceipts;

namespace {

const QColor kReadOnlyGrey(0xEB, 0xEB, 0xEB);

QString CustomerCaption() { return QStringLiteral("고객번호"); }
QString CompanyCaption() { return QStringLiteral("업체번호"); }

QString DuplicateQuestion() {
  return QStringLiteral("문서번호는\r중복되어서는 안됩니다.!\r\r새로운 문서번호를 자동으로 부여한 후\r저장하겠습니까 ?");
}

}  // namespace

TFormSLECashData::TFormSLECashData(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLECashData"));
  setWindowTitle(QStringLiteral(" 현금영수증 거래내역"));
  setFont(UiFonts::Fixed(10));

  // Makes one edit, sized by its format or else by its maximum length, plus two digits of room:
  // "9999.99" has 7 characters and becomes 9 digits wide. The event filter installed here is what
  // brings the edit's focus changes to Leave.
  auto edit = [this](const char* name, int maxLength, const QString& format = QString()) {
    auto* e = new TxEdit(this);
    e->setObjectName(QLatin1String(name));
    if (!format.isEmpty()) e->setTextFormat(format);
    if (maxLength > 0) e->setMaxLength(maxLength);
    const int chars = format.isEmpty() ? maxLength : static_cast<int>(format.size());
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (chars + 2));
    e->installEventFilter(this);
    return e;
  };
  month_ = edit("xEditEC02", 0, QStringLiteral("9999.99"));
  name_ = edit("xEditEC15", 30);
  identity_ = edit("xEditEC04", 20);
  identity_->setInputMethodHints(Qt::ImhPreferLatin);
  supply_ = edit("xEditEC06", 0, QStringLiteral("999,999,999"));
  vat_ = edit("xEditEC07", 0, QStringLiteral("99,999,999"));
  use_ = new QComboBox(this);
  use_->setObjectName(QStringLiteral("ComboBoxEC03"));
  use_->addItems({QStringLiteral("개인"), QStringLiteral("사업")});
  numberLabel_ = new QLabel(CustomerCaption(), this);
  numberLabel_->setObjectName(QStringLiteral("StaticTextEC14"));
  customer_ = edit("xEditEC14", 10);
  // The customer number is filled from a stored receipt or by a lookup, never typed. It takes the
  // focus by click only and is therefore missing from the tab order below.
  customer_->setReadOnly(true);
  customer_->setFocusPolicy(Qt::ClickFocus);
  customer_->setColor(kReadOnlyGrey);
  total_ = edit("xEditEC09", 0, QStringLiteral("999,999,999"));
  item_ = edit("xEditEC17", 20);
  item_->setInputMethodHints(Qt::ImhPreferLatin);
  number_ = edit("xEditEC18", 10);
  number_->setInputMethodHints(Qt::ImhPreferLatin);

  auto* form = new QGridLayout;
  const std::pair<QWidget*, QWidget*> rows[] = {
      {new QLabel(QStringLiteral("해당년월"), this), month_}, {new QLabel(QStringLiteral("고객명"), this), name_},
      {new QLabel(QStringLiteral("신분확인"), this), identity_}, {new QLabel(QStringLiteral("공급가액"), this), supply_},
      {new QLabel(QStringLiteral("부가세"), this), vat_},       {new QLabel(QStringLiteral("구분"), this), use_},
      {numberLabel_, customer_},                                 {new QLabel(QStringLiteral("합계금액"), this), total_},
      {new QLabel(QStringLiteral("품목"), this), item_},         {new QLabel(QStringLiteral(" 문서번호"), this), number_}};
  int r = 0;
  for (const auto& [label, field] : rows) {
    form->addWidget(label, r, 0);
    form->addWidget(field, r++, 1);
  }

  copy_ = xButton(this, QStringLiteral("BitBtnCopy"), QStringLiteral("현금영수증 발행내역"));
  business_ = xButton(this, QStringLiteral("BitBtnBusiness"), QStringLiteral("사업자 정보"));
  for (QPushButton* b : {copy_, business_}) b->setFocusPolicy(Qt::ClickFocus);
  connect(copy_, &QPushButton::clicked, this, &TFormSLECashData::CopyEarlierBuyer);
  connect(business_, &QPushButton::clicked, this, &TFormSLECashData::AskBusinessData);
  auto* lookups = new QHBoxLayout;
  lookups->addWidget(copy_);
  lookups->addWidget(business_);
  lookups->addWidget(new QLabel(QStringLiteral("고객을 검색하여 정보를 가져올 수 있습니다"), this));
  lookups->addStretch();

  save_ = xButton(this, QStringLiteral("BitBtnSave"), QStringLiteral("자료저장[F12]"));
  auto* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("저장취소[Esc]"));
  connect(save_, &QPushButton::clicked, this, [this] { SaveClick(); });
  xBindKey(this, QKeySequence(Qt::Key_Escape), cancel);

  auto* outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(lookups);
  outer->addLayout(form);
  outer->addLayout(xConfirmCancelRow(this, save_, cancel));

  const QList<QWidget*> order = {month_, name_, identity_, supply_, vat_, use_, total_, item_, number_, save_, cancel};
  for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  WindowStateKeeper::Install(this, QStringLiteral("SLECashData"), 120, 30);
}

TxEdit* TFormSLECashData::Edit(const QString& name) const { return findChild<TxEdit*>(name); }

QString TFormSLECashData::NumberCaption() const { return numberLabel_->text(); }

void TFormSLECashData::SetCaption(bool company) { numberLabel_->setText(company ? CompanyCaption() : CustomerCaption()); }

// A show event can come again for the same window; without the flag Open would replace what the
// operator has typed with the stored or default values.
void TFormSLECashData::showEvent(QShowEvent* event) {
  if (!shownOnce_) {
    shownOnce_ = true;
    Open();
  }
  ModalDialog::showEvent(event);
}

void TFormSLECashData::Open() {
  // Decided here and not in the constructor, because the caller sets OnBusinessData after the
  // window is built.
  business_->setEnabled(static_cast<bool>(OnBusinessData));
  if (Mode == QStringLiteral("수정") && Table && !Table->eof()) {
    // The receipt as stored now: the save keeps what other PCs save
    // meanwhile in the fields this PC leaves alone.
    Table->refresh();
    // Taken from the same refreshed record that fills the fields, so SaveReceipt can later tell
    // what this window changed from what was there before.
    read_.read(*Table);
    const Receipt r = ReadReceipt(*Table);
    month_->setText(r.month);
    identity_->setText(r.identity);
    // findText gives -1 for a stored use that is not in the list; qMax turns that into 0, so the
    // box shows "개인" instead of nothing.
    use_->setCurrentIndex(qMax(0, use_->findText(r.use.trimmed())));
    item_->setText(r.item);
    supply_->setText(QString::number(r.supply));
    vat_->setText(QString::number(r.vat));
    total_->setText(QString::number(r.total));
    name_->setText(r.name);
    customer_->setText(r.customerNo);
    number_->setText(r.number);
    SetCaption(r.company);
    if (Settled(Table->text(QStringLiteral("SLEC10")))) LockApproved();
    month_->setFocus();
    return;
  }
  month_->setText(Clock::Today().toString(QStringLiteral("yyyy.MM")));
  use_->setCurrentText(QStringLiteral("사업"));
  for (TxEdit* e : {identity_, item_, name_, customer_}) e->setText(QString());
  for (TxEdit* e : {supply_, vat_, total_}) e->setText(QStringLiteral("0"));
  NextReceiptNo();
}

// The read-only and disabled states do more than block typing: Leave returns at once for a
// read-only edit, and both lookups test them before they write the use or the identity number.
void TFormSLECashData::LockApproved() {
  for (TxEdit* e : {identity_, supply_, vat_, total_}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    e->setColor(kReadOnlyGrey);
  }
  use_->setEnabled(false);
}

void TFormSLECashData::NextReceiptNo() {
  QString next;
  // Without a table the failure carries an empty text, so the number is left blank and no message
  // appears. A failure of ProposeNumber itself is shown if it has a text.
  const DbResult r = Table ? ProposeNumber(*Table, &next) : DbResult::Fail(QString());
  number_->setText(r ? next : QString());
  if (!r && !r.message.isEmpty()) xMessage(r.message);
  number_->setFocus();
}

bool TFormSLECashData::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut)
    if (auto* e = qobject_cast<TxEdit*>(watched)) Leave(e);
  // The event is passed on after Leave, so the edit still does its own focus handling.
  return ModalDialog::eventFilter(watched, event);
}

// Leaving the identity number sets the use again, replacing one chosen by hand. Leaving the supply
// amount or the VAT sets the total to their sum: 10000 and 1000 give 11000. A total typed by hand
// therefore lasts until one of these two is left again.
void TFormSLECashData::Leave(TxEdit* edit) {
  if (edit->isReadOnly()) return;
  if (edit == identity_) use_->setCurrentText(UseOf(identity_->text()));
  if (edit == supply_ || edit == vat_)
    total_->setText(QString::number(xToInt64(supply_->text()) + xToInt64(vat_->text())));
}

Receipt TFormSLECashData::Entered() const {
  Receipt r;
  r.number = number_->text();
  r.month = month_->storedText();
  r.name = name_->text();
  r.identity = identity_->text();
  r.use = use_->currentText();
  r.customerNo = customer_->text();
  // The caption of the number label is the only place the window keeps whether the buyer is a
  // company, so SetCaption must be called whenever the buyer changes.
  r.company = numberLabel_->text() != CustomerCaption();
  r.item = item_->text();
  r.supply = xToInt64(supply_->text());
  r.vat = xToInt64(vat_->text());
  r.total = xToInt64(total_->text());
  return r;
}

bool TFormSLECashData::SaveClick() {
  if (!save_->isEnabled() || !Table) return false;
  if (number_->text().trimmed().isEmpty()) {
    xMessage(QStringLiteral("문서번호가\r공백이면 안됩니다.!"));
    number_->setFocus();
    number_->selectAll();
    return false;
  }
  // F12 does not move the focus: the field being typed in is left first.
  if (auto* focused = qobject_cast<TxEdit*>(focusWidget())) Leave(focused);
  // The disabled button is also the busy mark tested at the top: a second call while the save is
  // asking a question returns false. A failed or cancelled save enables it again.
  save_->setEnabled(false);
  const CashReceipts::Mode mode =
      this->Mode == QStringLiteral("수정") ? CashReceipts::Mode::Change : CashReceipts::Mode::New;
  // The first callback asks about a duplicate number, the last one about a merge conflict. The
  // snapshot read_ goes along only for a change, as a new receipt has no earlier state.
  const SaveOutcome o = SaveReceipt(*Table, mode, Entered(), [] { return xMessageYN(DuplicateQuestion()); },
                                    mode == CashReceipts::Mode::Change ? &read_ : nullptr, xAskMergeSide);
  if (!o.ok) {
    save_->setEnabled(true);
    if (!o.cancelled) xMessage(o.message);
    // The outcome names the edit at fault by its object name. Without a name, a cancelled save
    // leads back to the receipt number, and any other failure leaves the focus alone.
    auto* field = o.field.isEmpty() ? (o.cancelled ? number_ : nullptr) : Edit(o.field);
    if (field) {
      field->setFocus();
      field->selectAll();
    }
    return false;
  }
  // The number is taken from the outcome because answering yes to the duplicate question has a new
  // one assigned.
  number_->setText(o.number.trimmed());
  done(ModalResult::Ok);
  return true;
}

// The kind "C" switches the caption to the company number. Setting the identity number from code
// raises no focus event, so the use found stands until the operator next leaves that edit.
void TFormSLECashData::CopyEarlierBuyer() {
  TFormSLECashSeek seek(this);
  if (seek.exec() != ModalResult::Ok) return;
  SetCaption(seek.FoundKind == QStringLiteral("C"));
  customer_->setText(seek.FoundNumber);
  name_->setText(seek.FoundName);
  if (use_->isEnabled()) use_->setCurrentText(seek.FoundUse.trimmed());
  if (!identity_->isReadOnly()) identity_->setText(seek.FoundIdentity);
}

void TFormSLECashData::AskBusinessData() {
  if (!OnBusinessData) return;
  std::array<QString, 14> values;
  // A false answer leaves the form as it was; the fields are touched only after this point.
  if (!OnBusinessData(values)) return;
  SetCaption(false);
  customer_->setText(values[0]);
  name_->setText(values[4]);
  if (use_->isEnabled()) use_->setCurrentText(values[12]);
  if (!identity_->isReadOnly()) identity_->setText(values[13]);
}
