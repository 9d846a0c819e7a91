// The user's captions of the visit and prescription fields, kept in
// section DISP of ANTYPE.INI (GuestSettings::FilePath(); written by the
// customer settings dialog). A tick key CHK<code> counts only when it reads
// "Y"; its caption key FLD<code> then replaces the built-in caption. One
// tick key and one caption key serve both eyes. Values are used as read.
//
// Two readers, because the visit entry labels its inputs with other
// built-in texts than the grids and reports title their columns:
//   ReadVisitCaptions   25 (field, caption) pairs for grid columns and report
//                       placeholders; eye fields get '"R' or '"L' appended
//                       ("SPH\"R"); the first pair is ("SEQ", "순번").
//   EntryCaptions       the labels of the visit entry, by caption code
//                       ("S04", "S23", "ASP", ... "CBA").
//
// Every call reads the file afresh; a missing file or key gives the
// built-in captions. User-interface thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

// (field name, caption) pairs; up to 999 may be held, 25 are filled.
struct THeader2ANS {
  QList<QPair<QString, QString>> pairs;
  int count() const { return static_cast<int>(pairs.size()); }
  // The caption of the first pair with this field name; `fallback` when none.
  QString captionOf(const QString& field, const QString& fallback = QString()) const;
};

namespace VisitCaptions {

THeader2ANS ReadVisitCaptions();

// The visit entry's labels. Keys: "S04" (pick-up date), "S23" (member of
// staff), "ASP", "ACY", "AAX", "APR", "ABA", "AAD", "APD" (spectacles),
// "CSP", "CCY", "CAX", "CBA" (contact lenses).
QHash<QString, QString> EntryCaptions();

// The caption codes of the entry in the order above.
const QList<QString>& EntryCodes();

}  // namespace VisitCaptions
