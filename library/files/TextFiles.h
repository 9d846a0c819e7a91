// The memo pads and text lists of the record windows: CP949 text files with
// lines ended by CR LF.
//
// Files are found whatever the letter case of their names. A save replaces
// the file as a whole (temporary file, then rename), so a failed save leaves
// the old file as it was. User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

class QPlainTextEdit;

// Saves the lines to the file, creating its folder when missing. False, with
// *error set to one Korean sentence, when a character cannot be stored in
// CP949 (the file is not touched) or the file cannot be written.
bool xSaveLines(const QStringList& lines, const QString& fileName, QString* error = nullptr);

// Writes `bytes` as the whole file (temporary file, then rename), creating
// its folder when missing. False, with *error set to one Korean sentence,
// when it cannot be written; the old file is then left as it was.
bool xSaveBytes(const QByteArray& bytes, const QString& fileName, QString* error = nullptr);

// The same, so that a power cut leaves the old file or the new one, whole:
// the bytes go to "<file>.tmp" beside it, which is synced and renamed over
// the file, and then the folder is synced.
bool xSaveBytesSynced(const QByteArray& bytes, const QString& fileName, QString* error = nullptr);
// Removes the file, or renames it within its folder, and syncs the folder,
// so that the change outlasts a power cut. A file that is not there counts
// as removed. False, with *error set to one Korean sentence, on failure.
bool xRemoveFileSynced(const QString& fileName, QString* error = nullptr);
bool xRenameFileSynced(const QString& from, const QString& to, QString* error = nullptr);

// Writes all of bytes to fd, going on after a signal; false on an error
// (errno tells which).
bool xWriteAll(int fd, const QByteArray& bytes);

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
