/*
 * Shows one tax document as a form of header fields, item rows and totals, and hands it to
 * SaveDocument as a TaxDocument. The caller sets Mode, the two tables and TaxSet before the first
 * show, because Open reads them then and fills the fields once. From there the edits themselves
 * hold the working data: leaving a field runs Leave through the event filter, and a price or
 * quantity passes on to supply, VAT and totals in that order. SaveClick gathers the fields again,
 * adds the values read at opening when a stored document is changed, and closes the window only
 * after a successful save.
 */
#include "etax/tax/TFormSLTaxItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/data/Dataset.h"
#include "library/dates/Dates.h"
#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"
#include "library/ui/Buttons.h"
#include "library/ui/ClickLabel.h"
#include "library/ui/EnterKey.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"

using namespace TaxDocs;

namespace {

const QString kDateMask = QStringLiteral("9999.99.99");
const QString kBizMask = QStringLiteral("999-99-99999");
const QString kPriceFormat = QStringLiteral("999,999,999");
const QString kQuantityFormat = QStringLiteral("9,999,999");
const QString kAmountFormat = QStringLiteral("9,999,999,999");
const QColor kBrowseGrey(0xEB, 0xEB, 0xEB);

// Each edit of a row carries its row number, counted from 1, and its Column as dynamic properties.
// The event filter and Leave tell row edits from header edits by whether kRowProperty is set, so a
// header edit must not get it.
const char* const kRowProperty = "taxRow";
const char* const kColumnProperty = "taxColumn";

// Stored as an int in kColumnProperty. kDate acts when the focus arrives; kItem, kPrice and
// kQuantity act when it goes.
enum Column { kDate, kItem, kStandard, kPrice, kQuantity, kUnit, kSupply, kVat };

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The digits of a number field with its sign, as a whole number.
qint64 Amount(const TxEdit* edit) { return xToInt64(edit->text()); }

// A number format of `digits` places grouped by three ("99,999,999,999").
QString GroupedFormat(int digits) {
  // Built from the right, with a comma before the fourth, seventh and tenth digit: 4 gives "9,999"
  // and 11 gives "99,999,999,999".
  QString f;
  for (int i = 0; i < digits; ++i) {
    if (i > 0 && i % 3 == 0) f.prepend(QLatin1Char(','));
    f.prepend(QLatin1Char('9'));
  }
  return f;
}

// Puts a computed or stored amount into a number edit of the format
// `designed`. The number rule drops the digits a format has no room for, so
// an amount wider than the edit's format takes a format just wide enough
// for all its digits: the edit shows (and hands to the save, which refuses
// what a record cannot hold) the amount itself, never its last digits. An
// amount that fits puts the designed format back.
void ShowAmount(TxEdit* edit, qint64 value, const QString& designed) {
  // The sign is not counted as a digit, so -1234 counts 4. Against the ten places of
  // kAmountFormat, 12345678901 counts 11 and gets the format "99,999,999,999".
  const int digits = static_cast<int>(QString::number(value).remove(QLatin1Char('-')).size());
  // The format goes in before the text; the other way round, a narrower format left from the last
  // amount could cut the new one.
  edit->setTextFormat(digits > EditFormat::NumberCapacity(designed) ? GroupedFormat(digits) : designed);
  edit->setText(QString::number(value));
}

QString BizNoErrorText() { return QStringLiteral("사업자등록번호에 오류가 있습니다"); }

QString CopyUnavailableText() {
  return QStringLiteral("세금계산서 발행내역에서 가져오는 기능은 아직 준비되지 않았습니다.");
}

QString DuplicateQuestion() {
  return QStringLiteral("문서번호는\r중복되어서는 안됩니다.!\r\r새로운 문서번호를 자동으로 부여한 후\r저장하겠습니까 ?");
}

}  // namespace

// Creates the row and total edits as well as those of the header. The width follows the format's
// characters, or maxLength without a format, plus two: the date mask has 10 characters, so its
// edit is 12 zeros wide. The object name is more than a label, as SaveClick finds the field to
// return to by it.
TxEdit* TFormSLTaxItem::HeaderEdit(const QString& name, int maxLength, const QString& format) {
  auto* edit = new TxEdit(this);
  edit->setObjectName(name);
  if (!format.isEmpty()) edit->setTextFormat(format);
  if (maxLength > 0) edit->setMaxLength(maxLength);
  const int chars = format.isEmpty() ? maxLength : static_cast<int>(format.size());
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (chars + 2));
  return edit;
}

