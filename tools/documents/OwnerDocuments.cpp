/*
 * Keeps the documents attached to an owner: copies in a document folder and one table record with
 * numbered pairs of description and file name. Open selects the key order in which Load, Save and
 * Count look up the owner. Attach copies a picked file and returns its stored name and a proposed
 * description without touching the table; Save writes the list, merging it with the stored one
 * when given the list as loaded. Looking up an owner moves the table's current record, and
 * FilesOfRecord reads whichever record is current.
 */
#include "tools/documents/OwnerDocuments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "library/data/Dataset.h"
#include "library/data/EditScope.h"
#include "library/data/Openers.h"
#include "library/files/WholeFiles.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "platform/Paths.h"

namespace OwnerDocuments {

namespace {

const QString kKeyField = QStringLiteral("SLDOC01");
const QString kCountField = QStringLiteral("SLDOC02");
const QString kSection = QStringLiteral("SLDOC");
const QString kKey = QStringLiteral("PATH");
const QString kNone = QStringLiteral("_");

// Slots count from 1 here: slot 1 uses SLDOC11 and SLDOC12, slot 2 uses SLDOC21 and SLDOC22. Loops
// that count from 0 must pass i + 1.
QString DescriptionField(int slot) { return QStringLiteral("SLDOC%1").arg(slot * 10 + 1); }
QString FileField(int slot) { return QStringLiteral("SLDOC%1").arg(slot * 10 + 2); }

QString StoredFolder() {
  xEnsureLocalSettingsFolder();
  return IniFile(SettingsFile()).readString(kSection, kKey, kNone).trimmed();
}

bool SameFile(const QString& a, const QString& b) {
  const QFileInfo fa(a), fb(b);
  // Canonical paths resolve links, so two routes to one file compare equal. They are empty for a
  // missing file, hence the plain comparison of cleaned paths when either does not exist.
  if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
  return QDir::cleanPath(a) == QDir::cleanPath(b);
}

}  // namespace

QString Prefix(const QString& ownerName) {
  static const QString kDropped = QStringLiteral(" \\/:*?\"<>|");
  QString out;
  // Spaces and characters that cannot stand in a Windows file name are dropped, not replaced: "A/S
  // 1" becomes "AS1".
  for (QChar c : ownerName)
    if (!kDropped.contains(c)) out.append(c);
  return out;
}

QString StoredName(const QString& ownerName, const QString& pickedPath) {
  const QString prefix = Prefix(ownerName) + QLatin1Char('_');
  QString path = pickedPath;
  // Removing the prefix first keeps it from piling up when a stored file is attached again: for
  // owner "AS1", "AS1_plan.pdf" stays "AS1_plan.pdf". Matches in folder names do no harm, because
  // only the last path component is used.
  path.remove(prefix, Qt::CaseInsensitive);
  return prefix + QFileInfo(path).fileName();
}

QString WithCounter(const QString& name, int counter) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString mark = QStringLiteral("(%1)").arg(counter);
  // The counter goes before the last dot: "plan.v2.pdf" with 2 becomes "plan.v2(2).pdf". A name
  // without a dot, or with its only dot in front, gets it at the end.
  if (dot <= 0) return name + mark;
  return name.left(dot) + mark + name.mid(dot);
}

QString ProposedDescription(const QString& pickedPath) {
  const QString name = QFileInfo(pickedPath).fileName();
  // This cuts at the first dot, unlike WithCounter: "plan.v2.pdf" proposes "plan". A name without
  // a dot proposes nothing.
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot < 0) return QString();
  return Cp949::LeftBytes(name.left(dot), kDescriptionBytes);
}

QString SettingsFile() { return xLocalSettingsFile(QStringLiteral("SLDOC.INI")); }

// The folder in use. Without a stored setting it is DOCRUN inside the data folder, whereas
// SettingsFolder falls back to DOCRUN beside it.
QString Folder(const QString& dataFolder) {
  const QString stored = StoredFolder();
  if (stored.isEmpty() || stored == kNone) return Paths::Join(dataFolder, QStringLiteral("DOCRUN"));
  return Paths::Native(stored);
}

