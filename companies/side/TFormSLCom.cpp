/*
 * Edits the details of one company in a two-block grid and hands them to CorpDetails for storage.
 * OwnerKey and OwnerName must be set before the first show, because that is when the values are
 * loaded and the title is built. fields_ and labels_ are filled in step, so detail `no` sits at
 * index no - 1 in both, as it does in the lists exchanged with CorpDetails. labelTexts_ holds the
 * label texts without their prefix and serves the labels, the picker and the save. The settings
 * dialog at the end edits those texts, and the window reads them again once it closes with OK.
 */
#include "companies/side/TFormSLCom.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "companies/side/TFormSLComLists.h"
#include "companies/side/logic/CorpDetails.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/text/TextConvert.h"
#include "library/ui/Buttons.h"
#include "library/ui/ClickLabel.h"
#include "library/ui/EnterKey.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

using namespace CorpDetails;

TFormSLCom::TFormSLCom(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLCom"));
  setWindowTitle(QStringLiteral(" 기타내역"));
  setFont(UiFonts::Fixed(10));
  // The picker lives only for this call, so its Value is copied out before it goes. On cancel
  // *value is left as it was.
  PickFromList = [this](const QString& field, const QString& label, QString* value) {
    TFormSLComMenu menu(this);
    menu.FieldName = field;
    menu.FieldLabel = label;
    if (menu.exec() != ModalResult::Ok) return false;
    *value = menu.Value;
    return true;
  };
  auto* g = new QGridLayout;
  g->setVerticalSpacing(2);
  for (int no = 1; no <= kCount; ++no) {
    // Only details with a value list get a clickable label. For the others the cast below gives
    // null and no click is connected.
    QLabel* label = no <= kListed ? new ClickLabel(QString(), this) : new QLabel(this);
    // The label names run one ahead of the detail number: detail 1 is "StaticTextF02" and detail
    // 20 is "StaticTextF21".
    label->setObjectName(QStringLiteral("StaticTextF%1").arg(no + 1, 2, 10, QLatin1Char('0')));
    auto* edit = new TxEdit(this);
    edit->setObjectName(QStringLiteral("xEdit") + DetailField(no));
    edit->setMaxLength(kValueWidth);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 22);
    // eventFilter reads this property to learn which detail an edit belongs to.
    edit->setProperty("detail", no);
    edit->installEventFilter(this);
    if (auto* click = qobject_cast<ClickLabel*>(label))
      connect(click, &ClickLabel::clicked, this, [this, no] {
        PickValue(no);
        Field(no)->setFocus(Qt::OtherFocusReason);
      });
    // Ten details fill one label and edit column pair: detail 10 lands in row 9 of column 0,
    // detail 11 in row 0 of column 2.
    const int column = (no - 1) / 10 * 2;
    g->addWidget(label, (no - 1) % 10, column);
    g->addWidget(edit, (no - 1) % 10, column + 1);
    labels_ << label;
    fields_ << edit;
  }
  set_ = xButton(this, QStringLiteral("BitBtnSet"), QStringLiteral("환경설정[F9]"));
  auto* save = xButton(this, QStringLiteral("BitBtnSaveOk"), QStringLiteral("저장[F12]"));
  connect(set_, &QPushButton::clicked, this, &TFormSLCom::OpenSettings);
  connect(save, &QPushButton::clicked, this, [this] { Save(); });
  xBindKey(this, QKeySequence(Qt::Key_F9), set_);
  QHBoxLayout* buttons =
      xConfirmCancelRow(this, save, xButton(this, QStringLiteral("BitBtnSaveCancel"), QStringLiteral("취소[Esc]")));
  buttons->insertWidget(0, set_);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(g);
  outer->addLayout(buttons);
  // The window takes its size from the layout and cannot be resized by hand, so longer label texts
  // widen it.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  WindowStateKeeper::Install(this, QStringLiteral("SLCom"), 120, 390);
}

QStringList TFormSLCom::Values() const {
  QStringList values;
  for (TxEdit* e : fields_) values << e->text();
  return values;
}

// The guard lets only the first show event load. A later one would otherwise replace what the user
// has typed with the stored values.
void TFormSLCom::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  if (opened_) return;
  opened_ = true;
  setWindowTitle(QStringLiteral(" 기타내역 ( %1 )").arg(OwnerName.trimmed()));
  QStringList values;
  const DbResult r = Load(xDataPath(), OwnerKey, &values);
  if (!r) xMessage(r.message);
  // value() gives an empty text for an entry that the list lacks, so a short or empty list still
  // fills every field.
  for (int no = 1; no <= kCount; ++no) Field(no)->setText(values.value(no - 1));
  loaded_ = values;  // the save keeps what other PCs save meanwhile in the values left alone
  ReadLabels();
  set_->setEnabled(xIsAdmin());
  Field(1)->setFocus(Qt::OtherFocusReason);
}

