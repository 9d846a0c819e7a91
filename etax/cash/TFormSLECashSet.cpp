/*
 * Edits the [ECASH] settings through two maps of controls, combos_ and edits_, keyed by the names
 * of the INI keys. The constructor builds the controls and fills the maps, showEvent loads the
 * stored values into them, and SaveSettings writes them back. Because the same key names serve all
 * three steps, a renamed key has to change in each of them. The test print reads its settings from
 * the file, not from the controls, so it has to save first.
 */
#include "etax/cash/TFormSLECashSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "etax/cash/TFormSLECashPrint.h"
#include "library/files/OutsidePrograms.h"
#include "library/report/PrintTemplate.h"
#include "library/settings/Folders.h"
#include "library/settings/Hints.h"
#include "library/settings/IniFile.h"
#include "library/text/KoreanText.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

namespace {

const QString kSection = QStringLiteral("ECASH");

// An issuer box: its key, caption, hint (the box is empty until the shop
// fills it; library/settings/Hints.h) and length (0: the registration
// number's mask).
struct EditKey {
  const char* key;
  const char* caption;
  const char* hint;
  int length;
};

// One row here gives a box, its loading and its saving, since the constructor, showEvent and
// SaveSettings all walk this table. FRNO must stay in it: the constructor and the event filter
// look that box up by name.
const EditKey kIssuer[] = {
    {"FRNO", "등록번호", "000-00-00000", 0},      {"FRCOMP", "업 체 명", "업체명", 24},
    {"FRNAME", "대표자명", "대표자명", 10},        {"FRADDR1", "사업장주소1", "주소(행정구역)", 32},
    {"FRADDR2", "주소2", "주소(상세주소)", 32},    {"FRUP", "업    태", "업태", 40},
    {"FRJONG", "종    목", "종목", 40},            {"FRTEL1", "전화번호", "전화번호1", 14},
    {"FRTEL2", "전화번호2", "전화번호2", 14},
};

// A new object is made for each use, so showEvent and SaveSettings each work on their own IniFile.
IniFile Ini() { return IniFile(xLocalSettingsFile(QStringLiteral("SLTYPE.INI"))); }

// Shows a stored text in its combo; a text that is none of its items (a
// model, port or speed the list does not offer) is added, so that opening
// and saving the dialog keeps what was stored.
void ShowStored(QComboBox* combo, const QString& text) {
  if (combo->findText(text, Qt::MatchExactly) < 0) combo->addItem(text);
  combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
}

}  // namespace