QString ProposedFolder(const QString& dataFolder) {
  // Trailing slashes must go, or the last slash would end the data folder itself and the proposal
  // would land inside it. A lone "/" is kept.
  QString data = Paths::Native(dataFolder);
  while (data.size() > 1 && data.endsWith(QLatin1Char('/'))) data.chop(1);
  const qsizetype slash = data.lastIndexOf(QLatin1Char('/'));
  // "//SERVER" alone has no parent: its DOCRUN lies on the server itself.
  const bool serverOnly = data.startsWith(QStringLiteral("//")) && slash == 1;
  // "/srv/data" gives "/srv" and so "/srv/DOCRUN". For "/data" the part before the slash is empty,
  // and the root is used instead.
  const QString parent = serverOnly || slash < 0 ? data : data.left(slash);
  return Paths::Join(parent.isEmpty() ? QStringLiteral("/") : parent, QStringLiteral("DOCRUN"));
}

QString SettingsFolder(const QString& dataFolder) {
  xEnsureLocalSettingsFolder();
  const QString stored = IniFile(SettingsFile()).readString(kSection, kKey, QString()).trimmed();
  if (stored.isEmpty() || stored == kNone) return ProposedFolder(dataFolder);
  return stored;
}

bool WriteFolder(const QString& folder, QString* error) {
  xEnsureLocalSettingsFolder();
  IniFile ini(SettingsFile());
  return ini.writeString(kSection, kKey, folder, error);
}

bool IsNetworkFolder(const QString& dataFolder) {
  return Paths::Native(dataFolder).startsWith(QStringLiteral("//"));
}

// Turns a stored name into a path within the folder. Code that opens or copies the file must test
// ok() first; FilePath returns the path without that test.
FolderPlace Place(const QString& folder, const QString& fileName) {
  return xPlaceInFolder(folder, fileName.trimmed(), FolderName::kFile);
}

QString FilePath(const QString& folder, const QString& fileName) { return Place(folder, fileName).path; }

bool FileExists(const QString& folder, const QString& fileName) {
  const FolderPlace place = Place(folder, fileName);
  return place.ok() && QFileInfo(place.path).isFile();
}

// Settles the name and checks it before the folder is created or anything is copied, so a refused
// name leaves nothing on the disk.
Attached Attach(const QString& folder, const QString& ownerName, const QString& pickedPath,
                const QString& slotFileName, const QStringList& otherSlots) {
  Attached a;
  if (!QFileInfo(pickedPath).isFile()) {
    a.message = QStringLiteral("첨부할 파일을 찾을 수 없습니다.\r\r") + pickedPath;
    return a;
  }
  const QString base = StoredName(ownerName, pickedPath);
  QString name = base;
  const QString own = slotFileName.trimmed();
  // The very file in the folder (attached again from there) keeps its name.
  const bool inPlace = SameFile(pickedPath, Paths::Resolve(FilePath(folder, base)));
  if (!inPlace) {
    for (int counter = 2;; ++counter) {
      // A name is taken if another slot lists it or a file of that name exists, except the file
      // this slot already holds, whose name may be reused. Each try starts from base, so a second
      // clash gives "plan(3).pdf" and not "plan(2)(3).pdf".
      const bool taken = otherSlots.contains(name, Qt::CaseInsensitive) ||
                         (name.compare(own, Qt::CaseInsensitive) != 0 && FileExists(folder, name));
      if (!taken) break;
      name = WithCounter(base, counter);
    }
  }
  // Measured after the counter is added, since "(2)" takes three more bytes. The limit counts
  // CP949 bytes, not characters, and a Hangul syllable takes two.
  const qsizetype width = Cp949::ByteLength(name);
  const qsizetype unmappable = Cp949::Unmappable(name);
  if (unmappable >= 0) {
    a.message = QStringLiteral("파일 이름의 '%1' 글자는 저장할 수 없습니다.\r\r다른 이름으로 바꾼 뒤 첨부하십시오.")
                    .arg(name.at(unmappable));
    return a;
  }
  if (width > 120) {
    a.message = QStringLiteral("파일 이름이 너무 깁니다(%1바이트, 최대 120바이트).\r\r짧은 이름으로 바꾼 뒤 첨부하십시오.")
                    .arg(width);
    return a;
  }
  if (!inPlace) {
    if (!QDir().mkpath(folder)) {
      a.message = QStringLiteral("문서 폴더를 만들 수 없습니다.\r\r") + folder;
      return a;
    }
    const FolderPlace place = Place(folder, name);
    if (!place.ok()) {  // a link of that name in the folder leads out of it
      a.message = xOutsideFolderMessage(folder, name, place);
      return a;
    }
    const QString target = place.path;
    QString error;
    // The target may still be the picked file itself, for instance through a link, and a file must
    // not be copied onto itself.
    if (!SameFile(pickedPath, target) && !xCopyFileSynced(pickedPath, target, &error)) {
      a.message = QStringLiteral("파일을 문서 폴더에 복사할 수 없습니다.\r\r") + error;
      return a;
    }
  }
  a.ok = true;
  a.fileName = name;
  a.description = ProposedDescription(pickedPath);
  return a;
}

