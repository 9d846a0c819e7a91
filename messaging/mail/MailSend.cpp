/*
 * Gathers mail recipients from a table, sends them a message one by one over SMTP, and turns the
 * same rows into a mailto: link or a sheet. SendMailRows first checks the sender and the text and
 * opens the error file; only then does it build one message and reuse it for each row, counting
 * the outcomes in a MailRun. The test mail goes another way: one send to several recipients, with
 * no error file. Both sends pass their text through MailBody, as the link does.
 */
#include "messaging/mail/MailSend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "library/data/Dataset.h"
#include "library/net/SmtpClient.h"
#include "library/text/Cp949.h"
#include "library/text/TextFill.h"
#include "platform/Paths.h"

namespace {

constexpr int kGridRows = 998;

// The error file, written line by line as the send goes.
class ErrorFile {
 public:
  explicit ErrorFile(const QString& path) : file_(path) {}
  bool open(QString* error) {
    // Opening a file for writing does not create missing folders, so the folder is made first. Its
    // result is not looked at, because a folder that could not be made shows up as a failed open.
    QDir().mkpath(QFileInfo(file_.fileName()).absolutePath());
    if (file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) return true;
    *error = QStringLiteral("오류기록 파일 %1을(를) 만들 수 없어 메일을 보내지 않았습니다 (%2).")
                 .arg(QDir::toNativeSeparators(file_.fileName()), file_.errorString());
    return false;
  }
  void add(const QString& line) {
    file_.write(Cp949::Encode(line) + "\r\n");
    // Flushed after each line, so the rows already reported are in the file even if the program
    // ends in the middle of a long send.
    file_.flush();
  }

 private:
  QFile file_;
};

QByteArray Encoded(const QString& text, const QByteArray& keep = {}) { return QUrl::toPercentEncoding(text, keep); }

}  // namespace

int MailGridRows(int recipients) { return std::max(kGridRows, recipients); }

QList<MailRow> CollectMailRows(Dataset& table, const QString& nameField, const QString& mailField,
                               const std::function<void()>& pump) {
  QList<MailRow> rows;
  if (!table.isOpen()) return rows;
  // The number of visits is fixed before the walk starts. A selection with 12 hits allows at most
  // 12 records, while one with no hits falls back to the table's record count. The eof test below
  // ends the walk sooner when the table runs out.
  const qint64 visits = table.hasQuery() && table.queryCount() > 0 ? table.queryCount() : table.recordCount();
  table.first();
  for (qint64 i = 0; i < visits && !table.eof(); ++i) {
    // Runs at records 0, 256, 512 and so on, which keeps the cost of redrawing small on large
    // tables.
    if (pump && i % 256 == 0) pump();
    const QString address = table.text(mailField);
    if (address.contains(QLatin1Char('@'))) rows.append({address, table.text(nameField)});
    table.next();
  }
  return rows;
}

QString MailErrorFile() { return Paths::Resolve(Paths::Native(QStringLiteral("C:\\VNERR.TXT"))); }

QString CheckMailText(const QString& subject, const QString& body) {
  // The subject is tested first, so when both texts hold a bad character the message names the one
  // in the subject.
  for (const auto& [what, text] : {std::pair{QStringLiteral("제목"), subject}, std::pair{QStringLiteral("내용"), body}}) {
    const qsizetype at = Cp949::NotEucKr(text);
    if (at < 0) continue;
    // A character beyond the basic plane takes two UTF-16 units. Cutting only the first would put
    // half a character into the message.
    const QString bad = text.mid(at, text.at(at).isHighSurrogate() ? 2 : 1);
    return QStringLiteral("메일 %1의 글자 '%2'은(는) 메일의 한글 코드(EUC-KR)로 보낼 수 없습니다.\r"
                          "이 글자를 고친 뒤 다시 보내십시오.")
        .arg(what, bad);
  }
  return QString();
}

QString CheckMailSender(const MailAccount& account) {
  if (IsSendableAddress(account.addr.trimmed())) return QString();
  return QStringLiteral("보내는 사람의 메일주소가 없어 메일을 보내지 않았습니다.\r"
                        "[환경설정]의 '나의 메일주소'에 이 가게의 메일주소를 입력한 뒤 다시 보내십시오.");
}

bool IsSendableAddress(const QString& address) {
  if (!address.contains(QLatin1Char('@'))) return false;
  // Line breaks would end an SMTP command or header line early, and angle brackets delimit the
  // address there. Blanks at the ends count as well, so callers trim first.
  for (QChar c : address)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
        c.isSpace())
      return false;
  return true;
}

QString MailBody(const QString& memoText) {
  QString body = memoText;
  // The order matters: CR LF is folded to LF before lone CRs are, otherwise one CR LF would turn
  // into two line breaks. "a\rb\r\nc" ends as three lines joined by CR LF.
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return body;
}

QStringList MailRun::summary() const {
  // The success line is there even at zero; the lines below appear only when their count is above
  // zero.
  QStringList lines{QStringLiteral("%1명에게 성공적으로 메일을 보냈습니다").arg(successes)};
  if (failures > 0) lines.append(QStringLiteral("실패 : %1").arg(failures));
  if (unknowns > 0)
    lines.append(QStringLiteral("미확인 : %1 (메일서버가 받았는지 알 수 없습니다. 다시 보내기 전에 받는 분께 확인하세요)")
                     .arg(unknowns));
  if (blanks > 0) lines.append(QStringLiteral("공백 : %1").arg(blanks));
  return lines;
}

QString MailRun::summaryText() const { return summary().join(QLatin1Char('\r')); }

