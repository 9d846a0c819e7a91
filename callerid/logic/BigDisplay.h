// The large caller display as plain logic: its settings, the fitting of
// the stored window to the screen, the texts it shows and the picture file
// it chooses for a caller.
//
// Settings: section BIG of SLCALLER.INI in the data folder's LOG folder,
// shared by all PCs, read when the display is shown and all written when
// it closes (the last PC to close decides). A flag is on only when it
// reads exactly "Y".
//
// No widgets; user-interface thread (settings files) or any thread.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

struct BigDisplaySettings {
  bool info = false;     // INF: "고객정보", the caller text is shown
  bool address = false;  // ADR: "고객주소"
  bool clock = false;    // TIM: "현재시간"
  bool picture = false;  // PIC: "그림보여주기"
  QString fontTop = QStringLiteral("굴림체");
  int sizeTop = 28;
  QString fontCenter = QStringLiteral("굴림체");
  int sizeCenter = 36;
  int top = 10, left = 10, height = 600, width = 800;

  // <data folder>/LOG/SLCALLER.INI.
  static QString FilePath(const QString& dataFolder);
  static BigDisplaySettings Read(const QString& path);
  // Every key in one rewrite, creating the folder. False with *error.
  bool Write(const QString& path, QString* error = nullptr) const;
};

namespace big_display {

// The stored window kept on a screen of `screen` size: a negative top or
// left becomes 0; a height above the screen's becomes the screen's with top
// 0; a width above the screen's becomes the screen's with left 0.
QRect FitToScreen(const QRect& stored, const QSize& screen);

// The text after the first of the labels in the caller text, up to the
// end of its line, without any ":" and trimmed; empty when none is there.
QString TextAfterLabel(const QString& callerText, const QStringList& labels);
// The caller's name: after "고객성명", else "업 체 명", else "고 객 명".
QString CallerName(const QString& callerText);
// The caller text of the "고객정보" option: after "고객정보".
QString CallerInfo(const QString& callerText);

// The centre text, lines separated by "\n": the first line (trimmed) and the
// name; with the info option the caller info; with the address option the
// trimmed address, without it an empty line in front of all.
QString CenterText(const QString& firstLine, const QString& name, bool withInfo, const QString& info,
                   bool withAddress, const QString& address);

// The picture file of a caller and its display key in SLIMAGE.INI [STAT]:
// kind "C": "MC<n>.OLE", key "C<n>"; otherwise "M<n>.OLE" with key "<n>" when
// that (older) file exists, else "MP<n>.OLE", key "P<n>" (also the file a
// first save writes). Empty for a blank number: such a caller has no file.
struct PictureChoice {
  QString file;
  QString key;
};
PictureChoice ChoosePicture(const QString& dataFolder, const QString& number, const QString& kind);

}  // namespace big_display
