/*
 * Keeps an ordered list of unwritten calls in memory and mirrors it to one checksummed JSON file.
 * Open ties the list to a file, merging in the calls found there if Decode accepts them and their
 * owner matches. Add, SetBuffer and TakeFirst change memory first and then go through Save, which
 * rewrites the whole file with Encode or removes it once the list is empty. Until Open has
 * accepted a file, the same changes succeed in memory alone.
 */
#include "callerid/logic/PendingCalls.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "library/files/TextFiles.h"
#include "platform/Clock.h"

namespace {

const QString kFormat = QStringLiteral("ringwatch-pending-calls");
constexpr int kVersion = 1;
// The checksum line that ends the file.
const QByteArray kSumMark = QByteArrayLiteral("\n#sha256 ");

struct Field {
  const char* name;
  QString CallRecord::*member;
};
// Encode and Decode both walk this table, so a text field added here is written and read back. The
// names are the keys in the file: after a rename, older files still decode, but that field comes
// back empty.
constexpr Field kFields[] = {
    {"date", &CallRecord::date},     {"time", &CallRecord::time},       {"shown", &CallRecord::shown},
    {"owner", &CallRecord::owner},   {"name", &CallRecord::name},       {"address", &CallRecord::address},
    {"kind", &CallRecord::kind},     {"line", &CallRecord::line},       {"number", &CallRecord::number},
    {"memo", &CallRecord::memo},     {"buffer", &CallRecord::buffer},   {"stat", &CallRecord::stat},
    {"serial", &CallRecord::serial},
};

QByteArray Sum(const QByteArray& body) { return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex(); }

}  // namespace

// The checksum covers the exact bytes of the indented JSON, so even a change of white space by
// hand makes the file fail Decode.
QByteArray PendingCalls::Encode(const Owner& owner, const QList<CallRecord>& calls) {
  QJsonArray list;
  for (const CallRecord& c : calls) {
    QJsonObject o;
    for (const Field& f : kFields) o.insert(QLatin1String(f.name), c.*f.member);
    o.insert(QStringLiteral("markIfLogged"), c.markIfLogged);
    o.insert(QStringLiteral("port"), c.port);
    list.append(o);
  }
  QJsonObject top;
  top.insert(QStringLiteral("format"), kFormat);
  top.insert(QStringLiteral("version"), kVersion);
  top.insert(QStringLiteral("host"), owner.host);
  top.insert(QStringLiteral("dataFolder"), owner.dataFolder);
  top.insert(QStringLiteral("table"), owner.table);
  top.insert(QStringLiteral("calls"), list);
  const QByteArray body = QJsonDocument(top).toJson(QJsonDocument::Indented);
  return body + kSumMark + Sum(body) + '\n';
}

// On false, *owner and *calls may already be partly filled; the caller must discard them.
bool PendingCalls::Decode(const QByteArray& bytes, Owner* owner, QList<CallRecord>* calls) {
  calls->clear();
  // JSON writes a line break inside a string as an escape, so no call's text can imitate this
  // mark.
  const qsizetype mark = bytes.lastIndexOf(kSumMark);
  if (mark < 0) return false;
  const QByteArray body = bytes.left(mark);
  // The comparison runs to the end of the file, so a cut-off sum, a missing last line break or
  // extra bytes all fail.
  if (bytes.mid(mark + kSumMark.size()) != Sum(body) + '\n') return false;
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
  const QJsonObject top = doc.object();
  if (top.value(QStringLiteral("format")).toString() != kFormat ||
      top.value(QStringLiteral("version")).toInt() != kVersion || !top.value(QStringLiteral("calls")).isArray())
    return false;
  owner->host = top.value(QStringLiteral("host")).toString();
  owner->dataFolder = top.value(QStringLiteral("dataFolder")).toString();
  owner->table = top.value(QStringLiteral("table")).toString();
  for (const QJsonValue& v : top.value(QStringLiteral("calls")).toArray()) {
    if (!v.isObject()) return false;
    const QJsonObject o = v.toObject();
    CallRecord c;
    // A missing key gives an empty string here, and false or 0 for the two below.
    for (const Field& f : kFields) c.*f.member = o.value(QLatin1String(f.name)).toString();
    c.markIfLogged = o.value(QStringLiteral("markIfLogged")).toBool();
    c.port = o.value(QStringLiteral("port")).toInt();
    if (c.serial.trimmed().isEmpty()) return false;  // a call is written and found by its serial
    calls->append(c);
  }
  return !owner->host.isEmpty() && !owner->dataFolder.isEmpty() && !owner->table.isEmpty();
}

