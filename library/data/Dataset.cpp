/*
 * Puts a QString-based face on one dbf::Table and its optional NSX index. Text going in is checked
 * and turned into CP949 by Encode or KeyBytes, handed to the engine, and the dbf::Status that
 * comes back passes through Result into a DbResult carrying the file name. A closed dataset
 * answers with NotOpen() or a neutral value such as 0 or empty text. Folder and table name must be
 * set before open, and an order chosen before a seek or scope. Two pieces of state are shared by
 * the whole process: the engine options behind Env, copied into an open, and the mutex-guarded
 * journal notices, which engine threads queue and xTellJournalNotices delivers.
 */
#include "library/data/Dataset.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>

#include <cmath>
#include <cstring>

#include "dbf/Expression.h"
#include "dbf/FileName.h"
#include "dbf/Table.h"
#include "dbf/index/KeyEncoding.h"
#include "dbf/index/NsxCursor.h"
#include "dbf/index/NsxIndexSet.h"
#include "dbf/table/TableIdentity.h"
#include "library/text/Cp949.h"
#include "platform/Paths.h"

namespace {

// Returned by reference so that SetEnvironment can assign in place; opens work on a copy, so
// tables already open keep the options they were opened with.
dbf::EngineOptions& Env() {
  static dbf::EngineOptions env;  // the defaults are the program's settings
  return env;
}

// Journal notices noted by the engine and not yet told.
struct JournalNotices {
  // Guards the three members below. It is not recursive, so neither callback may be called while
  // it is held.
  QMutex mutex;
  QStringList pending;
  std::function<void(const QString&)> receiver;
  // Called when pending goes from empty to one entry, not once per notice.
  std::function<void()> wake;
};

JournalNotices& Notices() {
  static JournalNotices notices;
  return notices;
}

// The engine's journalNotice: any thread, inside the engine's call.
void NoteJournalNotice(const std::string& line) {
  // The wake function is copied under the lock and called after the lock is released, so a wake
  // that reaches xTellJournalNotices on the same thread does not block on the mutex.
  JournalNotices& n = Notices();
  std::function<void()> wake;
  {
    QMutexLocker lock(&n.mutex);
    // Without a receiver the notice is dropped rather than queued; a receiver set later will not
    // hear of it.
    if (!n.receiver) return;
    n.pending.append(xJournalNoticeText(line));
    // Three notices noted before anyone is told cause one wake. Once xTellJournalNotices has
    // emptied the list, the next notice makes the size 1 again and wakes anew.
    if (n.pending.size() == 1) wake = n.wake;
  }
  if (wake) wake();
}

// The engine takes file names as bytes in the platform's file name encoding, which is separate
// from the CP949 used for the table's contents.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromBytes(std::string_view bytes) {
  return Cp949::Decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The refusal of text CP949 cannot hold, naming the character.
QString UnmappableMessage(const QString& text, qsizetype at) {
  // A character outside the basic plane takes two QChars; both are taken so that the message shows
  // the whole character and not half of a surrogate pair.
  const QString ch = text.mid(at, text.at(at).isHighSurrogate() ? 2 : 1);
  return QStringLiteral("입력한 글자 '%1'은(는) 저장할 수 없는 문자입니다. 다른 글자로 바꾸어 입력하십시오.").arg(ch);
}

}  // namespace

QString xQuote(const QString& text) {
  // Quoting works on the CP949 bytes, the form in which setQuery later hands the expression to the
  // engine. The quoted literal is decoded again so that callers can build the expression as a
  // QString.
  const QByteArray bytes = Cp949::Encode(text);
  const std::string quoted = dbf::QuoteLiteral(std::string_view(bytes.constData(), bytes.size()));
  return FromBytes(quoted);
}

// The notice hook is set on the copy at each call, so it is in place even when SetEnvironment was
// given options with another hook or none.
dbf::EngineOptions Dataset::Environment() {
  dbf::EngineOptions env = Env();
  env.journalNotice = &NoteJournalNotice;
  return env;
}

void Dataset::SetEnvironment(const dbf::EngineOptions& options) { Env() = options; }

Dataset::Dataset() = default;

Dataset::~Dataset() { close(); }

QString Dataset::filePath() const { return Paths::Resolve(Paths::Join(folder_, tableName_)); }

// An open table gives the name from the path the engine holds; a closed one falls back on the name
// that was set, in upper case. close() therefore has to read it before dropping the table.
QString Dataset::displayName() const {
  if (table_) return QFileInfo(QFile::decodeName(table_->path().c_str())).fileName();
  return QFileInfo(tableName_).fileName().toUpper();
}

DbResult Dataset::Result(const dbf::Status& s) const {
  // The file name is only needed for a message (and costs more than a move).
  if (s.ok()) return DbResult::Ok();
  return xDbResult(s, displayName());
}

