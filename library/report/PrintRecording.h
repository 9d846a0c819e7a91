// Test support for fixed-layout prints: while a PrintRecording lives, every
// text a report places through TxPrtOn (whatever the target: printer,
// preview, text file) is kept with its page, grid row and column, fine dot
// offsets, printer position and font, so a test checks a print by position
// and the PDF stays the user's check.
//
// Recordings nest: the newest one records, and the one before it takes
// over again when it ends. User-interface thread only.
#pragma once

#include <QList>
#include <QString>

#include "library/report/TxPrtOn.h"

class PrintRecording {
 public:
  using PlacedText = TxPrtOn::PlacedText;

  PrintRecording();
  ~PrintRecording();
  PrintRecording(const PrintRecording&) = delete;
  PrintRecording& operator=(const PrintRecording&) = delete;

  // Every placed text in call order.
  const QList<PlacedText>& texts() const { return texts_; }
  // The texts of one page.
  QList<PlacedText> onPage(int page) const;
  // The first placed text that contains `part`, or null.
  const PlacedText* find(const QString& part) const;

  // What the character grid shows on `page`, `row` from `column` over
  // `cells` half-width cells (each CP949 byte takes one, as on paper): the
  // characters of the texts placed on that row without a fine offset (texts
  // placed by printer dots belong to no row),
  // style-run codes shown as blanks, empty cells as blanks; a later text
  // covers an earlier one.
  QString cells(int page, int row, int column, int cells) const;

 private:
  QList<PlacedText> texts_;
  TxPrtOn::PlacementRecorder previous_;
  PrintRecording* outer_ = nullptr;
};