bool PendingCalls::Open(const QString& file, const Owner& owner, QString* aside, QString* why) {
  aside->clear();
  why->clear();
  // Stays empty until the old file is read or moved aside, so that after a failure Save cannot
  // overwrite a file still in place.
  file_.clear();
  owner_ = owner;
  QList<CallRecord> found;
  QFile in(file);
  if (in.exists()) {
    if (!in.open(QIODevice::ReadOnly)) {
      *why = QStringLiteral("보관해 둔 전화 파일을 읽을 수 없습니다: %1 (%2)").arg(file, in.errorString());
      return false;
    }
    const QByteArray bytes = in.readAll();
    in.close();
    Owner named;
    QString reason;
    if (!Decode(bytes, &named, &found))
      reason = QStringLiteral("파일이 온전하지 않습니다");
    else if (named.host != owner.host)
      reason = QStringLiteral("다른 PC(%1)에서 보관한 파일입니다").arg(named.host);
    else if (named.dataFolder != owner.dataFolder || named.table.compare(owner.table, Qt::CaseInsensitive) != 0)
      reason = QStringLiteral("다른 자료 폴더(%1)의 수신내역에 기록할 전화입니다").arg(named.dataFolder);
    if (!reason.isEmpty()) {
      found.clear();
      const QString moved =
          file + QStringLiteral(".aside-") + Clock::Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
      QString error;
      if (!xRenameFileSynced(file, moved, &error)) {
        *why = reason + QStringLiteral(". ") + error;
        return false;
      }
      *aside = moved;
      *why = reason;
    }
  }
  file_ = file;
  // With A and B in the file and C kept in memory, the list becomes A, B, C; the sizes 2 and 3
  // differ, so it is saved.
  calls_ = found + calls_;
  QString error;
  if (!found.isEmpty() && found.size() == calls_.size()) return true;  // the file holds them as they are
  // If this fails, file_ remains set, and the next change tries to write the whole list again.
  if (!Save(&error)) {
    *why = why->isEmpty() ? error : *why + QStringLiteral(". ") + error;
    return false;
  }
  return true;
}

int PendingCalls::indexOf(const QString& serial) const {
  const QString wanted = serial.trimmed();
  for (int i = 0; i < calls_.size(); ++i)
    if (calls_[i].serial.trimmed() == wanted) return i;
  return -1;
}

bool PendingCalls::Add(const CallRecord& call, QString* error) {
  calls_.append(call);
  return Save(error);
}

// An index outside the list or an unchanged flag counts as success and costs no disk write.
bool PendingCalls::SetBuffer(int i, const QString& flag, QString* error) {
  if (i < 0 || i >= calls_.size()) return true;
  if (calls_[i].buffer == flag) return true;
  calls_[i].buffer = flag;
  return Save(error);
}

// Taking the last call leaves the list empty, so Save removes the file.
bool PendingCalls::TakeFirst(QString* error) {
  if (calls_.isEmpty()) return true;
  calls_.removeFirst();
  return Save(error);
}

bool PendingCalls::Save(QString* error) {
  if (file_.isEmpty()) return true;
  return calls_.isEmpty() ? xRemoveFileSynced(file_, error) : xSaveBytesSynced(Encode(owner_, calls_), file_, error);
}