TFormSLTaxItem::TFormSLTaxItem(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLTaxItem"));
  setWindowTitle(QStringLiteral(" 거래내역"));
  setFont(UiFonts::Fixed(9));

  // ---- Header ----------------------------------------------------------------
  auto* head = new QGridLayout;
  head->setHorizontalSpacing(6);
  head->setVerticalSpacing(2);
  auto label = [this](const QString& text) { return new QLabel(text, this); };
  number_ = HeaderEdit(QStringLiteral("xEditSLTax01"), 10);
  auto* dateLabel = new ClickLabel(QStringLiteral("*발행일자"), this);
  dateLabel->setObjectName(QStringLiteral("StaticTextSLTax02"));
  issueDate_ = HeaderEdit(QStringLiteral("xEditSLTax02"), 0, kDateMask);
  buyerNoLabel_ = label(QStringLiteral("업체번호"));
  buyerNoLabel_->setObjectName(QStringLiteral("StaticTextSLTax03"));
  buyerNo_ = HeaderEdit(QStringLiteral("xEditSLTax03"), 10);
  bizNo_ = HeaderEdit(QStringLiteral("xEditSLTax04"), 0, kBizMask);
  subBizNo_ = HeaderEdit(QStringLiteral("xEditSLTax34"), 0, kBizMask);
  bizNoError_ = label(BizNoErrorText());
  bizNoError_->setObjectName(QStringLiteral("LabelSLTax04Error"));
  subBizNoError_ = label(BizNoErrorText());
  subBizNoError_->setObjectName(QStringLiteral("LabelSLTax34Error"));
  for (QLabel* e : {bizNoError_, subBizNoError_}) e->setStyleSheet(QStringLiteral("color: red;"));

  struct TextField { const char* name; const char* caption; int length; };
  // This table fixes the order of texts_. FillHeader, Document and CopyEarlierBuyer pair texts_
  // with header members by index, and places below pairs it with grid cells, so a new or moved
  // field has to be changed in all of them together.
  const TextField fields[] = {
      {"xEditSLTax05", "업체상호", 26},   {"xEditSLTax06", "대표자명", 16}, {"xEditSLTax07", "사업장주소1", 32},
      {"xEditSLTax08", "주소2", 32},       {"xEditSLTax09", "업태", 32},     {"xEditSLTax10", "종목", 32},
      {"xEditSLTax19", "기타1", 42},       {"xEditSLTax20", "기타2", 42},    {"xEditSLTax24", "담당자명", 30},
      {"xEditSLTax25", "휴대폰", 20},      {"xEditSLTax26", "이메일", 40},
  };
  QList<QLabel*> textLabels;
  for (const TextField& f : fields) {
    texts_ << HeaderEdit(QLatin1String(f.name), f.length);
    textLabels << label(QString::fromUtf8(f.caption));
  }

  copyButton_ = xButton(this, QStringLiteral("BitBtnCopyTax"), QStringLiteral("세금계산서 발행내역"),
                        QStringLiteral("이전에 발행한 세금계산서 자료에서 사업자정보를 가져옵니다."));
  // Takes the focus by mouse only, which keeps it out of the way of the Tab key.
  copyButton_->setFocusPolicy(Qt::ClickFocus);
  QPushButton* customerButton = xButton(this, QStringLiteral("BitBtnCopyCustomer"), QStringLiteral("사업자 정보"),
                                        QStringLiteral("고객관리에 기록한 사업자정보를 가져옵니다."));
  customerButton->setEnabled(false);

  head->addWidget(label(QStringLiteral(" 문서번호")), 0, 0);
  head->addWidget(number_, 0, 1);
  head->addWidget(dateLabel, 0, 2);
  head->addWidget(issueDate_, 0, 3);
  head->addWidget(buyerNoLabel_, 0, 4);
  head->addWidget(buyerNo_, 0, 5);
  head->addWidget(copyButton_, 0, 6);
  head->addWidget(customerButton, 0, 7);
  head->addWidget(label(QStringLiteral("사업자번호")), 1, 0);
  head->addWidget(bizNo_, 1, 1);
  head->addWidget(bizNoError_, 1, 2, 1, 2);
  head->addWidget(label(QStringLiteral("종사업장번호")), 1, 4);
  head->addWidget(subBizNo_, 1, 5);
  head->addWidget(subBizNoError_, 1, 6, 1, 2);
  // Name/owner, address lines, type/item, remarks, contact/mobile/e-mail.
  const int places[][3] = {{2, 0, 1}, {2, 4, 1}, {3, 0, 3}, {3, 4, 3}, {4, 0, 3}, {4, 4, 3},
                           {5, 0, 3}, {5, 4, 3}, {6, 0, 1}, {6, 2, 1}, {6, 4, 3}};
  // An entry of places holds the grid row, the label's column and the column span of the edit,
  // which sits right of its label: {3, 0, 3} puts the label in column 0 and the edit over columns
  // 1 to 3.
  for (int i = 0; i < texts_.size(); ++i) {
    head->addWidget(textLabels[i], places[i][0], places[i][1]);
    head->addWidget(texts_[i], places[i][0], places[i][1] + 1, 1, places[i][2]);
  }
  head->setColumnStretch(8, 1);

  // ---- Lines ---------------------------------------------------------------------
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(2);
  grid->setVerticalSpacing(1);
  const char* const titles[] = {"", "거래일자", "품      목", "규   격", "단   가", "수  량",
                                "단 위", "공급가액", "포함", "부가세액"};
  for (int c = 0; c < 10; ++c) {
    auto* t = label(QString::fromUtf8(titles[c]));
    t->setAlignment(Qt::AlignCenter);
    grid->addWidget(t, 0, c);
  }
  for (int n = 1; n <= kLines; ++n) {
    // Row numbers run from 1 on screen, in the properties and in the method arguments, while the
    // arrays count from 0, hence n - 1. The object names take two digits, as in "xEditDate03".
    Row& r = rows_[static_cast<size_t>(n - 1)];
    const QString nn = TwoDigits(n);
    auto make = [&](const char* prefix, int length, const QString& format, Column column) {
      TxEdit* e = HeaderEdit(QLatin1String(prefix) + nn, length, format);
      e->setProperty(kRowProperty, n);
      e->setProperty(kColumnProperty, static_cast<int>(column));
      e->installEventFilter(this);
      return e;
    };
    r.date = make("xEditDate", 0, kDateMask, kDate);
    r.item = make("xEditName", 20, QString(), kItem);
    r.standard = make("xEditSpec", 12, QString(), kStandard);
    r.price = make("xEditDans", 0, kPriceFormat, kPrice);
    r.quantity = make("xEditSuea", 0, kQuantityFormat, kQuantity);
    r.unit = make("xEditKilo", 12, QString(), kUnit);
    r.supply = make("xEditCost", 0, kAmountFormat, kSupply);
    // The supply amount is computed by UpdateSupply or loaded by Open, never typed.
    r.supply->setReadOnly(true);
    r.supply->setFocusPolicy(Qt::ClickFocus);
    r.included = new QCheckBox(this);
    r.included->setObjectName(QStringLiteral("CheckBoxC") + nn);
    r.included->setProperty(kRowProperty, n);
    r.included->setToolTip(QStringLiteral("단가와 공급가액에 부가세가 이미 포함되어있는 경우에 선택합니다."));
    r.included->setFocusPolicy(Qt::ClickFocus);
    r.vat = make("xEditBuga", 0, kPriceFormat, kVat);
    // clicked fires for the user's click but not for setChecked, so Open and ResetRows can set the
    // box without a stored VAT being worked out anew. n is captured by value because the loop
    // variable is gone by then.
    connect(r.included, &QCheckBox::clicked, this, [this, n] { LineVat(n); });
    auto* no = label(QString::number(n));
    no->setAlignment(Qt::AlignCenter);
    grid->addWidget(no, n, 0);
    grid->addWidget(r.date, n, 1);
    grid->addWidget(r.item, n, 2);
    grid->addWidget(r.standard, n, 3);
    grid->addWidget(r.price, n, 4);
    grid->addWidget(r.quantity, n, 5);
    grid->addWidget(r.unit, n, 6);
    grid->addWidget(r.supply, n, 7);
    grid->addWidget(r.included, n, 8, Qt::AlignCenter);
    grid->addWidget(r.vat, n, 9);
  }

  // ---- Totals and kinds -------------------------------------------------------
  auto* foot = new QGridLayout;
  foot->setHorizontalSpacing(6);
  const char* const totalCaptions[] = {"공급가", "부가세", "합계", "이전미수", "입금금액", "결제잔액"};
  for (int i = 0; i < 6; ++i) {
    // totals_ holds supply, VAT, total, unpaid, paid and balance in this order, which FillHeader,
    // Document and SumLines rely on. Index 4, for example, becomes "xEditSLTax17" in the second
    // grid row, with its caption in column 2 and the edit in column 3.
    totals_[static_cast<size_t>(i)] = HeaderEdit(QStringLiteral("xEditSLTax%1").arg(13 + i), 0, kAmountFormat);
    foot->addWidget(label(QString::fromUtf8(totalCaptions[i])), i / 3, (i % 3) * 2);
    foot->addWidget(totals_[static_cast<size_t>(i)], i / 3, (i % 3) * 2 + 1);
  }
  // Supply, VAT and total are the sums of the lines, never typed.
  for (int i : {0, 1, 2}) totals_[static_cast<size_t>(i)]->setReadOnly(true);
  // Leaving the total, the unpaid or the paid amount works out the balance again, so these three
  // are watched. The balance edit is not: an amount typed there stands until LeaveBalanceField
  // next runs.
  for (int i : {2, 3, 4}) totals_[static_cast<size_t>(i)]->installEventFilter(this);
  issueKind_ = new QComboBox(this);
  issueKind_->setObjectName(QStringLiteral("ComboBoxSLTax21"));
  issueKind_->addItems(IssueKinds());
  payKind_ = new QComboBox(this);
  payKind_->setObjectName(QStringLiteral("ComboBoxSLTax23"));
  payKind_->addItems(PaymentKinds());
  state_ = new QComboBox(this);
  state_->setObjectName(QStringLiteral("ComboBoxSLTax29"));
  state_->addItems(States());
  foot->addWidget(label(QStringLiteral("발행구분")), 0, 6);
  foot->addWidget(issueKind_, 0, 7);
  foot->addWidget(label(QStringLiteral("결제구분")), 1, 6);
  foot->addWidget(payKind_, 1, 7);
  foot->addWidget(label(QStringLiteral("전자발행상태")), 0, 8);
  foot->addWidget(state_, 0, 9);
  foot->setColumnStretch(10, 1);

  save_ = xButton(this, QStringLiteral("BitBtnSave"), QStringLiteral("자료저장[F12]"));
  cancel_ = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("저장취소[Esc]"));
  auto* note = label(QStringLiteral("품목을 공백으로 저장하면 목록에서 자동으로 삭제됩니다."));
  note->setObjectName(QStringLiteral("LabelNote"));
  QHBoxLayout* buttons = xConfirmCancelRow(this, save_, cancel_);
  buttons->insertWidget(0, note);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(head);
  outer->addLayout(grid);
  outer->addLayout(foot);
  outer->addLayout(buttons);

  // Tab order: header, the rows (date, item, standard, price, quantity,
  // unit, VAT), the totals, the kinds.
  QList<QWidget*> order = {number_, issueDate_, buyerNo_, bizNo_, subBizNo_};
  for (TxEdit* e : texts_) order << e;
  // The supply edit and the check box are left out, as both take the focus by click only.
  for (const Row& r : rows_) order << r.date << r.item << r.standard << r.price << r.quantity << r.unit << r.vat;
  for (TxEdit* e : totals_) order << e;
  order << issueKind_ << payKind_ << state_ << save_ << cancel_;
  // setTabOrder links just two neighbours, so the pairs have to be set from front to back for the
  // whole chain to hold.
  for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

  // The issue date is watched for Enter while it is empty, the other three for losing the focus:
  // then the number is brought into key form and the business numbers are checked.
  issueDate_->installEventFilter(this);
  number_->installEventFilter(this);
  bizNo_->installEventFilter(this);
  subBizNo_->installEventFilter(this);
  connect(dateLabel, &ClickLabel::clicked, this, [this] { PickIssueDate(); });
  connect(copyButton_, &QPushButton::clicked, this, [this] { CopyEarlierBuyer(); });
  connect(save_, &QPushButton::clicked, this, [this] { SaveClick(); });
  // A cancelled window never saves.
  connect(cancel_, &QPushButton::clicked, this, [this] { save_->setEnabled(false); });
  xBindKey(this, QKeySequence(Qt::Key_Escape), cancel_);
  WindowStateKeeper::Install(this, QStringLiteral("SLTaxITem"), 120, 30);
}

