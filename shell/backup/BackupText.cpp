/*
 * Builds the names and column texts of a backup and reads the server's reply code. Locations pass
 * through HistoryLocation, the marked ones with their mark already in front, so one place decides
 * separators and width. The report takes its texts ready made and only lays them out as form
 * fields. Nothing is kept between calls.
 */
#include "shell/backup/BackupText.h"

#include "library/text/Cp949.h"
#include "library/text/TextConvert.h"

namespace backup {

namespace {

const QString kFailedMark = QStringLiteral("[실패]");
const QString kUnknownMark = QStringLiteral("[미확인]");

}  // namespace

QString FolderArchiveName(const QDateTime& moment) {
  return QStringLiteral("vornik-") + moment.toString(QStringLiteral("yyyy-MM-dd-HHmm")) + QStringLiteral(".zip");
}

QString WebArchiveName(const QString& installationId, const QDateTime& moment, qint64 customers) {
  return installationId + QLatin1Char('-') + moment.toString(QStringLiteral("yy-MM-dd-HHmm")) + QLatin1Char('-') +
         QStringLiteral("%1").arg(customers, 6, 10, QLatin1Char('0')) + QStringLiteral(".zip");
}

// 1,600,000 bytes give 15 tenths, so whole 1 and fraction 5: "1.5". A negative size counts as 0.
QString SizeText(qint64 bytes) {
  if (bytes < 0) bytes = 0;
  // Tenths of a megabyte, cut rather than rounded; integer arithmetic keeps
  // small sizes from turning into exponent notation.
  const qint64 tenths = bytes * 10 / (1024 * 1024);
  const qint64 whole = tenths / 10;
  const qint64 fraction = tenths % 10;
  if (fraction == 0) return QString::number(whole);
  return QString::number(whole) + QLatin1Char('.') + QString::number(fraction);
}

QString FolderPart(const QString& path) {
  // A missing separator yields -1, so the larger value is the last separator of either kind, and
  // -1 only when both are missing.
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  if (cut < 0) return path;
  return path.left(cut);
}

QString HistoryLocation(const QString& location) {
  QString text = location;
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return Cp949::LeftBytes(text, kLocationWidth);
}

// The mark goes in front before the cut, so a long location loses its end and never the mark that
// IsFailedLocation looks for.
QString FailedHistoryLocation(const QString& location) { return HistoryLocation(kFailedMark + location); }

bool IsFailedLocation(const QString& location) { return location.startsWith(kFailedMark); }

QString UnknownHistoryLocation(const QString& location) { return HistoryLocation(kUnknownMark + location); }

bool IsUnknownLocation(const QString& location) { return location.startsWith(kUnknownMark); }

// "a.zip" with 3 becomes "a-3.zip"; a name without a dot gets the number at its end.
QString WebArchiveNameAt(const QString& name, int n) {
  if (n <= 1) return name;
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString suffix = QLatin1Char('-') + QString::number(n);
  return dot < 0 ? name + suffix : name.left(dot) + suffix + name.mid(dot);
}

net::FormBody ReportForm(const BackupReport& r) {
  return net::FormBody()
      .plain(QStringLiteral("SERI"), r.installationId)
      .plain(QStringLiteral("DATE"), r.date)
      .plain(QStringLiteral("TIME"), r.time)
      .encoded(QStringLiteral("USER"), r.computer)
      .encoded(QStringLiteral("FILE"), r.location)
      .plain(QStringLiteral("SIZE"), r.size)
      .plain(QStringLiteral("GCNT"), QString::number(r.customers))
      .plain(QStringLiteral("HCNT"), QStringLiteral("0"));
}

QByteArray ReportBody(const BackupReport& r) { return ReportForm(r).bytes(); }

// "9|ok" gives 9. Without a bar the result equals the code in kUnreachableReply, so callers see
// both cases as one.
int ReplyCode(const QString& reply) {
  const qsizetype bar = reply.indexOf(QLatin1Char('|'));
  if (bar < 0) return -21;
  return xToInt(reply.left(bar));
}

}  // namespace backup
