#include "shell/backup/BackupText.h"

#include "library/text/Cp949.h"
#include "library/text/TextConvert.h"

namespace backup {

namespace {

const QString kFailedMark = QStringLiteral("[실패]");

}  // namespace

QString FolderArchiveName(const QDateTime& moment) {
  return QStringLiteral("vornik-") + moment.toString(QStringLiteral("yyyy-MM-dd-HHmm")) + QStringLiteral(".zip");
}

QString WebArchiveName(const QString& installationId, const QDateTime& moment, qint64 customers) {
  return installationId + QLatin1Char('-') + moment.toString(QStringLiteral("yy-MM-dd-HHmm")) + QLatin1Char('-') +
         QStringLiteral("%1").arg(customers, 6, 10, QLatin1Char('0')) + QStringLiteral(".zip");
}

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
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  if (cut < 0) return path;
  return path.left(cut);
}

QString HistoryLocation(const QString& location) {
  QString text = location;
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return Cp949::LeftBytes(text, kLocationWidth);
}

QString FailedHistoryLocation(const QString& location) { return HistoryLocation(kFailedMark + location); }

bool IsFailedLocation(const QString& location) { return location.startsWith(kFailedMark); }

QByteArray PercentEncode(const QString& text) {
  static const char kHex[] = "0123456789abcdef";
  const QByteArray bytes = Cp949::Encode(text);
  QByteArray out;
  out.reserve(bytes.size() * 3);
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                       QByteArrayView("!$'()*-.@_").contains(ch);
    if (plain) {
      out.append(ch);
    } else if (b == ' ') {
      out.append('+');
    } else {
      out.append('%');
      out.append(kHex[b >> 4]);
      out.append(kHex[b & 0x0F]);
    }
  }
  return out;
}

QByteArray ReportBody(const BackupReport& r) {
  QByteArray body;
  body += "SERI=" + Cp949::Encode(r.installationId);
  body += "&DATE=" + Cp949::Encode(r.date);
  body += "&TIME=" + Cp949::Encode(r.time);
  body += "&USER=" + PercentEncode(r.computer);
  body += "&FILE=" + PercentEncode(r.location);
  body += "&SIZE=" + Cp949::Encode(r.size);
  body += "&GCNT=" + QByteArray::number(r.customers);
  body += "&HCNT=0";
  return body;
}

int ReplyCode(const QString& reply) {
  const qsizetype bar = reply.indexOf(QLatin1Char('|'));
  if (bar < 0) return -21;
  return xToInt(reply.left(bar));
}

}  // namespace backup