void TFormSLTaxItem::showEvent(QShowEvent* event) {
  // A window can get further show events, for example when it is restored after being minimised.
  // Running Open again would overwrite what the user has typed.
  if (!shownOnce_) {
    shownOnce_ = true;
    Open();
  }
  ModalDialog::showEvent(event);
}

// The caption doubles as stored state: Document reads companyNo back by comparing it with "관리번호".
// Changing that text here without changing it there would store the wrong kind of number.
void TFormSLTaxItem::SetNumberLabel(bool company) {
  buyerNoLabel_->setText(company ? QStringLiteral("업체번호") : QStringLiteral("관리번호"));
}

void TFormSLTaxItem::FillHeader(const TaxHeader& h, bool withAmounts) {
  number_->setText(h.number);
  issueDate_->setText(h.issueDate);
  buyerNo_->setText(h.buyerNo);
  bizNo_->setText(h.bizNo);
  subBizNo_->setText(h.subBizNo);
  const QString values[] = {h.name,    h.owner,   h.address1, h.address2, h.bizType, h.bizItem,
                            h.remark1, h.remark2, h.contact,  h.mobile,   h.email};
  for (int i = 0; i < texts_.size(); ++i) texts_[i]->setText(values[i]);
  SetNumberLabel(h.companyNo);
  // Without amounts the totals and the three kinds keep what they show.
  if (!withAmounts) return;
  const qint64 amounts[] = {h.supply, h.vat, h.total, h.unpaid, h.paid, h.balance};
  for (size_t i = 0; i < totals_.size(); ++i) ShowAmount(totals_[i], amounts[i], kAmountFormat);
  // A stored kind that is not in the list shows as it is.
  auto pick = [](QComboBox* combo, const QString& value) {
    int index = combo->findText(value);
    // Adding the unknown value as an entry lets an untouched document be saved with the same kind,
    // where falling back to a list entry would change it.
    if (index < 0) {
      combo->addItem(value);
      index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
  };
  pick(issueKind_, h.issueKind);
  pick(payKind_, h.payKind);
  pick(state_, h.state);
}

void TFormSLTaxItem::ResetRows() {
  for (Row& r : rows_) {
    r.date->setText(QString());
    r.item->setText(QString());
    r.standard->setText(QString());
    r.price->setText(QString());
    // A cleared row starts with quantity 1, so entering a price is enough to give UpdateSupply
    // both of its numbers.
    r.quantity->setText(QStringLiteral("1"));
    r.unit->setText(QString());
    r.supply->setText(QStringLiteral("0"));
    r.vat->setText(QStringLiteral("0"));
    r.included->setChecked(false);
  }
}

// Fills the window for a stored or a new document. The stored one needs Mode "수정" and TaxTable
// standing on a record; otherwise the fields start blank with today's date and a proposed number.
void TFormSLTaxItem::Open() {
  bizNoError_->hide();
  subBizNoError_->hide();
  if (Mode == QStringLiteral("수정") && TaxTable && !TaxTable->eof()) {
    // The header as stored now: the save keeps what other PCs save
    // meanwhile in the fields this PC leaves alone.
    TaxTable->refresh();
    // read_ keeps the record as it was when shown, and SaveDocument gets it in change mode to
    // compare with. It has to be taken after the refresh and from the same record as the header
    // below.
    read_.read(*TaxTable);
    FillHeader(ReadHeader(*TaxTable), true);
    // With changeNo "Y" the number of a stored document is locked: read-only, grey and out of the
    // tab order. The end of this method recognises the lock by the focus policy and starts on the
    // issue date instead.
    if (TaxSet.changeNo == QStringLiteral("Y")) {
      number_->setReadOnly(true);
      number_->setFocusPolicy(Qt::ClickFocus);
      number_->setColor(kBrowseGrey);
    }
    // Clearing comes first because the loop below fills just the rows that were found; the rest
    // stay as empty rows.
    ResetRows();
    // The key under which the stored lines are looked up. It is taken before the user can edit the
    // number, and SaveDocument gets it as the number the document had until now.
    OldNumber = NumberKey(number_->text());
    std::array<TaxLine, kLines> lines;
    int found = 0;
    // Without a line table this counts as a success with no rows found. After a failed read the
    // message appears and the window still opens, with the rows counted in found.
    DbResult r = LineTable ? ReadLines(*LineTable, OldNumber, &lines, &found) : DbResult::Ok();
    if (!r) xMessage(r.message);
    // The counterpart of read_ for the lines: the rows as read, set aside for the save before
    // anything is typed.
    readRows_ = lines;
    for (int n = 1; n <= found; ++n) {
      const TaxLine& l = lines[static_cast<size_t>(n - 1)];
      const Row& w = row(n);
      w.date->setText(l.date);
      w.item->setText(l.item);
      w.standard->setText(l.standard);
      ShowAmount(w.price, l.price, kPriceFormat);
      ShowAmount(w.quantity, l.quantity, kQuantityFormat);
      w.unit->setText(l.unit);
      // Supply and VAT are shown as stored and not worked out from price and quantity, so a VAT
      // once typed by hand survives opening the document.
      ShowAmount(w.supply, l.supply, kAmountFormat);
      ShowAmount(w.vat, l.vat, kPriceFormat);
      w.included->setChecked(l.included);
    }
  } else {
    TaxHeader blank;
    blank.issueDate = xDateToStr(Clock::Today());
    FillHeader(blank, true);
    ResetRows();
    ProposeNumber();
  }
  // Korean or Latin input for item names and standards.
  const Qt::InputMethodHints name = TaxSet.hanName == QStringLiteral("Y") ? Qt::ImhNone : Qt::ImhPreferLatin;
  const Qt::InputMethodHints standardHint = TaxSet.hanSpec == QStringLiteral("Y") ? Qt::ImhNone : Qt::ImhPreferLatin;
  for (Row& r : rows_) {
    r.item->setInputMethodHints(name);
    r.standard->setInputMethodHints(standardHint);
  }
  if (number_->focusPolicy() != Qt::ClickFocus)
    number_->setFocus();
  else
    issueDate_->setFocus();
}

void TFormSLTaxItem::ProposeNumber() {
  QString next;
  // The name is qualified because the bare one would find this method instead of the TaxDocs
  // function. Without a table the failure carries an empty text, so the number is blanked and no
  // message appears.
  const DbResult r = TaxTable ? TaxDocs::ProposeNumber(*TaxTable, &next) : DbResult::Fail(QString());
  if (r) {
    number_->setText(next);
  } else {
    number_->setText(QString());
    if (!r.message.isEmpty()) xMessage(r.message);
  }
  number_->setFocus();
}

TaxLine TFormSLTaxItem::LineOf(int n) const {
  const Row& r = row(n);
  TaxLine l;
  l.date = r.date->storedText();
  l.item = r.item->text();
  l.standard = r.standard->text();
  l.price = Amount(r.price);
  l.quantity = Amount(r.quantity);
  l.unit = r.unit->text();
  l.supply = Amount(r.supply);
  l.included = r.included->isChecked();
  l.vat = Amount(r.vat);
  return l;
}

// Works out the VAT from the row as its edits show it now, which replaces a VAT typed by hand, and
// then brings the totals up to date.
void TFormSLTaxItem::LineVat(int n) {
  ShowAmount(row(n).vat, TaxDocs::LineVat(LineOf(n), TaxSet), kPriceFormat);
  SumLines();
}

// Adds up the edits of all the rows each time and keeps no running sums, so it does not matter in
// which order rows are filled, changed or blanked. The balance is not touched here.
void TFormSLTaxItem::SumLines() {
  std::array<TaxLine, kLines> lines;
  for (int n = 1; n <= kLines; ++n) lines[static_cast<size_t>(n - 1)] = LineOf(n);
  const Totals t = TaxDocs::SumLines(lines);
  ShowAmount(totals_[0], t.supply, kAmountFormat);
  ShowAmount(totals_[1], t.vat, kAmountFormat);
  ShowAmount(totals_[2], t.total, kAmountFormat);
}

// The supply has to be in its edit before LineVat runs, because LineVat reads the row back from
// the edits. When SupplyOf has an objection, its message is shown and its value still goes into
// the field.
void TFormSLTaxItem::UpdateSupply(int n) {
  const Row& r = row(n);
  const Checked supply = SupplyOf(Amount(r.price), Amount(r.quantity));
  if (!supply.message.isEmpty()) xMessage(supply.message);
  ShowAmount(r.supply, supply.value, kAmountFormat);
  LineVat(n);
}

// A refused price is replaced by 0 and the focus is not held back. Supply, VAT and totals are then
// worked out from that 0, so nothing of the refused amount stays in them.
void TFormSLTaxItem::LeavePrice(int n) {
  const Checked price = CheckPrice(Amount(row(n).price));
  if (!price.message.isEmpty()) {
    xMessage(price.message);
    row(n).price->setText(QStringLiteral("0"));
  }
  UpdateSupply(n);
}

// Takes the same path as LeavePrice. A refused quantity becomes 0, not the 1 of an empty row.
void TFormSLTaxItem::LeaveQuantity(int n) {
  const Checked quantity = CheckQuantity(Amount(row(n).quantity));
  if (!quantity.message.isEmpty()) {
    xMessage(quantity.message);
    row(n).quantity->setText(QStringLiteral("0"));
  }
  UpdateSupply(n);
}

// All amounts come from the edits, with the balance now shown as the last argument, so the total
// has to be in its field already.
void TFormSLTaxItem::LeaveBalanceField() {
  const qint64 balance = Balance(Amount(totals_[2]), Amount(totals_[3]), Amount(totals_[4]), Amount(totals_[5]));
  ShowAmount(totals_[5], balance, kAmountFormat);
}

// Only switches the red note: the number stays as typed and the user can go on to the next field.
void TFormSLTaxItem::CheckBizNo(TxEdit* edit, QLabel* error) { error->setVisible(!xBizNoCheck(edit->text())); }

void TFormSLTaxItem::PickIssueDate() {
  QString picked = issueDate_->text();
  // The picker works on the copy, so the field keeps its date when xPickDate returns false.
  if (xPickDate(picked)) issueDate_->setText(picked);
}

bool TFormSLTaxItem::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<TxEdit*>(watched);
  if (!edit) return ModalDialog::eventFilter(watched, event);
  // Returning true ends the key press here, so Enter does nothing beyond opening the picker. Once
  // a date is present, Enter is passed on as in the other fields.
  if (edit == issueDate_ && xIsEnterPress(event) && issueDate_->text() == kEmptyDateText) {
    PickIssueDate();
    return true;
  }
  const QVariant rowValue = edit->property(kRowProperty);
  if (event->type() == QEvent::FocusIn && rowValue.isValid() && edit->property(kColumnProperty).toInt() == kDate) {
    // A blank line date takes the issue date.
    if (xIsEmpty(edit->text())) edit->setText(issueDate_->text());
    return ModalDialog::eventFilter(watched, event);
  }
  // A filter sees the event before the edit does, so Leave works first. The event is then passed
  // on, because the edit needs its own focus-out handling too.
  if (event->type() == QEvent::FocusOut) Leave(edit);
  return ModalDialog::eventFilter(watched, event);
}

