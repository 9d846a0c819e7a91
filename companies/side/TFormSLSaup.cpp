#include "companies/side/TFormSLSaup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/text/KoreanText.h"
#include "library/ui/Buttons.h"
#include "library/ui/EnterKey.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

namespace {

const QString kBizMask = QStringLiteral("999-99-99999");

}  // namespace

TFormSLSaup::TFormSLSaup(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLSaup"));
  setWindowTitle(QStringLiteral(" 사업자등록증"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setFont(UiFonts::Fixed(10));

  group_ = new QGroupBox(QStringLiteral(" 사업자정보 "), this);
  group_->setObjectName(QStringLiteral("GroupBoxSaup"));
  auto* g = new QGridLayout(group_);
  int row = 0;
  auto edit = [&](const char* field, const char* caption, int width, const QString& mask = QString()) {
    auto* e = new TxEdit(group_);
    e->setObjectName(QStringLiteral("xEdit") + QLatin1String(field));
    if (!mask.isEmpty()) e->setTextFormat(mask);
    else e->setMaxLength(width);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (std::min(width, 40) + 2));
    e->installEventFilter(this);
    g->addWidget(new QLabel(QString::fromUtf8(caption), group_), row, 0);
    g->addWidget(e, row, 1);
    ++row;
    return e;
  };
  edit("ASDOC12", "등록번호", 12, kBizMask);
  regError_ = new QLabel(QStringLiteral("사업자번호 오류"), group_);
  regError_->setObjectName(QStringLiteral("StaticTextErr12"));
  regError_->setStyleSheet(QStringLiteral("color: red"));
  g->addWidget(regError_, row - 1, 2);
  edit("ASDOC34", "종사업장번호", 12, kBizMask);
  subError_ = new QLabel(QStringLiteral("종사업장번호 오류"), group_);
  subError_->setObjectName(QStringLiteral("StaticTextErr34"));
  subError_->setStyleSheet(QStringLiteral("color: red"));
  g->addWidget(subError_, row - 1, 2);
  edit("ASDOC03", "상    호", 32);
  edit("ASDOC04", "대표자명", 16);
  edit("ASDOC05", "주    소", 50);
  edit("ASDOC06", "", 50);
  edit("ASDOC07", "업    태", 32);
  edit("ASDOC09", "종    목", 32);
  edit("ASDOC24", "담당자명", 30);
  edit("ASDOC25", "휴 대 폰", 20)->setInputMethodHints(Qt::ImhPreferLatin);
  edit("ASDOC26", "이 메 일", 40)->setInputMethodHints(Qt::ImhPreferLatin);
  g->setColumnStretch(2, 1);

  auto* cash = new QGroupBox(QStringLiteral(" 현금영수증 "), this);
  cash->setObjectName(QStringLiteral("GroupBoxCash"));
  auto* c = new QGridLayout(cash);
  kind_ = new QComboBox(cash);
  kind_->setObjectName(QStringLiteral("ComboBoxASDOC31"));
  kind_->setEditable(true);
  kind_->addItems({QStringLiteral("개인"), QStringLiteral("사업")});
  kind_->lineEdit()->setMaxLength(4);
  kind_->installEventFilter(this);
  auto* id = new TxEdit(cash);
  id->setObjectName(QStringLiteral("xEditASDOC32"));
  id->setMaxLength(20);
  c->addWidget(new QLabel(QStringLiteral("발행구분"), cash), 0, 0);
  c->addWidget(kind_, 0, 1);
  c->addWidget(new QLabel(QStringLiteral("개인소득공제, 사업자지출증빙"), cash), 0, 2);
  c->addWidget(new QLabel(QStringLiteral("신분확인"), cash), 1, 0);
  c->addWidget(id, 1, 1);
  c->addWidget(new QLabel(QStringLiteral("주민등록번호, 휴대폰번호, 신용카드번호\n사업자등록번호, QR코드 ( - 입력가능 )"), cash), 1, 2);

  auto* save = xButton(this, QStringLiteral("BitBtnSaveOk"), QStringLiteral("자료저장[F12]"));
  connect(save, &QPushButton::clicked, this, [this] { Save(); });
  QHBoxLayout* buttons =
      xConfirmCancelRow(this, save, xButton(this, QStringLiteral("BitBtnSaveCancel"), QStringLiteral("저장취소[Esc]")));
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(group_);
  outer->addWidget(cash);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(Field(QStringLiteral("ASDOC12")), &QLineEdit::editingFinished, this, &TFormSLSaup::CheckNumbers);
  connect(Field(QStringLiteral("ASDOC34")), &QLineEdit::editingFinished, this, &TFormSLSaup::CheckNumbers);
  connect(Field(QStringLiteral("ASDOC25")), &QLineEdit::editingFinished, this, [this] {
    TxEdit* mobile = Field(QStringLiteral("ASDOC25"));
    mobile->setText(xPhoneFormat(mobile->text()));
  });
  regError_->hide();
  subError_->hide();
  WindowStateKeeper::Install(this, QStringLiteral("SLSaup"), 260, 300);
}

TxEdit* TFormSLSaup::Field(const QString& name) const { return findChild<TxEdit*>(QStringLiteral("xEdit") + name); }

QString TFormSLSaup::GroupCaption() const { return group_->title(); }

void TFormSLSaup::CheckNumbers() {
  regError_->setVisible(!xBizNoCheck(Field(QStringLiteral("ASDOC12"))->text()));
  subError_->setVisible(!xBizNoCheck(Field(QStringLiteral("ASDOC34"))->text()));
}

void TFormSLSaup::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  if (opened_) return;
  opened_ = true;
  CorpRegistration::Data d;
  bool found = false;
  const DbResult r = CorpRegistration::Load(
      xDataPath(), OwnerNo, OwnerKind, {CompanyName, Representative, Address1, Address2, ContactName, Mobile, Email}, &d,
      &found, &read_);
  if (!r) xMessage(r.message);
  group_->setTitle(found ? QStringLiteral(" 사업자정보 ( 수정 ) ") : QStringLiteral(" 사업자정보 ( 신규 ) "));
  ShowData(d);
  regError_->hide();
  subError_->hide();
  Field(QStringLiteral("ASDOC12"))->setFocus(Qt::OtherFocusReason);
}

