// The one-band report form: a picture of a window (the large caller
// display) printed as one landscape page.
//
// The caller sets QuickRep1 (what the page shows) and calls
// PrintLandscape(). The page goes to the system's default printer, or to
// OutputFile as a PDF when that is set. Any failure (no printer, nothing to
// print, a printer that refuses the page) ends in the message "Quick
// Report에서 프린터를 필요로 합니다" and nothing else. User-interface thread
// only.
#pragma once

#include <QImage>
#include <QString>

class TFormSLQuickPrt {
 public:
  QImage QuickRep1;
  QString OutputFile;

  // True when the page was printed.
  bool PrintLandscape();
};
