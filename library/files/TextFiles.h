// The memo pads and text lists of the record windows: CP949 text files with
// lines ended by CR LF.
//
// Files are found whatever the letter case of their names. A save replaces
// the file as a whole only once the new one is whole on the disk (see
// xSaveBytes), so a failed save leaves the old file as it was. User-interface
// thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "library/files/WholeFiles.h"

class QPlainTextEdit;

// Saves the lines to the file, creating its folder when missing. False, with
// *error set to one Korean sentence, when a character cannot be stored in
// CP949 (the file is not touched) or the file cannot be written.
bool xSaveLines(const QStringList& lines, const QString& fileName, QString* error = nullptr);

// The lines of the file (CR LF, CR or LF ends a line; a final line end adds
// no empty line); *exists false and no lines when there is no such file.
QStringList xReadLines(const QString& fileName, bool* exists = nullptr);

// The memo's lines to the file. An empty memo writes nothing and gives
// false; a failure is shown (xMessage) and gives false.
bool xSaveMemo(QPlainTextEdit* memo, const QString& fileName);

// The memo shows the file's lines, or is cleared when there is no file.
// Always true.
bool xLoadMemo(QPlainTextEdit* memo, const QString& fileName);

// *list := the file's lines; true when it has at least one. Without the
// file the list is cleared and the result is false.
bool xLoadList(QStringList* list, const QString& fileName);
