#include "tools/address/AddressImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <memory>
#include <vector>

#include "dbf/Table.h"
#include "library/address/ZipFromAddress.h"
#include "library/data/DataKit.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/data/TableFit.h"
#include "library/data/TableLayouts.h"
#include "library/text/Cp949.h"
#include "platform/Paths.h"
#include "tools/address/AddressRules.h"

namespace AddressImport {

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

QString ZipFolderOf(const QString& programFolder) {
  return Paths::Resolve(Paths::Join(programFolder, QStringLiteral("ZIPCODE")));
}

QString InUseMessage(const char* database) {
  return QStringLiteral("%1 데이타베이스 전체삭제가 실패하였습니다\r원인은 파일이 사용중입니다").arg(QLatin1String(database));
}

// Opens folder/name exclusively without its index, after testing that the
// structure holds the layout.
DbResult OpenForImport(const QString& folder, const QString& name, Dataset& table, const char* database) {
  table.setFolder(folder);
  table.setTableName(name);
  DatasetOpen how;
  how.exclusive = true;
  how.index = false;
  DbResult r = table.open(how);
  if (!r) {
    if (r.code == dbf::Status::Code::kInUse || r.code == dbf::Status::Code::kLocked)
      return DbResult::Fail(InUseMessage(database), r.message, r.code);
    return r;
  }
  const TableLayout* layout = FindTableLayout(name);
  if (layout) r = xCheckStructure(table.table()->layout(), *layout, table.displayName());
  if (!r) table.close();
  return r;
}

// Empties an exclusively open table and drops its index file, which the
// end of the import makes anew.
DbResult Empty(Dataset& table) {
  DbResult r = table.zap();
  if (r) r = xDeleteIndexFile(table.filePath());
  return r;
}

// Closes the table and makes its tags once.
DbResult Finish(Dataset& table, DbResult result) {
  const QString path = table.filePath();
  const TableLayout* layout = FindTableLayout(QFileInfo(path).fileName());
  DbResult closed = table.close();
  if (result && !closed) result = closed;
  if (!layout) return result;
  DbResult indexed = xCreateIndexFile(path, layout->tags, layout);
  return result ? indexed : result;
}

// Calls `onLine` for every line of a CP949 text file (line ends CR LF or LF).
DbResult ReadLines(const QString& path, const Progress& progress,
                   const std::function<DbResult(const QString& line)>& onLine) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return DbResult::Fail(QStringLiteral("%1 파일을 읽을 수 없습니다.").arg(QDir::toNativeSeparators(path)),
                          file.errorString());
  qint64 count = 0;
  while (!file.atEnd()) {
    QByteArray bytes = file.readLine();
    if (bytes.isEmpty() && file.error() != QFileDevice::NoError)
      return DbResult::Fail(QStringLiteral("%1 파일을 읽는 중에 문제가 생겼습니다.").arg(QDir::toNativeSeparators(path)),
                            file.errorString());
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    ++count;
    if (progress.onLine) progress.onLine(count);
    if (bytes.trimmed().isEmpty()) continue;
    DbResult r = onLine(Cp949::Decode(bytes));
    if (!r) return r;
  }
  return DbResult::Ok();
}

DbResult Append(Dataset& table, const std::vector<std::pair<QString, QString>>& values) {
  DbResult r = table.appendBlank();
  for (const auto& [field, value] : values) {
    if (!r) break;
    r = table.setText(field, value);
  }
  if (r) r = table.commit();
  return r;
}

}  // namespace

QStringList PostOfficeFiles() {
  QStringList files;
  for (const char* region : {"서울특별시", "경기도", "경상남북도", "인천광역시", "전라남북도", "제주특별자치도", "부산광역시",
                             "울산광역시", "충청남북도", "대구광역시", "강원도", "대전광역시", "광주광역시"})
    files << QStringLiteral("20120119_") + u(region) + QStringLiteral(".txt");
  return files;
}

QList<MatchingFile> MatchingFiles() {
  const std::pair<const char*, const char*> list[] = {
      {"서울", "SW"}, {"강원", "KW"}, {"경기", "GG"}, {"경남", "KN"}, {"경북", "KB"}, {"광주", "KJ"},
      {"대구", "DG"}, {"대전", "DJ"}, {"부산", "BS"}, {"울산", "US"}, {"인천", "IC"}, {"전남", "JN"},
      {"전북", "JB"}, {"제주", "JJ"}, {"충남", "CN"}, {"충북", "CB"}};
  QList<MatchingFile> files;
  for (const auto& [region, code] : list)
    files.push_back({u(region) + u("_대표지번(우편번호포함).txt"), QStringLiteral("ZIP%1.DBF").arg(QLatin1String(code))});
  return files;
}

QString PostOfficeFolder(const QString& source) { return Paths::Resolve(Paths::Join(source, u("우편번호"))); }
QString MatchingFolder(const QString& source) { return Paths::Resolve(Paths::Join(source, u("매칭자료"))); }

QStringList SplitLine(const QString& line, int max) {
  QStringList fields;
  const QString text = line + QLatin1Char('|');
  qsizetype from = 0;
  while (fields.size() < max) {
    const qsizetype bar = text.indexOf(QLatin1Char('|'), from);
    if (bar < 0) break;
    fields << text.mid(from, bar - from).trimmed();
    from = bar + 1;
  }
  return fields;
}