DbResult Dataset::Fail(const QString& message) const { return DbResult::Fail(message, displayName()); }

// The file name is already in the sentence, so the second argument stays empty, unlike in Fail.
DbResult Dataset::NotOpen() const {
  return DbResult::Fail(QStringLiteral("%1 파일이 열려 있지 않습니다.").arg(displayName()), QString(),
                        dbf::Status::Code::kInvalidArgument);
}

// ---- Opening ----------------------------------------------------------------------

DbResult xTableOpenResult(const dbf::Status& status, const QString& tablePath) {
  // kNotFound alone does not tell which file is absent, so the table file is looked for on disk.
  // If ANM.DBF exists, the message names its sibling ANM.SMT; otherwise the ordinary message for
  // the table follows.
  if (status.code() == dbf::Status::Code::kNotFound && QFileInfo::exists(tablePath)) {
    // The table is there: its memo file is what is missing.
    const QString memo =
        QFile::decodeName(dbf::BaseName(dbf::SiblingPath(LocalPath(tablePath), ".SMT")).c_str());
    return DbResult::Fail(QStringLiteral("%1 메모 파일을 찾을 수 없습니다. 자료 폴더를 확인하십시오.").arg(memo),
                          FromBytes(status.ToString()), status.code());
  }
  return xDbResult(status, QFileInfo(tablePath).fileName());
}

void xSetJournalNoticeReceiver(std::function<void(const QString& text)> receiver, std::function<void()> wake) {
  JournalNotices& n = Notices();
  QMutexLocker lock(&n.mutex);
  n.receiver = std::move(receiver);
  n.wake = std::move(wake);
  // Notices gathered for the former receiver are discarded, not handed to the new one.
  n.pending.clear();
}

void xTellJournalNotices() {
  const QCoreApplication* app = QCoreApplication::instance();
  // Without a QCoreApplication there is no main thread to compare with, and the notices are told
  // on the calling thread.
  if (app && QThread::currentThread() != app->thread()) return;  // the wake call tells them
  JournalNotices& n = Notices();
  QStringList texts;
  std::function<void(const QString&)> receiver;
  {
    // The list is taken and the receiver copied in one locked step, and the receiver is called
    // after the lock is gone. A receiver that opens a table, and so causes another notice, finds
    // the mutex free, and no notice is told twice.
    QMutexLocker lock(&n.mutex);
    texts.swap(n.pending);
    receiver = n.receiver;
  }
  if (!texts.isEmpty() && receiver) receiver(texts.join(QStringLiteral("\r\r")));
}

QString xJournalNoticeText(const std::string& line) {
  dbf::table::AsideNoticeNames names;
  // A line that cannot be taken apart is still told, with its own text under a general sentence.
  if (!dbf::table::ReadAsideNotice(line, &names))
    return QStringLiteral("자료 파일 옆의 작업 기록에 문제가 있었습니다.\r%1").arg(FromBytes(line));
  const QString journal = FromBytes(names.journal);
  // completeBaseName drops just the last suffix, so a journal for A.B.DBF leads back to A.B.DBF
  // and not to A.DBF.
  const QString table = QFileInfo(journal).completeBaseName() + QStringLiteral(".DBF");
  const QString found =
      QStringLiteral("%1 파일 옆에 지금의 %1 파일과 맞지 않는 작업 기록(%2)이 있었습니다.").arg(table, journal);
  // An empty copy name means the journal could not be moved aside, so the user is pointed to
  // folder rights and disk space instead of a new file.
  if (names.copy.empty())
    return found + QStringLiteral("\r그 기록은 적용하지 않았으나 다른 파일로 옮겨 두지 못했습니다.") +
           QStringLiteral("\r자료 폴더에 쓸 수 있는지, 디스크에 빈 곳이 있는지 확인하십시오.");
  // The arg call binds to the second literal alone, before the joining, so a percent sign in the
  // names already placed in `found` is left untouched.
  return found + QStringLiteral("\r그 기록은 적용하지 않고 %1 파일로 옮겨 두었으며, 자료는 그대로 열었습니다.")
                     .arg(FromBytes(names.copy));
}

DbResult Dataset::open(const DatasetOpen& how) {
  // A failed open may have noted something too, so the notices are told whatever the result.
  const DbResult r = OpenTable(how);
  // What the open set aside is told before the caller goes on.
  xTellJournalNotices();
  return r;
}

