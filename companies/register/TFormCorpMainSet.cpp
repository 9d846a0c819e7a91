/*
 * Builds the settings dialog from the tables in CorpSettings and moves values between its controls
 * and a CorpSettings::Values. The constructor only creates controls; they get their values in
 * showEvent, and Save gathers them into a fresh Values and writes it. The caption rows and
 * duplicate tests are not named here: the code walks LabelRows and DupeTests and files each
 * control under the row's number. Building, showing and saving walk the same tables, so a new row
 * there needs no change here, but the tables must stay the same while a dialog exists.
 */
#include "companies/register/TFormCorpMainSet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "companies/register/logic/CorpSettings.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

namespace {

QCheckBox* Box(const QString& name, const QString& text, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  return box;
}

// The left margin of 24 indents the text so that it reads as a remark belonging to the box above
// it.
QLabel* Note(const QString& name, const QString& text, QWidget* parent) {
  auto* note = new QLabel(text, parent);
  note->setObjectName(name);
  note->setContentsMargins(24, 0, 0, 8);
  return note;
}

// Edit for a replacement caption, limited to a length of 8. The width of twelve digits leaves some
// room beyond that limit.
TxEdit* CaptionEdit(const QString& name, QWidget* parent) {
  auto* edit = new TxEdit(parent);
  edit->setObjectName(name);
  edit->setMaxLength(8);
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
  return edit;
}

}  // namespace

TFormCorpMainSet::TFormCorpMainSet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormCorpMainSet"));
  setWindowTitle(QStringLiteral(" 환경설정"));
  setFont(UiFonts::Fixed(10));
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));

  // The page has no parent at first; addTab below hands it to the tab widget, which then owns it
  // together with its controls.
  auto* basic = new QWidget;
  basic->setObjectName(QStringLiteral("TabSheet1"));
  auto* b = new QVBoxLayout(basic);
  noZip_ = Box(QStringLiteral("CheckBoxNoZIP"), QStringLiteral("1. 우편번호 입력시 하이폰(-)을 자동입력하지 않습니다."), basic);
  goMemo_ = Box(QStringLiteral("CheckBoxGoMemo"),
                QStringLiteral("2. 고객정보를 입력하다가 ALT+M을 누르면 메모장으로 이동합니다."), basic);
  addPic_ = Box(QStringLiteral("CheckBoxAddPic"), QStringLiteral("3. 그림참조 화면을 같이 보여줍니다."), basic);
  corpMode_ = Box(QStringLiteral("CheckBoxCorpMode"),
                  QStringLiteral("4. 화면상단의 업체관리를 다음과 같은 제목으로 변경합니다"), basic);
  corpWord_ = CaptionEdit(QStringLiteral("xEditCorpMode"), basic);
  b->addWidget(noZip_);
  b->addWidget(goMemo_);
  b->addWidget(Note(QStringLiteral("LabelGoMemo"), QStringLiteral("이때 자료의 마지막이 아니라 첫 번째 줄로 이동하게 합니다."), basic));
  b->addWidget(addPic_);
  auto* corpRow = new QHBoxLayout;
  corpRow->addWidget(corpMode_);
  corpRow->addWidget(corpWord_);
  corpRow->addStretch();
  b->addLayout(corpRow);
  b->addWidget(Note(QStringLiteral("LabelCorpMode"), QStringLiteral("프로그램 종료하고 다시 실행해야 반영됩니다"), basic));
  b->addStretch();
  pages_->addTab(basic, QStringLiteral(" 1.기본설정 "));

  auto* captions = new QWidget;
  captions->setObjectName(QStringLiteral("TabSheet2"));
  auto* g = new QGridLayout(captions);
  int row = 0;
  for (const CorpSettings::LabelRow& r : CorpSettings::LabelRows()) {
    QCheckBox* chk = Box(QStringLiteral("CheckBoxCHK") + r.no, r.rowCaption, captions);
    TxEdit* fld = CaptionEdit(QStringLiteral("xEditFLD") + r.no, captions);
    g->addWidget(chk, row, 0);
    g->addWidget(fld, row, 1);
    // Keyed by the row's number, which showEvent and Save use to find the controls again. They
    // read with [], which yields a null pointer for a number that was not filed here.
    chk_.insert(r.no, chk);
    fld_.insert(r.no, fld);
    // Only some rows have the third box. The same hasHan test must guard each later access to
    // han_, since the other rows have no entry in it.
    if (r.hasHan) {
      QCheckBox* han = Box(QStringLiteral("CheckBoxHAN") + r.no, QStringLiteral("한글"), captions);
      g->addWidget(han, row, 2);
      han_.insert(r.no, han);
    }
    ++row;
  }
  g->setColumnStretch(3, 1);
  // After the loop, row is one past the last caption: with rows 0 to 4 it is 5. Giving that empty
  // row the stretch keeps the captions together at the top.
  g->setRowStretch(row, 1);
  pages_->addTab(captions, QStringLiteral(" 2.화면표시변경 "));

  auto* dupes = new QWidget;
  dupes->setObjectName(QStringLiteral("TabSheet3"));
  auto* d = new QVBoxLayout(dupes);
  d->addWidget(Note(QStringLiteral("LabelDup"), QStringLiteral("신규로 자료를 입력할 때 다음 항목의 중복검사를 합니다."), dupes));
  for (const CorpSettings::DupeTest& t : CorpSettings::DupeTests()) {
    QCheckBox* box = Box(QStringLiteral("CheckBoxDUP") + t.no, t.boxCaption, dupes);
    d->addWidget(box);
    dup_.insert(t.no, box);
  }
  d->addStretch();
  pages_->addTab(dupes, QStringLiteral(" 3.중복검사 "));

  QPushButton* save = xButton(this, QStringLiteral("BitBtnOk"), QStringLiteral("저장[F12]"));
  QPushButton* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(pages_);
  outer->addLayout(xConfirmCancelRow(this, save, cancel));
  // The dialog closes only after a successful write. When Save fails it stays open with the user's
  // choices still in the controls.
  connect(save, &QPushButton::clicked, this, [this] {
    if (Save()) done(ModalResult::Ok);
  });
  outer->setSizeConstraint(QLayout::SetFixedSize);  // as small as its controls, not a sizeable window's kept size
  WindowStateKeeper::Install(this, QStringLiteral("SLCorpMainSet"), 270, 330);
}

