#include "callerid/logic/CallRecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

#include <algorithm>
#include <utility>
#include <vector>

#include "library/data/Dataset.h"
#include "library/text/Cp949.h"
#include "library/text/KoreanText.h"
#include "library/ui/Message.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

namespace {

const QString kDateTag = QStringLiteral("CIDDATE");
const QString kSerialTag = QStringLiteral("CIDSNUM");
const QString kCrLf = QStringLiteral("\r\n");
const QString kNotOpen = QStringLiteral("수신내역 파일(SLCIDT.DBF)이 열려 있지 않습니다.");
const QString kStillKept = QStringLiteral("먼저 온 같은 전화가 아직 수신내역에 기록되지 않고 보관되어 있습니다.");
const QString kBehindKept = QStringLiteral("먼저 보관한 전화가 아직 수신내역에 기록되지 않아 그 뒤에 보관합니다.");
constexpr int kBufferedSearchRows = 100;
constexpr int kMaxHolds = 20;  // refreshes a blank record is waited for

// A received text keeps what the file can store; any other character
// becomes "□", so a message is never lost for one sign.
QString Storable(const QString& text) {
  if (Cp949::Unmappable(text) < 0) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
    const QString one = pair ? text.mid(i, 2) : text.mid(i, 1);
    out += Cp949::Unmappable(one) < 0 ? one : QStringLiteral("□");
    if (pair) ++i;
  }
  return out;
}

}  // namespace

class CallRecorder::BusyScope {
 public:
  explicit BusyScope(CallRecorder* r) : r_(r), was_(r->busy_) { r_->busy_ = true; }
  ~BusyScope() { r_->busy_ = was_; }

 private:
  CallRecorder* r_;
  bool was_;
};

CallRecorder::CallRecorder(Dataset* log, CallListModel* model)
    : log_(log), model_(model), random_([] { return static_cast<int>(QRandomGenerator::global()->bounded(99999)); }) {}

CallRecorder::~CallRecorder() = default;

QString CallRecorder::NewSerial() const {
  const int r = std::clamp(random_ ? random_() : 0, 0, 99998);
  return QStringLiteral("c") + Clock::Now().toString(QStringLiteral("yyMMdd-HHmmsszzz-")) +
         QStringLiteral("%1").arg(r, 5, 10, QLatin1Char('0'));
}

QString CallRecorder::CrLfText(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == QLatin1Char('\n') && (i == 0 || text.at(i - 1) != QLatin1Char('\r'))) out += QLatin1Char('\r');
    out += text.at(i);
  }
  return out;
}

CallRecord CallRecorder::Entry(const QString& dateTime, const QString& shown, const TCallerData& caller,
                               const QString& line, const QString& number, const QString& memo,
                               const QString& buffer, const QString& stat, const QString& serial) {
  CallRecord c;
  c.date = dateTime.left(10);
  c.time = dateTime.mid(11, 5);
  c.shown = shown;
  c.owner = caller.CustomerNo;
  c.name = caller.Name;
  c.address = caller.Address1.trimmed() + QLatin1Char(' ') + caller.Address2.trimmed();
  c.kind = caller.Kind;
  c.line = line;
  c.number = number;
  c.memo = memo;
  c.buffer = buffer;
  c.stat = stat;
  c.serial = serial;
  return c;
}

DbResult CallRecorder::Append(Dataset& log, const CallRecord& call) {
  const std::pair<const char*, QString> fields[] = {
      {"CIDDATE", call.date},        {"CIDTIME", call.time},         {"CIDTELE", call.shown},
      {"CIDSERI", call.owner},       {"CIDNAME", call.name},         {"CIDADDR", call.address},
      {"CIDMODE", call.kind},        {"CIDLINE", Storable(call.line)}, {"CIDDATA", Storable(call.number)},
      {"CIDBUFF", call.buffer},      {"CIDSTAT", call.stat},         {"CIDSNUM", Storable(call.serial)}};
  const QString storedMemo = Storable(call.memo);
  // Everything is checked before the record exists, so a refused value
  // never leaves half a call in the log.
  for (const auto& f : fields)
    if (log.fieldIndex(QLatin1String(f.first)) < 0)
      return DbResult::Fail(QStringLiteral("%1 파일에 %2 항목이 없습니다.").arg(log.displayName(), QLatin1String(f.first)));
  if (log.orderName().compare(kDateTag, Qt::CaseInsensitive) != 0) log.setOrder(kDateTag);
  DbResult r = log.appendBlank();
  if (!r) return r;
  for (const auto& f : fields) {
    r = log.setText(QLatin1String(f.first), f.second);
    if (!r) break;
  }
  if (r && log.fieldIndex(QStringLiteral("CIDMEMO")) >= 0) r = log.setMemo(QStringLiteral("CIDMEMO"), storedMemo);
  if (!r) {
    log.cancel();
    log.unlockRecord();
    return r;
  }
  r = log.unlockRecord();
  if (r) r = log.commit();
  // A write that failed may have taken the append back: its number may be
  // another PC's record by now, which the refresh must still list.
  if (r) Listed(log.recNo());
  return r;
}

