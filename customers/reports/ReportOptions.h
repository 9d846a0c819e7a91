// The options of the customer register and unpaid-list reports, kept per
// calling window (the INI section) in ANPrtRSet.INI (register) or
// ANPrtMSet.INI (unpaid list) of the per-PC settings folder:
//
//   RFORM     "0"   the template ("0": the only one)
//   RTITLEOK  "N"   "Y": RTITLE replaces the caller's title
//   RTITLE    the caller's default title
//   RNOSCOPE  "N"   "Y": the title names no range
//   RNOLINE   "N"   "Y": no separator line between customers
//
// Read and written entry by entry; every call goes to the file.
// User-interface thread only.
#pragma once

#include <QString>

struct ReportOptions {
  QString form = QStringLiteral("0");
  bool titleOk = false;
  QString title;
  bool noScope = false;
  bool noLine = false;

  // The options stored in `section` of `fileName` (a file of the per-PC
  // settings folder, e.g. "ANPrtRSet.INI"); `defaultTitle` when no title is
  // stored.
  static ReportOptions Load(const QString& fileName, const QString& section, const QString& defaultTitle);
  // Writes the five keys (creating the settings folder). False with *error
  // set to one Korean sentence when they cannot be stored.
  bool save(const QString& fileName, const QString& section, QString* error = nullptr) const;

  // The template of the chosen form: `only` when the form is "0", else "".
  QString templateName(const QString& only) const { return form == QStringLiteral("0") ? only : QString(); }
};

// "Y" or "N".
inline QString YesNo(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }
