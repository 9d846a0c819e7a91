/*
 * Prints cash receipts by one of two paths, chosen by the settings read at the start of each
 * print. PrintReceipts loads the template into Lines, then either runs the A4 report, which calls
 * back PrintRecordA4 for its records, or turns the current receipt into byte pieces for Send.
 * TestPrint goes straight to Send and needs neither a table nor a template. Settings must be read
 * before Send, which takes the port and speed from it.
 */
#include "etax/cash/TFormSLECashPrint.h"

#include "library/data/Dataset.h"
#include "library/report/DatasetReportCursor.h"
#include "library/report/PrintTemplate.h"
#include "library/report/TxDBReport2.h"
#include "library/report/TxPrtOn.h"
#include "library/settings/PortNames.h"
#include "library/ui/Message.h"

TFormSLECashPrint::TFormSLECashPrint(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("FormSLECashPrint")); }

bool TFormSLECashPrint::PrintReceipts(Dataset* table, bool autoStart, bool rangeOption) {
  Table = table;
  AutoStart = autoStart;
  RangeOption = rangeOption;
  Settings = CashPrint::ReadECashSet();
  Lines.clear();
  if (!Table || !xLoadPrintForm(xPrintFormPath(FormFile), Lines, CashPrint::kLastLine)) return false;
  if (Settings.PR1On) return PrintToReceiptPrinter();
  DatasetReportCursor cursor(*Table);
  TxDBReport2 report;
  report.Title = Title;
  report.ReportName = FormFile;
  report.DataSet = &cursor;
  report.AutoStart = AutoStart;
  report.RangeOption = RangeOption;
  // The callback holds references to locals of this method, so the report must not outlive the
  // Execute call below.
  report.OnPrintRecord = [this, &report] { PrintRecordA4(report); };
  report.Execute();
  return true;
}

void TFormSLECashPrint::PrintRecordA4(TxDBReport2& report) {
  TxPrtOn& prt = *report.PrtOn;
  const PrintTriples fields = CashPrint::ReceiptFields(*Table);
  // Form lines count from 1 and entry 0 is not printed; a short template ends the loop at its own
  // size.
  for (int i = 1; i <= CashPrint::kLastLine && i < Lines.size(); ++i) {
    const QString& line = Lines[i];
    if (line.contains(QLatin1String(".EOF"))) break;
    if (line.contains(QStringLiteral(".현금영수증"))) {
      const bool personal = Table->text(QStringLiteral("SLEC03")) == QStringLiteral("개인");
      // SLEC03 picks the heading: "개인" gives the income-deduction title, any other text the
      // expense-proof one.
      prt.PrintAt(prt.CurrentRow(), 1,
                  personal ? QStringLiteral("#F20 현금영수증(소득공제)#L") : QStringLiteral("#F20 현금영수증(지출증빙)#L"));
      prt.PrintAt(prt.CurrentRow() + 2, 1, QString());
      continue;
    }
    // Receipt-printer commands mean nothing on paper.
    if (CashPrint::IsPrinterCommand(line)) continue;
    // Values are filled in first, so size codes are removed from the finished line.
    prt.PrintAt(prt.CurrentRow() + 1, 1, CashPrint::WithoutSizeCodes(xFillForm(line, fields)));
  }
}

bool TFormSLECashPrint::PrintToReceiptPrinter() {
  if (!Table || Table->eof()) return false;
  // The name is normalised just as in Send, so that the bytes are built for the same kind of port
  // they are sent to.
  const bool lpt = Settings.P1Port.trimmed().toUpper() == QStringLiteral("LPT1");
  return Send(CashPrint::ReceiptPieces(Lines, CashPrint::ReceiptFields(*Table),
                                       lpt ? CashPrint::Route::Lpt : CashPrint::Route::Com));
}

// PR1On is not asked here: the test page goes to the port even while receipts print on A4.
bool TFormSLECashPrint::TestPrint() {
  Settings = CashPrint::ReadECashSet();
  return Send(CashPrint::TestPagePieces());
}

bool TFormSLECashPrint::Send(const QList<QByteArray>& pieces) {
  const QString name = Settings.P1Port.trimmed().toUpper();
  if (name == QStringLiteral("LPT1")) {
    DevicePort lpt;
    if (!xOpenDevicePort(lpt, name)) {
      xMessage(QStringLiteral("LPT1 프린터가 연결되지 않습니다"));
      return false;
    }
    // Pieces go out singly, and the first failed write stops the rest; what was sent before it
    // stays sent.
    for (const QByteArray& piece : pieces)
      if (!lpt.Write(piece)) {
        xMessage(QStringLiteral("LPT1 프린터가 연결되지 않습니다"));
        return false;
      }
    lpt.Close();
    return true;
  }
  // Every port name other than LPT1 is opened as a serial port.
  SerialPort port;
  SerialPort::Settings line;
  line.baudRate = CashPrint::SpeedOf(Settings.P1Baud);
  line.discardNul = true;
  line.flowControl = SerialPort::FlowControl::kNone;
  line.dtr = true;
  line.rts = false;
  if (!xOpenSerialPort(port, name, line)) {
    xMessage(QStringLiteral("프린터가 연결되지 않습니다"));
    return false;
  }
  if (OnPortOpened) OnPortOpened();
  QByteArray all;
  for (const QByteArray& piece : pieces) all += piece;
  const bool ok = port.Write(all);
  // The port is closed before a failure is reported, so it is not held while the message is up.
  port.Close();
  if (!ok) xMessage(QStringLiteral("프린터가 연결되지 않습니다"));
  return ok;
}