void CallRecorder::Listed(quint32 recNo) {
  if (recNo > known_) listedAbove_.insert(recNo);
  while (!listedAbove_.empty() && *listedAbove_.begin() == known_ + 1) {
    known_ = *listedAbove_.begin();
    listedAbove_.erase(listedAbove_.begin());
  }
}

DbResult CallRecorder::MarkBuffered(Dataset& log, quint32 recNo, const QString& bufferFlag) {
  DbResult r = log.go(recNo);
  if (r) r = log.lockRecord();
  if (!r) return r;
  r = log.setText(QStringLiteral("CIDBUFF"), bufferFlag);
  const DbResult u = log.unlockRecord();
  if (r) r = u;
  if (r) r = log.commit();
  if (!r) return r;
  // Its row, when among the latest ones listed.
  const int last = model_->count() - 1;
  for (int i = last; i >= 0 && i >= last - kBufferedSearchRows; --i) {
    if (model_->row(i).recNo() != recNo) continue;
    CallRow row = model_->row(i);
    row.cells[CallColumn::kBuffer] = bufferFlag;
    if (bufferFlag == QLatin1String("B")) row.dateYellow = true;
    model_->replace(i, row);
    break;
  }
  return r;
}

DbResult CallRecorder::FindSerial(Dataset& log, const QString& serial, quint32* recNo) {
  *recNo = 0;
  bool found = false;
  DbResult r = log.setOrder(kSerialTag);
  if (r) r = log.seekExact(serial, &found);  // "q12" is not "q123"
  if (r && found) *recNo = log.recNo();
  return r;
}

DbResult CallRecorder::RecordMissedCall(const QString& lineLabel, const QString& dateTime, const QString& number,
                                        const QString& serial, Missed* outcome) {
  return RecordMissed(lineLabel, dateTime, number, nullptr, serial, outcome);
}

DbResult CallRecorder::RecordMissedSms(const QString& lineLabel, const QString& dateTime, const QString& number,
                                       const QString& message, const QString& serial, Missed* outcome) {
  return RecordMissed(lineLabel, dateTime, number, &message, serial, outcome);
}

DbResult CallRecorder::RecordMissed(const QString& lineLabel, const QString& dateTime, const QString& number,
                                    const QString* message, const QString& serial, Missed* outcome) {
  *outcome = Missed::kKept;
  BusyScope busy(this);
  const QString buffered = QStringLiteral("B");
  QString error;
  if (const int kept = pending_.indexOf(serial); kept >= 0) {  // waiting already: only its mark
    if (!pending_.SetBuffer(kept, buffered, &error)) Tell({QString(), QLatin1Char(' ') + error});
    return DbResult::Fail(kStillKept);
  }
  DbResult r = Writable();
  quint32 logged = 0;
  if (r) r = FindSerial(*writer_, serial, &logged);
  if (r && logged > 0) {
    r = MarkBuffered(*writer_, logged, buffered);
    if (r) {
      *outcome = Missed::kKnown;
      return r;
    }
    // Kept below with its values: marked when the log takes writes again.
  }
  const QString n = number.trimmed();
  TCallerData caller;
  if (OnLookupCaller) OnLookupCaller(n, message ? QStringLiteral("N") : set_.text(QStringLiteral("ADDNO")), caller);
  const QString memo =
      message ? QStringLiteral(" 고 객 명: ") + caller.Name + kCrLf + kCrLf + CrLfText(*message) : caller.Info;
  CallRecord call = Entry(dateTime, xPhoneFormat(n), caller, lineLabel, n, memo, buffered,
                          message ? QStringLiteral("S") : QStringLiteral("T"), serial);
  call.markIfLogged = true;
  if (r) r = Append(*writer_, call);
  if (r) {
    *outcome = Missed::kAdded;
    return r;
  }
  Tell(Keep(call, r.message));
  return r;
}

