/*
 * Adds a content box and a remark box under the date choices of the shared day, month and period
 * dialog, and passes what they hold on to the caller. Each showing starts with both boxes blank
 * and ScopeKind at 0, and the results are stored in StoreKind. Content and Remark are not reset on
 * showing, so they count only when ScopeKind is not 0; otherwise they may still hold an earlier
 * answer.
 */
#include "companies/ledger/TFormSLScope01.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "library/text/TextConvert.h"
#include "library/ui/EnterKey.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "shell/dialogs/DialogParts.h"

namespace {

// What may be typed into the content; a content picked from the list is
// taken whole, however long, since the print compares it with the whole of
// the ledger's content.
constexpr int kContentBytes = 10;
constexpr int kRemarkBytes = 10;

}  // namespace

TFormSLScope01::TFormSLScope01(QWidget* parent)
    : DayMonthPeriodDialog({.objectName = QStringLiteral("FormSLScope01"),
                            .formKey = QStringLiteral("SLScope01"),
                            .top = 330,
                            .left = 360,
                            .groupCaption = QString(),
                            .groupName = QString(),
                            .dayRadio = QStringLiteral("RadioButton1"),
                            .monthRadio = QStringLiteral("RadioButton2"),
                            .periodRadio = QStringLiteral("RadioButton3"),
                            .dayMask = QStringLiteral("9999.99.99"),
                            .monthMask = QStringLiteral("9999.99"),
                            .okName = QStringLiteral("BitBtnOK"),
                            .cancelName = QStringLiteral("BitBtnCancel"),
                            .tilde = true,
                            .enterInPeriod = true,
                            .allRadio = QStringLiteral("RadioButton4")},
                           parent) {
  auto* contentBox = new QGroupBox(QStringLiteral("거래내용*"), this);
  contentBox->setObjectName(QStringLiteral("GroupBoxLst03"));
  content_ = new TxEdit(contentBox);
  content_->setObjectName(QStringLiteral("xEditLst03"));
  content_->setMaxLength(kContentBytes);
  auto* table = DialogParts::Button(contentBox, QStringLiteral("BitBtnTable"), QStringLiteral("테이블"));
  auto* space = DialogParts::Button(contentBox, QStringLiteral("BitBtnSpace"), QStringLiteral("공 백"));
  auto* contentRow = new QHBoxLayout(contentBox);
  contentRow->addWidget(content_, 1);
  contentRow->addWidget(table);
  contentRow->addWidget(space);
  connect(table, &QPushButton::clicked, this, &TFormSLScope01::PickContent);
  connect(space, &QPushButton::clicked, this, [this] { content_->setText(QStringLiteral(" ")); });
  // Brings the box's key presses to eventFilter below, where Enter in the empty box opens the
  // list.
  content_->installEventFilter(this);

  auto* remarkBox = new QGroupBox(QStringLiteral("비고사항%"), this);
  remarkBox->setObjectName(QStringLiteral("GroupBoxLst09"));
  remark_ = new TxEdit(remarkBox);
  remark_->setObjectName(QStringLiteral("xEditLst09"));
  remark_->setMaxLength(kRemarkBytes);
  auto* remarkRow = new QHBoxLayout(remarkBox);
  remarkRow->addWidget(remark_, 1);
  AddBelowChoices(contentBox);
  AddBelowChoices(remarkBox);
}

// ScopeKind goes back to 0 before the dialog can be used, so closing it without a choice reads as
// cancelled even after an earlier showing that was accepted.
void TFormSLScope01::showEvent(QShowEvent* event) {
  ScopeKind = 0;
  content_->setText(QString());
  remark_->setText(QString());
  DayMonthPeriodDialog::showEvent(event);
}

// The texts are taken as they stand, untrimmed, so the single blank set by the button arrives as a
// blank and not as an empty text.
void TFormSLScope01::StoreKind(int kind) {
  ScopeKind = kind;
  Content = content_->text();
  Remark = remark_->text();
}

void TFormSLScope01::PickContent() {
  TxTable table;
  // A list closed without a choice leaves the box as it was.
  if (table.Execute(QStringLiteral("SLLST03"), this)) content_->setText(table.Value);
}

bool TFormSLScope01::eventFilter(QObject* watched, QEvent* event) {
  // Only Enter in an empty box is taken here, and returning true keeps the base dialog from acting
  // on the same key press. With text in the box, Enter goes on to the base dialog like other
  // events.
  if (watched == content_ && xIsEnterPress(event) && xIsEmpty(content_->text())) {
    PickContent();
    return true;
  }
  return DayMonthPeriodDialog::eventFilter(watched, event);
}
