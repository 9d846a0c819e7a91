#include "shell/admin/SystemCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "dbf/io/PosixFile.h"
#include "library/data/Dataset.h"
#include "library/data/EventLog.h"
#include "library/data/PeriodTables.h"
#include "library/data/TableLayouts.h"
#include "library/data/TableUpgrade.h"
#include "library/files/DirList.h"
#include "library/text/Ascii.h"
#include "library/text/TextConvert.h"
#include "library/ui/Message.h"
#include "platform/Paths.h"

namespace {

using Code = dbf::Status::Code;

const QString kCheckLabel = QStringLiteral("인덱스검사: ");
const QString kCheckProblem = QStringLiteral("인덱스검사 : ");
const QString kMemoMark = QStringLiteral("/SMT");
const QString kInUseMark = QStringLiteral(" (사용중)");

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FileOf(const QString& registryName) {
  QString file = registryName;
  if (file.endsWith(kMemoMark, Qt::CaseInsensitive)) file.chop(kMemoMark.size());
  return Ascii::Trim(file);
}

// The names of a folder listing, trimmed.
QStringList Names(const QString& pattern) {
  aDirectory list;
  xDirList(pattern, &list);
  QStringList names;
  for (const aDirectoryEntry& e : list)
    if (e.kind == QLatin1String("F")) names << Ascii::Trim(e.name);
  return names;
}

// The same file with another extension, as found on disk whatever its case.
QString Sibling(const QString& path, const char* extension) {
  const QFileInfo info(path);
  return Paths::Resolve(Paths::Join(info.absolutePath(), info.completeBaseName() + QLatin1Char('.') +
                                                             QLatin1String(extension)));
}

DbResult RemoveIndex(const QString& tablePath) {
  const dbf::Status s = dbf::NsxIndexSet::Remove(LocalPath(tablePath));
  if (s.code() == Code::kNotFound) return DbResult::Ok();
  return xDbResult(s, xIndexFileName(tablePath));
}

// An exclusive hold on one table, without its index. The open mends what
// the files themselves tell how to mend; bytes after the last record that
// are no records are cut off only after the table's files were copied to
// `backupFolder`.
DbResult OpenExclusive(Dataset& ds, const QString& tablePath, const QByteArray& password,
                       const QString& backupFolder) {
  const QFileInfo info(tablePath);
  {
    dbf::OpenOptions probe;
    probe.exclusive = true;
    probe.engine = Dataset::Environment();
    probe.password = password.toStdString();
    std::unique_ptr<dbf::Table> t;
    const dbf::Status s = dbf::Table::Open(LocalPath(tablePath), probe, &t);
    t.reset();
    if (s.cause() == dbf::Status::Cause::kForeignTail) {
      const DbResult saved = xBackUpTableFiles(tablePath, backupFolder);
      if (!saved) return saved;
    }
  }
  ds.setFolder(info.absolutePath());
  ds.setTableName(info.fileName());
  ds.setPassword(password);
  DatasetOpen how;
  how.exclusive = true;
  how.index = false;
  how.repair = true;
  // Its repairs (pack, zap, the tags built again) reach the disk step by
  // step, as every write of full commit does, whatever the shop's setting:
  // a power cut in the middle of the check leaves each table as before
  // the step or after it.
  how.fullCommit = true;
  return ds.open(how);
}

QByteArray PasswordOf(const QString& fileName) {
  const TableLayout* layout = FindTableLayout(fileName);
  return layout ? layout->password : QByteArray();
}

// A tag another dBASE program made, which this one does not compute as
// that program does and cannot keep because its pages are damaged.
QString ForeignTagText(const QString& indexFile, const QString& tag) {
  return QStringLiteral("%1 파일의 색인 태그 %2은(는) 그 태그를 만든 프로그램이 이 프로그램과 다르게 계산하는데 "
                        "손상되어 있어 이 프로그램으로는 다시 만들 수 없습니다. %2 태그를 만든 프로그램에서 색인을 "
                        "다시 만드십시오.")
      .arg(indexFile, tag);
}

QString RepairLine() {
  return QStringLiteral("웹사이트(%1)의 수리센터에 올려주세요").arg(xSupportWebAddress());
}

}  // namespace