DbResult Dataset::OpenTable(const DatasetOpen& how) {
  // Closing comes before the name test, so even an open refused for an empty name leaves the
  // dataset closed.
  close();
  if (tableName_.trimmed().isEmpty())
    return DbResult::Fail(QStringLiteral("열 파일의 이름이 정해지지 않았습니다."));
  dbf::OpenOptions o;
  o.exclusive = how.exclusive;
  o.readOnly = how.readOnly;
  o.repair = how.repair;
  o.commit = how.fullCommit ? dbf::CommitLevel::kFull : dbf::CommitLevel::kNormal;
  o.password = password_.toStdString();
  o.engine = Environment();
  // 0 is a real time-out and is passed on; a negative value leaves the environment's lockTimeout
  // standing.
  if (how.lockTimeoutMs >= 0) o.engine.lockTimeout = std::chrono::milliseconds(how.lockTimeoutMs);
  // The table stays in this local until the index is attached as well. A failure on the way
  // destroys it and table_ stays null, so there is no half-open state.
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::Open(LocalPath(filePath()), o, &t);
  if (!s.ok()) return xTableOpenResult(s, filePath());
  if (how.index) {
    dbf::IndexAttachOptions io;
    // The index follows the same write-through choice as the table, so a full-commit open covers
    // both.
    io.syncWrites = how.fullCommit;
    s = dbf::NsxIndexSet::Attach(t.get(), io);
    if (!s.ok()) {
      // A failure here concerns the index, so the message carries the index file's name instead of
      // the table's.
      const std::string index = dbf::BaseName(dbf::NsxIndexSet::PathFor(t->path()));
      return xDbResult(s, QFile::decodeName(index.c_str()));
    }
  }
  table_ = std::move(t);
  fullCommit_ = how.fullCommit;
  scoped_ = false;
  scopeTop_.clear();
  scopeBottom_.clear();
  return DbResult::Ok();
}

DbResult Dataset::openSameTable(const Dataset& other) {
  // This dataset is closed before `other` is looked at; if `other` turns out closed, this one ends
  // closed too, with the message naming the other's file.
  close();
  if (!other.isOpen()) return other.NotOpen();
  // Folder and name are taken from the resolved path, made absolute, so the second open reaches
  // the same file however `other` was given its folder.
  const QFileInfo file(other.filePath());
  folder_ = file.absolutePath();
  tableName_ = file.fileName();
  password_ = other.password_;
  // The defaults make this a shared, writable open at the normal commit level, whatever `other`
  // uses. The index is asked for only if `other` has one, since attaching a missing one would fail
  // the open.
  DatasetOpen how;
  how.index = other.indexSet() != nullptr;
  return open(how);
}

DbResult Dataset::close() {
  // The probe is a second handle on the same files and goes first, so that it does not outlast the
  // main one.
  keyProbe_.reset();
  if (!table_) return DbResult::Ok();
  // Taken now because displayName() reads the path from table_, which is gone by the time the
  // result is built.
  const QString name = displayName();
  dbf::Status s = table_->Close();
  // The table is dropped even when Close reports an error: after close() the dataset is closed in
  // any case, and the error survives only in the result.
  table_.reset();
  queryExpression_.clear();
  scoped_ = false;
  scopeTop_.clear();
  scopeBottom_.clear();
  return xDbResult(s, name);
}

bool Dataset::exclusive() const { return table_ && table_->exclusive(); }

// ---- Structure ------------------------------------------------------------------------

int Dataset::fieldCount() const { return table_ ? table_->FieldCount() : 0; }

QString Dataset::fieldName(int index) const {
  if (!table_ || index < 0 || index >= table_->FieldCount()) return {};
  return QString::fromLatin1(table_->field(index).name.c_str());
}

int Dataset::fieldIndex(const QString& name) const {
  if (!table_) return -1;
  return table_->FieldIndex(name.toLatin1().toStdString());
}

char Dataset::fieldType(const QString& name) const {
  const int i = fieldIndex(name);
  return i < 0 ? 0 : table_->field(i).type;
}

int Dataset::fieldWidth(const QString& name) const {
  const int i = fieldIndex(name);
  return i < 0 ? 0 : table_->field(i).length;
}

// Shared start of the setters: returns the field index, or -1 with *error filled, which the setter
// then returns as it is. On success *error is not touched.
int Dataset::Field(const QString& name, DbResult* error) const {
  if (!table_) {
    *error = NotOpen();
    return -1;
  }
  const int i = fieldIndex(name);
  if (i < 0) *error = Fail(QStringLiteral("%1 파일에 %2 항목이 없습니다.").arg(displayName(), name));
  return i;
}

// ---- Position --------------------------------------------------------------------------