DbResult Open(const QString& dataFolder, Dataset& table) {
  DbResult r = OpenSLDOCTable(dataFolder, table, true, false);
  // seekExact searches the active order, so every later owner lookup depends on this one. A
  // failure here closes the table again.
  if (r) r = table.setOrder(kKeyField);
  if (!r) table.close();
  return r;
}

namespace {

DbResult SeekOwner(Dataset& table, const QString& ownerKey, bool* found) {
  return table.seekExact(ownerKey, found);
}

}  // namespace

QStringList FilesOfRecord(const Dataset& table, const QString& dataFolder) {
  const QString folder = Folder(dataFolder);
  QStringList files;
  for (int i = 1; i <= kSlots; ++i) {
    const QString name = table.text(FileField(i)).trimmed();
    if (name.isEmpty()) continue;
    const FolderPlace place = Place(folder, name);
    // Files that are missing or lie outside the folder are left out and a path is listed once, so
    // the result can be shorter than the record's list.
    if (place.ok() && QFileInfo(place.path).isFile() && !files.contains(place.path)) files << place.path;
  }
  return files;
}

DbResult Load(Dataset& table, const QString& ownerKey, Slots* entries) {
  entries->clear();
  // The list gets kSlots entries before the search. An unknown owner therefore returns success
  // with empty slots, and a failed search also leaves the full length.
  for (int i = 0; i < kSlots; ++i) entries->append(Slot{});
  bool found = false;
  DbResult r = SeekOwner(table, ownerKey, &found);
  if (!r || !found) return r;
  for (int i = 0; i < kSlots; ++i) {
    (*entries)[i].description = table.text(DescriptionField(i + 1)).trimmed();
    (*entries)[i].fileName = table.text(FileField(i + 1)).trimmed();
  }
  return r;
}

namespace {

// The listed documents as merge values: stored name -> a mark and the
// description (a document not listed has no value).
RecordMerge::Values ListValues(const Slots& entries) {
  // The mark keeps a document with an empty description ("+") distinct from one that is not
  // listed, whose value is empty.
  RecordMerge::Values v;
  for (const Slot& s : entries)
    if (!s.fileName.trimmed().isEmpty()) v.insert(s.fileName.trimmed(), QLatin1Char('+') + s.description.trimmed());
  return v;
}

// The documents the merge keeps: those listed in the record first, in
// their order, then those attached here.
Slots Listed(const RecordMerge::Values& merged, const Slots& stored, const Slots& mine) {
  Slots out;
  QStringList seen;
  for (const Slots* from : {&stored, &mine})
    for (const Slot& s : *from) {
      const QString name = s.fileName.trimmed();
      const QString value = merged.value(name);
      // An empty value means the merge dropped the document. With stored A, B, D, mine A, C and
      // merged A, C, D the result is A, D, C.
      if (name.isEmpty() || value.isEmpty() || seen.contains(name)) continue;
      seen << name;
      out.append({value.mid(1), name});
    }
  return out;
}

}  // namespace