CallDisplay CallRecorder::DisplayOf(const CallRow& row, const QString& style) {
  using namespace CallColumn;
  CallDisplay d;
  d.style = style;
  d.info = row.cell(kMemo);
  d.dateTime = row.cell(kDateTime);
  d.rawNumber = row.cell(kNumber);
  d.bufferFlag = row.cell(kBuffer);
  d.stat = row.cell(kStat);
  d.customerNo = row.cell(kOwner);
  d.kind = row.cell(kKind);
  d.lineLabel = row.cell(kLine);
  d.serial = row.cell(kSerial);
  d.name = row.cell(kName);
  d.shownNumber = row.cell(kShown);
  d.address = row.cell(kAddress);
  return d;
}

void CallRecorder::Show(const CallRow& row, const QString& style) {
  if (OnShowCall) OnShowCall(DisplayOf(row, style));
}

DbResult CallRecorder::RecordCall(int port, int lineIndex, const QString& lineLabel, const QString& dateTime,
                                  const QString& number, const QString& bufferFlag, const QString& deviceSerial) {
  BusyScope busy(this);
  const QString n = number.trimmed();
  QString error;
  if (const int kept = deviceSerial.isEmpty() ? -1 : pending_.indexOf(deviceSerial); kept >= 0) {
    // Delivered before and waiting to be written: only the buffered mark changes.
    if (!pending_.SetBuffer(kept, bufferFlag, &error)) Tell({QString(), QLatin1Char(' ') + error});
    if (const int i = KeptRow(deviceSerial); i >= 0) {
      CallRow row = model_->row(i);
      row.cells[CallColumn::kBuffer] = bufferFlag;
      row.dateYellow = bufferFlag == QLatin1String("B");
      model_->replace(i, row);
    }
    return DbResult::Fail(kStillKept);
  }
  DbResult r = Writable();

  QString serial;
  quint32 logged = 0;
  if (!deviceSerial.isEmpty()) {
    serial = deviceSerial;
    if (r) r = FindSerial(*writer_, serial, &logged);
  } else {
    serial = NewSerial();
  }

  if (logged > 0) {  // delivered before: only the buffered mark changes
    r = MarkBuffered(*writer_, logged, bufferFlag);
    if (r) return r;
    // Kept below with its values: marked when the log takes writes again.
  }

  TCallerData caller;
  const QString line = CallLineLabel(set_, port, lineIndex, lineLabel);
  const bool withheld = n.isEmpty() || n == QLatin1String("?");
  if (withheld) {
    if (set_.on(QStringLiteral("NOBAL"))) return DbResult::Ok();
  } else if (n.size() >= 8) {
    if (OnLookupCaller) OnLookupCaller(n, set_.text(QStringLiteral("ADDNO")), caller);
  } else {
    if (n.size() < 3 && set_.on(QStringLiteral("NOLEN"))) return DbResult::Ok();
    if (set_.on(QStringLiteral("SPMON"))) caller.Info = QStringLiteral("스팸");
  }
  const QString shown = n.isEmpty() ? QStringLiteral("발신자표시제한") : xPhoneFormat(n);

  CallRecord call = Entry(dateTime, shown, caller, line, n, caller.Info, bufferFlag, QStringLiteral("T"), serial);
  call.markIfLogged = !deviceSerial.isEmpty();
  call.port = port;
  if (r) r = Append(*writer_, call);
  // Kept first, so that it outlasts whatever the showing brings; told once
  // the caller is shown. A call logged before is only marked, never shown.
  const QStringList told = r ? QStringList() : Keep(call, r.message);
  if (logged == 0) ListAndShow(call, r.ok);
  Tell(told);
  return r;
}

DbResult CallRecorder::RecordSms(const QString& lineLabel, const QString& dateTime, const QString& number,
                                 const QString& message, const QString& serial) {
  BusyScope busy(this);
  if (pending_.indexOf(serial) >= 0) return DbResult::Fail(kStillKept);  // delivered before and waiting to be written
  DbResult r = Writable();
  TCallerData caller;
  if (OnLookupCaller) OnLookupCaller(number, QStringLiteral("N"), caller);
  const QString memo = QStringLiteral(" 고 객 명: ") + caller.Name + kCrLf + kCrLf + CrLfText(message);
  const CallRecord call =
      Entry(dateTime, xPhoneFormat(number), caller, lineLabel, number, memo, QString(), QStringLiteral("S"), serial);
  if (r) r = Append(*writer_, call);
  const QStringList told = r ? QStringList() : Keep(call, r.message);
  ListAndShow(call, r.ok);
  Tell(told);
  return r;
}

