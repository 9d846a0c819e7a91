// " 문자메시지": reads a spreadsheet address book for a group text message:
// column A of the first sheet the mobile number (trimmed), column B the name
// (may be empty), every row from the first (a heading row is taken like any
// other), at most 69,999 rows, each text cut to 255 bytes on a character
// boundary. .xls and .xlsx are told apart by content.
//
// "엑셀불러오기[F12]" asks for the file and reads it; a loaded sheet sets
// Loaded and closes the dialog. A file that cannot be read shows
// "엑셀(Excel)이 설치되어있지 않거나 파일을 열수 없습니다." and leaves
// Loaded clear. "취소[Esc]" closes with Loaded clear. The position is kept
// under "SMSExcel".
//
// Created per use by the send window, shown modally. User-interface thread only.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "library/ui/ModalDialog.h"
#include "messaging/sms/SmsWindowLogic.h"

class QPushButton;

class TFormSLSMSExcel : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLSMSExcel(QWidget* parent = nullptr);

  bool Loaded = false;
  QList<SmsSheetRow> Rows;

  // Tests replace the file dialog ("" cancelled).
  std::function<QString()> AskOpenFile;

  void Open();                       // "엑셀불러오기[F12]"
  bool Load(const QString& path);    // reads the file; false with the message shown

 private:
  QPushButton* open_;
  QPushButton* exit_;
};
