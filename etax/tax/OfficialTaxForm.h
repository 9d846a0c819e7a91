// The official tax invoice "( 별지 제11호 서식)" drawn on blank A4 paper:
// two copies on a page, the buyer's copy above in navy and the supplier's
// copy below in red, each with its frame, headings and the values of one
// document.
//
// The values of a page are a map from the label names of the upper copy
// ("QRLabelFrNo", "QRLabelGong01", ...) to their texts; the lower copy
// ("QRLabel_FrNo", ...) shows the same texts. Every box has a fixed place in
// millimetres from the page's top left corner (OfficialFormBox), which the
// drawing and the tests share.
//
// Plain functions; drawing runs on the user-interface thread.
#pragma once

#include <QMap>
#include <QRectF>
#include <QString>

#include "etax/tax/logic/TaxPrintDoc.h"
#include "library/data/SharedRecords.h"

class QPainter;

using OfficialFormValues = QMap<QString, QString>;

// The texts of every value label of the upper copy for one prepared
// document, with the print options of `set` applied (zero rules, hidden
// quantities and prices, the document number, the bottom line).
OfficialFormValues OfficialTaxFormValues(const aTaxPrintDoc& doc, const TSGSet& set);

// The value label names of the upper copy, in drawing order.
QStringList OfficialFormLabels();

// The box of a value label in millimetres from the page's top left corner
// ("QRLabel..." the upper copy, "QRLabel_..." the lower one); a null
// rectangle for an unknown label.
QRectF OfficialFormBox(const QString& label);

// Draws one page (both copies) with `painter` on a device of `dotsPerMm`
// dots per millimetre whose origin is the paper's corner.
void DrawOfficialTaxForm(QPainter& painter, double dotsPerMm, const OfficialFormValues& values);
