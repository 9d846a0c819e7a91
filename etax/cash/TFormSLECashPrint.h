// The print of cash receipts: never shown; the cash-receipt list creates it
// per print and calls PrintReceipts, the settings dialog per test print and
// calls TestPrint.
//
// With the receipt printer off (SLTYPE.INI [ECASH] PR1ON not "Y") every
// receipt of the table (the list's marked ones, or all) prints on A4
// through the form-report driver, one page each, from the template
// SLPRT#56.TXT. With it on, the receipt the table stands on goes as
// ESC/POS bytes (etax/cash/logic/CashPrint.h) to the port P1Port: a serial port
// at the speed P1Baud (8 data bits, no parity, one stop bit, no flow
// control, DTR on, RTS off) or LPT1, each piece flushed, both through the
// port layer (library/settings/PortNames.h). A port that cannot be opened
// says so and nothing is printed. User-interface thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

#include "etax/cash/logic/CashPrint.h"

class Dataset;

class TFormSLECashPrint : public QObject {
  Q_OBJECT
 public:
  explicit TFormSLECashPrint(QObject* parent = nullptr);

  Dataset* Table = nullptr;
  bool AutoStart = false;
  bool RangeOption = true;
  CashPrint::TECashSet Settings;
  QString Title = QStringLiteral("현금영수증");
  QString FormFile = QStringLiteral("SLPRT#56.TXT");
  QStringList Lines;
  // Tests: called while the serial port is open, before anything is sent.
  std::function<void()> OnPortOpened;

  // False when nothing was printed (no template, a port that could not be
  // opened: the message was shown).
  bool PrintReceipts(Dataset* table, bool autoStart, bool rangeOption);
  bool TestPrint();

 private:
  void PrintRecordA4(class TxDBReport2& report);
  bool PrintToReceiptPrinter();
  bool Send(const QList<QByteArray>& pieces);
};
