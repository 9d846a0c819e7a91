// The documents attached to one owner: up to nine files, each with a short
// description, listed in one SLDOC.DBF record per owner and copied into the
// shared document folder.
//
// Owner keys: "M" + a customer's number, "C" + a company's number, the
// number as the owner's table stores it (right-aligned, blank-padded).
//
// Stored names: the owner's name without blanks and the characters a file
// name cannot hold, "_", and the picked file's name. Every "<prefix>_" in
// the picked path is taken out first, so that attaching a stored file again
// does not double the prefix. Two owners of the same name never overwrite
// each other's files: when the target name holds a file that is not the
// slot's own, the stored name gets a counter before its extension
// ("홍길동_견적서(2).xls").
//
// The document folder is a per-PC setting (LOG/SLDOC.INI [SLDOC] PATH); the
// data folder's DOCRUN folder serves while none is set.
//
// User-interface thread only (the folder and settings helpers read the
// per-PC settings).
#pragma once

#include <QList>
#include <QString>

#include "library/data/DbResult.h"
#include "library/data/RecordMerge.h"
#include "library/files/FolderNames.h"

class Dataset;

namespace OwnerDocuments {

inline constexpr int kSlots = 9;
// The most CP949 bytes a description holds (its field's width).
inline constexpr int kDescriptionBytes = 20;

struct Slot {
  QString description;
  QString fileName;  // the stored name, without folder
};
using Slots = QList<Slot>;  // always kSlots entries

// The owner's name with blanks and \ / : * ? " < > | taken out.
QString Prefix(const QString& ownerName);

// The stored name of a picked file before any counter: prefix + "_" + the
// picked file's name, every "<prefix>_" (any letter case) first taken out of
// the picked path.
QString StoredName(const QString& ownerName, const QString& pickedPath);

// `name` with " (n)" before its extension: "a_b.xls", 2 -> "a_b(2).xls".
QString WithCounter(const QString& name, int counter);

// The description a picked file proposes: its name up to the first ".", or
// "" for a name without "."; cut to what the description field holds.
QString ProposedDescription(const QString& pickedPath);

// The per-PC settings file (LOG/SLDOC.INI).
QString SettingsFile();

// The document folder: PATH of the settings, trimmed, or the data folder's
// "DOCRUN" folder when none is set (the stored "_" counts as none).
QString Folder(const QString& dataFolder);

// The folder the settings dialog proposes while none is stored: DOCRUN
// beside the data folder (in its parent folder), on a network mount as on
// a local disk.
QString ProposedFolder(const QString& dataFolder);

// The folder the settings dialog shows: the stored one, else the proposal.
QString SettingsFolder(const QString& dataFolder);

// Writes PATH; false with *error when the file cannot be written.
bool WriteFolder(const QString& folder, QString* error);

// A network data folder ("//SERVER/..."): the status check then waits for
// the user, since every look at the server's folder is slow.
bool IsNetworkFolder(const QString& dataFolder);

// What attaching a file gives.
struct Attached {
  bool ok = false;
  QString fileName;     // the stored name the slot shows
  QString description;  // the proposed description ("" none)
  QString message;      // why nothing was attached
};

// Copies the picked file into the folder for the slot that now holds
// `slotFileName`. `otherSlots` are the stored names the owner's other
// entries show (they are never overwritten). Re-attaching the slot's own
// stored file, or the very file in the folder, keeps its name and copies
// nothing. The folder is created when missing; the copy goes through a
// temporary file so a failed copy leaves the old file as it was.
Attached Attach(const QString& folder, const QString& ownerName, const QString& pickedPath,
                const QString& slotFileName, const QStringList& otherSlots);

// Where a stored name (SLDOC's, from the table) lies in the folder: a
// plain file name only; one that would lead out of the folder (a ".."
// step, a path, a drive, a link) is refused with its reason.
FolderPlace Place(const QString& folder, const QString& fileName);

// True when the slot's file lies in the folder (never for a refused name).
bool FileExists(const QString& folder, const QString& fileName);

// The path that "보기" opens; "" for a refused name.
QString FilePath(const QString& folder, const QString& fileName);

// Opens SLDOC.DBF of the data folder (full commit when allowed) in key order.
DbResult Open(const QString& dataFolder, Dataset& table);

// The owner's entries (empty entries when the owner has no record).
DbResult Load(Dataset& table, const QString& ownerKey, Slots* entries);

// Writes the entries with a file name, in order, into the owner's record
// (appended when missing) and blanks the rest; SLDOC02 the number written.
// Slots with a description only are dropped. *count the number written.
// With `loaded` (the entries as Load gave them when the change began) the
// entries merge with what other PCs saved in the record since, document by
// document (a document is its stored name): one attached elsewhere stays
// listed, one taken off elsewhere stays off, a description follows the PC
// that changed it, and a document both changed differently is decided by
// `ask` (none: this PC's entry); the documents listed already keep their
// order, those attached here follow. More documents than slots are refused.
DbResult Save(Dataset& table, const QString& ownerKey, const Slots& entries, int* count = nullptr,
              const Slots* loaded = nullptr, const MergeAsk& ask = {});

// SLDOC02 of the owner (0 without a record).
int Count(Dataset& table, const QString& ownerKey);

// The files the record on which `table` stands names, as they lie in the
// document folder of the data folder (names that would lead out of it left
// out, missing files too).
QStringList FilesOfRecord(const Dataset& table, const QString& dataFolder);

}  // namespace OwnerDocuments
