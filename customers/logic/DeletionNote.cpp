#include "customers/logic/DeletionNote.h"

#include <QCryptographicHash>
#include <QStringList>

#include "library/data/Dataset.h"

namespace DeletionNotes {

namespace {

const QString kBegin = QStringLiteral("#ORVANE-DELETED ");
const QString kEnd = QStringLiteral("#ORVANE-END");
const QString kCrLf = QStringLiteral("\r\n");

struct TableKey {
  const char* name;
  QList<RowMark> DeletedRows::*rows;
};
const TableKey kTables[] = {{"ANS", &DeletedRows::visits},
                            {"SLFAM", &DeletedRows::family},
                            {"SLMS", &DeletedRows::anniversaries}};

QString Marks(const QList<RowMark>& marks) {
  QStringList parts;
  for (const RowMark& m : marks) parts << QStringLiteral("%1:%2").arg(m.recNo).arg(m.print);
  return parts.join(QLatin1Char(','));
}

bool ParseMarks(const QString& text, QList<RowMark>* marks) {
  if (text.trimmed().isEmpty()) return true;
  for (const QString& part : text.split(QLatin1Char(','))) {
    const QStringList fields = part.trimmed().split(QLatin1Char(':'));
    bool ok = false;
    const quint32 recNo = fields.value(0).toUInt(&ok);
    if (fields.size() != 2 || !ok || recNo == 0) return false;
    marks->append({recNo, fields.at(1)});
  }
  return true;
}

// Where the note lies: at the very start of the memo, up to and with the
// line end after its last line.
bool Locate(const QString& memo, qsizetype* end) {
  if (!memo.startsWith(kBegin)) return false;
  qsizetype e = memo.indexOf(kEnd);
  if (e < 0) return false;
  e += kEnd.size();
  if (memo.mid(e, 2) == kCrLf) e += 2;
  *end = e;
  return true;
}

}  // namespace

QString Stamp(const QString& date, const QString& time) { return date.trimmed() + QLatin1Char(' ') + time.trimmed(); }

QString Fingerprint(const Dataset& ds) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (int i = 0; i < ds.fieldCount(); ++i) {
    const QString name = ds.fieldName(i);
    if (ds.fieldType(name) == 'M') continue;
    hash.addData(ds.raw(name).toUtf8());
    hash.addData(QByteArrayView("\x1f", 1));
  }
  return QString::fromLatin1(hash.result().toHex().left(12));
}

QString Attach(const QString& memo, const DeletionNote& note) {
  QString block = kBegin + note.stamp + kCrLf;
  for (const TableKey& t : kTables)
    block += QLatin1String(t.name) + QLatin1Char('=') + Marks(note.rows.*(t.rows)) + kCrLf;
  return block + kEnd + kCrLf + Detach(memo);
}

bool Read(const QString& memo, DeletionNote* note) {
  qsizetype end = 0;
  if (!Locate(memo, &end)) return false;
  QString block = memo.left(end);
  block.replace(kCrLf, QStringLiteral("\n"));
  const QStringList lines = block.split(QLatin1Char('\n'));
  DeletionNote n;
  n.stamp = lines.value(0).mid(kBegin.size()).trimmed();
  if (n.stamp.isEmpty()) return false;
  for (const QString& line : lines.mid(1)) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QString name = line.left(eq).trimmed();
    for (const TableKey& t : kTables)
      if (name == QLatin1String(t.name) && !ParseMarks(line.mid(eq + 1), &(n.rows.*(t.rows)))) return false;
  }
  *note = n;
  return true;
}

QString Detach(const QString& memo) {
  qsizetype end = 0;
  return Locate(memo, &end) ? memo.mid(end) : memo;
}

}  // namespace DeletionNotes

void DeletedRows::append(const DeletedRows& other) {
  visits += other.visits;
  family += other.family;
  anniversaries += other.anniversaries;
}