void TFormSLCom::ReadLabels() {
  // The qualifier is needed because the member function of the same name hides the one in
  // CorpDetails; Save below does the same.
  labelTexts_ = CorpDetails::ReadLabels(xDataPath());
  for (int no = 1; no <= kCount; ++no)
    Label(no)->setText((no <= kListed ? QStringLiteral("*") : QStringLiteral(" ")) + labelTexts_.value(no - 1));
}

// The result is trimmed and cut to the field's width before it replaces the old text. On false the
// field keeps its content.
bool TFormSLCom::PickValue(int no) {
  const QString field = ListField(no);
  if (field.isEmpty() || !PickFromList) return false;
  QString value;
  if (!PickFromList(field, labelTexts_.value(no - 1), &value)) return false;
  Field(no)->setText(value.trimmed().left(kValueWidth));
  return true;
}

void TFormSLCom::OpenSettings() {
  TFormSLComSet settings(this);
  // Only the labels are refreshed, so values typed but not yet saved survive a visit to the
  // settings.
  if (settings.exec() == ModalResult::Ok) ReadLabels();
}

// loaded_ goes along as the state at opening, against which the typed values can be told from
// untouched ones. On failure the window stays open with its text and the focus moves to the field
// named in the outcome, if there is one.
bool TFormSLCom::Save() {
  const Outcome o = CorpDetails::Save(xDataPath(), OwnerKey, Values(), labelTexts_, &loaded_, xAskMergeSide);
  if (!o.ok) {
    xMessage(o.message);
    // This relies on the object names given in the constructor, "xEdit" plus the detail's field
    // name.
    if (auto* target = findChild<TxEdit*>(QStringLiteral("xEdit") + o.field); target && !o.field.isEmpty())
      target->setFocus(Qt::OtherFocusReason);
    return false;
  }
  done(ModalResult::Ok);
  return true;
}

// Enter opens the picker only in an empty field, so an existing value is never replaced this way.
// The event goes on to the base class in either case, whether a value was picked or not.
bool TFormSLCom::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<TxEdit*>(watched);
  if (edit && xIsEnterPress(event)) {
    const int no = edit->property("detail").toInt();
    if (no >= 1 && no <= kListed && xIsEmpty(edit->text())) PickValue(no);
  }
  return ModalDialog::eventFilter(watched, event);
}

// ---- Labels -----------------------------------------------------------------------------------------

TFormSLComSet::TFormSLComSet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLComSet"));
  setWindowTitle(QStringLiteral(" 환경설정"));
  setFont(UiFonts::Fixed(10));
  auto* g = new QGridLayout;
  g->setVerticalSpacing(2);
  for (int no = 1; no <= kCount; ++no) {
    // The caption shows the default label, so the user still sees which detail a row stands for
    // after its text has been changed.
    auto* caption = new QLabel(QStringLiteral("%1. %2").arg(no).arg(DefaultLabels()[no - 1]), this);
    auto* edit = new TxEdit(this);
    edit->setObjectName(QStringLiteral("xEditFLD%1").arg(no + 1, 2, 10, QLatin1Char('0')));
    edit->setMaxLength(kLabelWidth);
    const int column = (no - 1) / 10 * 2;
    g->addWidget(caption, (no - 1) % 10, column);
    g->addWidget(edit, (no - 1) % 10, column + 1);
    fields_ << edit;
  }
  auto* save = xButton(this, QStringLiteral("BitBtnOk"), QStringLiteral("저장[F12]"));
  connect(save, &QPushButton::clicked, this, [this] { Save(); });
  QHBoxLayout* buttons =
      xConfirmCancelRow(this, save, xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]")));
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(g);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  WindowStateKeeper::Install(this, QStringLiteral("SLComSet"), 280, 300);
}

// There is no first-show guard here: each show event reads the stored labels again and replaces
// unsaved text.
void TFormSLComSet::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  const QStringList labels = CorpDetails::ReadLabels(xDataPath());
  for (int no = 1; no <= kCount; ++no) Field(no)->setText(labels.value(no - 1));
}

bool TFormSLComSet::Save() {
  QStringList labels;
  // The order of fields_ is the order of the labels, so entry 0 belongs to detail 1.
  for (TxEdit* e : fields_) labels << e->text();
  QString error;
  if (!WriteLabels(xDataPath(), labels, &error)) {
    xMessage(error);
    return false;
  }
  done(ModalResult::Ok);
  return true;
}
