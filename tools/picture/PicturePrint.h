// Prints a window's picture on the default printer (the PDF writer when the
// PC has no printer), fitted to the page. False, with the reason shown,
// when the printer cannot be used.
//
// User-interface thread only.
#pragma once

#include <QImage>
#include <QString>

bool xPrintPicture(const QImage& image, const QString& title, bool landscape);