// Runs when a field loses the focus and again from SaveClick for the field still in use. The same
// field can therefore be left twice without a change in between, and a new branch has to bear
// that.
void TFormSLTaxItem::Leave(TxEdit* edit) {
  const QVariant rowValue = edit->property(kRowProperty);
  if (edit == number_) {
    // A locked number is left exactly as it was stored.
    if (!number_->isReadOnly()) number_->setText(NumberKey(number_->text()));
  } else if (edit == bizNo_) {
    CheckBizNo(bizNo_, bizNoError_);
  } else if (edit == subBizNo_) {
    CheckBizNo(subBizNo_, subBizNoError_);
  } else if (edit == totals_[2] || edit == totals_[3] || edit == totals_[4]) {
    LeaveBalanceField();
  } else if (rowValue.isValid()) {
    const int n = rowValue.toInt();
    switch (edit->property(kColumnProperty).toInt()) {
      case kItem:
        // The date field fills itself when entered, but a click straight into the item passes it
        // by; this gives such a row its date. A date already there is kept.
        if (!xIsEmpty(edit->text()) && xIsEmpty(row(n).date->text())) row(n).date->setText(issueDate_->text());
        SumLines();  // a blank item takes the row out of the totals, a filled one puts it in
        break;
      case kPrice:
        LeavePrice(n);
        break;
      case kQuantity:
        LeaveQuantity(n);
        break;
      default:
        break;
    }
  }
}