void CallRecorder::ListAndShow(const CallRecord& call, bool written) {
  const int i = model_->append(written ? CallListModel::FromRecord(*writer_) : RowOf(call));
  model_->setSelectedRow(i);
  Show(model_->row(i), QStringLiteral("C"));
}

CallRow CallRecorder::RowOf(const CallRecord& call) {
  using namespace CallColumn;
  CallRow r;
  r.cells[kDateTime] = call.date + QLatin1Char(' ') + call.time;
  r.cells[kShown] = call.shown.trimmed();
  r.cells[kLine] = call.line.trimmed();
  r.cells[kName] = call.name.trimmed();
  r.cells[kAddress] = call.address.trimmed();
  r.cells[kOwner] = call.owner.trimmed();
  r.cells[kSerial] = call.serial.trimmed();
  r.cells[kNumber] = call.number.trimmed();
  r.cells[kKind] = call.kind;
  r.cells[kBuffer] = call.buffer;
  r.cells[kStat] = call.stat;
  r.cells[kMemo] = call.memo;
  r.dateYellow = call.buffer == QLatin1String("B");
  r.lineLime = call.stat == QLatin1String("S");
  return r;
}

int CallRecorder::KeptRow(const QString& serial) const {
  const QString wanted = serial.trimmed();
  for (int i = model_->count() - 1; i >= 0; --i)
    if (model_->row(i).recNo() == 0 && model_->row(i).cell(CallColumn::kSerial) == wanted) return i;
  return -1;
}

// ---- Calls the log did not take ----------------------------------------------------------------

QString CallRecorder::PendingFile() {
  return Paths::Join(Paths::Join(Paths::ProgramFolder(), QStringLiteral("LOG")), QStringLiteral("SLCIDT-PENDING.JSON"));
}

void CallRecorder::Tell(const QStringList& lines) {
  if (OnNotice) OnNotice(lines);
}

namespace {

QString KindWord(const CallRecord& call) {
  return call.stat == QLatin1String("S") ? QStringLiteral("문자") : QStringLiteral("전화");
}

// "2024.03.05 10:11 0212345678".
QString CallText(const CallRecord& call) {
  return call.date + QLatin1Char(' ') + call.time + QLatin1Char(' ') + call.number.trimmed();
}

}  // namespace

QStringList CallRecorder::Keep(const CallRecord& call, const QString& why) {
  // The open a failure may have left in a failed state is opened afresh
  // next time.
  writer_.reset();
  QString error;
  const bool saved = pending_.Add(call, &error);
  const QString where = call.port > 0 ? QStringLiteral("통신포트 COM%1").arg(call.port) : call.line.trimmed();
  QStringList lines{QString(), QStringLiteral(" 수신내역에 기록하지 못한 ") + KindWord(call) + QStringLiteral(": ") +
                                   CallText(call) +
                                   (where.isEmpty() ? QString() : QStringLiteral(" (") + where + QLatin1Char(')'))};
  if (!why.isEmpty()) lines << QLatin1Char(' ') + why;
  lines << QStringLiteral(" 이 PC에 보관했다가 수신내역에 기록할 수 있게 되면 바로 기록합니다.");
  if (!saved)
    lines << QStringLiteral(" 보관 파일에 쓰지 못해 이 프로그램을 닫으면 없어집니다: ") + error;
  return lines;
}

void CallRecorder::KeepPendingIn(const QString& file) {
  PendingCalls::Owner owner;
  owner.host = QSysInfo::machineHostName();
  const QFileInfo table(log_ && log_->isOpen() ? log_->filePath() : QString());
  const QString folder = table.absolutePath();
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  owner.dataFolder = QDir::cleanPath(canonical.isEmpty() ? folder : canonical);
  owner.table = table.fileName().toUpper();
  QString aside, why;
  const bool opened = pending_.Open(file, owner, &aside, &why);
  QStringList lines;
  if (!aside.isEmpty())
    lines << QString() << QStringLiteral(" 보관해 둔 전화 파일을 이 수신내역에 기록하지 않고 따로 두었습니다: ") + aside
          << QLatin1Char(' ') + why + QLatin1Char('.');
  else if (!opened)
    lines << QString() << QLatin1Char(' ') + why;
  if (!pending_.isEmpty())
    lines << QString()
          << QStringLiteral(" 수신내역에 기록하지 못하고 보관해 둔 전화가 %1건 있습니다. 수신내역에 기록할 수 있게 되면 바로 기록합니다.")
                 .arg(pending_.size());
  if (!lines.isEmpty()) Tell(lines);
}

