#include "messaging/TFormSLSMSExcel.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/sheet/SheetFileFilter.h"
#include "library/sheet/SheetReader.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/WindowStateKeeper.h"

TFormSLSMSExcel::TFormSLSMSExcel(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLSMSExcel"));
  setWindowTitle(QStringLiteral(" 문자메시지"));
  auto* layout = new QVBoxLayout(this);
  for (const char* text : {"엑셀에 저장되어 있는 휴대폰번호를 불러와서 단체 문자를 보낼 수 있습니다",
                           "엑셀형식은 셀 A에 휴대폰번호, 셀 B에 고객명이 있어야 합니다.",
                           "휴대폰번호는 반드시 있어야 하며 고객명은 생략해도 됩니다.", "최대 69,999개의 자료로 한정됩니다."})
    layout->addWidget(new QLabel(QString::fromUtf8(text), this));
  open_ = xButton(this, "SpeedButtonOpen", QStringLiteral("엑셀불러오기[F12]"));
  exit_ = xButton(this, "SpeedButtonExit", QStringLiteral("취소[Esc]"));
  connect(open_, &QPushButton::clicked, this, &TFormSLSMSExcel::Open);
  connect(exit_, &QPushButton::clicked, this, [this] {
    Loaded = false;
    done(ModalResult::Cancel);
  });
  layout->addLayout(xConfirmCancelRow(this, open_, exit_));
  xBindKey(this, QKeySequence(Qt::Key_F12), open_);
  WindowStateKeeper::Install(this, QStringLiteral("SMSExcel"), 200, 200);
}

void TFormSLSMSExcel::Open() {
  const QString path = AskOpenFile ? AskOpenFile()
                                   : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                  xSheetOpenFilter());
  QCoreApplication::processEvents();
  Loaded = false;
  if (path.isEmpty()) return;
  if (Load(path)) done(ModalResult::Ok);
}

bool TFormSLSMSExcel::Load(const QString& path) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  open_->setEnabled(false);
  exit_->setEnabled(false);
  SheetRows sheet;
  const SheetOutcome read = ReadFirstSheet(path, &sheet, 2);
  QApplication::restoreOverrideCursor();
  open_->setEnabled(true);
  exit_->setEnabled(true);
  if (!read.ok) {
    xMessage(QStringLiteral("엑셀(Excel)이 설치되어있지 않거나 파일을 열수 없습니다."));
    return false;
  }
  Rows.clear();
  for (const QStringList& row : sheet) {
    if (Rows.size() == kSmsCapacity) break;
    Rows.append({xSmsItemText(row.value(0).trimmed()), xSmsItemText(row.value(1))});
  }
  Loaded = true;
  return true;
}
