#include "tools/memosearch/MemoSearch.h"

#include <QFile>

#include <vector>

#include "library/data/Dataset.h"
#include "library/files/DirList.h"
#include "library/text/Cp949.h"
#include "platform/Paths.h"

namespace MemoSearch {

QStringList Keywords(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  QStringList pieces = trimmed.split(QLatin1Char(','));
  if (pieces.size() > kMaxKeywords) pieces = pieces.mid(0, kMaxKeywords);
  return pieces;
}

bool Matches(const QString& text, const QStringList& keywords) {
  if (keywords.isEmpty()) return false;
  for (const QString& k : keywords)
    if (k.isEmpty() || !text.contains(k, Qt::CaseSensitive)) return false;
  return true;
}

QString OwnerNumber(const QString& fileName) {
  const QString name = fileName.trimmed();
  return name.mid(4, std::max<qsizetype>(0, name.size() - 8)).rightJustified(10, QLatin1Char(' '));
}

QStringList MemoLines(const QString& path, bool* readable) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    *readable = false;
    return {};
  }
  const QByteArray bytes = f.readAll();
  *readable = f.error() == QFile::NoError;
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i <= n; ++i) {
    if (i < n && bytes[i] != '\r' && bytes[i] != '\n') continue;
    const QByteArrayView line(bytes.constData() + start, i - start);
    if (!line.trimmed().isEmpty()) lines.append(Cp949::Decode(line));
    if (i + 1 < n && bytes[i] == '\r' && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return lines;
}

Result Search(const Request& run, const QStringList& keywords) {
  Result result;
  if (keywords.isEmpty() || run.keyFields.isEmpty() || !run.open) return result;
  Dataset table;
  result.status = run.open(run.dataFolder, table);
  if (result.status) result.status = table.setOrder(run.keyFields.first());
  if (!result.status) {
    table.close();
    return result;
  }
  const QString folder = Paths::Resolve(Paths::Join(run.dataFolder, QStringLiteral("MEMO")));
  aDirectory files;
  xDirList(Paths::Join(folder, run.prefix + QStringLiteral("-*.TXT")), &files);
  result.files = static_cast<int>(files.size());
  for (int i = 0; i < files.size(); ++i) {
    if (files[i].kind != QLatin1String("F")) continue;
    if (run.progress && !run.progress(i, result.files)) {
      result.stopped = true;
      break;
    }
    if (result.hits.size() >= kMaxRows) break;
    const QString name = files[i].name.trimmed();
    bool readable = true;
    const QStringList lines = MemoLines(Paths::Join(folder, name), &readable);
    // An unreadable memo is listed so that the user learns of it.
    if (readable && !Matches(lines.join(QLatin1Char('\n')), keywords)) continue;
    bool found = false;
    if (!table.seekExact(OwnerNumber(name), &found) || !found) continue;
    Hit hit;
    hit.lines = lines;
    hit.unreadable = !readable;
    for (const QString& field : run.keyFields) hit.values.append(table.text(field));
    hit.recNo = table.recNo();
    hit.fileName = name;
    result.hits.append(std::move(hit));
  }
  table.close();
  return result;
}

QString MarkedHtml(const QStringList& lines, const QStringList& keywords) {
  const QString text = lines.join(QLatin1Char('\n'));
  // Which characters belong to a keyword's first occurrence.
  std::vector<bool> red(static_cast<size_t>(text.size()), false);
  for (const QString& k : keywords) {
    if (k.isEmpty()) continue;
    const qsizetype at = text.indexOf(k);
    if (at < 0) continue;
    for (qsizetype i = at; i < at + k.size(); ++i) red[static_cast<size_t>(i)] = true;
  }
  QString html;
  html.reserve(text.size() * 2);
  bool open = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool r = red[static_cast<size_t>(i)];
    if (r != open) {
      html += r ? QStringLiteral("<span style=\"color:#FF0000\">") : QStringLiteral("</span>");
      open = r;
    }
    const QChar c = text.at(i);
    if (c == QLatin1Char('\n'))
      html += QStringLiteral("<br>");
    else if (c == QLatin1Char('<'))
      html += QStringLiteral("&lt;");
    else if (c == QLatin1Char('>'))
      html += QStringLiteral("&gt;");
    else if (c == QLatin1Char('&'))
      html += QStringLiteral("&amp;");
    else
      html += c;
  }
  if (open) html += QStringLiteral("</span>");
  return html;
}

}  // namespace MemoSearch
