// Files written whole on the disk: the small files beside the tables
// (memo pads, documents, INI settings, the kit's templates, a backup's
// archive) and the errors of the file system said in Korean. Plain Qt Core,
// any thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QFileDevice;

// Writes `bytes` as the whole file, creating its folder when missing, so
// that a full disk, a failing disk or a power cut leaves the old file or
// the new one, whole: the bytes go to a file of their own beside it
// ("<name>.XXXXXX"), every byte of them and their sync checked; that file
// then takes the name (with the old file's permissions) and the folder is
// synced. False, with *error set to one Korean sentence that says why (a
// full disk as such), when a step fails: the old file is then as it was and
// nothing is left beside it. A link is followed: its target is replaced.
bool xSaveBytes(const QByteArray& bytes, const QString& fileName, QString* error = nullptr);
// The same.
bool xSaveBytesSynced(const QByteArray& bytes, const QString& fileName, QString* error = nullptr);

// Copies the file `from` over `to` the same way, reading it piece by piece
// (a document of any size). A failed read of `from` fails the copy too.
bool xCopyFileSynced(const QString& from, const QString& to, QString* error = nullptr);

// Replaces the file the same way with what `write` writes to the open
// file descriptor it is given; `write` gives false (errno set) on a failure.
bool xReplaceFileSynced(const QString& fileName, const std::function<bool(int fd)>& write, QString* error = nullptr);

// Makes a new empty file of its own beside `path` ("<path>.XXXXXX", as
// xSaveBytes writes) and gives its name; empty (errno set) when none could
// be made.
QString xMakeFileBeside(const QString& path);

// One Korean phrase for what the file system answered (an errno value): a
// full disk is "디스크 공간이 부족합니다".
QString xFileErrorText(int error);
// The same for what a Qt file reported (its error text, where it names no
// error the file system gives).
QString xFileErrorText(const QFileDevice& file);

// Removes the file, or renames it within its folder, and syncs the folder,
// so that the change outlasts a power cut. A file that is not there counts
// as removed. False, with *error set to one Korean sentence, on failure.
bool xRemoveFileSynced(const QString& fileName, QString* error = nullptr);
bool xRenameFileSynced(const QString& from, const QString& to, QString* error = nullptr);

// Writes all of bytes to fd, going on after a signal; false on an error
// (errno tells which).
bool xWriteAll(int fd, const QByteArray& bytes);