DbResult CallRecorder::OpenForWindow(Dataset& log) {
  const int order = log.order();
  DatasetOpen how;
  how.fullCommit = log.fullCommit();
  how.lockTimeoutMs = kLogLockWaitMs;
  DbResult r = log.open(how);
  if (r) r = log.setOrder(order);
  return r;
}

DbResult CallRecorder::Writer() {
  if (!log_ || !log_->isOpen()) {
    writer_.reset();
    return DbResult::Fail(kNotOpen);
  }
  if (writer_ && writer_->isOpen()) return DbResult::Ok();
  // The log as the host has it open, but with its locks tried at once.
  writer_ = std::make_unique<Dataset>();
  writer_->setFolder(log_->folder());
  writer_->setTableName(log_->tableName());
  writer_->setPassword(log_->password());
  DatasetOpen how;
  how.fullCommit = log_->fullCommit();
  how.lockTimeoutMs = kCallLockWaitMs;
  const DbResult r = writer_->open(how);
  if (!r) writer_.reset();
  return r;
}

DbResult CallRecorder::Writable() {
  // The calls kept before go first: while they wait (until the next
  // refresh writes them), a new one waits behind them without trying the
  // log, so a log held elsewhere costs no call more than one try.
  if (!pending_.isEmpty()) return DbResult::Fail(kBehindKept);
  return Writer();
}

DbResult CallRecorder::ReplayPending() {
  if (pending_.isEmpty()) return DbResult::Ok();
  BusyScope busy(this);
  DbResult r = Writer();
  QStringList written;
  while (r && !pending_.isEmpty()) {
    const CallRecord call = pending_.at(0);
    quint32 logged = 0;
    r = FindSerial(*writer_, call.serial, &logged);
    if (!r) break;
    if (logged > 0) {
      // Written before a power cut took it off the list, or delivered again: once.
      if (call.markIfLogged) r = MarkBuffered(*writer_, logged, call.buffer);
    } else {
      r = Append(*writer_, call);
      if (r) {
        // Its row, listed when it came, gets its record number.
        CallRow row = CallListModel::FromRecord(*writer_);
        if (const int i = KeptRow(call.serial); i >= 0) {
          row.cells[CallColumn::kRow] = model_->row(i).cell(CallColumn::kRow);
          model_->replace(i, row);
        } else {
          model_->append(row);
        }
        written << QStringLiteral(" 보관했던 ") + KindWord(call) + QStringLiteral("를 수신내역에 기록했습니다: ") +
                       CallText(call);
      }
    }
    if (!r) break;
    QString error;
    if (!pending_.TakeFirst(&error)) written << QLatin1Char(' ') + error;
  }
  // A dataset a failure may have left in a failed state is opened afresh next time.
  if (!r) writer_.reset();
  if (!written.isEmpty()) Tell(QStringList{QString()} + written);
  return r;
}

