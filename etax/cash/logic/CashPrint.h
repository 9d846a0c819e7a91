// The print of a cash receipt on a receipt printer speaking ESC/POS, and
// the per-PC settings of the cash-receipt prints (LOG/SLTYPE.INI [ECASH]).
//
// A receipt is its template (SLPRT#56.TXT) filled with the receipt's
// fields. The template's first line (slot 0) names the form and is never
// printed; lines 1 to 99 are the receipt. Lines with a marker send a printer
// command instead:
//   ".EOF"    end of the receipt
//   ".LOGO1" ".DESC1" ".LOGO2" ".DESC2" ".DESC3"   stored images 1-5 (FS p n 0)
//   ".CUT"    feed and cut (GS V 66 0)
//   ".BARCO"  (LPT1 only) GS h 60, then the receipt number's digits as a
//             CODABAR barcode with start and stop "A" (GS k 71 n data)
// Any other line is filled, its size codes replaced (".R2C2" GS ! 0x12,
// ".R2C1" 0x02, ".R1C2" 0x10, ".R1C1" 0x00, any case) and sent with CR LF.
// The receipt begins with ESC G 1, ESC M "0" and ends with five CR LF and
// GS V 1. Text goes out as CP949.
//
// Pure functions (the settings read files). Thread-safe.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "library/report/PrintTemplate.h"

class Dataset;

namespace CashPrint {

struct TECashSet {
  QString CForm = QStringLiteral("1");
  bool PR1On = false;
  QString P1Name = QStringLiteral("SRP350");
  QString P1Port = QStringLiteral("COM1");
  QString P1Baud = QStringLiteral("9600");
};
TECashSet ReadECashSet();

// The identity number with some digits hidden: a telephone number (first
// character "0") its 4th to 7th digits, 13 digits its 7th to 13th, 10
// digits its 3rd to 6th, any other its 9th to 12th; other characters stay.
QString MaskIdentity(const QString& identity);

// The last template line of a receipt: slots 0..kLastLine are loaded, lines
// 1..kLastLine printed.
constexpr int kLastLine = 99;

// The placeholders of the current receipt: ".EC01" ... ".EC18", ".EC21" ...
// ".EC24" (the identity trimmed and masked, amounts with their masks).
PrintTriples ReceiptFields(const Dataset& cash);

// The speed of the port: the setting when it is one of 1200 ... 38400 or
// 115200, otherwise 9600.
int SpeedOf(const QString& baud);

enum class Route { Com, Lpt };
// The bytes of one receipt from the loaded template lines.
QByteArray ReceiptBytes(const QStringList& lines, const PrintTriples& fields, Route route);
// The same as pieces, each flushed on its own on LPT1.
QList<QByteArray> ReceiptPieces(const QStringList& lines, const PrintTriples& fields, Route route);
// On paper (A4): a line holding a receipt-printer command (image, cut,
// barcode) is left out, and size codes are removed from the others.
bool IsPrinterCommand(const QString& line);
QString WithoutSizeCodes(QString line);
// The test page.
QList<QByteArray> TestPagePieces();

}  // namespace CashPrint