TaxDocument TFormSLTaxItem::Document() const {
  TaxDocument d;
  TaxHeader& h = d.header;
  h.number = number_->text();
  h.issueDate = issueDate_->storedText();
  h.buyerNo = buyerNo_->text();
  h.companyNo = buyerNoLabel_->text() != QStringLiteral("관리번호");
  h.bizNo = bizNo_->storedText();
  h.subBizNo = subBizNo_->storedText();
  // Pointers in the order of texts_, mirroring the values in FillHeader. If the two lists
  // differed, opening and saving a document would move texts into the wrong fields.
  QString* values[] = {&h.name,    &h.owner,   &h.address1, &h.address2, &h.bizType, &h.bizItem,
                       &h.remark1, &h.remark2, &h.contact,  &h.mobile,   &h.email};
  for (int i = 0; i < texts_.size(); ++i) *values[i] = texts_[i]->text();
  h.issueKind = issueKind_->currentText();
  h.payKind = payKind_->currentText();
  h.state = state_->currentText();
  qint64* amounts[] = {&h.supply, &h.vat, &h.total, &h.unpaid, &h.paid, &h.balance};
  for (size_t i = 0; i < totals_.size(); ++i) *amounts[i] = Amount(totals_[i]);
  // Blank rows go along too, each in its own place: row 3 on screen is always d.rows[2].
  for (int n = 1; n <= kLines; ++n) d.rows[static_cast<size_t>(n - 1)] = LineOf(n);
  return d;
}

