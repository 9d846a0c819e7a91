#include "callerid/logic/CallHistory.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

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

struct FieldMap {
  std::array<int, HistoryRow::kFields> index{};
  explicit FieldMap(const dbf::Table& t) {
    for (int i = 0; i < HistoryRow::kFields; ++i) index[static_cast<size_t>(i)] = t.FieldIndex(kFieldNames[i]);
  }
};

HistoryRow RowOf(const dbf::Table& t, const FieldMap& map, char source) {
  HistoryRow r;
  r.source = source;
  r.recNo = t.RecNo();
  r.deleted = t.Deleted();
  r.bytes.reserve(220);
  for (int i = 0; i < HistoryRow::kFields; ++i) {
    const int f = map.index[static_cast<size_t>(i)];
    if (f >= 0) r.bytes.append(t.Raw(f));
    r.ends[static_cast<size_t>(i)] = static_cast<quint16>(r.bytes.size());
  }
  return r;
}

// The latest `cap` calls of one log, newest first: the CIDDATE order walked
// back from its end, each row's fields taken from the record in place.
DbResult ReadLog(TableOpener open, char source, const QString& folder, int cap, std::vector<HistoryRow>* out) {
  Dataset log;
  DbResult r = open(folder, log, false, false);
  if (r) r = log.setOrder(QStringLiteral("CIDDATE"));
  if (!r) return r;
  dbf::Table& t = *log.table();
  const FieldMap map(t);
  size_t total = 0;
  for (int f : map.index)
    if (f >= 0) total += t.field(f).length;
  const dbf::Status s = dbf::RecordScanner::WalkBack(&t, [&](uint32_t recno, const uint8_t* rec) {
    HistoryRow row;
    row.source = source;
    row.recNo = recno;
    row.deleted = rec[0] == '*';
    row.bytes.reserve(total);
    for (int i = 0; i < HistoryRow::kFields; ++i) {
      const int f = map.index[static_cast<size_t>(i)];
      if (f >= 0) row.bytes.append(reinterpret_cast<const char*>(rec) + t.field(f).offset, t.field(f).length);
      row.ends[static_cast<size_t>(i)] = static_cast<quint16>(row.bytes.size());
    }
    out->push_back(std::move(row));
    return static_cast<int>(out->size()) < cap;
  });
  return xDbResult(s, log.displayName());
}

QColor Bgr(quint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace

// ---- HistoryRow ------------------------------------------------------------------------------

QString HistoryRow::field(int i) const {
  if (i < 0 || i >= kFields) return {};
  const size_t begin = i == 0 ? 0 : ends[static_cast<size_t>(i - 1)];
  const size_t end = ends[static_cast<size_t>(i)];
  return Cp949::Decode(QByteArrayView(bytes.data() + begin, static_cast<qsizetype>(end - begin)));
}

std::string_view HistoryRow::key() const { return std::string_view(bytes).substr(0, ends[fTime]); }

HistoryRow HistoryRow::FromRecord(const Dataset& log, char source) {
  return RowOf(*log.table(), FieldMap(*log.table()), source);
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
  const HistoryRow& r = rows_[static_cast<size_t>(i)];
  switch (column) {
    case kRow: return QString::number(i + 1).rightJustified(6, QLatin1Char(' '));
    case kDateTime: return r.field(fDate) + QLatin1Char(' ') + r.field(fTime);
    case kPhone: return r.field(fTele);
    case kLine: return r.field(fLine);
    case kOwner: return r.field(fSeri);
    case kName: return r.field(fName);
    case kAddress: return r.field(fAddr);
    case kNumber: return r.field(fData);
    case kSerial: return r.field(fSnum);
    case kKind: return r.field(fMode);
    case kBuffer: return r.field(fBuff);
    case kStat: return r.field(fStat);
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
  const HistoryRow& r = rows_[static_cast<size_t>(index.row())];
  if (role == Qt::BackgroundRole) {
    if (r.field(fBuff) == QLatin1String("B")) return QBrush(Bgr(0x00FFFF));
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

void CallHistoryModel::reset(std::vector<HistoryRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

void CallHistoryModel::replace(int i, HistoryRow row) {
  if (i < 0 || i >= count()) return;
  rows_[static_cast<size_t>(i)] = std::move(row);
  emit dataChanged(index(i, 0), index(i, HistoryColumn::kCount - 1));
}

void CallHistoryModel::markDeleted(int i) {
  if (i < 0 || i >= count()) return;
  rows_[static_cast<size_t>(i)].deleted = true;
  emit dataChanged(index(i, 0), index(i, HistoryColumn::kCount - 1));
}

// ---- CallHistory ---------------------------------------------------------------------------------

namespace CallHistory {

DbResult Read(const QString& dataFolder, int cap, std::vector<HistoryRow>* rows) {
  rows->clear();
  if (cap <= 0) return DbResult::Ok();
  std::vector<HistoryRow> archive, recent;
  DbResult r = ReadLog(&OpenSLCIDTable, 'D', dataFolder, cap, &archive);
  if (r) r = ReadLog(&OpenSLCIDTTable, 'T', dataFolder, cap, &recent);
  if (!r) return r;
  // Both newest first: the newer of the two heads goes first, the recent
  // log's on equal times (so the archive's comes first once reversed).
  rows->reserve(std::min<size_t>(static_cast<size_t>(cap), archive.size() + recent.size()));
  size_t a = 0, t = 0;
  while (static_cast<int>(rows->size()) < cap && (a < archive.size() || t < recent.size())) {
    const bool takeRecent = a == archive.size() || (t < recent.size() && recent[t].key() >= archive[a].key());
    rows->push_back(std::move(takeRecent ? recent[t++] : archive[a++]));
  }
  std::reverse(rows->begin(), rows->end());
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
    if (!row.field(fSeri).trimmed().isEmpty()) continue;
    TCallerData caller;
    if (lookup) lookup(row.field(fData), option, caller);
    if (caller.CustomerNo.trimmed().isEmpty()) continue;
    r = CallRecorder::WriteCaller(log, caller);
    if (!r) {
      *failure = r.message;
      break;
    }
    model.replace(i, HistoryRow::FromRecord(log, row.source));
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
