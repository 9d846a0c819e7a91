/*
 * Edits the print and entry settings of tax invoices and statements on four tabs. The constructor
 * builds the controls and registers check boxes and edits in two maps under their settings key;
 * Load and Save walk those maps, so most options need no code of their own. The form combos, the
 * detail choice and the balance mode are not in the maps and are converted by hand in both
 * methods. Showing the window loads the values, and it closes with Ok only after Save has
 * validated and written them.
 */
#include "etax/tax/TFormSLTaxSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

#include "etax/tax/logic/TaxSettings.h"
#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

namespace {

// Shared by the two number fields of the supplier page.
const char* const kBizMask = "999-99-99999";

QString BizNoErrorText() { return QStringLiteral("사업자등록번호에 오류가 있습니다"); }

// Starts hidden; CheckBizNo and Save show it when its number fails the check.
QLabel* ErrorLabel(QWidget* page, const QString& name) {
  auto* label = new QLabel(BizNoErrorText(), page);
  label->setObjectName(name);
  label->setStyleSheet(QStringLiteral("color: red;"));
  label->hide();
  return label;
}

// The check box's object name after its key: SGS_SLINEOK -> CheckBoxSLINEOK.
QString CheckName(const QString& key) { return QStringLiteral("CheckBox") + key.mid(4); }

}  // namespace

// The key must be exactly the one TaxSettings uses, because Load looks the value up by it and Save
// writes it back under it. A key registered twice would leave only the later box in the map, and
// the earlier one would be neither loaded nor saved.
QCheckBox* TFormSLTaxSet::AddCheck(QWidget* page, const QString& key, const QString& caption) {
  auto* box = new QCheckBox(caption, page);
  box->setObjectName(CheckName(key));
  checks_.insert(key, box);
  return box;
}

// Registers the edit for Load and Save in the same way as AddCheck does for boxes. A maxLength of
// 0 sets no limit, which suits masked fields and the free text lines.
TxEdit* TFormSLTaxSet::AddEdit(const QString& key, const QString& objectName, int maxLength, QWidget* page) {
  auto* edit = new TxEdit(page);
  edit->setObjectName(objectName);
  if (maxLength > 0) edit->setMaxLength(maxLength);
  edits_.insert(key, edit);
  return edit;
}