bool TFormSLTaxItem::SaveClick() {
  if (!save_->isEnabled()) return false;
  if (number_->text().trimmed().isEmpty()) {
    xMessage(QStringLiteral("문서번호가\r공백이면 안됩니다.!"));
    number_->setFocus();
    number_->selectAll();
    return false;
  }
  if (!TaxTable || !LineTable) return false;
  // F12 does not move the focus: the field being typed in is left first,
  // so its amounts and VAT enter the document.
  if (auto* focused = qobject_cast<TxEdit*>(focusWidget())) Leave(focused);
  // Stays off while saving, so that a second F12 or click cannot start another save while a
  // question is open. Only a failed or cancelled save switches it on again.
  save_->setEnabled(false);
  // Mode alone means this window's text member, so the enumeration has to be written with its
  // namespace.
  const TaxDocs::Mode mode = Mode == QStringLiteral("수정") ? TaxDocs::Mode::Change : TaxDocs::Mode::New;
  NewNumber = NumberKey(number_->text());
  // The first callback asks whether a duplicate number may be replaced by a new one, and
  // xAskMergeSide is handed over for the merge. The values read at opening go along only when
  // changing, since a new document has no stored state to compare with.
  const SaveOutcome o =
      SaveDocument(*TaxTable, *LineTable, mode, OldNumber, Document(), [] { return xMessageYN(DuplicateQuestion()); },
                   mode == TaxDocs::Mode::Change ? &read_ : nullptr, xAskMergeSide,
                   mode == TaxDocs::Mode::Change ? &readRows_ : nullptr);
  if (!o.ok) {
    save_->setEnabled(true);
    if (!o.cancelled) xMessage(o.message);
    // o.field is the object name of an edit, so renaming one here would lose the way back to it.
    // An empty name is caught first, because findChild could otherwise return an unrelated child.
    // A cancelled save that names no field leads back to the number.
    QWidget* field = o.field.isEmpty() ? nullptr : findChild<QWidget*>(o.field);
    if (!field && o.cancelled) field = number_;
    if (field) {
      field->setFocus();
      if (auto* e = qobject_cast<TxEdit*>(field)) e->selectAll();
    }
    return false;
  }
  // The number actually saved, which can differ from the typed one after a duplicate. When
  // changing, OldNumber keeps the number from opening, so both can still be read after the window
  // closes; for a new document the two are equal.
  NewNumber = o.number;
  if (mode == TaxDocs::Mode::New) OldNumber = NewNumber;
  number_->setText(o.number.trimmed());
  done(ModalResult::Ok);
  return true;
}

