#include "callerid/logic/CallHistory.h"

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <cstring>
#include <optional>

#include "dbf/Table.h"
#include "dbf/table/RecordScanner.h"
#include "callerid/logic/CallRecorder.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/text/Cp949.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

namespace {

constexpr const char* kFieldNames[HistoryRow::kFields] = {"CIDDATE", "CIDTIME", "CIDTELE", "CIDLINE",
                                                          "CIDSERI", "CIDNAME", "CIDADDR", "CIDDATA",
                                                          "CIDSNUM", "CIDMODE", "CIDBUFF", "CIDSTAT"};
enum : int { fDate, fTime, fTele, fLine, fSeri, fName, fAddr, fData, fSnum, fMode, fBuff, fStat };

const QString kCrLf = QStringLiteral("\r\n");

size_t SourceIndex(char source) { return source == 'T' ? 1 : 0; }

// The fields of the list in a log's records: field index and offset.
std::array<int, HistoryRow::kFields> FieldsOf(const dbf::Table& t) {
  std::array<int, HistoryRow::kFields> out{};
  for (int i = 0; i < HistoryRow::kFields; ++i) out[static_cast<size_t>(i)] = t.FieldIndex(kFieldNames[i]);
  return out;
}

// One log walked back in its CIDDATE order, its latest call not yet listed
// at hand (rec null once the log is walked).
struct LogWalk {
  char source;
  std::unique_ptr<Dataset> log = std::make_unique<Dataset>();
  dbf::FieldDesc date, time;
  std::optional<dbf::RecordScanner::BackWalk> walk;
  uint32_t recno = 0;
  const uint8_t* rec = nullptr;

  explicit LogWalk(char s) : source(s) {}

  DbResult Open(TableOpener open, const QString& folder) {
    DbResult r = open(folder, *log, false, false);
    if (r) r = log->setOrder(QStringLiteral("CIDDATE"));
    if (!r) return r;
    const dbf::Table& t = *log->table();
    const int d = t.FieldIndex(kFieldNames[fDate]), h = t.FieldIndex(kFieldNames[fTime]);
    if (d >= 0) date = t.field(d);
    if (h >= 0) time = t.field(h);
    walk.emplace(log->table());
    walk->SetHotOffsets({date.offset, time.offset});
    Step(&r);
    return r;
  }
  // To the log's next call; false on a failure, told in *failure. The log's
  // name goes into a failure's message only: it is not made on every step,
  // nor is a result made for a step that went well.
  bool Step(DbResult* failure) {
    const dbf::Status s = walk->Next(&recno, &rec);
    if (s.ok()) return true;
    *failure = xDbResult(s, log->displayName());
    return false;
  }

  std::string_view Field(const dbf::FieldDesc& f) const {
    return {reinterpret_cast<const char*>(rec) + f.offset, f.length};
  }
  // Whether this log's call is later than `other`'s (date, then time).
  bool After(const LogWalk& other) const {
    const int byDate = Compare(Field(date), other.Field(other.date));
    return byDate != 0 ? byDate > 0 : Compare(Field(time), other.Field(other.time)) > 0;
  }
  // As std::string_view::compare, eight bytes at a time: the fields are a
  // few bytes long, shorter than a library call's start-up.
  static int Compare(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t x, y;
      std::memcpy(&x, a.data() + i, 8);
      std::memcpy(&y, b.data() + i, 8);
      if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
    }
    for (; i < n; ++i)
      if (a[i] != b[i]) return static_cast<uint8_t>(a[i]) < static_cast<uint8_t>(b[i]) ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
  }
};

QColor Bgr(quint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace

// ---- HistoryList -----------------------------------------------------------------------------

struct HistoryList::Log {
  std::unique_ptr<Dataset> data;
  std::array<int, HistoryRow::kFields> fields{};
  bool stale = true;  // the table's record is not to be trusted
};

HistoryList::HistoryList() = default;
HistoryList::~HistoryList() = default;
HistoryList::HistoryList(HistoryList&&) noexcept = default;
HistoryList& HistoryList::operator=(HistoryList&&) noexcept = default;

std::string_view HistoryList::raw(const HistoryRow& row, int i) const {
  const auto& log = logs_[SourceIndex(row.source)];
  if (i < 0 || i >= HistoryRow::kFields || !log || !log->data->table()) return {};
  const int f = log->fields[static_cast<size_t>(i)];
  if (f < 0) return {};
  dbf::Table& t = *log->data->table();
  if (log->stale || t.RecNo() != row.recNo || t.Eof()) {
    log->stale = !t.GoTo(row.recNo).ok() || t.Eof();
    if (log->stale) return {};
  }
  return t.Raw(f);
}

QString HistoryList::field(const HistoryRow& row, int i) const {
  const std::string_view b = raw(row, i);
  return Cp949::Decode(QByteArrayView(b.data(), static_cast<qsizetype>(b.size())));
}

void HistoryList::Forget(const HistoryRow& row) {
  if (const auto& log = logs_[SourceIndex(row.source)]) log->stale = true;
}

// ---- CallHistoryModel ----------------------------------------------------------------------------

CallHistoryModel::CallHistoryModel(QObject* parent) : QAbstractTableModel(parent) {}

int CallHistoryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }
int CallHistoryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : HistoryColumn::kCount;
}

