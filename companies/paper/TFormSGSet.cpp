#include "companies/paper/TFormSGSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "companies/paper/PaperSettings.h"
#include "library/text/KoreanText.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

namespace {

QString BizNoErrorText() { return QStringLiteral("사업자등록번호에 오류가 있습니다"); }

}  // namespace

TFormSGSet::TFormSGSet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSGSet"));
  setWindowTitle(QStringLiteral(" 세금계산서"));
  setFont(UiFonts::Fixed(10));
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("PageControl1"));

  auto* forms = new QWidget;
  auto* formsLayout = new QFormLayout(forms);
  taxForm_ = new QComboBox(forms);
  taxForm_->setObjectName(QStringLiteral("ComboBoxSForm"));
  taxForm_->addItems({QStringLiteral("소프트웨어보르닉제공 낱장전산용지(A4)"), QStringLiteral("소프트웨어보르닉제공 연속전산용지(2P)"),
                      QStringLiteral("타사제공 전산용지(낱장, A4, 183mmx133mm)"),
                      QStringLiteral("타사제공 전산용지(낱장, A4, 182mmx128mm)")});
  statementForm_ = new QComboBox(forms);
  statementForm_->setObjectName(QStringLiteral("ComboBoxGForm"));
  statementForm_->addItems({QStringLiteral("자사제공 낱장전산용지(A4)"), QStringLiteral("자사제공 연속전산용지(2P)")});
  formsLayout->addRow(QStringLiteral("세금계산서"), taxForm_);
  formsLayout->addRow(QStringLiteral("거래명세서"), statementForm_);
  tabs_->addTab(forms, QStringLiteral(" 1.양식설정 "));

  auto edit = [this](QFormLayout* form, const char* key, const char* label, int bytes) {
    auto* e = new TxEdit(form->parentWidget());
    e->setObjectName(QStringLiteral("Edit%1").arg(QLatin1String(key)));
    e->setMaxLength(bytes);
    edits_.insert(QLatin1String(key), e);
    form->addRow(QString::fromUtf8(label), e);
  };
  supplier_ = new QWidget;
  supplier_->setObjectName(QStringLiteral("TabSheetSupplier"));
  auto* supplierLayout = new QFormLayout(supplier_);
  edit(supplierLayout, "SGS_FRNO", "등록번호", 14);
  // The registration number is checked as the electronic documents' settings
  // check it: the error shows on leaving the edit, and a save is refused.
  frNoError_ = new QLabel(BizNoErrorText(), supplier_);
  frNoError_->setObjectName(QStringLiteral("LabelFrNoError"));
  frNoError_->setStyleSheet(QStringLiteral("color: red;"));
  frNoError_->hide();
  supplierLayout->addRow(QString(), frNoError_);
  TxEdit* frNo = edits_.value(QStringLiteral("SGS_FRNO"));
  connect(frNo, &QLineEdit::editingFinished, this, [this, frNo] { frNoError_->setVisible(!xBizNoCheck(frNo->text())); });
  edit(supplierLayout, "SGS_FRCOMP", "업 체 명", 24);
  edit(supplierLayout, "SGS_FRNAME", "대표자명", 10);
  edit(supplierLayout, "SGS_FRADDR1", "사 업 장", 32);
  edit(supplierLayout, "SGS_FRADDR2", "", 32);
  edit(supplierLayout, "SGS_FRUP", "업    태", 32);
  edit(supplierLayout, "SGS_FRJONG", "종    목", 32);
  edit(supplierLayout, "SGS_FRTEL1", "전화번호", 14);
  edit(supplierLayout, "SGS_FRTEL2", "", 14);
  tabs_->addTab(supplier_, QStringLiteral(" 2.공급자정보 "));

  auto flag = [this](QVBoxLayout* column, const char* key, const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), column->parentWidget());
    box->setObjectName(QStringLiteral("CheckBox%1").arg(QLatin1String(key)));
    flags_.insert(QLatin1String(key), box);
    column->addWidget(box);
  };
  auto* options = new QWidget;
  auto* optionsLayout = new QVBoxLayout(options);
  flag(optionsLayout, "SGS_HANName", "1. 품목입력을 한글로 합니다.");
  flag(optionsLayout, "SGS_HANSpec", "2. 규격입력을 한글로 합니다.");
  flag(optionsLayout, "SGS_ZEROHIDE", "3. 단가, 수량이 0이면 공백으로 합니다.");
  flag(optionsLayout, "SGS_ZEROBUGA", "4. 공급가액, 세액이 0이면 공백으로 합니다.");
  flag(optionsLayout, "SGS_DANOK", "5. 세금계산서 출력시에 단위위치에 규격을 인쇄합니다.");
  flag(optionsLayout, "SGS_GDATE", "6. 거래명세서 인쇄시에 거래일자를 추가로 인쇄합니다.");
  flag(optionsLayout, "SGS_SEQOK", "7. 세금계산서 인쇄시에 문서번호를 인쇄하지 않습니다.");
  optionsLayout->addStretch();
  tabs_->addTab(options, QStringLiteral(" 3.기본설정 "));

  auto* bottom = new QWidget;
  auto* bottomLayout = new QVBoxLayout(bottom);
  auto* bottomForm = new QFormLayout;
  flag(bottomLayout, "SGS_SLINEOK", "1. 세금계산서 하단 여백에 다음과 같이 인쇄합니다.");
  auto* sLine = new TxEdit(bottom);
  sLine->setObjectName(QStringLiteral("EditSGS_SLINE"));
  edits_.insert(QStringLiteral("SGS_SLINE"), sLine);
  bottomLayout->addWidget(sLine);
  flag(bottomLayout, "SGS_GLINEOK", "2. 거래명세서 하단 여백에 다음과 같이 인쇄합니다.");
  auto* gLine = new TxEdit(bottom);
  gLine->setObjectName(QStringLiteral("EditSGS_GLINE"));
  edits_.insert(QStringLiteral("SGS_GLINE"), gLine);
  bottomLayout->addWidget(gLine);
  bottomLayout->addLayout(bottomForm);
  bottomLayout->addStretch();
  tabs_->addTab(bottom, QStringLiteral(" 4.하단여백 "));

  auto* ok = xButton(this, QStringLiteral("BitBtnSaveOk"), QStringLiteral("저장[F12]"));
  auto* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(tabs_);
  outer->addLayout(xConfirmCancelRow(this, ok, cancel));
  connect(ok, &QPushButton::clicked, this, [this] {
    if (Save()) done(ModalResult::Ok);
  });
  WindowStateKeeper::Install(this, QStringLiteral("SGSet"), 190, 280);
  setFixedSize(560, 400);  // its designed size, not a sizeable window's kept size
}

