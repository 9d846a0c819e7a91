/*
 * Sends one image as a print job through TxPrtOn; failing to begin or to end the output shows its
 * error and returns false.
 */
#include "tools/picture/PicturePrint.h"

#include "library/report/TxPrtOn.h"
#include "library/ui/Message.h"

bool xPrintPicture(const QImage& image, const QString& title, bool landscape) {
  TxPrtOn out;
  out.UsePrinter(title, -1, landscape);
  if (!out.BeginOutput(title, QString())) {
    xMessage(out.error());
    return false;
  }
  out.PrintImage(image);
  if (!out.EndOutput()) {
    xMessage(out.error());
    return false;
  }
  return true;
}