DbResult Dataset::first() { return table_ ? Result(table_->GoTop()) : NotOpen(); }
DbResult Dataset::last() { return table_ ? Result(table_->GoBottom()) : NotOpen(); }
DbResult Dataset::next(qint64 count) { return table_ ? Result(table_->Skip(count)) : NotOpen(); }
// A negative count turns the direction round: prior(-3) is next(3).
DbResult Dataset::prior(qint64 count) { return table_ ? Result(table_->Skip(-count)) : NotOpen(); }
DbResult Dataset::go(quint32 recno) { return table_ ? Result(table_->GoTo(recno)) : NotOpen(); }
DbResult Dataset::refresh() { return table_ ? Result(table_->Refresh()) : NotOpen(); }
// A closed dataset is at both ends at once, so a loop that runs until eof() stops immediately.
bool Dataset::eof() const { return !table_ || table_->Eof(); }
bool Dataset::bof() const { return !table_ || table_->Bof(); }
quint32 Dataset::recNo() const { return table_ ? table_->RecNo() : 0; }
quint32 Dataset::recordCount() const { return table_ ? table_->RecCount() : 0; }

bool Dataset::isEmpty() {
  if (!table_) return true;
  const quint32 at = recNo();
  const bool wasEof = eof();
  // A failure to reach the first record counts as empty, as does a closed table; the caller cannot
  // tell these cases apart here.
  if (!first().ok) return true;
  const bool empty = eof();
  // Goes back by record number, which also works for a record that navigation would skip.
  if (!wasEof) go(at);
  return empty;
}

void Dataset::setShowDeleted(bool show) {
  if (table_) table_->SetShowDeleted(show);
}

bool Dataset::showDeleted() const { return table_ && table_->showDeleted(); }

// ---- Reading ----------------------------------------------------------------------------

QString Dataset::text(const QString& field) const {
  const int i = fieldIndex(field);
  if (i < 0) return {};
  // Memo text is kept outside the record, so it is fetched through memo() instead of from the
  // record's own bytes.
  if (table_->field(i).type == 'M') return memo(field);
  return FromBytes(table_->Text(i));
}

QString Dataset::raw(const QString& field) const {
  const int i = fieldIndex(field);
  return i < 0 ? QString() : FromBytes(table_->Raw(i));
}

qint64 Dataset::integer(const QString& field) const {
  const int i = fieldIndex(field);
  if (i < 0) return 0;
  int64_t v = 0;
  if (table_->Int(i, &v).ok()) return v;
  // When the engine gives no integer, the value is read as a double and rounded, halves away from
  // zero: 12.5 gives 13 and -2.5 gives -3. The finite test keeps infinity and NaN away from
  // llround, whose result for them is unspecified.
  double d = 0;
  if (table_->Double(i, &d).ok() && std::isfinite(d)) return static_cast<qint64>(std::llround(d));
  return 0;
}

double Dataset::number(const QString& field) const {
  const int i = fieldIndex(field);
  double d = 0;
  if (i < 0 || !table_->Double(i, &d).ok()) return 0;
  return d;
}

QString Dataset::memo(const QString& field) const {
  const int i = fieldIndex(field);
  std::string bytes;
  if (i < 0 || table_->field(i).type != 'M' || !table_->Memo(i, &bytes).ok()) return {};
  return FromBytes(bytes);
}

bool Dataset::deleted() const { return table_ && !table_->Eof() && table_->Deleted(); }

// ---- Orders ---------------------------------------------------------------------------------

dbf::NsxIndexSet* Dataset::indexSet() const { return table_ ? dbf::NsxIndexSet::Of(*table_) : nullptr; }

// Null in record order as well as without an index, so keyCount() and position() need a single
// test for both.
dbf::NsxCursor* Dataset::ActiveCursor() const {
  dbf::NsxIndexSet* set = indexSet();
  return set && table_->order() > 0 ? set->ActiveCursor() : nullptr;
}

int Dataset::tagCount() const {
  dbf::NsxIndexSet* set = indexSet();
  return set ? set->TagCount() : 0;
}

QString Dataset::tagName(int tag) const {
  dbf::NsxIndexSet* set = indexSet();
  return set ? QString::fromLatin1(set->TagName(tag).c_str()) : QString();
}

int Dataset::tagNumber(const QString& name) const {
  dbf::NsxIndexSet* set = indexSet();
  return set ? set->FindTag(name.toLatin1().toStdString()) : 0;
}

DbResult Dataset::setOrder(int tag) {
  if (!table_) return NotOpen();
  // Without an index tagCount() is 0, which leaves 0, record order, as the one number accepted.
  if (tag < 0 || tag > tagCount())
    return Fail(QStringLiteral("%1 파일의 색인에 %2번째 정렬순서가 없습니다. 시스템점검을 실행하십시오.")
                    .arg(displayName())
                    .arg(tag));
  // The scope belongs to the order being left, so its notes are cleared along with it; even
  // choosing the same tag again drops the scope.
  scoped_ = false;
  scopeTop_.clear();
  scopeBottom_.clear();
  return Result(table_->SetOrder(tag));
}

