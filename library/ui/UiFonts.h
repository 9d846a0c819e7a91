// The fonts of the screens and reports.
//
// Settings written on Windows name Windows fonts ("굴림체" above all, the
// fixed-pitch Hangul font every grid and input field used). Here they map to
// the Nanum fonts: fixed-pitch names to "NanumGothicCoding", proportional
// ones to "NanumGothic"; a font installed on this machine keeps its name.
// User-interface thread only.
#pragma once

#include <QFont>
#include <QString>

class QListView;
class QTextEdit;

namespace UiFonts {

// The fixed-pitch Hangul family ("NanumGothicCoding").
QString FixedFamily();

// The fixed-pitch Hangul font at `pointSize`.
QFont Fixed(int pointSize);

// The family to use for a font name read from settings ("굴림체" gives
// FixedFamily()); an empty name gives FixedFamily().
QString ScreenFamily(const QString& storedName);

// These fonts have no leading of their own: Hangul fills the whole line, so
// the lines of a text view or list would touch. Lists get room around each
// row; a text view shows `text` with every line a quarter taller than the
// font.
void SpaceLines(QListView* list);
void SetSpacedText(QTextEdit* view, const QString& text);

}  // namespace UiFonts
