// File names that come from outside the program: a table (a document's
// stored name, a picture key), a settings file, an archive entry or a
// peer's answer. Such a name is used only inside the folder it belongs to;
// one that would lead out of it is refused, with a message.
//
// A name is refused when it
//   - is empty or blank, or holds a control character;
//   - is absolute ("/etc/passwd", "\x", "\\server\share");
//   - carries a drive letter ("C:\x", "c:x");
//   - has a ".." step, with "/" or "\" between its parts;
//   - for a plain file name (FolderName::kFile), has a folder part at all;
//   - leads, through a link in the folder (or the file itself being a link),
//     to a place outside the folder.
// Letter case is matched as Paths::Resolve does. Thread-safe.
#pragma once

#include <QString>

enum class FolderName {
  kFile,  // one file name, no folder part ("M0000012.OLE")
  kPath,  // a path below the folder ("sys/ANPRT.TXT", "MEMO\ANM-1.TXT")
};

struct FolderPlace {
  QString path;    // the native path inside the folder; empty when refused
  QString reason;  // why the name was refused (one Korean phrase); empty when placed
  bool ok() const { return reason.isEmpty(); }
};

// The rules of the name alone, without looking at the disk: why it is
// refused, or "" (links are checked by xPlaceInFolder only).
QString xFolderNameReason(const QString& name, FolderName shape);

// Where `name` lies inside `folder` (a native or Windows-style path), or why
// it is refused.
FolderPlace xPlaceInFolder(const QString& folder, const QString& name, FolderName shape = FolderName::kFile);

// The message for a refused name: "파일 이름 '<name>'은(는) <folder> 폴더
// 밖을 가리키므로 사용하지 않았습니다 (<reason>)."
QString xOutsideFolderMessage(const QString& folder, const QString& name, const FolderPlace& place);
