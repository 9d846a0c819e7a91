#include "library/report/PrintTemplate.h"

#include <QFile>
#include <QFileInfo>

#include "library/files/OutsidePrograms.h"
#include "library/report/ReportEnv.h"
#include "library/text/Cp949.h"
#include "platform/Paths.h"

namespace {

constexpr int kSlotLimit = 255;

inline char16_t FoldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

QString LimitBytes(const QString& text, int maxBytes) {
  if (Cp949::ByteLength(text) <= maxBytes) return text;
  return Cp949::LeftBytes(text, maxBytes);
}

// Removes every occurrence of `marker` (any case).
QString RemoveAllNoCase(QString text, const QString& marker) {
  qsizetype at = 0;
  while ((at = IndexOfNoCase(text, marker, at)) >= 0) text.remove(at, marker.size());
  return text;
}

// Splits the bytes of a text file into lines: CR LF, LF or a lone CR ends a
// line, Ctrl-Z ends the file.
QList<QByteArray> SplitLines(const QByteArray& bytes, int wanted) {
  QList<QByteArray> lines;
  qsizetype start = 0;
  const qsizetype n = bytes.size();
  qsizetype i = 0;
  for (; i < n && lines.size() < wanted; ++i) {
    const char c = bytes.at(i);
    if (c == '\x1a') break;
    if (c == '\n' || c == '\r') {
      lines.append(bytes.mid(start, i - start));
      if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n') ++i;
      start = i + 1;
    }
  }
  if (lines.size() < wanted && start < i) lines.append(bytes.mid(start, i - start));
  return lines;
}

}  // namespace

qsizetype IndexOfNoCase(const QString& text, const QString& needle, qsizetype from) {
  const qsizetype n = text.size();
  const qsizetype m = needle.size();
  if (m == 0) return from <= n ? from : -1;
  const char16_t* t = reinterpret_cast<const char16_t*>(text.constData());
  const char16_t* p = reinterpret_cast<const char16_t*>(needle.constData());
  const char16_t first = FoldAscii(p[0]);
  for (qsizetype i = from < 0 ? 0 : from; i + m <= n; ++i) {
    if (FoldAscii(t[i]) != first) continue;
    qsizetype j = 1;
    while (j < m && FoldAscii(t[i + j]) == FoldAscii(p[j])) ++j;
    if (j == m) return i;
  }
  return -1;
}

int FcutDistance() { return xWindowsVersion() == QStringLiteral("XP") ? 6 : 5; }

QString xPrintFormPath(const QString& reportName) {
  QString name = reportName;
  if (!name.contains(u'.')) name += QStringLiteral(".txt");
  return Paths::Resolve(Paths::Join(Paths::Join(ReportEnv::DataFolder(), QStringLiteral("sys")), name));
}

bool xLoadPrintForm(const QString& fileName, QStringList& formLines, int lastIndex) {
  const QString path = Paths::Resolve(Paths::Native(fileName));
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    ReportEnv::Message(QStringLiteral("출력양식이 존재하지않습니다: ") + fileName +
                       QStringLiteral("\r\r홈페이지를 방문해서 출력양식을 다운받으십시오.\r"
                                      "출력양식을 설치해야만 인쇄작업이 가능합니다.\r"));
    return false;
  }
  const int count = lastIndex < 0 ? 0 : lastIndex + 1;
  const QList<QByteArray> lines = SplitLines(file.readAll(), count);
  file.close();

  formLines.clear();
  formLines.reserve(count);
  for (int k = 0; k < count; ++k) {
    if (k >= lines.size()) {
      formLines.append(QString());
      continue;
    }
    QByteArray bytes = lines.at(k);
    if (bytes.size() >= kSlotLimit) bytes.truncate(Cp949::SafeCut(bytes, kTemplateLineLimit));
    formLines.append(Cp949::Decode(bytes));
  }
  ApplyCutMarkers(formLines, lastIndex, FcutDistance());
  return true;
}

void ApplyCutMarkers(QStringList& formLines, int lastIndex, int fcutDistance) {
  const int last = std::min<int>(lastIndex, int(formLines.size()) - 1);
  for (int k = 0; k <= lastIndex - 4 && k <= last; ++k) {
    QString& slot = formLines[k];
    int target = -1;
    QString moved;
    if (slot.contains(QStringLiteral(".FCUT"))) {
      slot = RemoveAllNoCase(slot, QStringLiteral(".FCUT"));
      target = k + fcutDistance;
      moved = QStringLiteral("#FCUT");
    } else if (slot.contains(QStringLiteral(".WCUT"))) {
      slot = RemoveAllNoCase(slot, QStringLiteral(".WCUT"));
      target = k + 4;
      moved = QStringLiteral("#WCUT");
    }
    if (target >= 0 && target <= last) formLines[target] = LimitBytes(formLines[target] + moved, kSlotLimit);
  }
}

namespace {

// A line being filled: pieces of the original text, which are searched,
// and pieces brought in by replacements, which are not.
struct Piece {
  QString text;
  bool inserted;
};

bool PiecesContain(const QList<Piece>& pieces, const QString& needle) {
  for (const Piece& p : pieces) {
    if (!p.inserted && IndexOfNoCase(p.text, needle) >= 0) return true;
  }
  return false;
}

void ReplaceInPieces(QList<Piece>& pieces, const QString& target, const QString& replacement) {
  QList<Piece> out;
  for (const Piece& p : pieces) {
    if (p.inserted) {
      out.append(p);
      continue;
    }
    qsizetype from = 0;
    qsizetype at;
    while ((at = IndexOfNoCase(p.text, target, from)) >= 0) {
      if (at > from) out.append({p.text.mid(from, at - from), false});
      out.append({replacement, true});
      from = at + target.size();
    }
    if (from < p.text.size()) out.append({p.text.mid(from), false});
  }
  pieces = out;
}

}  // namespace

QString xFillForm(const QString& line, const PrintTriples& triples, bool blank) {
  QString result = line;
  for (const PrintTriple& triple : triples) {
    const QString& p = triple.Placeholder;
    if (p.isEmpty()) continue;
    if (IndexOfNoCase(result, p) < 0) continue;
    const qsizetype pBytes = Cp949::ByteLength(p);
    const qsizetype vBytes = Cp949::ByteLength(triple.Value);
    QList<Piece> pieces{{result, false}};
    while (PiecesContain(pieces, p)) {
      QString target = p;
      QString replacement = triple.Value;
      if (vBytes > pBytes) {
        const QString roomy = p + QString(vBytes - pBytes, u' ');
        if (PiecesContain(pieces, roomy)) target = roomy;
      } else if (vBytes < pBytes) {
        replacement += QString(pBytes - vBytes, u' ');
      }
      if (blank) replacement = QString(Cp949::ByteLength(target), u' ');
      ReplaceInPieces(pieces, target, replacement);
    }
    result.clear();
    for (const Piece& piece : pieces) result += piece.text;
  }
  return result;
}
