// Folders and file names of a Windows installation on Linux.
//
// Installations come from Windows: settings hold paths such as
// "D:\VORNIK\DATA" and callers append names with a leading backslash
// ("\LOG", "\SLEVENT.NSX"), and a data folder copied from Windows holds
// "ANM.DBF" beside "anm.nsx". These helpers turn such paths into Linux paths
// and find files whatever the letter case of their names.
//
// All functions are thread-safe.
#pragma once

#include <QString>

namespace Paths {

// The program folder with a trailing "/": the folder named by the
// environment variable ORVANE_HOME when set, otherwise the folder of the
// running executable.
QString ProgramFolder();

// Overrides the program folder for this process (tests); an empty text
// returns to the rule above.
void SetProgramFolderForTesting(const QString& folder);

// A Windows-style path made usable here: backslashes become "/", repeated
// separators collapse to one (a name appended with a leading separator to a
// folder that ends with one names the same file), and the root of a drive
// ("C:\", "d:") is the program folder: "C:\VNERR.TXT" is "<program>/VNERR.TXT"
// and "D:\VORNIK\DATA" is "<program>/VORNIK/DATA", so no path makes a folder
// named after a drive letter. Network paths ("\\server\share") keep their
// double lead.
QString Native(const QString& path);

// Joins a folder and a name ("\LOG", "sys/ANPRT.TXT") into a native path.
QString Join(const QString& folder, const QString& name);

// The path of an existing file or folder whose components match `path`
// without regard to letter case; when several entries differ only in case,
// the exact spelling wins, then the first in sorted order. When no entry
// matches, the existing leading folders are resolved and the rest is kept
// as given, so the result is also the right place to create the file.
QString Resolve(const QString& path);

// True when a file or folder matching `path` without regard to case exists.
bool Exists(const QString& path);

}  // namespace Paths