DbResult CallRecorder::TimerNetworkTimer() {
  if (!log_ || !log_->isOpen()) return DbResult::Ok();
  BusyScope busy(this);
  ReplayPending();  // the calls kept here before those of other PCs are listed
  DbResult r = log_->refresh();

  // The selected row as the log holds it now (a re-match or a company saved
  // elsewhere may have changed it).
  const int sel = model_->selectedRow();
  if (sel >= 0) {
    const quint32 rec = model_->row(sel).recNo();
    if (rec > 0 && rec <= log_->recordCount() && log_->go(rec)) {
      using namespace CallColumn;
      CallRow row = model_->row(sel);
      row.cells[kName] = log_->text(QStringLiteral("CIDNAME")).trimmed();
      row.cells[kAddress] = log_->text(QStringLiteral("CIDADDR")).trimmed();
      row.cells[kOwner] = log_->text(QStringLiteral("CIDSERI")).trimmed();
      row.cells[kKind] = log_->text(QStringLiteral("CIDMODE"));
      row.cells[kMemo] = log_->memo(QStringLiteral("CIDMEMO"));
      if (log_->text(QStringLiteral("CIDBUFF")) == QLatin1String("B")) row.dateYellow = true;
      model_->replace(sel, row);
    }
  }

  // Records appended since the last look, in date and time order (the
  // record number breaks ties). A record another PC has appended but not
  // yet written is still blank: it is left for a later refresh (for a
  // minute at most), and the records after it are listed meanwhile.
  const quint32 count = log_->recordCount();
  bool held = false;
  if (count > known_) {
    struct Fresh {
      QString key;
      quint32 rec;
    };
    std::vector<Fresh> fresh;
    for (quint32 rec = known_ + 1; rec <= count; ++rec) {
      if (listedAbove_.count(rec) || !log_->go(rec)) continue;
      if (Unwritten() && holds_ < kMaxHolds) {
        held = true;
        continue;
      }
      listedAbove_.insert(rec);
      if (log_->deleted()) continue;
      fresh.push_back({log_->text(QStringLiteral("CIDDATE")) + QLatin1Char(' ') + log_->text(QStringLiteral("CIDTIME")), rec});
    }
    std::stable_sort(fresh.begin(), fresh.end(), [](const Fresh& a, const Fresh& b) { return a.key < b.key; });
    const bool show = set_.on(QStringLiteral("CIDSH"));
    for (const Fresh& f : fresh) {
      if (!log_->go(f.rec)) continue;
      const int i = model_->append(CallListModel::FromRecord(*log_));
      if (show) Show(model_->row(i), QStringLiteral("C"));
    }
  }
  holds_ = held ? holds_ + 1 : 0;
  Listed(known_);  // moves known_ over what is listed now
  return r;
}

// An appended record reaches the file deleted and blank, and becomes live
// with its first write.
bool CallRecorder::Unwritten() const {
  return log_->text(QStringLiteral("CIDDATE")).isEmpty() && log_->text(QStringLiteral("CIDSNUM")).isEmpty();
}

DbResult CallRecorder::LoadGrid() {
  loadingGrid_ = false;
  if (!log_ || !log_->isOpen()) return DbResult::Ok();
  model_->clear();
  // The latest calls: walked back from the newest, listed oldest first.
  DbResult r = log_->setOrder(kDateTag);
  if (r) r = log_->last();
  std::vector<CallRow> rows;
  while (r && !log_->bof() && !log_->eof() && static_cast<int>(rows.size()) < CallListModel::kMaxRows) {
    rows.push_back(CallListModel::FromRecord(*log_));
    r = log_->prior();
  }
  std::reverse(rows.begin(), rows.end());
  model_->appendAll(std::move(rows));
  TakeKnownCount();
  log_->last();
  model_->setSelectedRow(model_->count() - 1);
  return r;
}

void CallRecorder::TakeKnownCount() {
  known_ = log_->recordCount();
  listedAbove_.clear();
  holds_ = 0;
  // Calls other PCs are writing this moment are left to the refresh.
  while (known_ > 0 && log_->go(known_) && Unwritten()) --known_;
}

DbResult CallRecorder::BeginGridLoad() {
  loadingGrid_ = false;
  loadedRows_ = 0;
  if (!log_ || !log_->isOpen()) return DbResult::Ok();
  model_->clear();
  // The newest call now: a call taken after this is listed by the taking.
  DbResult r = log_->setOrder(kDateTag);
  if (r) r = log_->last();
  if (!r) return r;
  loadAt_ = log_->eof() || log_->bof() ? 0 : log_->recNo();
  TakeKnownCount();
  loadingGrid_ = loadAt_ != 0;
  log_->last();
  return r;
}

DbResult CallRecorder::LoadGridPiece(int rows, bool* done) {
  *done = true;
  if (!loadingGrid_ || !log_ || !log_->isOpen()) {
    loadingGrid_ = false;
    return DbResult::Ok();
  }
  // Back to the oldest call listed (whatever moved the log meanwhile), then
  // on from the one before it.
  DbResult r = log_->setOrder(kDateTag);
  if (r) r = log_->go(loadAt_);
  if (r && loadedRows_ > 0) r = log_->prior();
  const int room = std::min(rows, CallListModel::kMaxRows - model_->count());
  std::vector<CallRow> piece;
  while (r && !log_->bof() && !log_->eof() && static_cast<int>(piece.size()) < room) {
    piece.push_back(CallListModel::FromRecord(*log_));
    loadAt_ = log_->recNo();
    r = log_->prior();
  }
  const bool walked = !r || log_->bof() || log_->eof();
  std::reverse(piece.begin(), piece.end());
  loadedRows_ += static_cast<int>(piece.size());
  model_->prependAll(std::move(piece));
  *done = walked || model_->count() >= CallListModel::kMaxRows;
  if (*done) {
    loadingGrid_ = false;
    if (model_->selectedRow() < 0) model_->setSelectedRow(model_->count() - 1);
  }
  log_->last();
  return r;
}

