// ANTYPE.INI: the per-PC settings of the customer window (program folder's
// LOG folder, created when missing), written only by its settings dialog
// TFormANGuestSet and read by the customer window, the visit entry, the
// visit grids and the visit reports.
//
//   [FORM] GoMemo   "Y": Alt+M puts the caret at the top of the memo box
//          AddPic   "Y": the picture window follows every customer shown
//   [DISP] CHK<code> "Y": use the replacement caption FLD<code>
//          FLD<code> the replacement caption
//
// A missing file or key gives the defaults ("N", the standard captions).
// Every call reads or writes the file afresh. User-interface thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

// One relabelled field.
struct GuestCaptionCode {
  QString code;          // "M07", "S23", ...
  QString boxCaption;    // the dialog's check box: "1.등록일자"
  QString dialogText;    // the dialog edit's text when FLD<code> is missing
  int maxLength = 0;     // the dialog edit's length in bytes
  QString standard;      // the customer window's own caption ("" for S04)
};

namespace GuestSettings {

// The eighteen codes in the dialog's order (S04 included).
const QList<GuestCaptionCode>& Codes();
// The seventeen codes the customer window relabels, in the order it reads
// them (all but S04).
QStringList WindowCodes();
// The code's entry, or null.
const GuestCaptionCode* Find(const QString& code);

// The path of ANTYPE.INI; creates the per-PC settings folder when missing.
QString FilePath();

// What the dialog shows and writes.
struct DialogValues {
  bool goMemo = false;
  bool addPic = false;
  QHash<QString, QString> text;  // FLD<code>, dialog text when missing
  QHash<QString, bool> ticked;   // CHK<code> == "Y"
};
DialogValues ReadDialogValues();
// Writes every key of both sections. False with *error (one Korean
// sentence) when the file cannot be written or a caption holds a character
// the file cannot store; nothing is half-written then for that key.
bool WriteDialogValues(const DialogValues& values, QString* error = nullptr);

// What the customer window uses.
struct WindowValues {
  bool memoAtTop = false;
  bool showPictureWindow = false;
  QHash<QString, QString> captions;  // code -> label caption
};
WindowValues ReadWindowValues();

}  // namespace GuestSettings