// Without loaded, the given entries replace the stored list. With it, loaded is the common base
// against which the entries and the record's present content are merged.
DbResult Save(Dataset& table, const QString& ownerKey, const Slots& entries, int* count, const Slots* loaded,
              const MergeAsk& ask) {
  for (const Slot& s : entries) {
    // An overlong file name is refused, because a shortened one would no longer match the file on
    // disk. Descriptions are simply cut to the field width below.
    if (!s.fileName.trimmed().isEmpty() && Cp949::ByteLength(s.fileName.trimmed()) > table.fieldWidth(FileField(1)))
      return DbResult::Fail(QStringLiteral("파일 이름이 너무 깁니다.\r\r") + s.fileName.trimmed());
  }
  RecordMerge merge;
  if (loaded) merge.setBase(ListValues(*loaded));
  const int descriptionWidth = table.fieldWidth(DescriptionField(1));
  EditScope scope;
  QList<Slot> kept;
  const DbResult r = xSaveMerged(
      merge,
      [&](QStringList* conflicts) -> DbResult {
        // Conflicts and kept live outside this function and are cleared in it, so a repeated run
        // starts afresh from the record as it then stands.
        conflicts->clear();
        bool found = false;
        DbResult r = SeekOwner(table, ownerKey, &found);
        if (!r) return r;
        // The owner's documents as stored now, read under the record's lock.
        Slots stored;
        if (found) {
          r = table.lockRecord();
          if (!r) return r;
          for (int i = 0; i < kSlots; ++i)
            stored.append({table.text(DescriptionField(i + 1)).trimmed(), table.text(FileField(i + 1)).trimmed()});
        }
        kept.clear();
        if (loaded) {
          const RecordMerge::Result m = merge.merge(ListValues(entries), ListValues(stored));
          if (!m.conflicts.isEmpty()) {
            *conflicts = m.conflicts;
            // A conflict returns success with the names filled in. Nothing has been written yet,
            // and the lock is released before leaving.
            if (found) table.unlockRecord();
            return r;
          }
          kept = Listed(m.merged, stored, entries);
        } else {
          for (const Slot& s : entries)
            if (!s.fileName.trimmed().isEmpty()) kept.append(s);
        }
        // Checked after the merge, since two lists that each fit can be too long together.
        // Refusing here leaves the record unchanged.
        if (kept.size() > kSlots) {
          if (found) table.unlockRecord();
          return DbResult::Fail(QStringLiteral("다른 PC에서 첨부한 문서와 합쳐 %1개가 되어 저장하지 않았습니다.\r"
                                               "문서는 %2개까지 첨부할 수 있습니다.")
                                    .arg(kept.size())
                                    .arg(kSlots));
        }
        if (found) {
          // The scope must take hold of the record before the first field is written, so that it
          // can restore the old content.
          r = scope.keep(table);
        } else {
          r = table.appendBlank();
          if (r) scope.keepAppended(table);
          if (r) r = table.setText(kKeyField, ownerKey);
        }
        // Every slot is written, those past the kept documents as blanks, so removed documents
        // disappear and the remaining ones close up.
        for (int i = 0; r && i < kSlots; ++i) {
          const Slot s = i < kept.size() ? kept[i] : Slot{};
          r = table.setText(DescriptionField(i + 1), Cp949::LeftBytes(s.description.trimmed(), descriptionWidth));
          if (r) r = table.setText(FileField(i + 1), s.fileName.trimmed());
        }
        // Count reads this field instead of the slots, so it must be written together with them.
        if (r) r = table.setInteger(kCountField, kept.size());
        if (r) r = table.unlockRecord();
        if (r) r = table.commit();
        if (!r) {
          table.cancel();
          table.unlockRecord();
        }
        return r;
      },
      ask, [](const QString& name) { return QStringLiteral("문서 %1").arg(name); });
  if (!r) return r;
  // Only now does the change become final. The return above leaves the scope uncommitted.
  scope.commit();
  if (count) *count = static_cast<int>(kept.size());
  return r;
}

int Count(Dataset& table, const QString& ownerKey) {
  bool found = false;
  // A failed search and an unknown owner both give 0, so 0 does not prove that the table could be
  // read.
  if (!SeekOwner(table, ownerKey, &found) || !found) return 0;
  return static_cast<int>(table.integer(kCountField));
}

}  // namespace OwnerDocuments
