#include "customers/windows/TFormANGuestSet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "customers/logic/GuestSettings.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

TFormANGuestSet::TFormANGuestSet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormANGuestSet"));
  setWindowTitle(QStringLiteral(" 환경설정"));
  setFont(UiFonts::Fixed(10));

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));

  auto* basic = new QWidget;
  basic->setObjectName(QStringLiteral("TabSheetBasic"));
  goMemo_ = new QCheckBox(QStringLiteral("1. 고객정보를 입력하다가 ALT+M을 누르면 메모장으로 이동합니다."), basic);
  goMemo_->setObjectName(QStringLiteral("CheckBoxGoMemo"));
  auto* note = new QLabel(QStringLiteral("이때 자료의 마지막이 아니라 첫 번째 줄로 이동하게 합니다."), basic);
  note->setObjectName(QStringLiteral("LabelGoMemo"));
  addPic_ = new QCheckBox(QStringLiteral("2. 그림참조 화면을 같이 보여줍니다."), basic);
  addPic_->setObjectName(QStringLiteral("CheckBoxAddPic"));
  auto* basicLayout = new QVBoxLayout(basic);
  basicLayout->addWidget(goMemo_);
  basicLayout->addWidget(note);
  basicLayout->setAlignment(note, Qt::AlignLeft);
  note->setContentsMargins(24, 0, 0, 8);
  basicLayout->addWidget(addPic_);
  basicLayout->addStretch();
  pages_->addTab(basic, QStringLiteral(" 1.기본설정 "));

  auto* captions = new QWidget;
  captions->setObjectName(QStringLiteral("TabSheetDisp"));
  auto* grid = new QGridLayout(captions);
  auto* line = new QLabel(QStringLiteral("화면에 표시되는 내용을 다음과 같이 변경합니다. "), captions);
  line->setObjectName(QStringLiteral("LabelDisp"));
  grid->addWidget(line, 0, 0, 1, 4);
  const QList<GuestCaptionCode>& codes = GuestSettings::Codes();
  const int rows = (codes.size() + 1) / 2;
  for (int i = 0; i < codes.size(); ++i) {
    const GuestCaptionCode& c = codes[i];
    auto* box = new QCheckBox(c.boxCaption, captions);
    box->setObjectName(QStringLiteral("CheckBox") + c.code);
    auto* edit = new TxEdit(captions);
    edit->setObjectName(QStringLiteral("xEdit") + c.code);
    edit->setMaxLength(c.maxLength);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (c.maxLength + 3));
    const int row = 1 + i % rows;
    const int col = (i / rows) * 2;
    grid->addWidget(box, row, col);
    grid->addWidget(edit, row, col + 1);
    boxes_.insert(c.code, box);
    edits_.insert(c.code, edit);
  }
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(rows + 1, 1);
  pages_->addTab(captions, QStringLiteral(" 2.화면표시변경 "));

  auto* save = new QPushButton(QStringLiteral("저장[F12]"), this);
  save->setObjectName(QStringLiteral("BitBtnSaveOk"));
  save->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  cancel->setObjectName(QStringLiteral("BitBtnCancel"));
  cancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(pages_);
  outer->addLayout(buttons);

  connect(save, &QPushButton::clicked, this, [this] {
    if (Save()) done(ModalResult::Ok);
  });
  connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  xBindKey(this, QKeySequence(Qt::Key_F12), save);
  outer->setSizeConstraint(QLayout::SetFixedSize);  // as small as its controls, not a sizeable window's kept size
  WindowStateKeeper::Install(this, QStringLiteral("ANGuestSet"), 210, 240);
}

void TFormANGuestSet::showEvent(QShowEvent* event) {
  const GuestSettings::DialogValues v = GuestSettings::ReadDialogValues();
  goMemo_->setChecked(v.goMemo);
  addPic_->setChecked(v.addPic);
  for (const GuestCaptionCode& c : GuestSettings::Codes()) {
    edits_[c.code]->setText(v.text.value(c.code));
    boxes_[c.code]->setChecked(v.ticked.value(c.code));
  }
  ModalDialog::showEvent(event);
}

bool TFormANGuestSet::Save() {
  GuestSettings::DialogValues v;
  v.goMemo = goMemo_->isChecked();
  v.addPic = addPic_->isChecked();
  for (const GuestCaptionCode& c : GuestSettings::Codes()) {
    v.text.insert(c.code, edits_[c.code]->text());
    v.ticked.insert(c.code, boxes_[c.code]->isChecked());
  }
  QString error;
  if (!GuestSettings::WriteDialogValues(v, &error)) {
    xMessage(error);
    return false;
  }
  return true;
}
