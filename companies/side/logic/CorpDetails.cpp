#include "companies/side/logic/CorpDetails.h"

#include <QDir>
#include <QFileInfo>

#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/settings/IniFile.h"

namespace CorpDetails {

namespace {

const QString kSection = QStringLiteral("FORM");

QString Key(int no) { return QStringLiteral("FLD%1").arg(no + 1, 2, 10, QLatin1Char('0')); }

}  // namespace

QString DetailField(int no) { return QStringLiteral("SLCOM%1").arg(no + 1, 2, 10, QLatin1Char('0')); }

QString ListField(int no) {
  return no >= 1 && no <= kListed ? QStringLiteral("SLCOMT%1").arg(no + 1, 2, 10, QLatin1Char('0')) : QString();
}

QString LabelFile(const QString& dataFolder) { return QDir(dataFolder).filePath(QStringLiteral("LOG/SLCOM.INI")); }

const QStringList& DefaultLabels() {
  static const QStringList kDefaults{
      QStringLiteral("Computer"), QStringLiteral("MainBoard"), QStringLiteral("HardDisk"),  QStringLiteral("VideoCard"),
      QStringLiteral("Monitor"),  QStringLiteral("I/O Card"),  QStringLiteral("Modem/Lan"), QStringLiteral("SoundCard"),
      QStringLiteral("CD Drive"), QStringLiteral("Printer"),   QStringLiteral("ETC( 1)"),   QStringLiteral("ETC( 2)"),
      QStringLiteral("ETC( 3)"),  QStringLiteral("ETC( 4)"),   QStringLiteral("ETC( 5)"),   QStringLiteral("ETC( 6)"),
      QStringLiteral("ETC( 7)"),  QStringLiteral("ETC( 8)"),   QStringLiteral("ETC( 9)"),   QStringLiteral("ETC(10)")};
  return kDefaults;
}

QStringList ReadLabels(const QString& dataFolder) {
  const IniFile ini(LabelFile(dataFolder));
  QStringList labels;
  for (int no = 1; no <= kCount; ++no) labels << ini.readString(kSection, Key(no), DefaultLabels()[no - 1]);
  return labels;
}

bool WriteLabels(const QString& dataFolder, const QStringList& labels, QString* error) {
  for (int no = 1; no <= kCount; ++no) {
    const QString message = Companies::FitMessage(QStringLiteral("%1번 항목명").arg(no), labels.value(no - 1), kLabelWidth);
    if (!message.isEmpty()) {
      if (error) *error = message;
      return false;
    }
  }
  QDir().mkpath(QFileInfo(LabelFile(dataFolder)).absolutePath());
  IniFile ini(LabelFile(dataFolder));
  for (int no = 1; no <= kCount; ++no)
    if (!ini.writeString(kSection, Key(no), labels.value(no - 1), error)) return false;
  return true;
}

DbResult Load(const QString& dataFolder, const QString& ownerKey, QStringList* values) {
  values->clear();
  for (int no = 1; no <= kCount; ++no) values->append(QString());
  Dataset slcom;
  DbResult r = OpenSLCOMTable(dataFolder, slcom, true, false);
  if (r) r = slcom.setOrder(QStringLiteral("SLCOM01"));
  bool found = false;
  if (r) r = slcom.seekExact(ownerKey, &found);
  if (r && found)
    for (int no = 1; no <= kCount; ++no) (*values)[no - 1] = slcom.text(DetailField(no)).trimmed().left(kValueWidth);
  return r;
}

Outcome Save(const QString& dataFolder, const QString& ownerKey, const QStringList& values, const QStringList& labels,
             const QStringList* loaded, const MergeAsk& ask) {
  for (int no = 1; no <= kCount; ++no) {
    const QString message = Companies::FitMessage(labels.value(no - 1), values.value(no - 1), kValueWidth);
    if (!message.isEmpty()) return Outcome{false, DetailField(no), message};
  }
  const auto assign = [&](Dataset& ds) {
    DbResult r = ds.setText(QStringLiteral("SLCOM01"), ownerKey);
    for (int no = 1; r && no <= kCount; ++no) r = ds.setText(DetailField(no), values.value(no - 1));
    return r;
  };
  Dataset slcom;
  DbResult r = OpenSLCOMTable(dataFolder, slcom, true, false);
  if (r) r = slcom.setOrder(QStringLiteral("SLCOM01"));
  bool found = false;
  if (r) r = slcom.seekExact(ownerKey, &found);
  if (r && found && loaded) {
    RecordMerge merge;
    RecordMerge::Values base;
    base.insert(QStringLiteral("SLCOM01"), slcom.text(QStringLiteral("SLCOM01")));
    for (int no = 1; no <= kCount; ++no) base.insert(DetailField(no), loaded->value(no - 1));
    merge.setBase(base);
    r = xWriteMerged(
        slcom, merge, assign, ask,
        [&labels](const QString& field) {
          for (int no = 1; no <= kCount; ++no)
            if (field == DetailField(no)) return labels.value(no - 1).trimmed();
          return field;
        },
        QStringLiteral("이 업체의 세부사항은 다른 곳에서 삭제되었습니다. 저장하지 않았습니다."));
  } else {
    if (r && !found) r = slcom.appendBlank();
    if (r) r = slcom.lockRecord();
    if (r) r = assign(slcom);
    if (r) r = slcom.unlockRecord();
    if (r) r = slcom.commit();
  }
  if (!r) {
    slcom.cancel();
    if (slcom.isLocked()) slcom.unlockRecord();
    return Outcome{false, QString(), r.message};
  }
  return Outcome{true, {}, {}};
}

}  // namespace CorpDetails