DbResult Dataset::setOrder(const QString& name) {
  if (!table_) return NotOpen();
  const int tag = tagNumber(name);
  // An unknown name must stop here: 0 passed on to the other setOrder would quietly select record
  // order and report success.
  if (tag == 0)
    return Fail(QStringLiteral("%1 파일의 색인에 %2 정렬순서가 없습니다. 시스템점검을 실행하십시오.")
                    .arg(displayName(), name));
  return setOrder(tag);
}

int Dataset::order() const { return table_ ? table_->order() : 0; }

QString Dataset::orderName() const { return tagName(order()); }

int Dataset::keyLength() const {
  dbf::NsxIndexSet* set = indexSet();
  return set && order() > 0 ? set->Tag(order()).keyLength : 0;
}

qint64 Dataset::keyCount() {
  dbf::NsxCursor* c = ActiveCursor();
  uint64_t n = 0;
  if (!c || !c->Count(&n).ok()) return 0;
  return static_cast<qint64>(n);
}

qint64 Dataset::position() {
  dbf::NsxCursor* c = ActiveCursor();
  if (!c || eof()) return 0;
  std::string key;
  bool inTag = false;
  // The key is rebuilt from the record's bytes, the cursor is sent to that key and record number
  // together, and its place is then read. The record number picks the right entry among equal
  // keys. A record with no key in this tag gives 0.
  const auto* rec = reinterpret_cast<const uint8_t*>(table_->RecordBytes().data());
  if (!indexSet()->KeyOf(order(), rec, &key, &inTag).ok() || !inTag) return 0;
  bool found = false;
  uint64_t pos = 0;
  if (!c->GoTo(key, recNo(), &found).ok() || !found || !c->Position(&pos).ok()) return 0;
  return static_cast<qint64>(pos);
}

// ---- Seeks and scopes ----------------------------------------------------------------------

DbResult Dataset::KeyBytes(const QString& text, bool exact, std::string* out) const {
  // REQUIRES a current order above 0, since the index set is used without a test; seek, seekExact
  // and setScope check that first.
  out->clear();
  const dbf::TagInfo info = indexSet()->Tag(order());
  if (info.type == dbf::nsx::KeyType::kNumeric) {
    bool ok = false;
    // Blank text seeks the number 0. `ok` stays false in that case, which is why the refusal below
    // tests for blank text again.
    const double v = text.trimmed().isEmpty() ? 0.0 : text.trimmed().toDouble(&ok);
    if (!ok && !text.trimmed().isEmpty())
      return Fail(QStringLiteral("'%1'은(는) 숫자가 아니어서 찾을 수 없습니다.").arg(text));
    // A numeric key is compared in its 8-byte encoded form, so `exact` plays no part: there is no
    // such thing as the beginning of a number.
    uint8_t k[8];
    dbf::nsx::EncodeNumberKey(v, k);
    out->assign(reinterpret_cast<const char*>(k), 8);
    return DbResult::Ok();
  }
  if (info.type != dbf::nsx::KeyType::kCharacter)
    return Fail(QStringLiteral("%1 파일의 이 정렬순서로는 글자로 찾을 수 없습니다.").arg(displayName()));
  const qsizetype bad = Cp949::Unmappable(text);
  if (bad >= 0) return Fail(UnmappableMessage(text, bad));
  // Lengths here are CP949 bytes, not characters: 가나다 is 3 characters but 6 bytes, so with a key
  // length of 4 a prefix keeps 가나.
  QByteArray bytes = Cp949::Encode(text);
  // A whole key longer than the keys can never be found; the engine fills
  // a shorter one. A prefix is cut to the key length.
  if (!exact && bytes.size() > info.keyLength) bytes.truncate(info.keyLength);
  *out = bytes.toStdString();
  return DbResult::Ok();
}

DbResult Dataset::SeekBytes(const std::string& key, bool exact, bool* found) {
  *found = false;
  // The engine's answer goes through a local, so after a failure *found is false whatever the
  // engine wrote.
  bool f = false;
  DbResult r = Result(exact ? table_->SeekExact(key, &f) : table_->Seek(key, &f));
  if (r) *found = f;
  return r;
}

DbResult Dataset::seek(const QString& key, bool* found) {
  *found = false;
  if (!table_) return NotOpen();
  if (order() == 0) return Fail(QStringLiteral("%1 파일은 정렬순서를 고른 뒤에 찾을 수 있습니다.").arg(displayName()));
  std::string bytes;
  DbResult r = KeyBytes(key, false, &bytes);
  if (!r) return r;
  return SeekBytes(bytes, false, found);
}