QStringList CallHistoryModel::Captions() {
  return {QStringLiteral("순번"),     QStringLiteral("수신일시"), QStringLiteral("전화번호"), QStringLiteral("회선구분"),
          QStringLiteral("고객번호"), QStringLiteral("고객명"),   QStringLiteral("비고"),     QStringLiteral("수신정보"),
          QStringLiteral("일련번호"), QStringLiteral("C"),        QStringLiteral("B"),        QStringLiteral("S"),
          QStringLiteral("T"),        QStringLiteral("자료위치")};
}

QString CallHistoryModel::cell(int i, int column) const {
  using namespace HistoryColumn;
  if (i < 0 || i >= count()) return {};
  const HistoryRow& r = list_.rows[static_cast<size_t>(i)];
  auto field = [this, &r](int f) { return list_.field(r, f); };
  switch (column) {
    case kRow: return QString::number(i + 1).rightJustified(6, QLatin1Char(' '));
    case kDateTime: return field(fDate) + QLatin1Char(' ') + field(fTime);
    case kPhone: return field(fTele);
    case kLine: return field(fLine);
    case kOwner: return field(fSeri);
    case kName: return field(fName);
    case kAddress: return field(fAddr);
    case kNumber: return field(fData);
    case kSerial: return field(fSnum);
    case kKind: return field(fMode);
    case kBuffer: return field(fBuff);
    case kStat: return field(fStat);
    case kSource: return QString(QLatin1Char(r.source));
    case kRecNo: return QString::number(r.recNo);
    default: return {};
  }
}

QStringList CallHistoryModel::cells(int i) const {
  QStringList out;
  for (int c = 0; c < HistoryColumn::kCount; ++c) out.append(cell(i, c));
  return out;
}

QVariant CallHistoryModel::data(const QModelIndex& index, int role) const {
  using namespace HistoryColumn;
  if (!index.isValid() || index.row() >= count()) return {};
  const int c = index.column();
  if (role == Qt::DisplayRole) return cell(index.row(), c);
  if (c != kRow && c != kPhone) return {};
  const HistoryRow& r = list_.rows[static_cast<size_t>(index.row())];
  if (role == Qt::BackgroundRole) {
    if (list_.raw(r, fBuff) == "B") return QBrush(Bgr(0x00FFFF));
    // Rows count from 1 as in the grid: the first row is odd.
    if (c == kRow || index.row() % 2 == 1) return QBrush(Bgr(0xEBEBEB));
    return QBrush(Bgr(0xFFFFFF));
  }
  if (role == Qt::ForegroundRole) return QBrush(r.deleted ? Bgr(0x0000FF) : QColor(Qt::black));
  if (role == Qt::TextAlignmentRole && c == kRow) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant CallHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return Captions().value(section);
  return section + 1;
}

void CallHistoryModel::reset(HistoryList list) {
  beginResetModel();
  list_ = std::move(list);
  endResetModel();
}

void CallHistoryModel::reread(int i, const Dataset& log) {
  if (i < 0 || i >= count()) return;
  HistoryRow& row = list_.rows[static_cast<size_t>(i)];
  row.deleted = log.deleted();
  list_.Forget(row);
  emit dataChanged(index(i, 0), index(i, HistoryColumn::kCount - 1));
}

void CallHistoryModel::markDeleted(int i) {
  if (i < 0 || i >= count()) return;
  list_.rows[static_cast<size_t>(i)].deleted = true;
  emit dataChanged(index(i, 0), index(i, HistoryColumn::kCount - 1));
}

// ---- CallHistory ---------------------------------------------------------------------------------

