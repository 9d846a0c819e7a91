// The data-folder kit: lays out an empty data folder from the table layouts
// the system ships (TableLayouts.h) and the template files kept with the
// program.
//
// A fresh data folder holds every table of the data folder (empty, with its
// memo file where it has memo fields, the users table protected by its
// password; index files are left to the openers, which make them on first
// open), the folders COIN, TIME, MEMO, IMAGE, sys, LOG and BackUp, and the
// kit's template files.
//
// Template files: the kit folder (data/kit in the source tree, "kit" beside
// the installed programs) mirrors the data folder: "sys/ANPRT#R0.TXT" is
// copied to <data folder>/sys/ANPRT#R0.TXT. Files at the kit folder's own
// root are notes for developers and are not copied. The kit folder's files
// are UTF-8; ".TXT" and ".INI" files are written in CP949, as the programs
// read them; other files are copied byte for byte.
//
// The kit never replaces anything of the shop: an existing folder or file
// (in any letter case) is left as it is, so running it again only adds what
// is missing. The one exception is a template that is byte for byte a
// version an earlier kit shipped and that the kit now ships mended: the
// kit's note "SUPERSEDED.txt" lists those versions (a relative path and the
// SHA-256 digest of the bytes written, hex, one per line, "#" comments),
// and such an unchanged copy is replaced by the current one; an existing table that an earlier kit laid out with fewer or
// narrower fields is brought to its whole layout by the system check's rule
// (xUpgradeTable: its old files copied to BackUp first, every record and
// memo kept). User-interface thread or a command-line tool.
#pragma once

#include <QString>
#include <QStringList>

#include "library/data/DbResult.h"
#include "library/data/TableLayouts.h"

// The kit folder beside the running program: <program folder>/kit.
QString xKitFolder();

// Lays out (or completes) a data folder. `kitFolder` empty: no template
// files. *made (optional) lists what was created or fitted, relative to
// the folder.
DbResult xMakeDataFolder(const QString& dataFolder, const QString& kitFolder, QStringList* made = nullptr);

// Copies the kit folder's template files that `dataFolder` lacks (in any
// letter case), and replaces unchanged copies of superseded versions (see
// above); any other file there is never replaced. *made (optional) lists the
// files copied, relative to the folder.
DbResult xCopyKitFiles(const QString& dataFolder, const QString& kitFolder, QStringList* made = nullptr);

// Creates one empty table file from a layout at `path` (with its memo file;
// encrypted when the layout has a password). A message when the file
// exists already or cannot be written.
DbResult xCreateTable(const QString& path, const TableLayout& layout);

// Lays out (or completes) the address data of a program folder: its
// ZIPCODE folder with the empty road-name table ZIPCODE.DBF, the
// lot-number table POSTCODE.DBF and the sixteen province tables. Existing
// files are left as they are. *made (optional) lists what was created,
// relative to the program folder.
DbResult xMakeAddressFolder(const QString& programFolder, QStringList* made = nullptr);

// The program folder's first start: when it has no data folder yet (no
// ServerName in its per-PC SLUSER.INI, no tables in the program folder
// itself and no DATA folder), makes <program folder>/DATA with the kit and
// the program folder's ZIPCODE folder (xMakeAddressFolder), and writes
// SLUSER.INI [SERVER] ServerName=<that folder> in the program folder's LOG.
// Otherwise leaves the tables alone (*note says why, and on lines of their
// own what it added), completes the
// program folder's ZIPCODE folder (a second PC of a shared data folder gets
// its own, as the first did) and only copies into the existing data folder
// the kit's template files it lacks, so a folder of an earlier version gets
// the print forms shipped since. In every case the
// program folder's LOG\SLSERVICE.INI gets the keys of the kit folder's
// SLSERVICE.INI that it lacks (net::CompleteServiceSettings).
DbResult xPrepareProgramFolder(const QString& programFolder, const QString& kitFolder, QString* note = nullptr);