DbResult ImportPostOffice(const QString& folder, const Progress& progress) {
  // Every source file is there before the table is emptied: a wrong folder
  // leaves the road names as they were.
  const QStringList files = PostOfficeFiles();
  for (const QString& file : files) {
    const QString path = Paths::Resolve(Paths::Join(folder, file));
    if (!QFileInfo::exists(path)) return DbResult::Fail(QStringLiteral("파일누락 : ") + QDir::toNativeSeparators(path));
  }
  Dataset table;
  DbResult r = OpenForImport(ZipFolderOf(Paths::ProgramFolder()), QStringLiteral("ZIPCODE.DBF"), table, "ZIPCODE");
  if (!r) return r;
  r = Empty(table);
  if (!r) {
    table.close();
    return DbResult::Fail(InUseMessage("ZIPCODE"), r.message, r.code);
  }
  // The roads imported so far by their whole search text: a shorter road
  // text is never taken for a longer one that begins with it.
  QSet<QString> roads;
  for (int n = 0; r && n < files.size(); ++n) {
    if (progress.onFile) progress.onFile(n + 1, static_cast<int>(files.size()), files[n]);
    r = ReadLines(Paths::Resolve(Paths::Join(folder, files[n])), progress, [&](const QString& line) {
      const QStringList f = SplitLine(line, 15);
      const auto at = [&f](int i) { return i <= f.size() ? f[i - 1] : QString(); };
      const QString etc = xRoadEtc(at(4), at(5), at(7), at(13), at(11));
      if (roads.contains(etc)) return DbResult::Ok();
      roads.insert(etc);
      const QString zip = at(1);
      return Append(table, {{QStringLiteral("ZIPCODE"), zip.left(3) + QLatin1Char('-') + zip.mid(3, 3)},
                            {QStringLiteral("SIDO"), at(3)},
                            {QStringLiteral("GUGUN"), at(4)},
                            {QStringLiteral("DONG"), at(5)},
                            {QStringLiteral("DCODE"), at(6)},
                            {QStringLiteral("DNAME"), at(7)},
                            {QStringLiteral("DR"), at(11)},
                            {QStringLiteral("BNAME"), at(13)},
                            {QStringLiteral("DDD"), RoadAreaCodeFor(at(3), xAreaCity(at(4)))},
                            {QStringLiteral("ETC"), etc}});
    });
  }
  return Finish(table, r);
}

DbResult ImportMatching(const QString& folder, const QString& programFolder, const Progress& progress) {
  const QList<MatchingFile> files = MatchingFiles();
  for (const MatchingFile& m : files) {
    const QString path = Paths::Resolve(Paths::Join(folder, m.file));
    if (!QFileInfo::exists(path)) return DbResult::Fail(QStringLiteral("파일누락 : ") + QDir::toNativeSeparators(path));
  }
  // Every province table in exclusive use before any is emptied; a table
  // not there yet is made with the layout all of them share.
  const QString zipFolder = ZipFolderOf(programFolder);
  std::vector<std::unique_ptr<Dataset>> tables;
  for (const MatchingFile& m : files) {
    const QString path = Paths::Resolve(Paths::Join(zipFolder, m.table));
    if (!QFileInfo::exists(path)) {
      QDir().mkpath(zipFolder);
      DbResult made = xCreateTable(Paths::Join(zipFolder, m.table), *FindTableLayout(m.table));
      if (!made) return made;
    }
    tables.push_back(std::make_unique<Dataset>());
    DbResult r = OpenForImport(zipFolder, m.table, *tables.back(), "ZIPDATA");
    if (!r) return r;  // the tables taken so far close unchanged
  }
  DbResult r;
  for (int n = 0; r && n < files.size(); ++n) {
    Dataset& table = *tables[n];
    r = Empty(table);
    if (!r) break;
    if (progress.onFile) progress.onFile(n + 1, static_cast<int>(files.size()), files[n].file);
    r = ReadLines(Paths::Resolve(Paths::Join(folder, files[n].file)), progress, [&](const QString& line) {
      const QStringList f = SplitLine(line, 23);
      const auto at = [&f](int i) { return i <= f.size() ? f[i - 1] : QString(); };
      const QString dong = xLegalTown(at(4));
      return Append(table, {{QStringLiteral("SIDO"), at(2)},
                            {QStringLiteral("GUGUN"), at(3)},
                            {QStringLiteral("DONG"), dong},
                            {QStringLiteral("RI"), at(5)},
                            {QStringLiteral("SAN"), at(6)},
                            {QStringLiteral("GBON"), at(7)},
                            {QStringLiteral("GBU"), at(8)},
                            {QStringLiteral("DNAME"), at(10)},
                            {QStringLiteral("SUB"), at(11)},
                            {QStringLiteral("KBON"), at(12)},
                            {QStringLiteral("KBU"), at(13)},
                            {QStringLiteral("KNAME"), at(14)},
                            {QStringLiteral("ZIPCODE"), at(20)},
                            {QStringLiteral("ETC"), xParcelEtc(at(3), dong, at(5), at(7), at(8))}});
    });
    DbResult finished = Finish(table, r);
    if (r) r = finished;
  }
  return r;
}

}  // namespace AddressImport
