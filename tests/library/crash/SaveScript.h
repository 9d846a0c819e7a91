// The saves the crash-state test of the small files makes, shared by the
// writer it records (SaveCrashDriver.cpp) and the test that judges the
// states a crash leaves (SaveCrashStateTest.cpp): a memo pad written three
// times, an INI file's entries, a document copied twice over one name.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "library/files/TextFiles.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"

namespace savescript {

inline const char* kMemo = "MEMO/ANM-17.TXT";
inline const char* kIni = "LOG/SLUSER.INI";
inline const char* kDocument = "DOCRUN/홍길동_처방.xls";

// The folders the saves write into (there before the run, as in a data folder).
inline QStringList Folders() { return {QStringLiteral("MEMO"), QStringLiteral("LOG"), QStringLiteral("DOCRUN")}; }

// A memo of `lines` lines, long enough to span several sectors.
inline QStringList Memo(int lines, const QString& mark) {
  QStringList out;
  for (int i = 1; i <= lines; ++i) out << QStringLiteral("%1. %2 처방 R -1.25 / L -1.50 난시 -0.50 축 180 상담 메모").arg(i).arg(mark);
  return out;
}

// The document's bytes of version v (copied from outside the folder).
inline QByteArray Document(int v) { return QByteArray(5000 + 700 * v, char('A' + v)); }

struct Step {
  const char* file;  // the file it changes
  // Makes the change in `folder` (`outside`: a folder beside it for the
  // documents' sources); false with *error set on failure.
  bool (*run)(const QString& folder, const QString& outside, QString* error);
};

inline QString In(const QString& folder, const char* file) { return folder + QLatin1Char('/') + QString::fromUtf8(file); }

inline QString Source(const QString& outside, int v) {
  return outside + QStringLiteral("/picked-%1.xls").arg(v);
}

inline const Step kSteps[] = {
    {kMemo, [](const QString& f, const QString&, QString* e) { return xSaveLines(Memo(12, QStringLiteral("첫")), In(f, kMemo), e); }},
    {kMemo, [](const QString& f, const QString&, QString* e) { return xSaveLines(Memo(31, QStringLiteral("둘")), In(f, kMemo), e); }},
    {kIni,
     [](const QString& f, const QString&, QString* e) {
       return IniFile(In(f, kIni))
           .writeEntries({{QStringLiteral("Mail"), QStringLiteral("Site"), QStringLiteral("smtp.example.com")},
                          {QStringLiteral("Mail"), QStringLiteral("Port"), QStringLiteral("25")},
                          {QStringLiteral("SHOP"), QStringLiteral("ShopName"), QStringLiteral("밝은안경")}},
                         e);
     }},
    {kMemo, [](const QString& f, const QString&, QString* e) { return xSaveLines(Memo(5, QStringLiteral("셋")), In(f, kMemo), e); }},
    {kIni,
     [](const QString& f, const QString&, QString* e) {
       return IniFile(In(f, kIni)).writeString(QStringLiteral("SHOP"), QStringLiteral("ShopName"), QStringLiteral("새안경원"), e);
     }},
    {kDocument, [](const QString& f, const QString& o, QString* e) { return xCopyFileSynced(Source(o, 1), In(f, kDocument), e); }},
    {kDocument, [](const QString& f, const QString& o, QString* e) { return xCopyFileSynced(Source(o, 2), In(f, kDocument), e); }},
};
constexpr int kStepCount = int(std::size(kSteps));

}  // namespace savescript