// Builds the controls only; their values arrive with the show event.
TFormSLTaxSet::TFormSLTaxSet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLTaxSet"));
  setWindowTitle(QStringLiteral(" 세금계산서/거래명세서 환경설정"));
  setFont(UiFonts::Fixed(10));

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->setUsesScrollButtons(false);  // the window is as wide as its four tabs

  // 1. Tax invoices.
  auto* tax = new QWidget;
  tax->setObjectName(QStringLiteral("TabSheetTax"));
  auto* taxLayout = new QVBoxLayout(tax);
  taxLayout->addWidget(new QLabel(QStringLiteral("1. 세금계산서 인쇄양식"), tax));
  sForm_ = new QComboBox(tax);
  sForm_->setObjectName(QStringLiteral("ComboBoxSForm"));
  // The position in this list is what gets stored, counted from 1: the third entry is saved as
  // "3". Reordering or inserting entries would change the meaning of settings already saved, so
  // new forms belong at the end.
  sForm_->addItems({QStringLiteral("1.자사제공 A4 폼용지"), QStringLiteral("2.자사제공 연속전산용지(2P)"),
                    QStringLiteral("3.타사제공 전산용지(낱장, A4, 183mmx133mm)"),
                    QStringLiteral("4.타사제공 전산용지(낱장, A4, 182mmx128mm)"),
                    QStringLiteral("5.퀵레포트 A4 빈용지에 출력 ")});
  taxLayout->addWidget(sForm_);
  taxLayout->addWidget(AddCheck(tax, QStringLiteral("SGS_SLINEOK"),
                                QStringLiteral("2. 세금계산서 하단 여백에 다음과 같이 인쇄합니다")));
  taxLayout->addWidget(AddEdit(QStringLiteral("SGS_SLINE"), QStringLiteral("xEditSLine"), 0, tax));
  taxLayout->addWidget(AddCheck(tax, QStringLiteral("SGS_DANOK"), QStringLiteral("3. 품목+규격을 품목에 인쇄합니다")));
  taxLayout->addWidget(AddCheck(tax, QStringLiteral("SGS_SEQOK"), QStringLiteral("4. 문서번호를 인쇄하지 않습니다")));
  taxLayout->addWidget(
      AddCheck(tax, QStringLiteral("SGS_SSPCOK"), QStringLiteral("5. 빈칸에 '이하여백'이라고 추가로 인쇄합니다")));
  auto* det = new QGroupBox(QStringLiteral("6. 품목이 여러개인 경우 다음과 같이 인쇄합니다"), tax);
  det->setObjectName(QStringLiteral("GroupBoxDet"));
  // These two buttons share the one setting SGS_DETOK, so they stay out of the check box map.
  detailed_ = new QRadioButton(QStringLiteral("세부내역으로 인쇄"), det);
  detailed_->setObjectName(QStringLiteral("RadioButtonDetY"));
  summary_ = new QRadioButton(QStringLiteral("..외 몇건으로 인쇄"), det);
  summary_->setObjectName(QStringLiteral("RadioButtonDetN"));
  auto* detLayout = new QHBoxLayout(det);
  detLayout->addWidget(detailed_);
  detLayout->addWidget(summary_);
  taxLayout->addWidget(det);
  taxLayout->addStretch();
  pages_->addTab(tax, QStringLiteral(" 1.세금계산서 관련 "));

  // 2. Transaction statements.
  auto* st = new QWidget;
  st->setObjectName(QStringLiteral("TabSheetStatement"));
  auto* stLayout = new QVBoxLayout(st);
  stLayout->addWidget(new QLabel(QStringLiteral("1. 거래명세서 인쇄양식"), st));
  gForm_ = new QComboBox(st);
  gForm_->setObjectName(QStringLiteral("ComboBoxGForm"));
  // Stored by position from 1, like the invoice forms.
  gForm_->addItems({QStringLiteral("1.자사제공 A4 표준양식(폼지)"), QStringLiteral("2.자사제공 연속전산용지(2P)"),
                    QStringLiteral("3.표준양식 빈용지( A4 )위에 2장 인쇄"),
                    QStringLiteral("4.표준양식 빈용지( A4 )위에 1장 인쇄")});
  stLayout->addWidget(gForm_);
  stLayout->addWidget(AddCheck(st, QStringLiteral("SGS_GLINEOK"),
                               QStringLiteral("2. 거래명세서 하단 여백에 다음과 같이 인쇄합니다")));
  stLayout->addWidget(AddEdit(QStringLiteral("SGS_GLINE"), QStringLiteral("xEditGLine"), 0, st));
  stLayout->addWidget(
      AddCheck(st, QStringLiteral("SGS_GDATE"), QStringLiteral("3. 거래일자를 품명규격자리에 추가로 인쇄합니다")));
  stLayout->addWidget(
      AddCheck(st, QStringLiteral("SGS_GSPCOK"), QStringLiteral("4. 빈칸에 '이하여백'이라고 추가로 인쇄합니다")));
  stLayout->addWidget(
      AddCheck(st, QStringLiteral("SGS_GTrmOK"), QStringLiteral("5. 품명과 규격을 바짝 붙여서 인쇄합니다")));
  auto* mis = new QGroupBox(QStringLiteral("6. 이전미수와 결제잔액을 거래명세서에 다음과 같이 인쇄합니다 "), st);
  mis->setObjectName(QStringLiteral("GroupBoxMis"));
  auto* misLayout = new QVBoxLayout(mis);
  const QString misCaptions[3] = {QStringLiteral("이전미수와 결제잔액을 인쇄하지 않습니다"),
                                  QStringLiteral("공급가 밑의 여백에 이전미수와 결제잔액을 추가로 인쇄합니다"),
                                  QStringLiteral("공급가 밑의 여백에 이전미수(결제잔액)를 인쇄합니다")};
  // The index of each button is also its stored SGS_GMISMODE value, so the order of the captions
  // matters.
  for (int i = 0; i < 3; ++i) {
    mis_[i] = new QRadioButton(misCaptions[i], mis);
    mis_[i]->setObjectName(QStringLiteral("RadioButtonMis%1").arg(i));
    misLayout->addWidget(mis_[i]);
  }
  stLayout->addWidget(mis);
  stLayout->addStretch();
  pages_->addTab(st, QStringLiteral(" 2.거래명세서 관련 "));

  // 3. Common options.
  auto* common = new QWidget;
  common->setObjectName(QStringLiteral("TabSheetCommon"));
  auto* cLayout = new QVBoxLayout(common);
  cLayout->addWidget(AddCheck(common, QStringLiteral("SGS_HANName"), QStringLiteral("1. 품목입력을 한글로 합니다")));
  cLayout->addWidget(AddCheck(common, QStringLiteral("SGS_HANSpec"), QStringLiteral("2. 규격입력을 한글로 합니다")));
  cLayout->addWidget(
      AddCheck(common, QStringLiteral("SGS_ZEROHIDE"), QStringLiteral("3. 단가, 수량이 0이면 공백으로 합니다")));
  cLayout->addWidget(
      AddCheck(common, QStringLiteral("SGS_NODANS"), QStringLiteral("4. 단가, 수량을 무조건 인쇄하지 않습니다")));
  cLayout->addWidget(
      AddCheck(common, QStringLiteral("SGS_ZEROBUGA"), QStringLiteral("5. 공급가액, 세액이 0이면 공백으로 합니다")));
  auto* vatRow = new QHBoxLayout;
  vatRow->addWidget(AddCheck(common, QStringLiteral("SGS_BUGAOK"), QStringLiteral("6. 부가세 기능을 사용하며 부가세는")));
  TxEdit* per = AddEdit(QStringLiteral("SGS_BUGAPER"), QStringLiteral("xEditBugaPer"), 0, common);
  // Two digits at most, so the rate cannot go above 99.
  per->setTextFormat(QStringLiteral("99"));
  per->setFixedWidth(per->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
  vatRow->addWidget(per);
  vatRow->addWidget(new QLabel(QStringLiteral("% 입니다"), common));
  vatRow->addStretch();
  cLayout->addLayout(vatRow);
  cLayout->addWidget(
      AddCheck(common, QStringLiteral("SGS_ChangeNo"), QStringLiteral("7. 저장된 문서번호를 변경하지 못하게 합니다")));
  auto* dan = new QGroupBox(QStringLiteral("8. 단가 인쇄방법을 선택하세요"), common);
  dan->setObjectName(QStringLiteral("GroupBoxDan"));
  auto* danLayout = new QVBoxLayout(dan);
  danLayout->addWidget(
      AddCheck(dan, QStringLiteral("SGS_ORGDAN"), QStringLiteral("a. 단가 = ( 공급가액 / 수량 ) 공식으로 출력합니다")));
  danLayout->addWidget(AddCheck(dan, QStringLiteral("SGS_NEWDAN"),
                                QStringLiteral("b. 단가 = ( 공급가액 + 세액 ) / 수량  공식으로 출력합니다")));
  cLayout->addWidget(dan);
  cLayout->addStretch();
  pages_->addTab(common, QStringLiteral(" 3.공통사항 "));

  // 4. Supplier.
  auto* sup = new QWidget;
  supplier_ = sup;
  sup->setObjectName(QStringLiteral("TabSheetSupplier"));
  auto* grid = new QGridLayout(sup);
  grid->addWidget(new QLabel(QStringLiteral("세금계산서/거래명세서에 인쇄할 공급자정보를 입력하세요 "), sup), 0, 0, 1, 3);
  // A length of 0 marks the masked number fields; the other lengths limit the input and also set
  // the field's minimum width.
  struct Row { const char* key; const char* name; const char* caption; int length; };
  const Row rows[] = {
      {"SGS_FRNO", "xEditFrNo", "등록번호", 0},          {"SGS_FRNOJONG", "xEditFrNoJong", "종사업장", 0},
      {"SGS_FRCOMP", "xEditFrComp", "업 체 명", 24},      {"SGS_FRNAME", "xEditFrName", "대표자명", 10},
      {"SGS_FRADDR1", "xEditFrAddr1", "사업장주소1", 32}, {"SGS_FRADDR2", "xEditFrAddr2", "주소2", 32},
      {"SGS_FRUP", "xEditFrUp", "업    태", 40},          {"SGS_FRJONG", "xEditFrJong", "종    목", 40},
      {"SGS_FRTEL1", "xEditFrTel1", "전화번호", 14},      {"SGS_FRTEL2", "xEditFrTel2", "", 14},
      {"SGS_FRCONTACT", "xEditFrContact", "담당자명", 30}, {"SGS_FRMOBILE", "xEditFrMobile", "휴 대 폰", 20},
      {"SGS_FREMAIL", "xEditFrEMail", "이 메 일", 40},
  };
  // Row 0 holds the heading, so the fields start at 1. After the loop, line is the first free row
  // and takes the closing note.
  int line = 1;
  for (const Row& r : rows) {
    TxEdit* edit = AddEdit(QLatin1String(r.key), QLatin1String(r.name), r.length, sup);
    const QString key = QLatin1String(r.key);
    if (key == QStringLiteral("SGS_FRNO") || key == QStringLiteral("SGS_FRNOJONG")) {
      edit->setTextFormat(QLatin1String(kBizMask));
      // Room for 13 characters, one more than the 12 of the mask.
      edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000-00-000000")));
    } else {
      // Two digit widths to spare: a 24-character company name gets at least 26.
      edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (r.length + 2));
    }
    grid->addWidget(new QLabel(QString::fromUtf8(r.caption), sup), line, 0);
    grid->addWidget(edit, line, 1);
    // The error labels exist only because these two rows are in the table. Load hides both without
    // a null check, so removing either row means changing Load, Save and the connections below as
    // well.
    if (key == QStringLiteral("SGS_FRNO")) {
      frNoError_ = ErrorLabel(sup, QStringLiteral("LabelFrNoError"));
      grid->addWidget(frNoError_, line, 2);
    } else if (key == QStringLiteral("SGS_FRNOJONG")) {
      frNoJongError_ = ErrorLabel(sup, QStringLiteral("LabelFrNoJongError"));
      grid->addWidget(frNoJongError_, line, 2);
    }
    ++line;
  }
  grid->addWidget(
      new QLabel(QStringLiteral("전자세금계산서에서의 공급자정보는 { 부가서비스 }에서 별도 관리합니다."), sup), line, 0,
      1, 3);
  grid->setColumnStretch(2, 1);
  // The empty row under the note takes the spare height, which keeps the fields together at the
  // top.
  grid->setRowStretch(line + 1, 1);
  pages_->addTab(sup, QStringLiteral(" 4.공급자정보 "));

  TxEdit* frNo = edits_.value(QStringLiteral("SGS_FRNO"));
  TxEdit* frNoJong = edits_.value(QStringLiteral("SGS_FRNOJONG"));
  // Leaving the field or pressing Enter only shows or hides the label; it does not hold the user
  // there. The check that blocks is in Save.
  connect(frNo, &QLineEdit::editingFinished, this, [this, frNo] { CheckBizNo(frNo, frNoError_); });
  connect(frNoJong, &QLineEdit::editingFinished, this, [this, frNoJong] { CheckBizNo(frNoJong, frNoJongError_); });

  QPushButton* save = xButton(this, QStringLiteral("BitBtnSave"), QStringLiteral("저장[F12]"));
  QPushButton* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(pages_);
  outer->addLayout(xConfirmCancelRow(this, save, cancel));
  // When Save returns false the window stays open with the entries intact, so the user can correct
  // them and try again.
  connect(save, &QPushButton::clicked, this, [this] {
    if (Save()) done(ModalResult::Ok);
  });
  outer->setSizeConstraint(QLayout::SetFixedSize);  // as small as its controls, not a sizeable window's kept size
  WindowStateKeeper::Install(this, QStringLiteral("SGSet"), 120, 200);
}

