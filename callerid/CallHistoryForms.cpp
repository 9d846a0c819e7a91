#include "callerid/CallHistoryForms.h"

#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "callerid/logic/CallRangeDelete.h"
#include "library/settings/Folders.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/WaitCursor.h"
#include "library/ui/WindowState.h"

TFormSLCallerAll::TFormSLCallerAll(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLCallerAll"), QStringLiteral(" 전체 수신내역"),
                   QStringLiteral("전체 수신내역 보기 기능은 아직 준비되지 않았습니다."), parent) {}

TFormSLCallerSum::TFormSLCallerSum(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLCallerSum"), QStringLiteral(" 통화량집계"),
                   QStringLiteral("통화량집계 기능은 아직 준비되지 않았습니다."), parent) {}

namespace {

const QString kCompKey = QStringLiteral("SLCallerComp");

// The date of a "9999.99.99" edit, "" when nothing was typed.
QString EditDate(const QLineEdit* edit) {
  const QString text = edit->text();
  return QString(text).remove(QLatin1Char('.')).trimmed().isEmpty() ? QString() : text;
}

}  // namespace

TFormSLCallerComp::TFormSLCallerComp(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSLCallerComp"));
  setWindowTitle(QStringLiteral(" 일괄삭제"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setInputMask(QStringLiteral("9999.99.99"));
    e->setFixedWidth(110);
    return e;
  };
  start_ = edit("EditStart");
  end_ = edit("EditEnd");
  start_->installEventFilter(this);
  auto* ok = xButton(this, QStringLiteral("ButtonOK"), QStringLiteral("확인[F12]"));
  auto* cancel = xButton(this, QStringLiteral("ButtonCancel"), QStringLiteral("취소[Esc]"));
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("시작일자"), start_);
  form->addRow(QStringLiteral("종료일자"), end_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(xConfirmCancelRow(this, ok, cancel));
}

bool TFormSLCallerComp::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the start date with the end date empty copies it there.
  if (watched == start_ && event->type() == QEvent::FocusOut && EditDate(end_).isEmpty())
    end_->setText(start_->text());
  return QDialog::eventFilter(watched, event);
}

void TFormSLCallerComp::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor::fromRgb(QRgb(xReadColor()) & 0xFFFFFF));
  setPalette(p);
  xReadPosition(this, kCompKey, 270, 310);
  start_->setFocus();
}

void TFormSLCallerComp::done(int result) {
  if (shown_) {
    const QPoint corner = xKeptCorner(this);
    xWritePosition(this, kCompKey, corner.y(), corner.x());
  }
  QDialog::done(result);
}

void TFormSLCallerComp::OkClick() {
  const QString start = EditDate(start_);
  if (start.isEmpty()) {
    xMessage(QStringLiteral("시작일자를 입력하세요."));
    start_->setFocus();
    return;
  }
  int deleted = 0;
  DbResult r;
  {
    WaitCursor wait;
    r = CallRangeDelete::Run(xDataPath(), Target, start, EditDate(end_), &deleted);
  }
  if (!r) xMessage(r.message);
  done(QDialog::Accepted);
}
