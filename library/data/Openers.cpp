/*
 * Brings a dataset from a folder and a file name to an open table whose structure matches its
 * layout. Registered tables run through xOpenIndexedTable, which settles the index file first and
 * opens the table afterwards; tables without an index take the shorter way through OpenPlain. An
 * index is built on a separate, exclusively opened dbf::Table, which is gone again before the
 * dataset opens the same file. Steps hand back a DbResult, and its code matters as well as its
 * message: kInUse is what decides whether to wait or try again.
 */
#include "library/data/Openers.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

#include "dbf/FileName.h"
#include "dbf/Table.h"
#include "dbf/index/KeyBuilder.h"
#include "dbf/index/NsxIndexSet.h"
#include "library/data/TableFit.h"
#include "library/settings/Folders.h"
#include "platform/Paths.h"

namespace {

// The longest wait for another program's short exclusive hold.
constexpr qint64 kHoldWaitMs = 2000;

// Gives the path in the bytes of the local file-name encoding, which the dbf calls here take;
// xIndexFileName goes the other way with decodeName.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The name must have a registered layout: Q_ASSERT checks nothing in a release build, and the
// pointer is dereferenced right after it. Register the layout before adding an opener for a new
// table.
const TableLayout& Layout(const char* fileName) {
  const TableLayout* t = FindTableLayout(QString::fromLatin1(fileName));
  Q_ASSERT(t);
  return *t;
}

DbResult OpenRegistered(const char* fileName, const QString& folder, Dataset& ds, bool commit, bool rebuild) {
  return xOpenIndexedTable(folder, QString::fromLatin1(fileName), ds, commit, rebuild, Layout(fileName));
}

// An open table that falls short of its layout is closed again.
DbResult CheckStructure(Dataset& ds, const TableLayout& layout) {
  const DbResult r = xCheckStructure(ds.table()->layout(), layout, QFileInfo(ds.filePath()).fileName());
  if (!r) ds.close();
  return r;
}

// A name already set on the dataset wins over the usual one, but the layout checked is still that
// of `usualName`. A dataset named "OTHER.DBF" given to OpenSLWITHTable opens OTHER.DBF and must
// fit the layout of SLWITH.DBF.
DbResult OpenPlain(const char* usualName, const QString& folder, Dataset& ds, bool commit) {
  ds.close();
  if (ds.tableName().trimmed().isEmpty()) ds.setTableName(QString::fromLatin1(usualName));
  ds.setFolder(folder);
  DatasetOpen how;
  how.fullCommit = xFullCommit(commit);
  how.index = false;
  DbResult r = ds.open(how);
  if (r) r = CheckStructure(ds, Layout(usualName));
  return r;
}

// Another PC that found the index missing too may be building it now; its
// file appears only when whole. Waits for it as long as a lock is waited
// for; true when it appeared.
bool WaitForIndexFile(const QString& tablePath) {
  QElapsedTimer waited;
  waited.start();
  const qint64 limit = Dataset::Environment().lockTimeout.count();
  for (;;) {
    bool exists = false;
    // Only the flag is wanted here; the returned path is dropped.
    dbf::NsxIndexSet::PathFor(LocalPath(tablePath), &exists);
    if (exists) return true;
    // The file is looked for before the clock is read, so a time-out of 0 still gives one look.
    // With 1000 ms there are at most about 50 looks, 20 ms apart.
    if (waited.elapsed() >= limit) return false;
    QThread::msleep(20);
  }
}

QString ProgramZipcodeFolder() { return Paths::Resolve(Paths::Join(Paths::ProgramFolder(), QStringLiteral("ZIPCODE"))); }

}  // namespace

bool xFullCommit(bool commit) { return commit && xAutoSave(); }

// ---- The steps -----------------------------------------------------------------------------------

QString xIndexFileName(const QString& tablePath) {
  return QFile::decodeName(dbf::BaseName(dbf::NsxIndexSet::PathFor(LocalPath(tablePath))).c_str());
}

// Keeps the order of `tags`, because a tag is later selected by its number: a defaultOrder of 3
// means the third entry here.
std::vector<dbf::TagDef> xTagDefs(const std::vector<TagLayout>& tags) {
  std::vector<dbf::TagDef> defs;
  for (const TagLayout& t : tags) {
    dbf::TagDef d;
    d.name = t.name.toStdString();
    d.keyExpr = t.key.toStdString();
    d.descending = t.descending;
    defs.push_back(std::move(d));
  }
  return defs;
}

DbResult xDeleteIndexFile(const QString& tablePath) {
  dbf::Status s = dbf::NsxIndexSet::Remove(LocalPath(tablePath));
  // The aim is that no index file is there, so a missing one counts as success.
  if (s.code() == dbf::Status::Code::kNotFound) return DbResult::Ok();
  if (s.code() == dbf::Status::Code::kInUse)
    return DbResult::Fail(
        QStringLiteral("%1 색인 파일을 다른 사용자나 다른 창에서 사용하고 있어 다시 만들 수 없습니다. "
                       "모두 닫은 뒤 다시 시도하십시오.")
            .arg(xIndexFileName(tablePath)),
        QString::fromStdString(s.ToString()), s.code());
  return xDbResult(s, xIndexFileName(tablePath));
}