void TFormSLTaxSet::CheckBizNo(TxEdit* edit, QLabel* error) { error->setVisible(!xBizNoCheck(edit->text())); }

// OpenOnSupplier has to be set before the window is shown. Load ends by selecting the first tab,
// so the switch to the supplier page must come after it. The focus is set last, when that page is
// current and the base class has handled the event.
void TFormSLTaxSet::showEvent(QShowEvent* event) {
  Load();
  if (OpenOnSupplier) pages_->setCurrentWidget(supplier_);
  ModalDialog::showEvent(event);
  if (OpenOnSupplier) edits_.value(QStringLiteral("SGS_FRCOMP"))->setFocus(Qt::OtherFocusReason);
}

// Overwrites every control with the stored settings, so unsaved edits from an earlier showing are
// dropped. A key that ReadAll does not deliver reads as an empty string: its box is unchecked and
// its edit is empty. Only an exact "Y" checks a box.
void TFormSLTaxSet::Load() {
  frNoError_->hide();
  frNoJongError_->hide();
  const QHash<QString, QString> v = TaxSettings::ReadAll();
  for (auto it = checks_.cbegin(); it != checks_.cend(); ++it)
    it.value()->setChecked(v.value(it.key()) == QStringLiteral("Y"));
  for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) it.value()->setText(v.value(it.key()));
  // A form number outside the list leaves the combo without a selection.
  auto pick = [](QComboBox* combo, const QString& value) {
    // "1" gives index 0, and "5" gives 4, the last invoice form; on the four-entry statement list
    // "5" is out of range and gives -1.
    const int index = xToInt(value) - 1;
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  };
  pick(sForm_, v.value(QStringLiteral("SGS_SFORM")));
  pick(gForm_, v.value(QStringLiteral("SGS_GFORM")));
  // Anything but "Y" selects the summary, so one of the two buttons is set in every case.
  const bool detailed = v.value(QStringLiteral("SGS_DETOK")) == QStringLiteral("Y");
  detailed_->setChecked(detailed);
  summary_->setChecked(!detailed);
  // Any value but 0, 1 or 2 leaves every balance button unchecked.
  const QString mode = v.value(QStringLiteral("SGS_GMISMODE"));
  // Qt does not let the checked button of an exclusive group be unchecked directly. Without this
  // step, a choice from an earlier showing would remain when the stored mode matches no button.
  mis_[0]->setAutoExclusive(false);
  mis_[1]->setAutoExclusive(false);
  mis_[2]->setAutoExclusive(false);
  // Compared as text, so "1" checks the second button but "01" checks none.
  for (int i = 0; i < 3; ++i) mis_[i]->setChecked(mode == QString::number(i));
  // Exclusive again only after all three are set, so that the user's clicks pick one at a time.
  for (int i = 0; i < 3; ++i) mis_[i]->setAutoExclusive(true);
  pages_->setCurrentIndex(0);
}