int CallRecorder::PopUpScanClick() {
  if (!log_ || !log_->isOpen() || model_->selectedRow() < 0) return 0;
  if (!xMessageYN(QStringLiteral(
          "고객정보 재확인\r\n\r\n등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 한번 확인합니다\r\n처음부터가 "
          "아닌 현재위치부터 마지막위치까지 처리됩니다\r\n확실히 진행하겠습니까 ?\r\n\r\n")))
    return 0;
  BusyScope busy(this);
  int changed = 0;
  QString failure;
  for (int i = model_->selectedRow(); i < model_->count(); ++i) {
    const quint32 rec = model_->row(i).recNo();
    if (rec == 0 || rec > log_->recordCount() || !log_->go(rec)) continue;
    model_->setSelectedRow(i);
    if (!model_->row(i).cell(CallColumn::kOwner).isEmpty()) continue;
    TCallerData caller;
    if (OnLookupCaller) OnLookupCaller(model_->row(i).cell(CallColumn::kNumber), set_.text(QStringLiteral("ADDNO")), caller);
    if (caller.CustomerNo.trimmed().isEmpty()) continue;
    const DbResult r = WriteCaller(*log_, caller);
    if (!r) {
      failure = r.message;
      break;
    }
    CallRow row = model_->row(i);
    const CallRow now = CallListModel::FromRecord(*log_);
    for (int c : {CallColumn::kName, CallColumn::kAddress, CallColumn::kOwner, CallColumn::kKind, CallColumn::kMemo,
                  CallColumn::kRecNo})
      row.cells[c] = now.cell(c);
    model_->replace(i, row);
    ++changed;
  }
  if (!failure.isEmpty()) xMessage(failure);
  xMessage(QString::number(changed) + QStringLiteral("건의 자료가 갱신되었습니다."));
  return changed;
}

DbResult CallRecorder::WriteCaller(Dataset& log, const TCallerData& caller) {
  DbResult r = log.lockRecord();
  if (!r) return r;
  const std::pair<const char*, QString> fields[] = {
      {"CIDSERI", caller.CustomerNo},
      {"CIDNAME", caller.Name},
      {"CIDADDR", caller.Address1.trimmed() + QLatin1Char(' ') + caller.Address2.trimmed()},
      {"CIDMODE", caller.Kind},
      {"CIDMEMO", caller.Info}};
  for (const auto& f : fields)
    if (r) r = log.setText(QLatin1String(f.first), f.second);
  if (!r) log.cancel();
  log.unlockRecord();
  if (r) r = log.commit();
  return r;
}