namespace CallHistory {

DbResult Read(const QString& dataFolder, int cap, HistoryList* list) {
  *list = HistoryList();
  if (cap <= 0) return DbResult::Ok();
  std::array<LogWalk, 2> logs{LogWalk('D'), LogWalk('T')};
  LogWalk &archive = logs[0], &recent = logs[1];
  DbResult r = archive.Open(&OpenSLCIDTable, dataFolder);
  if (r) r = recent.Open(&OpenSLCIDTTable, dataFolder);
  if (!r) return r;
  list->rows.reserve(std::min<size_t>(static_cast<size_t>(cap),
                                      size_t{archive.log->recordCount()} + recent.log->recordCount()));
  // Both logs newest first: the later of the two heads goes first, the
  // recent log's on equal times (so the archive's comes first once
  // reversed), until the cap.
  while (list->rows.size() < static_cast<size_t>(cap) && (archive.rec || recent.rec)) {
    LogWalk& w = !archive.rec || (recent.rec && !archive.After(recent)) ? recent : archive;
    list->rows.push_back(HistoryRow{w.recno, w.source, w.rec[0] == '*'});
    if (!w.Step(&r)) {
      *list = HistoryList();
      return r;
    }
  }
  std::reverse(list->rows.begin(), list->rows.end());
  // The logs stay open for the rows' fields, deleted records within reach.
  for (size_t k = 0; k < logs.size(); ++k) {
    logs[k].walk.reset();
    logs[k].log->setShowDeleted(true);
    list->logs_[k] = std::make_unique<HistoryList::Log>();
    list->logs_[k]->fields = FieldsOf(*logs[k].log->table());
    list->logs_[k]->data = std::move(logs[k].log);
  }
  return DbResult::Ok();
}

DbResult OpenCall(const QString& dataFolder, const HistoryRow& row, Dataset& log) {
  DbResult r = row.source == 'T' ? OpenSLCIDTTable(dataFolder, log, false, false)
                                 : OpenSLCIDTable(dataFolder, log, false, false);
  if (!r) return r;
  log.setShowDeleted(true);
  r = log.go(row.recNo);
  if (r && log.eof()) r = DbResult::Fail(QStringLiteral("수신자료(%1번)가 %2에 더 이상 없습니다.").arg(row.recNo).arg(log.displayName()));
  return r;
}

QString DeleteQuestion(const Dataset& log) {
  auto t = [&log](const char* field) { return log.text(QLatin1String(field)); };
  return QStringLiteral("확실히 자료를 삭제하겠습니까 ?\r\n\r\n수신일자: ") + t("CIDDATE") + kCrLf +
         QStringLiteral("수신시간: ") + t("CIDTIME") + kCrLf + QStringLiteral("전화번호: ") + t("CIDTELE") + kCrLf +
         QStringLiteral("고객번호: ") + t("CIDSERI") + kCrLf + QStringLiteral("고객성명: ") + t("CIDNAME") + kCrLf +
         kCrLf;
}

DbResult DeleteCurrent(Dataset& log) {
  DbResult r = log.lockRecord();
  if (!r) return r;
  r = log.deleteRecord();
  log.unlockRecord();
  if (r) r = log.commit();
  return r;
}

int Rematch(const QString& dataFolder, CallHistoryModel& model, int from, const LookupHook& lookup,
            const QString& option, const std::function<void(int row)>& onRow, QString* failure) {
  failure->clear();
  Dataset archive, recent;
  DbResult r = OpenSLCIDTable(dataFolder, archive, false, false);
  if (r) r = OpenSLCIDTTable(dataFolder, recent, false, false);
  if (!r) {
    *failure = r.message;
    return 0;
  }
  archive.setShowDeleted(true);
  recent.setShowDeleted(true);
  int changed = 0;
  for (int i = std::max(from, 0); i < model.count(); ++i) {
    const HistoryRow& row = model.row(i);
    Dataset& log = row.source == 'T' ? recent : archive;
    if (!log.go(row.recNo) || log.eof() || log.deleted()) continue;
    if (onRow) onRow(i);
    if (!model.field(i, fSeri).trimmed().isEmpty()) continue;
    TCallerData caller;
    if (lookup) lookup(model.field(i, fData), option, caller);
    if (caller.CustomerNo.trimmed().isEmpty()) continue;
    r = CallRecorder::WriteCaller(log, caller);
    if (!r) {
      *failure = r.message;
      break;
    }
    model.reread(i, log);
    ++changed;
  }
  return changed;
}

QString ExportFile() {
  return Paths::Join(Paths::Join(Paths::ProgramFolder(), QStringLiteral("DOC")),
                     QStringLiteral("CID-") + Clock::Today().toString(QStringLiteral("-yy-MM-dd")) +
                         QStringLiteral(".xlsx"));
}

}  // namespace CallHistory