// Reads the settings file anew and sets the controls from it before the base class handles the
// event, so the window comes up already filled.
void TFormCorpMainSet::showEvent(QShowEvent* event) {
  const CorpSettings::Values v = CorpSettings::Read();
  noZip_->setChecked(v.noZip);
  goMemo_->setChecked(v.goMemo);
  addPic_->setChecked(v.addPic);
  corpMode_->setChecked(v.corpMode);
  corpWord_->setText(v.corpWord);
  for (const CorpSettings::LabelRow& r : CorpSettings::LabelRows()) {
    chk_[r.no]->setChecked(v.chk.value(r.no));
    // A text put into the file by hand may be longer than the edit takes;
    // it is shown whole.
    fld_[r.no]->setMaxLength(0);
    fld_[r.no]->setText(v.fld.value(r.no));
    fld_[r.no]->setMaxLength(8);
    // A row without a stored value counts as ticked here, whereas a missing chk entry above counts
    // as not ticked.
    if (r.hasHan) han_[r.no]->setChecked(v.han.value(r.no, true));
  }
  // A test without a stored value is shown as on. EnterPressed uses the same default, so the box
  // shows what the company window does.
  for (const CorpSettings::DupeTest& t : CorpSettings::DupeTests()) dup_[t.no]->setChecked(v.dup.value(t.no, true));
  pages_->setCurrentIndex(0);
  ModalDialog::showEvent(event);
}

// Starts from a default Values and copies in each control. A setting added to Values needs a line
// both here and in showEvent; otherwise a save would write its default over what the user had.
bool TFormCorpMainSet::Save() {
  CorpSettings::Values v;
  v.noZip = noZip_->isChecked();
  v.goMemo = goMemo_->isChecked();
  v.addPic = addPic_->isChecked();
  v.corpMode = corpMode_->isChecked();
  v.corpWord = corpWord_->text();
  for (const CorpSettings::LabelRow& r : CorpSettings::LabelRows()) {
    v.chk.insert(r.no, chk_[r.no]->isChecked());
    v.fld.insert(r.no, fld_[r.no]->text());
    if (r.hasHan) v.han.insert(r.no, han_[r.no]->isChecked());
  }
  for (const CorpSettings::DupeTest& t : CorpSettings::DupeTests()) v.dup.insert(t.no, dup_[t.no]->isChecked());
  QString error;
  if (!CorpSettings::Write(v, &error)) {
    xMessage(error);
    return false;
  }
  return true;
}
