/*
 * Narrows the document list by date, including no date at all, and by electronic issue state. It
 * borrows the date part from TFormSLScope43::RangeLook and adds one radio group, whose button
 * index plus 1 is the number stored and reported.
 */
#include "etax/tax/TFormSLScope45.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "etax/tax/TFormSLScope43.h"
#include "library/settings/Folders.h"

TFormSLScope45::TFormSLScope45(QWidget* parent)
    : DayMonthPeriodDialog(TFormSLScope43::RangeLook(QStringLiteral("SLScope45"), true), parent) {
  setWindowTitle(QStringLiteral(" 범위설정"));
  auto* group = new QGroupBox(QStringLiteral("기타옵션"), this);
  group->setObjectName(QStringLiteral("GroupBoxSend"));
  auto* column = new QVBoxLayout(group);
  column->addWidget(new QLabel(QStringLiteral("전자세금계산서를 아직 발행안한 자료만을"), group));
  column->addWidget(new QLabel(QStringLiteral("대상으로 하려면 아래의 옵션을 사용하세요"), group));
  const char* const captions[] = {"전체자료를 대상으로 합니다", "전자세금계산서 발행안한 자료만으로 합니다",
                                  "전자세금계산서를 발행한 자료만으로 합니다"};
  for (int i = 0; i < 3; ++i) {
    send_[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
    send_[i]->setObjectName(QStringLiteral("RadioButtonSend%1").arg(i + 1));
    column->addWidget(send_[i]);
  }
  AddBelowChoices(group);
}

void TFormSLScope45::showEvent(QShowEvent* event) {
  ScopeKind = 0;
  const QString stored = xReadString(QStringLiteral("SLScope45"), QStringLiteral("SCOPE"), QStringLiteral("1"));
  // "1" and "2" pick the first two buttons; "3" and whatever else is stored pick the third.
  send_[stored == QLatin1String("1") ? 0 : stored == QLatin1String("2") ? 1 : 2]->setChecked(true);
  DayMonthPeriodDialog::showEvent(event);
}

void TFormSLScope45::StoreKind(int kind) { ScopeKind = kind; }

void TFormSLScope45::done(int result) {
  // Set here and not in StoreKind, so SendOption changes on a cancel as well; the caller has to
  // look at ScopeKind first, which showEvent reset to 0.
  SendOption = send_[0]->isChecked() ? 1 : send_[1]->isChecked() ? 2 : 3;
  xWriteString(QStringLiteral("SLScope45"), QStringLiteral("SCOPE"), QString::number(SendOption));
  DayMonthPeriodDialog::done(result);
}