MailRun SendMailRows(const QList<MailRow>& rows, const QString& subject, const QString& body,
                     const MailAccount& account, const std::function<void(int row)>& progress) {
  MailRun run;
  run.errorFile = MailErrorFile();
  run.message = CheckMailSender(account);
  // The checks come before the error file is opened, because opening empties it. A send refused
  // here leaves the file of the previous run as it was.
  if (!run.message.isEmpty()) return run;
  run.message = CheckMailText(subject, body);
  if (!run.message.isEmpty()) return run;
  ErrorFile errors(run.errorFile);
  if (!errors.open(&run.message)) return run;
  run.started = true;

  net::MailMessage message;
  message.from = {QString(), account.addr.trimmed()};
  message.subject = subject.trimmed();
  message.body = MailBody(body);
  message.contentType = "text/html";
  message.charset = "euc-kr";
  const net::Peer peer = MailPeer(account);

  for (int i = 0; i < rows.size(); ++i) {
    const int row = i + 1;
    const QString address = rows[i].address.trimmed();
    const QString name = rows[i].name.trimmed();
    // Blank rows are counted before progress is called, so they are neither announced nor written
    // to the error file, yet they keep their place in the numbering.
    if (!address.contains(QLatin1Char('@'))) {
      ++run.blanks;
      continue;
    }
    if (progress) progress(row);
    net::Result sent;
    // An address that holds "@" but breaks the rules of IsSendableAddress is not handed to the
    // client; its row is judged by the default net::Result.
    if (IsSendableAddress(address)) sent = net::SmtpClient(peer).send(message, {name, address});
    if (sent.ok) {
      ++run.successes;
      continue;
    }
    // Unknown rows are kept apart from failures because such a mail may have arrived, and sending
    // it again could deliver it twice.
    ++(sent.unknown ? run.unknowns : run.failures);
    errors.add(QStringLiteral("%1 %2 %3 - %4")
                   .arg(sent.unknown ? QStringLiteral("[미확인]") : QStringLiteral("[실패]"), xIntToStrPad(row, 5),
                        net::OneLine(name), net::OneLine(address)));
    errors.add(QString());
  }
  for (const QString& line : run.summary()) errors.add(line);
  errors.add(QString());
  run.message.clear();
  return run;
}

QString MailSampleBody() {
  return QStringLiteral(
      "<pre>\n"
      "안녕하세요 ?\n"
      "프로그램에서 직접 메일보내기 테스트중입니다.\n"
      "오늘 하루도 멋지게 보내세요 !\n"
      "</pre>\n"
      "<font size=2 color=red> html 의 태그도 사용 가능합니다 </font>");
}

QString TestMailSubject() { return QStringLiteral("나의 메일주소로 메모장의 내용을 보내봅니다"); }

QString SendTestMail(const MailAccount& account, const QString& to, const QString& body) {
  net::MailMessage message;
  message.subject = TestMailSubject();
  message.body = MailBody(body);
  message.contentType = "text/html";
  message.charset = "UTF-8";
  QList<net::MailAddress> recipients;
  // SkipEmptyParts drops only parts with no characters at all, so the test below is needed for
  // blank ones: "a, ,b" gives two recipients.
  for (const QString& address : to.trimmed().split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (!address.trimmed().isEmpty()) recipients.append({QString(), address.trimmed()});
  const net::Result r = net::SmtpClient(MailPeer(account)).send(message, recipients);
  if (r.ok) return QString();
  return r.unknown ? QStringLiteral("미확인 : %1 (메일서버가 받았는지 알 수 없습니다)").arg(r.message)
                   : QStringLiteral("실패 : ") + r.message;
}

QByteArray MailtoLink(const QString& addr, const QString& subject, const QString& body, const QList<MailRow>& rows) {
  // "@" and "," stay unencoded, since the comma has to remain visible as the separator between
  // addresses.
  QByteArray link = "mailto:" + Encoded(net::OneLine(addr), "@,");
  link += "?subject=" + Encoded(subject.trimmed());
  link += "&body=" + Encoded(MailBody(body));
  QList<QByteArray> bcc;
  // The limit counts rows, not addresses. With 10 blank rows among the first 90, the link carries
  // 80 blind copies even if later rows hold addresses.
  for (int i = 0; i < rows.size() && i < kMailtoRows; ++i) {
    const QString address = net::OneLine(rows[i].address);
    if (!address.isEmpty()) bcc.append(Encoded(address, "@"));
  }
  if (!bcc.isEmpty()) link += "&bcc=" + bcc.join(',');
  return link;
}

QUrl MailtoUrl(const QByteArray& link) { return QUrl::fromEncoded(link, QUrl::StrictMode); }

QString MailExportName(const QDate& day) {
  // The date pattern brings its own leading dash, which is why the name has two dashes after MAIL.
  return QStringLiteral("MAIL-") + day.toString(QStringLiteral("-yy-MM-dd")) + QStringLiteral(".xlsx");
}

QStringList MailGridHeaders() { return {QStringLiteral(" 순번"), QStringLiteral("이메일"), QStringLiteral("이름")}; }

SheetRows MailSheet(const QList<MailRow>& rows) {
  SheetRows sheet{MailGridHeaders()};
  for (int i = 0; i < rows.size(); ++i) sheet.append({xIntToStrPad(i + 1, 5), rows[i].address, rows[i].name});
  return sheet;
}

QList<MailRow> MailRowsOfSheet(const SheetRows& sheet) {
  QList<MailRow> rows;
  // Starts at 1 to pass over the header row. The number in the first cell is ignored, as rows are
  // numbered by position, and value() gives an empty text where a short row lacks a cell.
  for (int i = 1; i < sheet.size(); ++i) rows.append({sheet[i].value(1), sheet[i].value(2)});
  return rows;
}