DbResult Dataset::seekExact(const QString& key, bool* found) {
  *found = false;
  if (!table_) return NotOpen();
  if (order() == 0) return Fail(QStringLiteral("%1 파일은 정렬순서를 고른 뒤에 찾을 수 있습니다.").arg(displayName()));
  std::string bytes;
  DbResult r = KeyBytes(key, true, &bytes);
  if (!r) return r;
  return SeekBytes(bytes, true, found);
}

DbResult Dataset::seekNumber(double value, bool* found) {
  *found = false;
  if (!table_) return NotOpen();
  // The order is tested first because in record order there may be no index set to ask for the
  // tag's type.
  if (order() == 0 || indexSet()->Tag(order()).type != dbf::nsx::KeyType::kNumeric)
    return Fail(QStringLiteral("%1 파일의 이 정렬순서로는 숫자로 찾을 수 없습니다.").arg(displayName()));
  uint8_t k[8];
  dbf::nsx::EncodeNumberKey(value, k);
  // Sought as an exact key, since the 8 encoded bytes are the whole key.
  return SeekBytes(std::string(reinterpret_cast<const char*>(k), 8), true, found);
}

DbResult Dataset::setScope(const QString& top, const QString& bottom) {
  if (!table_) return NotOpen();
  if (order() == 0) return Fail(QStringLiteral("%1 파일은 정렬순서를 고른 뒤에 범위를 정할 수 있습니다.").arg(displayName()));
  std::string t, b;
  // Starts out as success: with an empty top the first conversion is skipped, and the bottom is
  // still converted because `r` holds.
  DbResult r;
  if (!top.isEmpty()) r = KeyBytes(top, false, &t);
  if (r && !bottom.isEmpty()) r = KeyBytes(bottom, false, &b);
  if (!r) return r;
  r = Result(table_->SetScope(t, b));
  // The notes change only after the engine has accepted the scope, so a refused one leaves
  // hasScope() and the texts as they were. Two empty texts count as no scope. The texts are kept
  // as given, not as cut to the key length, so they can be passed to setScope again.
  if (r) {
    scoped_ = !t.empty() || !b.empty();
    scopeTop_ = top;
    scopeBottom_ = bottom;
  }
  return r;
}

DbResult Dataset::clearScope() {
  if (!table_) return NotOpen();
  scoped_ = false;
  scopeTop_.clear();
  scopeBottom_.clear();
  return Result(table_->ClearScope());
}

DbResult Dataset::visibleRecNos(std::vector<quint32>* out) {
  out->clear();
  return table_ ? Result(table_->VisibleRecNos(out)) : NotOpen();
}

DbResult Dataset::deletedRecNos(DeletedRecNosJob* job) {
  if (!table_) return NotOpen();
  dbf::Table::DeletedRecNosJob read;
  const dbf::Status s = table_->DeletedRecNos(&read);
  if (!s.ok()) return Result(s);
  *job = [read, name = displayName()](std::vector<quint32>* out) { return xDbResult(read(out), name); };
  return DbResult::Ok();
}

DbResult Dataset::orderSlice(qint64 from, int count, std::vector<quint32>* keys, std::vector<quint32>* shown) {
  keys->clear();
  shown->clear();
  if (!table_) return NotOpen();
  // A place before the first or an empty count is an empty answer, not an error. The test also
  // keeps negative numbers from becoming huge ones in the unsigned casts below.
  if (from < 1 || count <= 0) return DbResult::Ok();
  return Result(table_->OrderSlice(static_cast<uint64_t>(from), static_cast<uint32_t>(count), keys, shown));
}

qint64 Dataset::countVisible() {
  if (!table_) return 0;
  const quint32 at = recNo();
  const bool wasEof = eof();
  qint64 n = 0;
  // A failed step ends the walk like the end of the table does, so the count may then be short. A
  // dataset that stood at the end is left there by the completed walk and needs no return.
  for (DbResult r = first(); r && !eof(); r = next()) ++n;
  if (!wasEof) go(at);
  return n;
}

// ---- Queries ------------------------------------------------------------------------------------

DbResult Dataset::setQuery(const QString& expression) {
  if (!table_) return NotOpen();
  const qsizetype bad = Cp949::Unmappable(expression);
  if (bad >= 0) return Fail(UnmappableMessage(expression, bad));
  const QByteArray bytes = Cp949::Encode(expression);
  dbf::Status s = table_->SetQuery(std::string_view(bytes.constData(), bytes.size()));
  // A syntax error gets a sentence about the search condition, with the engine's own text as
  // detail; other failures take the general route through Result.
  if (s.code() == dbf::Status::Code::kSyntax)
    return DbResult::Fail(QStringLiteral("%1 파일의 검색 조건이 올바르지 않습니다.").arg(displayName()),
                          FromBytes(s.ToString()), s.code());
  // Noted only on success, so that queryExpression() keeps matching the query still in force after
  // a refusal.
  if (s.ok()) queryExpression_ = expression;
  return Result(s);
}

