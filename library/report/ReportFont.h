// Fonts of printed reports and of the preview.
//
// Reports name the Windows fixed-pitch Korean fonts ("굴림체" above all);
// those are not installed here. The names map as on the screens
// (UiFonts::ScreenFamily): the fixed-pitch ones to "NanumGothicCoding", a
// fixed-pitch Hangul font in which a Hangul syllable is exactly two
// half-width cells wide, so report columns counted in CP949 bytes line up;
// an installed font keeps its name.
//
// Needs a QGuiApplication; user-interface thread only.
#pragma once

#include <QFont>
#include <QString>

// The font family used for report text.
inline const QString kReportFontFamily = QStringLiteral("NanumGothicCoding");

// The installed family for `name` (empty: kReportFontFamily).
QString ReportFontFamily(const QString& name);

// A fixed-pitch report font of `pointSize` points (values below 1 give 9).
QFont ReportFont(const QString& name, int pointSize, bool bold = false);