bool CallRecorder::AdvSmoothButton1DupClick() {
  using namespace CallColumn;
  const int sel = model_->selectedRow();
  if (!log_ || !log_->isOpen() || sel < 0) return false;
  const CallRow source = model_->row(sel);
  const QString owner = source.cell(kOwner).trimmed().rightJustified(10, QLatin1Char(' '));
  if (owner.trimmed().isEmpty() || !OnRecordExists || !OnRecordExists(owner, source.cell(kKind))) {
    xMessage(QStringLiteral("고객번호( ") + owner.trimmed() + QStringLiteral(" )가 존재하지 않아 복사가 안됩니다"));
    return false;
  }
  const bool now = set_.on(QStringLiteral("TIMON"));
  const QDateTime clock = Clock::Now();
  const QString date = now ? clock.toString(QStringLiteral("yyyy.MM.dd")) : source.cell(kDateTime).left(10);
  const QString time = now ? clock.toString(QStringLiteral("HH:mm")) : source.cell(kDateTime).mid(11, 5);
  const QString serial = NewSerial();
  const std::pair<const char*, QString> fields[] = {
      {"CIDDATE", date},           {"CIDTIME", time},           {"CIDTELE", source.cell(kShown)},
      {"CIDSERI", owner},          {"CIDNAME", source.cell(kName)}, {"CIDADDR", source.cell(kAddress)},
      {"CIDLINE", source.cell(kLine)}, {"CIDDATA", source.cell(kNumber)}, {"CIDMODE", source.cell(kKind)},
      {"CIDBUFF", source.cell(kBuffer)}, {"CIDSTAT", source.cell(kStat)}, {"CIDSNUM", serial}};
  log_->setOrder(0);
  DbResult r = log_->appendBlank();
  for (const auto& f : fields)
    if (r) r = log_->setText(QLatin1String(f.first), f.second);
  if (!r) log_->cancel();
  log_->unlockRecord();
  if (r) r = log_->commit();
  if (!r) {
    xMessage(r.message);
    return false;
  }
  LoadGrid();
  int target = now ? model_->count() - 1 : std::min(sel + 1, model_->count() - 1);
  for (int i = model_->count() - 1; i >= 0; --i)  // the copy itself, wherever the date order put it
    if (model_->row(i).cell(kSerial) == serial) {
      target = i;
      break;
    }
  model_->setSelectedRow(target);
  if (OnShowRecord) {
    const QString sender = set_.on(QStringLiteral("DAYON")) ? date : QString();
    OnShowRecord(sender, source.cell(kShown), owner, source.cell(kKind), source.cell(kLine), serial);
  }
  return true;
}

bool CallRecorder::PopUpClsClick() {
  const int sel = model_->selectedRow();
  if (!log_ || !log_->isOpen() || sel < 0) return false;
  const quint32 rec = model_->row(sel).recNo();
  if (rec == 0 || rec > log_->recordCount() || !log_->go(rec)) return false;
  bool done = false;
  const QString question = QStringLiteral("확실히 자료를 삭제하겠습니까 ?\r\n\r\n수신일자: ") +
                           log_->text(QStringLiteral("CIDDATE")) + kCrLf + QStringLiteral("수신시간: ") +
                           log_->text(QStringLiteral("CIDTIME")) + kCrLf + QStringLiteral("전화번호: ") +
                           log_->text(QStringLiteral("CIDTELE")) + kCrLf + QStringLiteral("고객번호: ") +
                           log_->text(QStringLiteral("CIDSERI")) + kCrLf + QStringLiteral("고객성명: ") +
                           log_->text(QStringLiteral("CIDNAME")) + kCrLf + kCrLf;
  if (xMessageYN(question)) {
    DbResult r = log_->lockRecord();
    if (r) r = log_->deleteRecord();
    log_->unlockRecord();
    if (r) r = log_->commit();
    if (!r) xMessage(r.message);
    done = r.ok;
  }
  LoadGrid();
  model_->setSelectedRow(std::min(sel, model_->count() - 1));
  return done;
}

int CallRecorder::PopUpCheckClick() {
  if (!log_ || !log_->isOpen()) return 0;
  if (!xMessageYN(QStringLiteral("업그레이드 작업후에 CID일련번호가 중복된 경우 이 작업을 하시면 해결됩니다\r\r"
                                 "확실히 진행하시겠습니까 ? ")))
    return 0;
  const int width = log_->fieldWidth(QStringLiteral("CIDSNUM"));
  int count = 0;
  QString previous = QStringLiteral("1");
  DbResult r = log_->setOrder(kDateTag);
  if (r) r = log_->first();
  while (r && !log_->eof()) {
    const QString serial = log_->text(QStringLiteral("CIDSNUM")).trimmed();
    if (serial != previous) {
      previous = serial;
    } else {
      ++count;
      // The running count goes at the end; a serial that fills the field
      // gives up its last characters for it, so the new one differs.
      const QString tail = QString::number(count);
      QString renumbered = serial + tail;
      if (width > 0 && Cp949::ByteLength(renumbered) > width)
        renumbered = Cp949::LeftBytes(serial, width - tail.size()) + tail;
      r = log_->lockRecord();
      if (!r) break;
      r = log_->setText(QStringLiteral("CIDSNUM"), renumbered);
      if (!r) log_->cancel();
      log_->unlockRecord();
      if (r) r = log_->commit();
      if (!r) break;
    }
    r = log_->next();
  }
  if (!r) xMessage(r.message);
  LoadGrid();
  xMessage(QStringLiteral("작업을 완료하였습니다 ") + QString::number(count));
  return count;
}
