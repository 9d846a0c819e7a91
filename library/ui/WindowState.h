// Window position, size and background colour, kept per PC in the per-PC
// settings folder (xLocalSettingsFolder()):
//
//   SLPOSITION.INI  one section per form key: TOP, LEFT, HEIGHT, WIDTH
//   SLCOLOR.INI     section COLOR: ColorMode ("3" user colour, "2" rotation
//                   through twelve colours, other: fixed grey), ColorUser,
//                   Color (the rotation's last index)
//
// Colours travel as colour integers as the settings store them: red in the
// low byte, then green, then blue.
//
// Windows normally do not call these one by one: WindowStateKeeper
// (library/ui/WindowStateKeeper.h) restores everything when a window is
// shown and saves it when the window closes. The grid layout lives in
// library/ui/GridLayout.h.
//
// User-interface thread only.
#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

// The fixed grey of ColorMode other than "2" and "3".
inline constexpr int kFixedGreyColor = 15461355;  // #EBEBEB
// The default user colour.
inline constexpr int kWhiteColor = 16777215;

// The colour of a colour integer, and back. Values outside 0..0xFFFFFF (the
// Windows system colours) give an invalid QColor.
QColor xColorFromInt(int value);
int xColorToInt(const QColor& color);

// The twelve rotation colours, index 1 to 12 (0 and others: invalid).
int xRotationColor(int index);

// The background colour for the next window shown. Mode "2" advances the
// rotation (so each window gets the next colour) and stores the new index.
// Creates the per-PC settings folder when it is missing.
int xReadColor();

// Sets the window's background (and that of its children that inherit it)
// to the colour integer.
void xApplyFormColor(QWidget* form, int color);

// Brings a saved top-left corner back onto the screen. The corner stays
// when the window's title area (10 x 40 pixels from the corner) lies on one
// of `screens`; otherwise, measured on `primary`: a top too low for that
// area becomes 100, a left too far right becomes 10, and a negative top or
// left becomes 0.
QPoint xFitToScreens(const QPoint& topLeft, const QList<QRect>& screens, const QRect& primary);

// Restores position (and, for a window whose size the user may change, size)
// from the form key's section of SLPOSITION.INI. A missing TOP or LEFT keeps
// the caller's default; a missing HEIGHT gives 640 and WIDTH 1022. Without
// the per-PC settings folder the defaults and the current size apply.
// `sizeable`: -1 decides from the window (its minimum and maximum size
// differ), 0 never sets the size, 1 always does. Always true.
bool xReadPosition(QWidget* form, const QString& formKey, int defaultTop, int defaultLeft, int sizeable = -1);

// The corner of a window's frame to keep as its position: its client area
// moved back by the frame offset xReadPosition placed it with, so that a
// kept position round-trips exactly whatever frame a window manager draws
// and whenever it becomes known.
QPoint xKeptCorner(const QWidget* window);

// Saves top and left as given and the window's current size under the form
// key. Creates the per-PC settings folder when missing. False, with *error
// set to one Korean sentence, when the file cannot be written.
bool xWritePosition(QWidget* form, const QString& formKey, int top, int left, QString* error = nullptr);

// The saved sort order of a window: key SORT of its section in SLSTRING.INI
// (default "1"; a stored "0" reads "1"), and its writer.
QString xReadSortOrder(const QString& formKey);
bool xWriteSortOrder(const QString& formKey, const QString& order);
