#include "shell/backup/BackupHistory.h"

#include <QFile>

#include <algorithm>
#include <memory>

#include "dbf/Table.h"
#include "library/text/Cp949.h"
#include "platform/Paths.h"
#include "shell/backup/BackupText.h"

namespace backup {

namespace {

struct FieldIndexes {
  int date = -1, time = -1, computer = -1, location = -1, size = -1, customers = -1;
};

QString TablePath(const QString& dataFolder) {
  return Paths::Resolve(Paths::Join(dataFolder, QStringLiteral("SLBACK.DBF")));
}

QString EngineSentence(const dbf::Status& s) {
  switch (s.code()) {
    case dbf::Status::Code::kNotFound:
      return QStringLiteral("백업이력 파일(SLBACK.DBF)이 자료폴더에 없습니다.");
    case dbf::Status::Code::kInUse:
    case dbf::Status::Code::kLocked:
      return QStringLiteral("백업이력 파일(SLBACK.DBF)을 다른 곳에서 사용하고 있습니다.");
    case dbf::Status::Code::kCorruption:
      return QStringLiteral("백업이력 파일(SLBACK.DBF)이 손상되었습니다.");
    default:
      return QStringLiteral("백업이력 파일(SLBACK.DBF)을 처리하지 못했습니다.");
  }
}

HistoryResult Fail(const dbf::Status& s) { return HistoryResult{false, EngineSentence(s)}; }

// PENDING(table openers): OpenSLBACKTable replaces this, with the table's
// index tag SLBACK01 kept up to date.
dbf::Status OpenHistoryTable(const QString& dataFolder, std::unique_ptr<dbf::Table>* out, FieldIndexes* f) {
  dbf::OpenOptions opts;
  const dbf::Status s = dbf::Table::Open(QFile::encodeName(TablePath(dataFolder)).toStdString(), opts, out);
  if (!s.ok()) return s;
  const dbf::Table& t = **out;
  f->date = t.FieldIndex("SLBACK01");
  f->time = t.FieldIndex("SLBACK02");
  f->computer = t.FieldIndex("SLBACK03");
  f->location = t.FieldIndex("SLBACK04");
  f->size = t.FieldIndex("SLBACK05");
  f->customers = t.FieldIndex("SLBACK11");
  if (f->date < 0 || f->time < 0 || f->computer < 0 || f->location < 0 || f->size < 0 || f->customers < 0)
    return dbf::Status::Corruption("SLBACK.DBF: missing field");
  return s;
}

// Until the opener keeps the index in step, an index file that missed an
// append is removed so that the next opener builds it afresh.
void DropStaleIndex(const QString& dataFolder) {
  const QString index = Paths::Resolve(Paths::Join(dataFolder, QStringLiteral("SLBACK.NSX")));
  if (QFile::exists(index)) QFile::remove(index);
}

QString Text(const dbf::Table& t, int field) { return Cp949::Decode(t.Text(field)).trimmed(); }

}  // namespace

bool HistoryEntry::failed() const { return IsFailedLocation(location); }

BackupHistory::BackupHistory(QString dataFolder) : dataFolder_(std::move(dataFolder)) {}

std::vector<dbf::FieldDesc> BackupHistory::Fields() {
  auto c = [](const char* name, uint16_t width) {
    dbf::FieldDesc f;
    f.name = name;
    f.type = 'C';
    f.length = width;
    return f;
  };
  dbf::FieldDesc count;
  count.name = "SLBACK11";
  count.type = 'N';
  count.length = 10;
  return {c("SLBACK01", 10), c("SLBACK02", 5), c("SLBACK03", 30), c("SLBACK04", 50), c("SLBACK05", 8), count};
}

HistoryResult BackupHistory::append(const HistoryEntry& e) {
  std::unique_ptr<dbf::Table> table;
  FieldIndexes f;
  dbf::Status s = OpenHistoryTable(dataFolder_, &table, &f);
  if (!s.ok()) return Fail(s);
  s = table->AppendBlank();  // leaves the new record locked
  if (s.ok()) s = table->SetText(f.date, Cp949::Encode(e.date).toStdString());
  if (s.ok()) s = table->SetText(f.time, Cp949::Encode(e.time).toStdString());
  if (s.ok()) s = table->SetText(f.computer, Cp949::Encode(Cp949::LeftBytes(e.computer, 30)).toStdString());
  if (s.ok()) s = table->SetText(f.location, Cp949::Encode(HistoryLocation(e.location)).toStdString());
  if (s.ok()) s = table->SetText(f.size, Cp949::Encode(e.size).toStdString());
  if (s.ok()) s = table->SetInt(f.customers, e.customers);
  if (s.ok()) s = table->Unlock(table->RecNo());
  if (s.ok()) s = table->Commit();
  const dbf::Status closed = table->Close();
  if (s.ok()) s = closed;
  DropStaleIndex(dataFolder_);
  return s.ok() ? HistoryResult{} : Fail(s);
}

HistoryResult BackupHistory::load(QList<HistoryEntry>* out) const {
  out->clear();
  std::unique_ptr<dbf::Table> table;
  FieldIndexes f;
  dbf::Status s = OpenHistoryTable(dataFolder_, &table, &f);
  if (!s.ok()) return Fail(s);
  for (s = table->GoTop(); s.ok() && !table->Eof(); s = table->Skip(1)) {
    HistoryEntry e;
    e.recNo = table->RecNo();
    e.date = Text(*table, f.date);
    e.time = Text(*table, f.time);
    e.computer = Text(*table, f.computer);
    e.location = Text(*table, f.location);
    e.size = Text(*table, f.size);
    int64_t count = 0;
    if (table->Int(f.customers, &count).ok()) e.customers = count;
    out->append(e);
  }
  table->Close();
  if (!s.ok()) return Fail(s);
  // Newest first, as the descending tag on date and time gives them.
  std::stable_sort(out->begin(), out->end(), [](const HistoryEntry& a, const HistoryEntry& b) {
    return a.date + a.time > b.date + b.time;
  });
  return HistoryResult{};
}

HistoryResult BackupHistory::remove(quint32 recNo) {
  std::unique_ptr<dbf::Table> table;
  FieldIndexes f;
  dbf::Status s = OpenHistoryTable(dataFolder_, &table, &f);
  if (!s.ok()) return Fail(s);
  s = table->GoTo(recNo);
  if (s.ok()) s = table->Lock(recNo);
  if (s.ok()) s = table->Delete();
  if (s.ok()) s = table->Unlock(recNo);
  if (s.ok()) s = table->Commit();
  const dbf::Status closed = table->Close();
  if (s.ok()) s = closed;
  return s.ok() ? HistoryResult{} : Fail(s);
}

}  // namespace backup