void TFormSLTaxItem::CopyEarlierBuyer() {
  if (!OnSeekTaxDocument) {
    xMessage(CopyUnavailableText());
    return;
  }
  quint32 recNo = 0;
  // The search belongs to the caller, who returns true and fills in recNo. A record number of 0
  // counts as nothing chosen and ends without a message.
  if (!OnSeekTaxDocument(recNo) || recNo == 0 || !TaxTable) return;
  // A second dataset on the same table does the reading, so TaxTable stays on its current record.
  Dataset own;
  DbResult r = own.openSameTable(*TaxTable);
  if (r) r = own.go(recNo);
  if (!r || own.eof()) {
    if (!r) xMessage(r.message);
    return;
  }
  // Only the buyer's data and the two remarks are taken over. Number, issue date, rows, totals and
  // kinds of the document being edited stay as they are.
  const TaxHeader h = ReadHeader(own);
  SetNumberLabel(h.companyNo);
  buyerNo_->setText(own.raw(QStringLiteral("SLTAX03")));
  bizNo_->setText(h.bizNo);
  subBizNo_->setText(h.subBizNo);
  const QString values[] = {h.name,    h.owner,   h.address1, h.address2, h.bizType, h.bizItem,
                            h.remark1, h.remark2, h.contact,  h.mobile,   h.email};
  for (int i = 0; i < texts_.size(); ++i) texts_[i]->setText(values[i]);
}
