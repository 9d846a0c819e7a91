// CORPMAIN.INI [SET]: the per-PC options of the company window (program
// folder's LOG folder, created when missing), written only by its settings
// dialog TFormCorpMainSet and read by the company window at every show and
// by the main window (CCorpMode, FCorpMode).
//
//   NOZIP      "Y": the post-code edits take any text (no "###-###" mask)
//   GoMemo     "Y": Alt+M and the memo pad start at a blank first line
//   AddPic     "Y": the picture window follows every company shown
//   CCorpMode  "Y": the main window calls companies by FCorpMode's word
//   FCorpMode  that word (default "병원")
//   HAN<no>    "Y": the edit of SLC<no> opens in Korean input (ten keys)
//   CHK<no>    "Y": the label of field <no> shows FLD<no> (thirteen keys)
//   FLD<no>    the label's own text (default: its fixed caption)
//   DUP<no>    "Y": Enter in a new company's edit runs the duplicate test,
//              and the label is drawn red (seven keys)
// Flags are "Y" or "N"; anything but "Y" reads as off. A missing key gives
// its default. Every call reads or writes the file afresh.
//
// User-interface thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace CorpSettings {

// One relabelled field of the window, in the dialog's row order.
struct LabelRow {
  QString no;         // "07", "04", "01", "09", ... "44"
  QString label;      // the window's label: "StaticTextSLM07"
  QString edit;       // the edit it names: "xEditSLM07"
  QString fixed;      // the window's own caption: "*구분일자"
  QString rowCaption; // the dialog row: "1. 구분일자"
  bool hasHan = false;  // rows 4 to 13 carry an input-mode key
};
const QList<LabelRow>& LabelRows();

// One duplicate test, in the dialog's order.
struct DupeTest {
  QString no;          // "01", "13", "12", "27", "28", "34", "35"
  QString boxCaption;  // "1. 업체명"
  QStringList labels;  // the labels drawn red ("StaticTextSLM27")
  QStringList edits;   // the edits whose Enter runs the test
};
const QList<DupeTest>& DupeTests();

struct Values {
  bool noZip = false;
  bool goMemo = false;
  bool addPic = false;
  bool corpMode = false;
  QString corpWord = QStringLiteral("병원");
  QHash<QString, bool> han;      // by row number: default true
  QHash<QString, bool> chk;      // default false
  QHash<QString, QString> fld;   // default: the fixed caption without "*"
  QHash<QString, bool> dup;      // default true
};

// The path of CORPMAIN.INI; creates the per-PC settings folder when missing.
QString FilePath();
// Every key with its default where missing.
Values Read();
// Writes all 48 keys. False with *error (one Korean sentence) when a text
// holds a character the file cannot store (nothing is written then) or the
// file cannot be written.
bool Write(const Values& values, QString* error = nullptr);

// The caption the window's label of row `no` shows: the fixed caption, or
// with CHK "Y" the trimmed FLD text ("*" in front for 07 and 04).
QString LabelCaption(const Values& values, const QString& no);

}  // namespace CorpSettings