// Checks both numbers first, then collects all values and hands them to WriteAll in one call; a
// bad number therefore means nothing is written. Returns true only when the write succeeded, and
// shows a message on either kind of failure.
bool TFormSLTaxSet::Save() {
  for (const auto& [key, error] : {std::pair{QStringLiteral("SGS_FRNO"), frNoError_},
                                   std::pair{QStringLiteral("SGS_FRNOJONG"), frNoJongError_}}) {
    TxEdit* edit = edits_.value(key);
    // The first number that fails ends the save, so a second bad one is reported only on the next
    // attempt.
    if (xBizNoCheck(edit->text())) continue;
    error->show();
    // The save button works from any tab, so the supplier page has to come forward before its
    // field can take the focus.
    pages_->setCurrentWidget(supplier_);
    edit->setFocus(Qt::OtherFocusReason);
    xMessage(BizNoErrorText() + QStringLiteral(".\r바른 번호를 입력한 후 저장하십시오."));
    return false;
  }
  QHash<QString, QString> v;
  for (auto it = checks_.cbegin(); it != checks_.cend(); ++it)
    v.insert(it.key(), it.value()->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
  // An empty registration number is written blank, not as its mask.
  for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) v.insert(it.key(), it.value()->storedText());
  // The rate's two-digit mask leaves a blank after a single digit.
  v[QStringLiteral("SGS_BUGAPER")] = v.value(QStringLiteral("SGS_BUGAPER")).trimmed();
  // A combo without a selection has index -1 and is saved as "0", which Load turns back into no
  // selection.
  v.insert(QStringLiteral("SGS_SFORM"), QString::number(sForm_->currentIndex() + 1));
  v.insert(QStringLiteral("SGS_GFORM"), QString::number(gForm_->currentIndex() + 1));
  v.insert(QStringLiteral("SGS_DETOK"), detailed_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
  // Stays empty when no balance button is checked, so a stored mode that matched none of them is
  // replaced by a blank unless the user picks one.
  QString mode;
  for (int i = 0; i < 3; ++i)
    if (mis_[i]->isChecked()) mode = QString::number(i);
  v.insert(QStringLiteral("SGS_GMISMODE"), mode);
  QString error;
  // The text shown is the one WriteAll put into error; returning false keeps the window open.
  if (!TaxSettings::WriteAll(v, &error)) {
    xMessage(error);
    return false;
  }
  return true;
}