TFormSLECashSet::TFormSLECashSet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLECashSet"));
  setWindowTitle(QStringLiteral(" 현금영수증 환경설정"));
  setFont(UiFonts::Fixed(10));
  auto* pages = new QTabWidget(this);

  auto* first = new QWidget(pages);
  auto* f1 = new QFormLayout(first);
  // Registers each combo under its INI key as it is built; showEvent and SaveSettings find it by
  // that key alone, so the spelling must match theirs.
  auto combo = [this, first](const char* key, const QStringList& items) {
    auto* c = new QComboBox(first);
    c->setObjectName(QStringLiteral("ComboBox") + QLatin1String(key));
    c->addItems(items);
    combos_.insert(QLatin1String(key), c);
    return c;
  };
  f1->addRow(QStringLiteral("1. 현금영수증에 사용할 양식을 선택하세요"), combo("CFORM", {QStringLiteral("1.자사제공 A4 표준양식")}));
  pr1On_ = new QCheckBox(QStringLiteral("일반 프린터 대신에 영수증 프린터를 직접 설정합니다"), first);
  pr1On_->setObjectName(QStringLiteral("CheckBoxPR1ON"));
  pr1On_->setToolTip(QStringLiteral("프린터 드라이버를 설치하여 사용하는 경우에는 체크하지 마세요"));
  f1->addRow(pr1On_);
  f1->addRow(QStringLiteral("모 델 명"), combo("P1Name", {QStringLiteral("사용안함"), QStringLiteral("SRP350"),
                                                          QStringLiteral("STP131"), QStringLiteral("HS-P01")}));
  // The list offers LPT1 and COM1 to COM30; another stored port is added later by ShowStored.
  QStringList ports{QStringLiteral("LPT1")};
  for (int i = 1; i <= 30; ++i) ports << QStringLiteral("COM%1").arg(i);
  f1->addRow(QStringLiteral("포트번호"), combo("P1Port", ports));
  f1->addRow(QStringLiteral("통신속도"), combo("P1Baud", {"1200", "2400", "4800", "9600", "14400", "19200", "38400", "115200"}));
  auto* item = new TxEdit(first);
  item->setObjectName(QStringLiteral("xEditCPUM"));
  item->setMaxLength(20);
  edits_.insert(QStringLiteral("CPUM"), item);
  auto* itemBox = new QCheckBox(QStringLiteral("2. 품목을 다음과 같이 합니다"), first);
  f1->addRow(itemBox, item);
  pages->addTab(first, QStringLiteral(" 1.현금영수증 관련 "));

  auto* second = new QWidget(pages);
  auto* f2 = new QFormLayout(second);
  f2->addRow(new QLabel(QStringLiteral("현금영수증에 인쇄할 발급자정보를 입력하세요 "), second));
  for (const EditKey& k : kIssuer) {
    auto* e = new TxEdit(second);
    e->setObjectName(QStringLiteral("xEdit") + QLatin1String(k.key));
    // A length of 0 selects the number mask in place of a length limit, as for FRNO; FRCOMP, with
    // 24, gets the limit.
    if (k.length > 0)
      e->setMaxLength(k.length);
    else
      e->setTextFormat(QStringLiteral("999-99-99999"));
    // The hint is a placeholder and not text, so an untouched box is saved as empty.
    e->setPlaceholderText(QString::fromUtf8(k.hint));
    edits_.insert(QLatin1String(k.key), e);
    f2->addRow(QString::fromUtf8(k.caption), e);
  }
  bizError_ = new QLabel(QStringLiteral("사업자등록번호에 오류가 있습니다"), second);
  bizError_->setObjectName(QStringLiteral("LabelBizError"));
  bizError_->setStyleSheet(QStringLiteral("color: red;"));
  f2->addRow(bizError_);
  // The dialog watches this box to check the number when the focus leaves it, not at each key.
  edits_.value(QStringLiteral("FRNO"))->installEventFilter(this);
  pages->addTab(second, QStringLiteral(" 2.발급자정보 "));

  auto* save = xButton(this, QStringLiteral("BitBtnSave"), QStringLiteral("저장[F12]"));
  auto* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
  auto* test = xButton(this, QStringLiteral("BitBtnTest"), QStringLiteral("시험인쇄"),
                       QStringLiteral("프린터 설정이 제대로 되었는지 시험인쇄를 합니다"));
  auto* form = xButton(this, QStringLiteral("BitBtnForm"), QStringLiteral("양식변경"),
                       QStringLiteral("양식을 사용자 임의로 변경합니다"));
  connect(save, &QPushButton::clicked, this, [this] {
    SaveSettings();
    done(ModalResult::Ok);
  });
  connect(test, &QPushButton::clicked, this, &TFormSLECashSet::TestPrint);
  connect(form, &QPushButton::clicked, this, &TFormSLECashSet::EditTemplate);
  QHBoxLayout* buttons = xConfirmCancelRow(this, save, cancel);
  buttons->insertWidget(0, form);
  buttons->insertWidget(0, test);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(pages);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);  // as small as its controls, not a sizeable window's kept size
  WindowStateKeeper::Install(this, QStringLiteral("SLECashSet"), 190, 280);
}

