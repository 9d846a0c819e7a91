/*
 * Edits the register's three captions through parallel arrays, where index 0, 1 and 2 stand for
 * model, standard and importer in the controls and in SerialRegister::Captions alike. Each show
 * fills the controls from the stored settings, and SaveSettings gathers them back and closes only
 * after a successful write.
 */
#include "tools/serials/TFormSLModelSet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "tools/serials/SerialRegister.h"

TFormSLModelSet::TFormSLModelSet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLModelSet"));
  setWindowTitle(QStringLiteral(" 환경설정"));
  setFont(UiFonts::Fixed(10));
  auto* group = new QGroupBox(QStringLiteral(" 화면에 표시되는 내용을 변경합니다 "), this);
  auto* grid = new QGridLayout(group);
  const char* const captions[] = {"1.모 델 명", "2.제품사양 ", "3.수 입 원 "};
  for (int i = 0; i < 3; ++i) {
    own_[i] = new QCheckBox(QString::fromUtf8(captions[i]), group);
    // Object names start at 04 and are padded to two digits: i = 0 gives CheckBox04 and i = 2
    // gives CheckBox06.
    own_[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 4, 2, 10, QLatin1Char('0')));
    text_[i] = new TxEdit(group);
    text_[i]->setObjectName(QStringLiteral("xEditFLD%1").arg(i + 4, 2, 10, QLatin1Char('0')));
    text_[i]->setMaxLength(16);  // 8 characters of two bytes
    english_[i] = new QCheckBox(QStringLiteral("영문으로 입력합니다."), group);
    english_[i]->setObjectName(QStringLiteral("CheckBoxENG%1").arg(i + 4, 2, 10, QLatin1Char('0')));
    grid->addWidget(own_[i], i, 0);
    grid->addWidget(text_[i], i, 1);
    grid->addWidget(english_[i], i, 2);
  }
  auto* save = xButton(this, QStringLiteral("BitBtnOK"), QStringLiteral("저장[F12]"));
  auto* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
  connect(save, &QPushButton::clicked, this, &TFormSLModelSet::SaveSettings);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(group);
  outer->addLayout(xConfirmCancelRow(this, save, cancel));
  outer->setSizeConstraint(QLayout::SetFixedSize);  // as small as its controls, not a sizeable window's kept size
  WindowStateKeeper::Install(this, QStringLiteral("SLModelSet"), 120, 100);
}

// Reading here and not in the constructor means that entries abandoned by a cancel are replaced by
// the stored values when the same window is shown again.
void TFormSLModelSet::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  const SerialRegister::Captions c = SerialRegister::ReadCaptions();
  for (int i = 0; i < 3; ++i) {
    own_[i]->setChecked(c.own[i]);
    text_[i]->setText(c.text[i]);
    english_[i]->setChecked(c.english[i]);
  }
}

bool TFormSLModelSet::SaveSettings() {
  SerialRegister::Captions c;
  for (int i = 0; i < 3; ++i) {
    c.own[i] = own_[i]->isChecked();
    // The edit's limit of 16 leaves room for more than 8 one-byte letters, so the text is cut here
    // as well: ABCDEFGHIJ is stored as ABCDEFGH.
    c.text[i] = text_[i]->text().left(8);
    c.english[i] = english_[i]->isChecked();
  }
  QString error;
  // A failed write leaves the window open with the entries intact, so the user can try again or
  // cancel. The false result tells a direct caller the same.
  if (!SerialRegister::WriteCaptions(c, &error)) {
    xMessage(error);
    return false;
  }
  done(ModalResult::Ok);
  return true;
}
