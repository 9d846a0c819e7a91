#include "messaging/labels/LabelSettings.h"

#include <QDir>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"

namespace labels {

namespace {

const QString kSet = QStringLiteral("SET");
const QString kInfo = QStringLiteral("DMINFO");
const QString kPrint = QStringLiteral("DMPRINT");

bool EnsureFolder(QString* error) {
  if (xEnsureLocalSettingsFolder()) return true;
  if (error) *error = QStringLiteral("%1 폴더를 만들 수 없습니다.").arg(QDir::toNativeSeparators(xLocalSettingsFolder()));
  return false;
}

// Reading trims a value; blanks at its ends (the title " 귀하") are kept
// by quotes, which reading removes.
QString Quoted(const QString& value) {
  return value == value.trimmed() ? value : QLatin1Char('"') + value + QLatin1Char('"');
}

}  // namespace

QString SettingsFile() { return xLocalSettingsFile(QStringLiteral("SLDM.INI")); }

int ReadPaperNumber() { return ValidPaperNumber(IniFile(SettingsFile()).readInt(kSet, QStringLiteral("PAPERNO"), 1)); }

QList<PaperData> ReadPapers() {
  const IniFile ini(SettingsFile());
  QList<PaperData> papers = DefaultPapers();
  for (PaperData& p : papers)
    for (int k = 0; k < kKeyCount; ++k) {
      const Key key = static_cast<Key>(k);
      p.values[k] = ini.readString(p.code, KeyName(key), KeyDefault(key));
    }
  return papers;
}

bool WritePapers(const QList<PaperData>& papers, int paperNumber, QString* error) {
  if (!EnsureFolder(error)) return false;
  QList<IniFile::Entry> entries;
  for (const PaperData& p : papers)
    for (int k = 0; k < kKeyCount; ++k) entries.append({p.code, KeyName(static_cast<Key>(k)), Quoted(p.values[k])});
  entries.append({kSet, QStringLiteral("PAPERNO"), QString::number(ValidPaperNumber(paperNumber))});
  return IniFile(SettingsFile()).writeEntries(entries, error);
}

SenderInfo ReadSender() {
  const IniFile ini(SettingsFile());
  const SenderInfo d;
  SenderInfo s;
  s.addr1 = ini.readString(kInfo, QStringLiteral("USERADDR1"), d.addr1);
  s.addr2 = ini.readString(kInfo, QStringLiteral("USERADDR2"), d.addr2);
  s.addr3 = ini.readString(kInfo, QStringLiteral("USERADDR3"), d.addr3);
  s.call = ini.readString(kInfo, QStringLiteral("USERCALL"), d.call);
  s.tele = ini.readString(kInfo, QStringLiteral("USERTELE"), d.tele);
  return s;
}

bool WriteSender(const SenderInfo& s, QString* error) {
  if (!EnsureFolder(error)) return false;
  return IniFile(SettingsFile())
      .writeEntries({{kInfo, QStringLiteral("UserAddr1"), s.addr1},
                     {kInfo, QStringLiteral("UserAddr2"), s.addr2},
                     {kInfo, QStringLiteral("UserAddr3"), s.addr3},
                     {kInfo, QStringLiteral("UserCall"), s.call},
                     {kInfo, QStringLiteral("UserTele"), s.tele}},
                    error);
}

PrinterSetting ReadPrinterSetting() {
  const IniFile ini(SettingsFile());
  PrinterSetting p;
  p.orientation = ini.readInt(kPrint, QStringLiteral("ORIENTATIONS"), 1);
  p.printerIndex = ini.readInt(kPrint, QStringLiteral("PRINTERINDEX"), -1);
  return p;
}

bool WritePrinterSetting(const PrinterSetting& p, QString* error) {
  if (!EnsureFolder(error)) return false;
  return IniFile(SettingsFile())
      .writeEntries({{kPrint, QStringLiteral("ORIENTATIONS"), QString::number(p.orientation)},
                     {kPrint, QStringLiteral("PRINTERINDEX"), QString::number(p.printerIndex)}},
                    error);
}

}  // namespace labels