// Reloads every control from the file at each show, so edits dropped by a cancel do not come back.
// The form list is first cut back to its one built-in item, because an earlier show may have added
// a kept number that is no longer stored.
void TFormSLECashSet::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  bizError_->hide();
  const IniFile ini = Ini();
  auto read = [&ini](const char* key, const char* def) {
    return ini.readString(kSection, QLatin1String(key), QString::fromUtf8(def));
  };
  // The form is stored as its item number + 1; a number the list does not
  // offer is shown as it is and kept.
  QComboBox* cform = combos_.value(QStringLiteral("CFORM"));
  while (cform->count() > 1) cform->removeItem(cform->count() - 1);
  const QString storedForm = read("CFORM", "1");
  bool number = false;
  const int formNo = storedForm.trimmed().toInt(&number);
  // With one built-in form, a stored "1" selects index 0. A stored "3", or text that is no number,
  // fails this test and takes the other branch.
  if (number && formNo >= 1 && formNo <= cform->count()) {
    cform->setCurrentIndex(formNo - 1);
  } else {
    // The stored text goes in twice, as caption and as item data; the data is what tells
    // FormNumber to save it unchanged.
    cform->addItem(storedForm, storedForm);
    cform->setCurrentIndex(cform->count() - 1);
  }
  // Only an exact "Y" turns the receipt printer on; a missing key counts as "N".
  pr1On_->setChecked(read("PR1ON", "N") == QStringLiteral("Y"));
  // The last argument of each read is the default for a missing key: a new PC starts with SRP350
  // on COM1 at 9600.
  ShowStored(combos_.value(QStringLiteral("P1Name")), read("P1Name", "SRP350"));
  ShowStored(combos_.value(QStringLiteral("P1Port")), read("P1Port", "COM1"));
  ShowStored(combos_.value(QStringLiteral("P1Baud")), read("P1Baud", "9600"));
  edits_.value(QStringLiteral("CPUM"))->setText(read("CPUM", "품목"));
  for (const EditKey& k : kIssuer)
    edits_.value(QLatin1String(k.key))->setText(xUnlessHint(read(k.key, ""), QString::fromUtf8(k.hint)));
}

// Shows or hides the warning by the result of the number check. It only informs: the event still
// goes on to the base class, and SaveSettings does not ask for a valid number.
bool TFormSLECashSet::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && watched == edits_.value(QStringLiteral("FRNO")))
    bizError_->setVisible(!xBizNoCheck(edits_.value(QStringLiteral("FRNO"))->text()));
  return ModalDialog::eventFilter(watched, event);
}

// Gathers all keys first and hands them to one writeEntries call, after making sure that the
// settings folder exists. Combos are saved by their visible text, so a model, port or speed added
// by ShowStored goes back as it was read.
void TFormSLECashSet::SaveSettings() {
  xEnsureLocalSettingsFolder();
  QList<IniFile::Entry> entries{
      {kSection, QStringLiteral("CFORM"), FormNumber()},
      {kSection, QStringLiteral("PR1ON"), pr1On_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N")},
      {kSection, QStringLiteral("P1Name"), combos_.value(QStringLiteral("P1Name"))->currentText()},
      {kSection, QStringLiteral("P1Port"), combos_.value(QStringLiteral("P1Port"))->currentText()},
      {kSection, QStringLiteral("P1Baud"), combos_.value(QStringLiteral("P1Baud"))->currentText()},
      {kSection, QStringLiteral("CPUM"), edits_.value(QStringLiteral("CPUM"))->text()}};
  for (const EditKey& k : kIssuer)
    entries.append({kSection, QLatin1String(k.key), edits_.value(QLatin1String(k.key))->text()});
  QString error;
  IniFile ini = Ini();
  // A failed write is reported here, and callers get no result, so a test print goes ahead with
  // whatever the file then holds.
  if (!ini.writeEntries(entries, &error)) xMessage(error);
}

// Built-in items carry no data, so their position counts: index 0 gives "1". An item added by
// showEvent carries its stored text, so a kept "3" is saved as "3" although it stands at index 1,
// which would otherwise give "2".
QString TFormSLECashSet::FormNumber() const {
  const QComboBox* cform = combos_.value(QStringLiteral("CFORM"));
  const QVariant kept = cform->currentData();
  return kept.isValid() ? kept.toString() : QString::number(cform->currentIndex() + 1);
}

// Saving comes first because the print object reads the port and speed from the file. Leaving with
// cancel afterwards does not take the saved values back.
void TFormSLECashSet::TestPrint() {
  SaveSettings();
  // A local object is enough, as the print is finished when TestPrint returns.
  TFormSLECashPrint print;
  print.TestPrint();
}

void TFormSLECashSet::EditTemplate() {
  const QString path = xPrintFormPath(QStringLiteral("SLPRT#56.TXT"));
  // Without a template file nothing is opened and no message is shown.
  if (QFileInfo::exists(path)) xEditTextFile(path);
}