void Dataset::clearQuery() {
  if (table_) table_->ClearQuery();
  queryExpression_.clear();
}

bool Dataset::hasQuery() const { return table_ && table_->HasQuery(); }

qint64 Dataset::queryCount() const { return table_ && table_->HasQuery() ? table_->QueryCount() : 0; }

// ---- Writing ------------------------------------------------------------------------------------

DbResult Dataset::appendBlank() { return table_ ? Result(table_->AppendBlank()) : NotOpen(); }

DbResult Dataset::lockRecord() {
  if (!table_) return NotOpen();
  if (table_->Eof()) return Fail(QStringLiteral("%1 파일에서 잠글 자료가 선택되지 않았습니다.").arg(displayName()));
  return Result(table_->Lock(table_->RecNo()));
}

DbResult Dataset::unlockRecord() {
  if (!table_) return NotOpen();
  // At the end there is no current record to unlock, so this counts as done, while lockRecord()
  // refuses the same position.
  if (table_->Eof()) return DbResult::Ok();
  return Result(table_->Unlock(table_->RecNo()));
}

bool Dataset::isLocked() const { return table_ && !table_->Eof() && table_->IsLocked(table_->RecNo()); }

// Checks the whole text before writing *out, so a value with one unmappable character stores
// nothing, not even its beginning.
DbResult Dataset::Encode(const QString& field, const QString& value, std::string* out) const {
  const qsizetype bad = Cp949::Unmappable(value);
  if (bad >= 0) return Fail(UnmappableMessage(value, bad));
  const QByteArray bytes = Cp949::Encode(value);
  *out = bytes.toStdString();
  return DbResult::Ok();
}

DbResult Dataset::setText(const QString& field, const QString& value) {
  DbResult r;
  const int i = Field(field, &r);
  if (i < 0) return r;
  if (table_->field(i).type == 'M') return setMemo(field, value);
  std::string bytes;
  r = Encode(field, value, &bytes);
  if (!r) return r;
  dbf::Status s = table_->SetText(i, bytes);
  if (s.code() == dbf::Status::Code::kValueTooWide || s.code() == dbf::Status::Code::kInvalidArgument) {
    // The value is blamed only when the record could have been assigned: a current record that is
    // locked or in an exclusive open. Otherwise the same status may stem from the missing lock or
    // record, and the general message is given.
    if (table_->field(i).type == 'N' && !table_->Eof() && (table_->exclusive() || table_->IsLocked(table_->RecNo())))
      return DbResult::Fail(
          QStringLiteral("'%1'은(는) %2 항목에 넣을 수 없는 숫자입니다.").arg(value.trimmed(), field.toUpper()),
          FromBytes(s.ToString()), s.code());
  }
  return Result(s);
}

DbResult Dataset::setInteger(const QString& field, qint64 value) {
  DbResult r;
  const int i = Field(field, &r);
  if (i < 0) return r;
  dbf::Status s = table_->SetInt(i, value);
  // Only a number too wide for the field gets its own sentence; other refusals, such as a record
  // that is not locked, keep the general message.
  if (s.code() == dbf::Status::Code::kValueTooWide)
    return DbResult::Fail(QStringLiteral("%1은(는) 너무 커서 %2 항목에 저장할 수 없습니다.").arg(value).arg(field.toUpper()),
                          FromBytes(s.ToString()), s.code());
  return Result(s);
}

DbResult Dataset::setNumber(const QString& field, double value) {
  DbResult r;
  const int i = Field(field, &r);
  if (i < 0) return r;
  dbf::Status s = table_->SetDouble(i, value);
  if (s.code() == dbf::Status::Code::kValueTooWide)
    return DbResult::Fail(QStringLiteral("%1은(는) 너무 커서 %2 항목에 저장할 수 없습니다.").arg(value).arg(field.toUpper()),
                          FromBytes(s.ToString()), s.code());
  return Result(s);
}

DbResult Dataset::setMemo(const QString& field, const QString& value) {
  DbResult r;
  const int i = Field(field, &r);
  if (i < 0) return r;
  std::string bytes;
  r = Encode(field, value, &bytes);
  if (!r) return r;
  return Result(table_->SetMemo(i, bytes));
}

DbResult Dataset::commit() { return table_ ? Result(table_->Commit()) : NotOpen(); }

DbResult Dataset::commitToDisk() {
  if (!table_) return NotOpen();
  // The order matters: syncing first would leave the changes being committed out of the sync.
  // After a failed commit the files are not synced and that failure is returned.
  DbResult r = Result(table_->Commit());
  if (r) r = Result(table_->SyncFiles());
  return r;
}