// Checks the structure and each key before anything is created, so a table that does not fit
// leaves no index file behind. The early returns leave the open table to the unique_ptr, which
// releases it.
DbResult xCreateIndexFile(const QString& tablePath, const std::vector<TagLayout>& tags, const TableLayout* layout) {
  const QString file = QFileInfo(tablePath).fileName();
  dbf::OpenOptions o;
  // Nobody else can add or change records while the keys are being gathered.
  o.exclusive = true;
  o.engine = Dataset::Environment();
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::Open(LocalPath(tablePath), o, &t);
  // The kInUse code is passed on with the message, since xOpenIndexedTable tests it to tell
  // "someone may be building the index" from a real failure.
  if (s.code() == dbf::Status::Code::kInUse)
    return DbResult::Fail(QStringLiteral("%1 파일의 색인이 없어 새로 만들어야 하는데 다른 사용자나 다른 창에서 이 "
                                         "파일을 사용하고 있습니다. 모두 닫은 뒤 다시 시도하십시오.")
                              .arg(file),
                          QString::fromStdString(s.ToString()), s.code());
  if (!s.ok()) return xTableOpenResult(s, tablePath);
  if (layout) {
    const DbResult fits = xCheckStructure(t->layout(), *layout, file);
    if (!fits) return fits;
  }
  // A key naming a field the table lacks is named in the message.
  for (const TagLayout& tag : tags) {
    // A trial run only: the compiled key is thrown away, and Create gets the key text again
    // through xTagDefs.
    dbf::KeyBuilder kb;
    dbf::Status k = dbf::KeyBuilder::Compile(tag.key.toStdString(), t->layout(), &kb);
    if (!k.ok())
      return DbResult::Fail(
          QStringLiteral("%1 파일의 색인식 [%2]이(가) 올바르지 않아 색인을 만들 수 없습니다.").arg(file, tag.key),
          QString::fromStdString(k.ToString()), k.code());
  }
  s = dbf::NsxIndexSet::Create(t.get(), xTagDefs(tags));
  if (!s.ok()) return xDbResult(s, xIndexFileName(tablePath));
  // Closed by hand rather than by the destructor, so that a failure on closing reaches the caller
  // as the result.
  s = t->Close();
  return xDbResult(s, file);
}

DbResult xOpenIndexedTable(const QString& folder, const QString& fileName, Dataset& ds, bool commit, bool rebuild,
                           const TableLayout& layout) {
  ds.close();
  ds.setFolder(folder);
  ds.setTableName(fileName);
  // The layout's password fills in only when the caller set none, and it has to be in place before
  // the table is opened.
  if (ds.password().isEmpty() && !layout.password.isEmpty()) ds.setPassword(layout.password);
  const QString path = ds.filePath();
  if (!QFileInfo::exists(path)) return xDbResult(dbf::Status::NotFound(fileName.toStdString()), fileName.toUpper());
  bool indexExists = false;
  dbf::NsxIndexSet::PathFor(LocalPath(path), &indexExists);
  // All three must hold: the layout allows a rebuild, the caller asks for one and there is a file
  // to delete. Clearing the flag afterwards leads into the creation branch below, so a rebuild is
  // a deletion followed by the ordinary making of a missing index.
  if (layout.honoursRebuild && rebuild && indexExists) {
    DbResult r = xDeleteIndexFile(path);
    if (!r) return r;
    indexExists = false;
  }
  if (!indexExists) {
    DbResult r = xCreateIndexFile(path, layout.tags, &layout);
    // If PC A is building the index, PC B's exclusive open fails with kInUse and B waits. Once A's
    // file appears, B drops the failure and goes on to the shared open; any other failure, or a
    // wait that runs out, is returned.
    if (!r && !(r.code == dbf::Status::Code::kInUse && WaitForIndexFile(path))) return r;
  }
  // The program that made the index may still hold the table for a moment
  // (as does a pack): a short exclusive hold is waited for.
  QDeadlineTimer deadline(std::min<qint64>(Dataset::Environment().lockTimeout.count(), kHoldWaitMs));
  DatasetOpen how;
  how.fullCommit = xFullCommit(commit);
  DbResult r = ds.open(how);
  // Only kInUse is tried again; other errors would not go away by waiting. The first attempt is
  // made above, whatever the deadline.
  while (!r && r.code == dbf::Status::Code::kInUse && !deadline.hasExpired()) {
    QThread::msleep(20);
    r = ds.open(how);
  }
  // Needed even though xCreateIndexFile checks the structure too: when the index already existed,
  // that function was not called.
  if (r) r = CheckStructure(ds, layout);
  if (!r) return r;
  // Tags count from 1, so 0 means that no order is selected here. If the tag cannot be selected
  // the dataset is closed, so that no caller works on it in another order.
  if (layout.defaultOrder > 0) {
    r = ds.setOrder(layout.defaultOrder);
    if (!r) ds.close();
  }
  return r;
}

// ---- Indexed tables of the data folder ----------------------------------------------------------