void TFormSGSet::showEvent(QShowEvent* event) {
  Load();
  tabs_->setCurrentWidget(OpenOnSupplier ? supplier_ : tabs_->widget(0));
  ModalDialog::showEvent(event);
  if (OpenOnSupplier) edits_.value(QStringLiteral("SGS_FRCOMP"))->setFocus(Qt::OtherFocusReason);
}

void TFormSGSet::Load() {
  frNoError_->hide();
  const QHash<QString, QString> v = PaperSettings::ReadAll();
  taxForm_->setCurrentIndex(PaperSettings::TaxFormItem(v.value(QStringLiteral("SGS_SFORM"))));
  statementForm_->setCurrentIndex(PaperSettings::StatementFormItem(v.value(QStringLiteral("SGS_GFORM"))));
  for (auto it = edits_.begin(); it != edits_.end(); ++it) it.value()->setText(v.value(it.key()));
  for (auto it = flags_.begin(); it != flags_.end(); ++it) it.value()->setChecked(v.value(it.key()) == QLatin1String("Y"));
}

bool TFormSGSet::Save() {
  TxEdit* frNo = edits_.value(QStringLiteral("SGS_FRNO"));
  if (!xBizNoCheck(frNo->text())) {
    frNoError_->show();
    tabs_->setCurrentWidget(supplier_);
    frNo->setFocus(Qt::OtherFocusReason);
    xMessage(BizNoErrorText() + QStringLiteral(".\r바른 번호를 입력한 후 저장하십시오."));
    return false;
  }
  QHash<QString, QString> v;
  v.insert(QStringLiteral("SGS_SFORM"), PaperSettings::TaxFormValue(taxForm_->currentIndex()));
  v.insert(QStringLiteral("SGS_GFORM"), PaperSettings::StatementFormValue(statementForm_->currentIndex()));
  for (auto it = edits_.begin(); it != edits_.end(); ++it) v.insert(it.key(), it.value()->text());
  for (auto it = flags_.begin(); it != flags_.end(); ++it)
    v.insert(it.key(), it.value()->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
  QString error;
  if (!PaperSettings::WriteAll(v, &error)) {
    xMessage(error);
    return false;
  }
  return true;
}