void Dataset::cancel() {
  if (table_) table_->DiscardChanges();
}

DbResult Dataset::deleteRecord() {
  if (!table_) return NotOpen();
  if (table_->Eof()) return Fail(QStringLiteral("%1 파일에서 삭제할 자료가 선택되지 않았습니다.").arg(displayName()));
  // A lock is taken only if the open is shared and the caller holds none. A lock the caller took
  // beforehand is thus still held afterwards.
  const bool lockHere = !table_->exclusive() && !table_->IsLocked(table_->RecNo());
  if (lockHere) {
    DbResult r = lockRecord();
    if (!r) return r;
  }
  DbResult r = Result(table_->Delete());
  // The lock taken here is released even when the deletion failed. The unlock's result replaces
  // `r` only if the deletion succeeded, so the first failure is the one reported.
  if (lockHere) {
    DbResult u = unlockRecord();
    if (r) r = u;
  }
  return r;
}

DbResult Dataset::recall() {
  if (!table_) return NotOpen();
  // Navigation skips deleted records while they are hidden, so the caller usually gets here
  // through go() or with showDeleted on.
  if (table_->Eof()) return Fail(QStringLiteral("%1 파일에서 되살릴 자료가 선택되지 않았습니다.").arg(displayName()));
  // Same locking rule as in deleteRecord(): borrow a lock if none is held, give it back, report
  // the first failure.
  const bool lockHere = !table_->exclusive() && !table_->IsLocked(table_->RecNo());
  if (lockHere) {
    DbResult r = lockRecord();
    if (!r) return r;
  }
  DbResult r = Result(table_->Recall());
  if (lockHere) {
    DbResult u = unlockRecord();
    if (r) r = u;
  }
  return r;
}

DbResult Dataset::pack() {
  if (!table_) return NotOpen();
  // Tested here so that the user reads what to do, that others must close the file first, rather
  // than an engine error.
  if (!table_->exclusive())
    return Fail(QStringLiteral("%1 파일을 정리하려면 다른 사용자가 모두 닫은 뒤 단독으로 열어야 합니다.").arg(displayName()));
  return Result(table_->Pack());
}

DbResult Dataset::zap() {
  if (!table_) return NotOpen();
  if (!table_->exclusive())
    return Fail(QStringLiteral("%1 파일을 비우려면 다른 사용자가 모두 닫은 뒤 단독으로 열어야 합니다.").arg(displayName()));
  return Result(table_->Zap());
}

// ---- Identity tests ---------------------------------------------------------------------------------

DbResult xKeyTaken(Dataset& dataset, const QString& tag, const QString& key, bool* taken, quint32* recno) {
  *taken = false;
  // Both outputs are cleared before the first test, so an early failure never leaves an old answer
  // behind.
  if (recno) *recno = 0;
  if (!dataset.isOpen())
    return DbResult::Fail(QStringLiteral("%1 파일이 열려 있지 않습니다.").arg(dataset.displayName()));
  // Inside a batch of writes the table itself is asked: the index is held
  // for it, and another handle's look would wait for the batch's end.
  if (dataset.table_->inBatch()) {
    const int number = dataset.tagNumber(tag);
    if (number == 0) return DbResult::Fail(QStringLiteral("%1 파일에 %2 정렬순서가 없습니다.").arg(dataset.displayName(), tag));
    uint32_t holder = 0;
    const dbf::Status s = dataset.table_->KeyHolder(number, Cp949::Encode(key).toStdString(), &holder);
    if (!s.ok()) return dataset.Result(s);
    *taken = holder != 0;
    if (recno) *recno = holder;
    return DbResult::Ok();
  }
  // A reference to the dataset's own slot: what is created or reset below is what the next test
  // finds, and close() drops it.
  std::unique_ptr<Dataset>& probe = dataset.keyProbe_;
  DbResult r;
  if (!probe) {
    probe = std::make_unique<Dataset>();
    r = probe->openSameTable(dataset);
    if (!r) {
      // A probe that failed to open is removed, or the next test would take it for a usable one.
      probe.reset();
      return r;
    }
  }
  // Tests in a row on one tag skip the order change; a new probe, or one last used on another tag,
  // is switched first.
  if (probe->tagName(probe->order()).compare(tag, Qt::CaseInsensitive) != 0) r = probe->setOrder(tag);
  bool found = false;
  if (r) r = probe->seekExact(key, &found);
  if (!r) {
    probe.reset();  // the next test opens afresh
    return r;
  }
  *taken = found;
  // After a hit the probe stands on the record holding the key, so its record number is the
  // answer; the caller's dataset has not moved.
  if (found && recno) *recno = probe->recNo();
  return DbResult::Ok();
}