const QString SystemCheck::kAccessCode = QStringLiteral("90817263");

QString xCoinPeriodOf(const QString& fileName) {
  static const QRegularExpression re(QStringLiteral("^DB(\\d{4})(0[1-9]|1[0-2])\\.DBF$"),
                                     QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(Ascii::Trim(fileName));
  if (!m.hasMatch() || m.captured(1).toInt() < 1000) return QString();
  return m.captured(1) + m.captured(2);
}

int xTimeYearOf(const QString& fileName) {
  static const QRegularExpression re(QStringLiteral("^SL(\\d{4})\\.DBF$"), QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(Ascii::Trim(fileName));
  const int year = m.hasMatch() ? m.captured(1).toInt() : 0;
  return year >= 1000 ? year : 0;
}

bool xHasPeriodShape(bool coin, const QString& fileName) {
  const QString name = Ascii::Trim(fileName);
  if (coin) return name.size() == 12;
  if (name.size() != 10) return false;
  for (int i = 2; i < 6; ++i)
    if (!name.at(i).isDigit() || name.at(i).unicode() > 0x7F) return false;
  return true;
}

SystemCheck::SystemCheck() {
  const std::pair<const char*, TableOpener> tables[] = {
      {"ASDOC.DBF/SMT", &OpenASDOCTable},     {"ASDOCLST.DBF", &OpenASDOCLSTTable},
      {"SLBACK.DBF", &OpenSLBACKTable},       {"SLC.DBF/SMT", &OpenSLCTable},
      {"SLCID.DBF", &OpenSLCIDTable},         {"SLCIDT.DBF/SMT", &OpenSLCIDTTable},
      {"SLCMEM.DBF", &OpenSLCMEMTable},       {"SLCOM.DBF", &OpenSLCOMTable},
      {"SLCOMT.DBF", &OpenSLCOMTTable},       {"SLDOC.DBF", &OpenSLDOCTable},
      {"SLECASH.DBF", &OpenSLECASHTable},     {"SLEVENT.DBF", &OpenSLEVENTTable},
      {"SLFAM.DBF", &OpenSLFAMTable},         {"SLFRONT.DBF/SMT", &OpenSLFRONTTable},
      {"SLLST.DBF/SMT", &OpenSLLSTTable},     {"SLM.DBF/SMT", &OpenSLMTable},
      {"SLMAIL.DBF/SMT", &OpenSLMAILTable},   {"SLMODEL.DBF", &OpenSLMODELTable},
      {"SLMS.DBF", &OpenSLMSTable},           {"SLREL.DBF", &OpenSLRELTable},
      {"SLSMS.DBF/SMT", &OpenSLSMSTable},     {"SLTAX.DBF", &OpenSLTAXTable},
      {"SLTAXB.DBF", &OpenSLTAXBTable},       {"SLWITH.DBF", &OpenSLWITHTable},
  };
  for (const auto& [name, opener] : tables) RegisterTable(QString::fromLatin1(name), opener);
}

bool SystemCheck::RegisterTable(const QString& name, TableOpener opener) {
  if (static_cast<int>(tables_.size()) >= kMaxTables) return false;
  tables_.push_back({name, opener});
  return true;
}

QString SystemCheck::BackUpFolder() const { return Paths::Join(dataFolder_, QStringLiteral("BackUp")); }

void SystemCheck::Problem(const QString& prefix, const QString& file, const DbResult& r) {
  QString text = kCheckProblem + prefix + file;
  if (r.code == Code::kNotFound) text += QStringLiteral(" (not exists)");
  else if (r.code == Code::kInUse) text += kInUseMark;
  // Any other failure says what is wrong with the file.
  else if (!r.message.isEmpty()) text += QStringLiteral(" (%1)").arg(r.message);
  problems_ << text;
}

DbResult SystemCheck::FitTable(const QString& path, const TableLayout& layout) {
  // A repairing open first, so damage the check mends (a memo header out of
  // range, records past the header's count) does not stop the fitting.
  {
    Dataset ds;
    const DbResult r = OpenExclusive(ds, path, layout.password, BackUpFolder());
    if (!r) return r;
    ds.close();
  }
  return xUpgradeTable(path, layout, BackUpFolder());
}

DbResult SystemCheck::RebuildTable(const QString& path, const QByteArray& password,
                                   const std::vector<TagLayout>* tags, bool pack, SystemCheckProgress* progress) {
  Dataset ds;
  DbResult r = OpenExclusive(ds, path, password, BackUpFolder());
  if (!r) return r;
  const bool build = tags && !tags->empty();
  // A table that gets tags again keeps its old index file until the new one
  // is whole (the build writes beside it and puts it in its place), so a
  // stopped check leaves that table as it found it.
  if (!build) r = RemoveIndex(path);
  const quint64 before = ds.recordCount();
  // A tag of another program that this one can neither build as that
  // program does nor keep (its tree is damaged) leaves the table as it is,
  // before the pack moves its records.
  if (r && build) {
    const dbf::Status refused = dbf::NsxIndexSet::ReplacementRefused(ds.table(), xTagDefs(*tags));
    if (refused.cause() == dbf::Status::Cause::kUncomputableTag) {
      r = xDbResult(refused, xIndexFileName(path));
      r.message = ForeignTagText(xIndexFileName(path), QString::fromStdString(refused.subject()));
    }
  }
  // The records the pack removes: the old index, set aside while the pack
  // moves the records, gives the new one what it must keep of a tag
  // another program computes otherwise, its keys taken under the records'
  // new numbers (NsxIndexSet::Create).
  std::vector<uint32_t> gone;
  std::unique_ptr<dbf::SetAsideIndex> aside;
  if (r && build && pack)
    r = xDbResult(ds.table()->ScanRecords([&gone](uint32_t recno, const uint8_t* record) {
                    if (record[0] == '*') gone.push_back(recno);
                    return true;
                  }),
                  QFileInfo(path).fileName());
  if (r && !gone.empty()) r = xDbResult(dbf::SetAsideIndex::Take(ds.table(), &aside), xIndexFileName(path));
  if (r) r = pack ? ds.pack() : ds.zap();
  // A pack that failed moved no record: the index is as good as before.
  if (!r && aside) aside->PutBack();
  if (r && build) {
    dbf::IndexAttachOptions options;
    options.previous = aside ? &aside->index() : nullptr;
    options.previousGone = &gone;
    bool stopped = false;
    if (progress)
      options.progress = [progress, &stopped](uint32_t done, uint32_t total) {
        progress->records(done, total);
        stopped = progress->stopRequested();
        return !stopped;
      };
    const dbf::Status s = dbf::NsxIndexSet::Create(ds.table(), xTagDefs(*tags), options);
    // Records the pack dropped moved the others: an old index left in
    // place would point at the wrong ones, so it goes and the table's
    // opener makes it again.
    if (!s.ok() && ds.recordCount() != before) RemoveIndex(path);
    if (stopped) stopped_ = true;
    r = !s.ok() && stopped ? DbResult::Ok() : xDbResult(s, xIndexFileName(path));
  }
  const DbResult closed = ds.close();
  return r ? closed : r;
}

DbResult SystemCheck::DropIndex(const QString& tablePath, const QByteArray& password) {
  if (!QFileInfo(tablePath).isFile()) return RemoveIndex(tablePath);
  Dataset ds;
  DbResult r = OpenExclusive(ds, tablePath, password, BackUpFolder());
  // A file that is no readable table has no user to protect: the index
  // file's own lock still keeps it while another program has it open.
  if (!r && r.code != Code::kInUse) return RemoveIndex(tablePath);
  if (!r) return r;
  r = RemoveIndex(tablePath);
  ds.close();
  return r;
}

bool SystemCheck::CheckTable(const QString& tablePath, bool pack) {
  Dataset ds;
  DbResult r = OpenExclusive(ds, tablePath, PasswordOf(QFileInfo(tablePath).fileName()), BackUpFolder());
  if (r && pack) r = ds.pack();
  ds.close();
  return r.ok;
}

DbResult SystemCheck::RebuildEntry(const QString& path, TableOpener opener, SystemCheckProgress* progress) {
  if (!QFileInfo(path).isFile()) {
    RemoveIndex(path);
    return DbResult::Fail(QString(), QString(), Code::kNotFound);
  }
  const TableLayout* layout = FindTableLayout(QFileInfo(path).fileName());
  DbResult r;
  if (layout) r = FitTable(path, *layout);
  if (r)
    r = RebuildTable(path, layout ? layout->password : QByteArray(), layout ? &layout->tags : nullptr, true, progress);
  if (r && opener && !stopped_) {
    Dataset work;
    r = opener(dataFolder_, work, false, false);
    work.close();
  }
  return r;
}

bool SystemCheck::SetAsideGone(SystemCheckProgress* progress) {
  aside_ = AsideOutcome();
  rebuilt_.clear();
  if (owners_.empty()) return true;
  const int before = int(problems_.size());
  if (progress) progress->label(QStringLiteral("따로보관: 삭제된 자료"));
  // An owner whose master table another window or PC has open is left as
  // it is: its table could not be packed after the copy.
  std::vector<const NumberOwner*> owners;
  for (const NumberOwner* owner : owners_) {
    const QString path = Paths::Resolve(Paths::Join(dataFolder_, owner->masterFile));
    Dataset hold;
    const DbResult held = OpenExclusive(hold, path, PasswordOf(owner->masterFile), BackUpFolder());
    hold.close();
    if (held)
      owners.push_back(owner);
    else
      problems_ << QStringLiteral("따로보관 : ") + owner->masterFile +
                       (held.code == Code::kInUse ? kInUseMark : QStringLiteral(" (%1)").arg(held.message));
  }
  const DbResult r = xSetAsideNumbers(
      owners, dataFolder_, true,
      [this, progress](const NumberOwner& owner) {
        // The master table is packed (and its index rebuilt) before anything
        // is taken from the side tables: no deleted record is left to be
        // recalled without a part of it.
        const QString path = Paths::Resolve(Paths::Join(dataFolder_, owner.masterFile));
        const DbResult packed = RebuildEntry(path, owner.masterOpener, progress);
        if (packed) rebuilt_ << path;
        return packed;
      },
      &aside_);
  if (!r) problems_ << QStringLiteral("따로보관 : ") + r.message;
  for (const QString& p : std::as_const(aside_.problems)) problems_ << QStringLiteral("따로보관 : ") + p;
  return int(problems_.size()) == before;
}

bool SystemCheck::RebuildIndexes(SystemCheckProgress* progress) {
  problems_.clear();
  stopped_ = false;
  SetAsideGone(progress);
  const QString coin = Paths::Join(dataFolder_, QStringLiteral("COIN"));
  const QString time = Paths::Join(dataFolder_, QStringLiteral("TIME"));
  const QStringList coinFiles = Names(Paths::Join(coin, QStringLiteral("*.DBF")));
  const QStringList timeFiles = Names(Paths::Join(time, QStringLiteral("*.DBF")));
  QStringList registry;
  for (const SystemCheckTable& t : tables_) registry << t.name;
  const int registered = xCountNames(registry);
  if (progress) progress->begin(registered + coinFiles.size() + timeFiles.size(), 1);

  for (int i = 0; i < registered && !stopped_; ++i) {
    if (progress && progress->stopRequested()) {
      stopped_ = true;
      break;
    }
    const SystemCheckTable& entry = tables_[static_cast<size_t>(i)];
    if (progress) progress->label(kCheckLabel + entry.name);
    const QString file = FileOf(entry.name);
    const QString path = Paths::Resolve(Paths::Join(dataFolder_, file));
    DbResult r;
    if (rebuilt_.contains(path)) {
      // Packed and rebuilt by the set-aside just now.
      Dataset work;
      if (entry.opener) r = entry.opener(dataFolder_, work, false, false);
      work.close();
    } else {
      r = RebuildEntry(path, entry.opener, progress);
    }
    if (!r) Problem(QString(), file, r);
    if (progress) progress->advance();
  }
  RebuildPeriodFolder(QStringLiteral("COIN"), progress);
  RebuildPeriodFolder(QStringLiteral("TIME"), progress);
  if (progress) progress->end();
  return problems_.isEmpty() && !stopped_;
}

void SystemCheck::RebuildPeriodFolder(const QString& folderName, SystemCheckProgress* progress) {
  const bool coin = folderName == QLatin1String("COIN");
  const QString folder = Paths::Resolve(Paths::Join(dataFolder_, folderName));
  const QString prefix = QLatin1Char('/') + folderName + QLatin1Char('/');
  for (const QString& name : Names(Paths::Join(folder, QStringLiteral("*.DBF")))) {
    if (stopped_ || (progress && progress->stopRequested())) {
      stopped_ = true;
      return;
    }
    if (progress) progress->label(kCheckLabel + prefix + name);
    const QString path = Paths::Resolve(Paths::Join(folder, name));
    const QString period = coin ? xCoinPeriodOf(name) : QString();
    const int year = coin ? 0 : xTimeYearOf(name);
    const TableLayout& layout = coin ? CoinMonthLayout() : TimeYearLayout();
    DbResult r;
    if (!QFileInfo(path).isFile()) {
      RemoveIndex(path);
      r = DbResult::Fail(QString(), QString(), Code::kNotFound);
    } else if (!xHasPeriodShape(coin, name)) {
      // Not named like a table of a period (a copy such as DB200610A.DBF):
      // it only loses its index file.
      r = DropIndex(path, QByteArray());
    } else if (period.isEmpty() && year == 0) {
      // Named like a period table but of no real period (DB200613.DBF,
      // AB200610.DBF): packed like one, but no opener can take it, so it is
      // reported rather than left silently or made up under another name.
      r = RebuildTable(path, layout.password, nullptr, true);
      if (r) r = DbResult::Fail(QString(), QString(), Code::kInvalidArgument);
    } else {
      r = FitTable(path, layout);
      if (r) r = RebuildTable(path, layout.password, &layout.tags, true, progress);
      if (r && !stopped_) {
        Dataset work;
        r = coin ? OpenCoinMonthTable(dataFolder_, work, false, period, false)
                 : OpenTimeYearTable(dataFolder_, work, false, year, false);
        work.close();
      }
    }
    if (!r) Problem(prefix, name, r);
    if (progress) progress->advance();
  }
}

bool SystemCheck::DeleteAllData(SystemCheckProgress* progress) {
  problems_.clear();
  const QString coin = Paths::Resolve(Paths::Join(dataFolder_, QStringLiteral("COIN")));
  const QString time = Paths::Resolve(Paths::Join(dataFolder_, QStringLiteral("TIME")));
  QStringList tables = Names(Paths::Join(dataFolder_, QStringLiteral("*.DBF")));
  const QStringList coinFiles = Names(Paths::Join(coin, QStringLiteral("DB*.DBF")));
  const QStringList timeFiles = Names(Paths::Join(time, QStringLiteral("SL*.DBF")));
  if (progress) progress->begin(tables.size() + coinFiles.size() + timeFiles.size(), 0);

  // The documents the document lists name go with everything else; read
  // before the lists are emptied.
  QStringList documents;
  for (const NumberOwner* owner : owners_)
    for (const FollowerSide& side : owner->sides) {
      if (!side.rowFiles) continue;
      Dataset list;
      if (!side.opener(dataFolder_, list, false, false)) continue;
      list.setOrder(0);
      for (DbResult r = list.first(); r && !list.eof(); r = list.next())
        for (const QString& f : side.rowFiles(list, dataFolder_))
          if (!documents.contains(f)) documents << f;
    }
  // The master tables first: a stop on the way leaves no record with a part
  // of what it had, only what the next general check sets aside.
  int front = 0;
  for (const NumberOwner* owner : owners_)
    for (int i = front; i < tables.size(); ++i)
      if (tables[i].compare(owner->masterFile, Qt::CaseInsensitive) == 0) tables.move(i, front++);

  for (const QString& name : tables) {
    if (progress) progress->label(name);
    const QString upper = Ascii::Upper(name);
    if (upper != QLatin1String("POSTCODE.DBF") && upper != QLatin1String("SLWITH.DBF")) {
      const QString path = Paths::Resolve(Paths::Join(dataFolder_, name));
      const DbResult r = RebuildTable(path, PasswordOf(name), nullptr, false);
      if (!r) problems_ << name;
    }
    if (progress) progress->advance();
  }
  // Then the files named after the numbers, and the documents.
  for (const QString& f : std::as_const(documents))
    if (QFileInfo(f).isFile() && !QFile::remove(f)) problems_ << QFileInfo(f).fileName();
  for (const NumberOwner* owner : owners_) {
    SweptNumbers files;
    NumberOwner filesOnly = *owner;
    filesOnly.sides.clear();
    const DbResult r =
        NumberSweep(filesOnly, dataFolder_).Remove([](const QString&) { return true; }, QString(), &files);
    if (!r) problems_ << r.message;
  }

  // A period table goes with its memo and index files, while held
  // exclusively so that no other program goes on writing into it.
  const auto removePeriodTable = [this](const QString& folder, const QString& name) {
    const QString path = Paths::Resolve(Paths::Join(folder, name));
    Dataset hold;
    const DbResult r = OpenExclusive(hold, path, QByteArray(), BackUpFolder());
    if (!r && r.code == Code::kInUse) {
      problems_ << name;
      return;
    }
    // The index first, then the table, then its memo, the names gone for
    // good at the end: a power cut on the way leaves no index over a table
    // made anew later, and no table without its memo file.
    for (const char* ext : {"NSX", "DBF", "SMT"}) {
      const QString file = Sibling(path, ext);
      if (QFileInfo(file).isFile()) QFile::remove(file);
    }
    (void)dbf::io::SyncDirectoryOf(LocalPath(path));
    hold.close();
  };
  for (const QString& name : coinFiles) {
    if (progress) progress->label(name);
    if (xHasPeriodShape(true, name)) removePeriodTable(coin, name);
    if (progress) progress->advance();
  }
  for (const QString& name : timeFiles) {
    if (progress) progress->label(name);
    if (xHasPeriodShape(false, name)) removePeriodTable(time, name);
    if (progress) progress->advance();
  }
  if (progress) progress->end();
  return problems_.isEmpty();
}

DbResult SystemCheck::LogDeleteAll() {
  Dataset events;
  DbResult r = OpenSLEVENTTable(dataFolder_, events, true, false);
  if (r) r = xEventLog(EventLog::kAll, QStringLiteral("정리"), QStringLiteral("ALLCLEAR"), events);
  events.close();
  return r;
}

bool SystemCheck::DeleteIndexFiles() {
  problems_.clear();
  for (const char* sub : {"", "COIN", "TIME"}) {
    const QString folder = Paths::Resolve(Paths::Join(dataFolder_, QString::fromLatin1(sub)));
    // Every index file (any case), an empty (broken) one too.
    for (const QFileInfo& info : QDir(folder).entryInfoList({QStringLiteral("*.NSX")}, QDir::Files | QDir::Hidden)) {
      const QString name = info.fileName();
      const QString index = info.absoluteFilePath();
      const QString table = Sibling(index, "DBF");
      const DbResult r = DropIndex(table, PasswordOf(QFileInfo(table).fileName()));
      if (!r) problems_ << (QLatin1String(sub).isEmpty() ? name : QStringLiteral("/%1/%2").arg(QLatin1String(sub), name));
    }
  }
  return problems_.isEmpty();
}

// ---- Texts -------------------------------------------------------------------------------------

QString SystemCheck::ServerOnlyText(const QString& dataFolder) {
  return QStringLiteral(
             "이 작업은 서버(Server)에서만 가능합니다.  클라이언트(Client)에서\r"
             "관리프로그램을 완전히 종료하고 서버 컴퓨터위치에서 시스템점검을\r다시 시도하십시오\r\r") +
         dataFolder;
}

QString SystemCheck::CheckDoneText(const QString& dataFolder) {
  return QStringLiteral(
             "시스템점검을 완료하였습니다.\r\r만약, 문제가 계속 발생한다면 더 이상 다른 작업을 하지 마시고\r"
             "현재 프로그램이 설치된 ") +
         dataFolder + QStringLiteral(" 폴더를 압축하여") + QStringLiteral("\r") + RepairLine();
}

QString SystemCheck::WithSetAside(const QString& text, const AsideOutcome& aside) {
  const QString summary = aside.Summary();
  return summary.isEmpty() ? text : text + QStringLiteral("\r\r") + summary;
}

QString SystemCheck::CheckStoppedText() {
  return QStringLiteral(
      "일반검사를 중단하였습니다.\r\r검사를 마치지 못한 자료는 그대로 두었습니다.\r"
      "검사가 완료될 때까지 자료를 입력하거나 수정하지 마시고 일반검사를 다시 하십시오.");
}

QString SystemCheck::CheckFailedText(const QString& dataFolder, const QStringList& problems) {
  // Other windows and users are named as the cause only when a table was
  // in use; otherwise each file below says what is wrong with it.
  bool inUse = false;
  for (const QString& p : problems) inUse |= p.endsWith(kInUseMark);
  QString text = QStringLiteral("시스템점검을 중지하였습니다.\r\r");
  if (inUse) {
    text += QStringLiteral(
                "원인은 시스템점검 외의 모든 창이 닫혀 있지 않거나 네트웍상에 다른 사용자가\r프로그램을 사용중이기 "
                "때문입니다.\r\r다음과 같은 방법으로 문제를 해결하십시오.\r\r"
                "  1. 프로그램을 완전히 종료하고 나서 다시 실행하십시오.\r"
                "      다른 메뉴에는 들어가지 말고 시스템점검을 다시 시도하십시오.\r"
                "  2. 그래도 이 메시지가 보이면 컴퓨터를 껐다 키고\r"
                "      시스템점검을 다시 시도하십시오.\r"
                "  3. 그래도 이 메시지가 보이면\r"
                "      현재 프로그램이 설치된 ") +
            dataFolder + QStringLiteral(" 폴더를 압축하여") + QStringLiteral("\r") + QStringLiteral("      ") +
            RepairLine() + QStringLiteral("\r\r\r");
  } else {
    text += QStringLiteral("아래 파일들에는 시스템점검으로 고칠 수 없는 문제가 있습니다.\r"
                           "각 파일에 적힌 대로 조치하십시오.\r\r"
                           "  그래도 해결되지 않으면\r"
                           "      현재 프로그램이 설치된 ") +
            dataFolder + QStringLiteral(" 폴더를 압축하여") + QStringLiteral("\r") + QStringLiteral("      ") +
            RepairLine() + QStringLiteral("\r\r\r");
  }
  text += QStringLiteral("다음과 같은 파일들에서 문제가 발견되었습니다.\r"
                         "---------------------------------------------------------------\r");
  for (const QString& p : problems) text += p + QStringLiteral("\r");
  return text;
}

QString SystemCheck::DeleteDoneText() {
  return QStringLiteral("모든 자료를 삭제하였습니다.\r\r경우에 따라 제품정보는 삭제되지 않을수도 있습니다.\r");
}

QString SystemCheck::DeleteFailedText(const QStringList& problems) {
  QString text = QStringLiteral("모든자료삭제를 중지하였습니다.\r\r화일의 삭제중에 문제가 발생하였습니다.\r\r\r\r") +
                 QStringLiteral("다음과 같은 파일들을 찾지못하거나 다른사용자가 사용중입니다.\r"
                                "------------------------------------------------------------\r");
  for (const QString& p : problems) text += p + QStringLiteral("\r");
  return text;
}

QString SystemCheck::ElapsedText(const QDateTime& start, const QDateTime& now) {
  const qint64 seconds = qMax<qint64>(0, start.secsTo(now));
  return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