void TFormSLSaup::ShowData(const CorpRegistration::Data& d) {
  const std::pair<const char*, QString> values[] = {
      {"ASDOC12", d.regNo},   {"ASDOC34", d.subNo},          {"ASDOC03", d.tradeName}, {"ASDOC04", d.representative},
      {"ASDOC05", d.address1}, {"ASDOC06", d.address2},      {"ASDOC07", d.bizType},   {"ASDOC09", d.bizItem},
      {"ASDOC24", d.contact}, {"ASDOC25", d.mobile},         {"ASDOC26", d.email},     {"ASDOC32", d.cashId}};
  for (const auto& [field, value] : values) Field(QLatin1String(field))->setText(value);
  kind_->setCurrentText(d.cashKind);
}

CorpRegistration::Data TFormSLSaup::DataFromEdits() const {
  auto t = [this](const char* f) { return Field(QLatin1String(f))->storedText(); };
  CorpRegistration::Data d;
  d.regNo = t("ASDOC12");
  d.subNo = t("ASDOC34");
  d.tradeName = t("ASDOC03");
  d.representative = t("ASDOC04");
  d.address1 = t("ASDOC05");
  d.address2 = t("ASDOC06");
  d.bizType = t("ASDOC07");
  d.bizItem = t("ASDOC09");
  d.contact = t("ASDOC24");
  d.mobile = t("ASDOC25");
  d.email = t("ASDOC26");
  d.cashKind = kind_->currentText();
  d.cashId = t("ASDOC32");
  return d;
}

bool TFormSLSaup::Save() {
  const CorpRegistration::Outcome o =
      CorpRegistration::Save(xDataPath(), OwnerNo, OwnerKind, DataFromEdits(), &read_, xAskMergeSide,
                             [](const QString& question) { return xMessageYN(question); });
  if (!o.ok) {
    xMessage(o.message);
    if (read_.recNo != 0 && o.message.startsWith(CorpRegistration::DeletedElsewhereText())) {
      done(ModalResult::Cancel);  // nothing is left to change
      return false;
    }
    if (TxEdit* target = Field(o.field); target && !o.field.isEmpty()) target->setFocus(Qt::OtherFocusReason);
    return false;
  }
  done(ModalResult::Ok);
  return true;
}

bool TFormSLSaup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == kind_ && xIsEnterPress(event)) {
    focusNextChild();
    return true;
  }
  return ModalDialog::eventFilter(watched, event);
}