#define ORVANE_OPENER(Name, File)                                                    \
  DbResult Name(const QString& folder, Dataset& dataset, bool commit, bool rebuild) { \
    return OpenRegistered(File, folder, dataset, commit, rebuild);                    \
  }

// Each line expands to a whole function with the TableOpener signature. The file name serves both
// as the file to open and as the key of its layout, so it must be a registered one.
ORVANE_OPENER(OpenSLEVENTTable, "SLEVENT.DBF")
ORVANE_OPENER(OpenCustomerTable, "ANM.DBF")
ORVANE_OPENER(OpenVisitTable, "ANS.DBF")
ORVANE_OPENER(OpenPTGTable, "PTG.DBF")
ORVANE_OPENER(OpenSLCTable, "SLC.DBF")
ORVANE_OPENER(OpenSLMTable, "SLM.DBF")
ORVANE_OPENER(OpenSLCMEMTable, "SLCMEM.DBF")
ORVANE_OPENER(OpenSLLSTTable, "SLLST.DBF")
ORVANE_OPENER(OpenSLCOMTable, "SLCOM.DBF")
ORVANE_OPENER(OpenASDOCTable, "ASDOC.DBF")
ORVANE_OPENER(OpenASDOCLSTTable, "ASDOCLST.DBF")
ORVANE_OPENER(OpenSLMSTable, "SLMS.DBF")
ORVANE_OPENER(OpenSLFAMTable, "SLFAM.DBF")
ORVANE_OPENER(OpenSLSMSTable, "SLSMS.DBF")
ORVANE_OPENER(OpenSLMAILTable, "SLMAIL.DBF")
ORVANE_OPENER(OpenSLTAXTable, "SLTAX.DBF")
ORVANE_OPENER(OpenSLTAXBTable, "SLTAXB.DBF")
ORVANE_OPENER(OpenSLECASHTable, "SLECASH.DBF")
ORVANE_OPENER(OpenSLFRONTTable, "SLFRONT.DBF")
ORVANE_OPENER(OpenSLMODELTable, "SLMODEL.DBF")
ORVANE_OPENER(OpenSLRELTable, "SLREL.DBF")
ORVANE_OPENER(OpenSLDOCTable, "SLDOC.DBF")
ORVANE_OPENER(OpenSLCIDTTable, "SLCIDT.DBF")
ORVANE_OPENER(OpenSLCIDTable, "SLCID.DBF")
ORVANE_OPENER(OpenSLBACKTable, "SLBACK.DBF")

#undef ORVANE_OPENER

// ---- Tables without an index ----------------------------------------------------------------------

DbResult OpenSLWITHTable(const QString& folder, Dataset& dataset, bool commit, bool) {
  // The unnamed last parameter is the rebuild flag, kept so that the function fits TableOpener;
  // without an index there is nothing to rebuild.
  return OpenPlain("SLWITH.DBF", folder, dataset, commit);
}

DbResult OpenSLCOMTTable(const QString& folder, Dataset& dataset, bool commit, bool) {
  return OpenPlain("SLCOMT.DBF", folder, dataset, commit);
}

DbResult OpenSLPASS21Table(const QString& folder, Dataset& dataset, bool commit, bool) {
  // Done before OpenPlain, which opens the table but does not look at passwords itself.
  if (dataset.password().isEmpty()) dataset.setPassword(Layout("SLPASS21.DBF").password);
  return OpenPlain("SLPASS21.DBF", folder, dataset, commit);
}

// ---- Address tables ----------------------------------------------------------------------------------

DbResult OpenPOSTCODETable(const QString& folder, Dataset& dataset, bool commit, bool rebuild) {
  const QString zip = ProgramZipcodeFolder();
  // ZIPCODE.DBF decides the folder, not POSTCODE.DBF. If only ZIPCODE.DBF is there, the open fails
  // with "not found" and does not fall back to `folder`.
  const bool installed = Paths::Exists(Paths::Join(zip, QStringLiteral("ZIPCODE.DBF")));
  return OpenRegistered("POSTCODE.DBF", installed ? zip : folder, dataset, commit, rebuild);
}

DbResult OpenZIPCODETable(const QString&, Dataset& dataset, bool commit, bool rebuild) {
  return OpenRegistered("ZIPCODE.DBF", ProgramZipcodeFolder(), dataset, commit, rebuild);
}

DbResult OpenZipProvinceTable(const QString& folder, Dataset& dataset, bool commit, bool rebuild) {
  const QString name = QFileInfo(dataset.tableName()).fileName();
  const TableLayout* layout = FindTableLayout(name);
  // Having a layout is not enough: a registered table whose home is not the ZIPCODE folder is
  // refused too. The dataset is left as it was in that case, since it is first closed in
  // xOpenIndexedTable.
  if (name.trimmed().isEmpty() || !layout || layout->home != TableHome::kProgramZipcode)
    return DbResult::Fail(QStringLiteral("주소 자료 파일 %1을(를) 알 수 없습니다.").arg(name));
  const QString zip = Paths::Resolve(Paths::Join(folder, QStringLiteral("ZIPCODE")));
  return xOpenIndexedTable(zip, name, dataset, commit, rebuild, *layout);
}
