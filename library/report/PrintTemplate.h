// Print templates: the plain-text page layouts of the reports, kept in the
// data folder's "sys" folder and edited by the shop.
//
// A report loads the first lines of its template into line slots once per
// run (xLoadPrintForm), then fills each line's placeholders with the current
// values (xFillForm) and hands the filled line to the print engine.
//
// Widths: a template reserves room for a value by the placeholder plus the
// blanks after it. Widths and the 254-byte line limit count CP949 bytes (a
// Korean syllable takes two) and never split a double-byte character.
// Placeholders match without regard to the case of ASCII letters only.
//
// All functions are reentrant; xLoadPrintForm shows a message box when the
// file is missing and so runs on the user-interface thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One placeholder of a report: the text searched for in a template line,
// the value that replaces it, and the column caption used only by the
// spreadsheet row output (TxPrtOn::ExcelRow).
struct PrintTriple {
  QString Placeholder;
  QString Value;
  QString Caption;
};
using PrintTriples = QList<PrintTriple>;

// Longest template line kept, in bytes; longer lines keep their first 254.
constexpr int kTemplateLineLimit = 254;

// The path of a report's template: <data folder>/sys/<name>, with ".txt"
// appended when the name holds no ".". Found whatever the case of the
// folder and file names on disk.
QString xPrintFormPath(const QString& reportName);

// Loads a template into slots 0..lastIndex (slot k holds line k + 1) and
// applies the cut markers. `fileName` is a full path (Windows-style paths
// are accepted; the file is found whatever the case of its name).
// Lines are read as CP949 (CR LF, LF or CR ends a line, Ctrl-Z ends the
// file); a line of 255 bytes or more keeps its first 254; missing lines
// give empty slots; lines after the last slot are not read.
// False when the file does not exist: the "출력양식이 존재하지않습니다"
// message is shown and `formLines` stays untouched.
bool xLoadPrintForm(const QString& fileName, QStringList& formLines, int lastIndex);

// Moves the cut markers within loaded slots: a slot holding ".FCUT"
// (exactly in this case) loses every ".FCUT" (any case) and the slot
// `fcutDistance` further down gets "#FCUT" appended; otherwise a slot
// holding ".WCUT" loses every ".WCUT" and the slot 4 further down gets
// "#WCUT". Slots 0..lastIndex-4 are scanned in order; a marker whose target
// lies past the last slot is removed and not moved. Appending never makes a
// slot longer than 255 bytes.
void ApplyCutMarkers(QStringList& formLines, int lastIndex, int fcutDistance);

// The distance of the ".FCUT" marker: 6 lines under the Windows generation
// "XP" of xWindowsVersion(), 5 otherwise (always 5 here).
int FcutDistance();

// `line` with the placeholders of `triples` replaced, in array order.
// For each triple (placeholder P, value V), while the line still holds P:
//  - V longer than P and the line holds P followed by as many blanks as V
//    is longer: P and those blanks are replaced, the line keeps its length;
//  - V shorter than P: V is padded with blanks to P's width;
//  - otherwise P alone is replaced and the line grows.
// With `blank` set every replacement is blanks of the replaced width.
// Triples with an empty placeholder are skipped; text brought in by a
// replacement is not searched again for the same placeholder.
QString xFillForm(const QString& line, const PrintTriples& triples, bool blank = false);

// Index of `needle` in `text` from `from`, comparing ASCII letters without
// regard to case (other characters exactly); -1 when absent.
qsizetype IndexOfNoCase(const QString& text, const QString& needle, qsizetype from = 0);
