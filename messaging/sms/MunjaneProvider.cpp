/*
 * Talks to a web text-message service by posting forms and reading answers split at "|". Login
 * keeps the account and the client number in the object; the balance read, the sends and the page
 * addresses take them from there, so a login has to come first. ReadBalance fills the cash and
 * prices by which SendGroup judges whether a group can be paid and BalanceText builds its lines. A
 * picture goes up through UploadPicture before the send request that names it. Sends sort results
 * into accepted, refused and unknown; an unknown one must not be offered as failed, since
 * repeating it could deliver the message twice.
 */
#include "messaging/sms/MunjaneProvider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <utility>

#include "library/net/Answer.h"
#include "library/net/HttpClient.h"
#include "library/net/ServiceSettings.h"
#include "library/report/ReportEnv.h"
#include "library/text/Cp949.h"
#include "library/text/NumberPicture.h"
#include "library/text/TextConvert.h"
#include "messaging/sms/SmsWebForm.h"
#include "platform/Clock.h"

namespace {

// These stand in for a service answer and have its shape, so xMunjaneAnswer reads them like a real
// one. Neither code has a case in xMunjaneSendText; both end in its general sentence, which shows
// the number.
const QString kFailedRequest = QStringLiteral("-21|접속오류|0");
const QString kFailedUpload = QStringLiteral("-22|사진첨부오류|0");

// `failed` is the text that takes the place of an answer when the request could not be made. The
// sends also pass `unknown`, which tells a request that went out unanswered from one that did not
// leave.
QString Post(const QString& endpoint, const QString& path, const net::FormBody& form, const QString& failed,
             bool* unknown = nullptr, QString* error = nullptr) {
  return xSmsPost(net::Service::Munjane, endpoint, path, form, failed, unknown, error);
}

net::FormBody Form() { return xSmsForm(); }

// What a message shows of an answer: its first line of text.
QString Shown(const QString& answer) { return answer.isEmpty() ? answer : net::AnswerLine(answer); }

// The whole number of messages `cash` pays at `price` (none at no price).
double Affordable(double cash, double price) { return price > 0 ? std::floor(cash / price) : 0; }

// The title of a long message with none: the first line followed directly
// by the second, each trimmed.
QString TitleFrom(const QString& text) {
  // value() gives an empty string past the end of the list, so a one-line text needs no check.
  // "Hello\r\n you \r\nbye" gives "Helloyou".
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QStringList lines = t.split(QLatin1Char('\n'));
  return lines.value(0).trimmed() + lines.value(1).trimmed();
}

// dSendDate: "" for an immediate send, else the 14 digits of the moment.
QString When(const SmsMessage& m) {
  // An empty result leaves dSendDate out of the form, which is how an immediate send is asked for.
  return m.date.isEmpty() || m.date == QStringLiteral("00000000") ? QString() : m.date + m.time;
}

// sTitle: the title, or the first two lines of a message without one,
// followed by a line feed.
QString TitleOf(const SmsMessage& m) {
  // The title is not shortened here; the service refuses one over 36 bytes with -1. The line feed
  // also keeps the field from being empty, so it is sent even when the text gives no title.
  return (m.title.trimmed().isEmpty() ? TitleFrom(m.text) : m.title.trimmed()) + QLatin1Char('\n');
}

}  // namespace

QString xMunjaneSendText(int code, const QString& info) {
  switch (code) {
    case -1: return QStringLiteral("******** 전송실패(-1) 제목길이 36바이트 초과 ****************");
    case -2: return QStringLiteral("******** 전송실패(-2) 아이디/비밀번호 일치하지 않음 ****************");
    case -3: return QStringLiteral("******** 전송실패(-3) 보유캐쉬 모자름 ****************");
    case -4: return QStringLiteral("******** 전송실패(-4) 날짜정보 글자수 오류 ***********");
    case -8: return QStringLiteral("******** 전송실패(-8) 승인번호오류 ****************");
    case -9: return QStringLiteral("******** 전송실패(-9) 시스템오류 ****************");
    // For -10 to -12 `info` holds what was blocked, so the user can see which word, number or
    // address to change.
    case -10: return QStringLiteral("******** 전송실패(-10) 금지어필터링 : <%1> ***********").arg(info);
    case -11: return QStringLiteral("******** 전송실패(-11) 수신거부tel : <%1> ***********").arg(info);
    case -12: return QStringLiteral("******** 전송실패(-12) 수신거부ip : <%1> ***********").arg(info);
    default: break;
  }
  // 0 is not a success: it gets the general sentence below, as do -21 and -22, which this class
  // makes itself.
  if (code > 0) return {};
  // `info` is filled in last, because a "%1" inside the service's text would otherwise be taken as
  // the place for the next argument.
  return QStringLiteral("******** 기타전송실패(%1) %2 ****************").arg(code).arg(info);
}

// The bracketed number belongs to the sentence and is not the code: code 2 shows "(1)" and code 3
// shows "(2)". Code 0 also covers an answer without a readable code, whose first line is then
// shown.
QString xMunjaneLoginText(int code, const QString& answer) {
  QString reason;
  switch (code) {
    case 0: reason = QStringLiteral("***** 로그인(0) 반환값 오류 <%1> *********").arg(answer); break;
    case 2: reason = QStringLiteral("***** 로그인(1) 아이디 또는 비밀번호를 다시 확인하세요 *********"); break;
    case 3: reason = QStringLiteral("***** 로그인(2) 일시정지회원 *********"); break;
    case 9: reason = QStringLiteral("***** 로그인(3) 시스템오류 *********"); break;
    default: reason = QStringLiteral("***** 로그인(9) 로그인을 실패하였습니다 **********"); break;
  }
  return reason + QStringLiteral("\r\r인터넷에 정상적으로 연결되는지 확인하시고\r"
                                 "{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서 아이디/패스워드를 확인하세요");
}

QString xMunjaneUploadPath(const QString& path, QString* error) {
  const QByteArray bytes = Cp949::Encode(path);
  bool plain = true;
  // The cast matters: where char is signed, the high bytes of Hangul would be negative and pass as
  // plain. Characters such as "{" and "~" also lie above "z" and lead to a copy.
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) > 'z') plain = false;
  if (plain) return path;
  const QString suffix = QFileInfo(path).suffix();
  const QString copy = ReportEnv::DocFolder() + QLatin1Char('/') +
                       Clock::Now().toString(QStringLiteral("yyMMddHHmmsszzz")) +
                       (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
  // QFile::copy does not overwrite, so a leftover file of that name would make the copy fail.
  QFile::remove(copy);
  if (!QFile::copy(path, copy)) {
    if (error) *error = QStringLiteral("사진파일 %1을 %2 폴더로 복사할 수 없습니다.")
                            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(ReportEnv::DocFolder()));
    return {};
  }
  return copy;
}

// Fills in no balance; ReadBalance does that afterwards with the account kept here. The account is
// stored before the request, so a refused login replaces the former one too. Success is code 1
// alone, and an answer without "|" keeps code 0.
SmsReply MunjaneProvider::Login(const SmsAccount& account, SmsBalance*) {
  account_ = account;
  const QString answer = Post(QStringLiteral("WEB"), QStringLiteral("/csmember/Login_proc.asp"),
                              Form().encoded(QStringLiteral("sid"), account.id).encoded(QStringLiteral("spw"), account.password),
                              QString());
  int code = 0;
  const qsizetype bar = answer.indexOf(QLatin1Char('|'));
  qint64 read = 0;
  // Text before the "|" that is no number, as in a web page, returns here and leaves clientId_ as
  // it was.
  if (bar >= 0 && !xSmsReadCode(answer, QLatin1Char('|'), &read))
    return SmsReply{false, 0, xMunjaneLoginText(0, Shown(answer))};
  if (bar >= 0) {
    // Clamped before narrowing: 4294967297 cast straight to a 32-bit int would become 1 and pass
    // as a login, while the clamp makes it 1000000.
    code = static_cast<int>(std::clamp<qint64>(read, -1000000, 1000000));
    // The rest after the first "|" is the client number that the sends and page addresses pass as
    // "cid".
    clientId_ = answer.mid(bar + 1).trimmed();
  }
  if (code == 1) return SmsReply{true, 1, {}};
  return SmsReply{false, code, xMunjaneLoginText(code, Shown(answer))};
}

SmsReply MunjaneProvider::ReadBalance(SmsBalance* balance) {
  const QString answer =
      Post(QStringLiteral("WEB"), QStringLiteral("/csmember/CashCheck_proc.asp"),
           Form().encoded(QStringLiteral("sid"), account_.id).encoded(QStringLiteral("spw"), account_.password),
           QStringLiteral("0|0.00|0.00|0.00|0.00|0.00"));
  smsPrice_ = lmsPrice_ = mmsPrice_ = 0;
  freeCount_ = 0;
  // Each part counts only while a "|" follows it; the free count is the
  // rest. An answer that is not codes and amounts counts as none.
  const MunjaneBalance b = xMunjaneBalance(answer);
  const int code = b.valid ? b.code : 0;
  // Held in a local until the checks below have passed; a failed read therefore leaves cash_ at
  // its last good value.
  double cash = b.hasCash ? b.cash : cash_;
  if (b.valid) {
    smsPrice_ = b.sms;
    lmsPrice_ = b.lms;
    mmsPrice_ = b.mms;
    freeCount_ = b.freeCount;
  }
  // A price of 0 or less counts as a failed read even with code 1. The prices are then set to 1.0,
  // so Affordable still has a divisor and gives the whole part of cash_.
  if (code != 1 || smsPrice_ <= 0) {
    smsPrice_ = lmsPrice_ = mmsPrice_ = 1.0;
    freeCount_ = 1;
    return SmsReply{false, code, QStringLiteral("현재 잔액조회가 안됩니다. 잠시후에 다시 시도하십시오")};
  }
  cash_ = cash;
  if (balance) {
    // The whole-number fields are rounded against the user: cash is cut down and the price goes
    // up, so 17.6 becomes 18. `price` keeps the exact value, and the count is worked out from
    // that: 1000 at 17.6 pays for 56.
    balance->balance = static_cast<qint64>(cash_);
    balance->unitPrice = static_cast<qint64>(std::ceil(smsPrice_));
    balance->price = smsPrice_;
    balance->labelled = true;
    balance->costText = xNumberPicture(cash_, QStringLiteral("###,###,##0"));
    balance->priceText = xNumberPicture(smsPrice_, QStringLiteral("###,###.##"));
    balance->countText = xNumberPicture(Affordable(cash_, smsPrice_), QStringLiteral("###,###"));
  }
  return SmsReply{true, 1, {}};
}

// Goes to the GROUP host, also for a single send. `path` may be swapped for a copy with a plain
// name first, and if that copy fails nothing is uploaded.
QString MunjaneProvider::UploadPicture(const QString& path, QString* error) {
  const QString file = xMunjaneUploadPath(path, error);
  if (file.isEmpty()) return {};
  net::MultipartForm form;
  net::FilePart part;
  part.field = QStringLiteral("FILE");
  part.path = file;
  part.contentType = "application/unknown";
  form.files << part;
  const net::HttpReply reply = xSmsWebClient(net::Service::Munjane, QStringLiteral("GROUP")).postMultipart(QStringLiteral("/csmember/csUpload.asp"), form);
  const QString answer = reply.ok ? reply.text() : QStringLiteral("2|접속오류");
  // A good answer begins "1|"; skipping two characters leaves the server's file name, so "1|a.jpg"
  // gives "a.jpg".
  if (answer.startsWith(QLatin1Char('1'))) return answer.mid(2);
  if (error) *error = reply.ok ? answer : reply.message;
  return {};
}

// Uploads the picture if there is one, posts one form and turns the answer into a reply. A failed
// upload sets `answer` in advance, which skips the request and lets the common code at the end
// report -22.
SmsReply MunjaneProvider::SendOne(const SmsMessage& m) {
  const SmsKind kind = xSmsKindOf(m);
  QString file;
  QString answer;
  if (kind == SmsKind::Mms) {
    QString error;
    file = UploadPicture(m.picture, &error);
    if (file.isEmpty()) answer = kFailedUpload;
  }
  if (answer.isEmpty()) {
    net::FormBody form = Form();
    form.encoded(QStringLiteral("sid"), account_.id).encoded(QStringLiteral("spw"), account_.password);
    if (kind == SmsKind::Sms) form.encoded(QStringLiteral("cid"), clientId_);
    form.encoded(QStringLiteral("sRecv"), m.recipient.trimmed())
        .encoded(QStringLiteral("sSend"), m.sender.trimmed())
        .encoded(QStringLiteral("dSendDate"), When(m));
    if (kind != SmsKind::Sms) form.encoded(QStringLiteral("cid"), clientId_);
    if (kind == SmsKind::Mms) form.encoded(QStringLiteral("sFile"), file);
    form.encoded(QStringLiteral("sKind"), xSmsKindName(kind));
    if (kind != SmsKind::Sms) form.encoded(QStringLiteral("sTitle"), TitleOf(m));
    form.encoded(QStringLiteral("sContent"), m.text);
    bool noAnswer = false;
    QString error;
    // With no connection the answer is kFailedRequest and noAnswer stays false, so it passes the
    // next check and is reported as a plain -21 failure, which may be sent again.
    answer = Post(QStringLiteral("WEB"), QStringLiteral("/csmember/SendMsg_Proc.asp"), form, kFailedRequest, &noAnswer,
                  &error);
    // Gone out without an answer that is one: the service may have sent it.
    const MunjaneAnswer a = xMunjaneAnswer(answer);
    // The final `true` marks the reply as unknown. Code -21 can therefore mean either case, and
    // callers must look at that flag and not at the code.
    if (noAnswer || !a.valid || !a.hasBar)
      return SmsReply{false, noAnswer ? -21 : -23, xSmsUnknownText(xSmsUnknownWhy(noAnswer, error, answer)), true};
  }
  MunjaneAnswer a = xMunjaneAnswer(answer);
  if (!a.valid) return SmsReply{false, -23, xSmsNotAnswerText(answer)};
  if (!a.hasBar) a.code = -23;
  if (a.code > 0) return SmsReply{true, a.code, QStringLiteral("%1 전송을 완료하였습니다").arg(xSmsKindName(kind))};
  return SmsReply{false, a.code, xMunjaneSendText(a.code, a.info)};
}

// Sends one text to many numbers in batches of kBatch. Sender, date, title and text come from the
// first message and only the recipients from the others, so messages that differ in these must not
// share a group.
SmsGroupOutcome MunjaneProvider::SendGroup(const std::vector<SmsMessage>& messages,
                                           const std::function<bool(int number)>& step) {
  SmsGroupOutcome out;
  SmsKind kind = SmsKind::Sms;
  QString file;
  // Uses the cash and prices of the last ReadBalance; no new balance is asked for here.
  const auto payable = [this](SmsKind k) {
    const double possible = Affordable(cash_, PriceOf(k));
    return Payable{possible, xNumberPicture(possible, QStringLiteral("###,###"))};
  };
  // On false nothing has been posted to the group address, and `out` goes back as OpenGroup left
  // it. On true `kind` and `file` hold for the whole group.
  if (!OpenGroup(messages, payable, -22, &kind, &file, &out)) return out;
  const SmsMessage& first = messages.front();
  const int wanted = static_cast<int>(messages.size());
  const QString when = When(first);
  const QString title = TitleOf(first);
  int accepted = 0;
  int failedBatches = 0;
  QStringList unknownBatches;  // "501~1000번째 (500개)"
  SmsReply lastFailure;
  // Starts as a success, so a run without a refused or unknown batch needs no further step.
  out.last = SmsReply{true, 1, {}};
  for (int from = 0; from < wanted; from += kBatch) {
    // `step` gets the place of the batch's first number, counted from 1: 1, 501, 1001. False stops
    // before that batch is posted; earlier batches stay sent and counted.
    if (step && !step(from + 1)) {
      out.cancelled = true;
      break;
    }
    // The last batch may be shorter: 1200 numbers go as 500, 500 and 200.
    const int to = std::min(wanted, from + kBatch);
    QStringList numbers;
    for (int i = from; i < to; ++i) numbers << messages[static_cast<size_t>(i)].recipient.trimmed();
    net::FormBody form = Form();
    form.encoded(QStringLiteral("sid"), account_.id)
        .encoded(QStringLiteral("spw"), account_.password)
        .encoded(QStringLiteral("sRecv"), numbers.join(QLatin1Char('|')))
        .encoded(QStringLiteral("sSend"), first.sender.trimmed())
        .encoded(QStringLiteral("dSendDate"), when);
    if (kind == SmsKind::Mms) form.encoded(QStringLiteral("sFile"), file);
    form.encoded(QStringLiteral("cid"), clientId_).encoded(QStringLiteral("sKind"), xSmsKindName(kind));
    if (kind != SmsKind::Sms) form.encoded(QStringLiteral("sTitle"), title);
    form.encoded(QStringLiteral("sContent"), first.text);
    bool noAnswer = false;
    QString error;
    const QString answer = Post(QStringLiteral("GROUP"), QStringLiteral("/csmember/SendGroupMsg_Proc.asp"), form,
                                kFailedRequest, &noAnswer, &error);
    // Each batch adds its full size to accepted, failures and unknown taken together, so the three
    // account for the numbers attempted.
    out.attempted = to;
    const MunjaneAnswer a = xMunjaneAnswer(answer);
    if (noAnswer || !a.valid || !a.hasBar) {
      // The batch went out without an answer that is one: the service may
      // have sent it. Its numbers are neither sent nor failed.
      out.unknown += to - from;
      unknownBatches << QStringLiteral("%1~%2번째 (%3개)").arg(from + 1).arg(to).arg(to - from);
      // An unknown batch sets the last reply only while no batch has been refused; a refusal,
      // earlier or later, takes precedence.
      if (lastFailure.message.isEmpty())
        out.last = SmsReply{false, noAnswer ? -21 : -23, xSmsUnknownText(xSmsUnknownWhy(noAnswer, error, answer)), true};
    } else if (a.code > 0) {
      // The service's count is held within the batch, so a wrong one cannot push the totals out of
      // range. For 200 numbers, a count of 180 gives 180 accepted and 20 failed, and 250 gives 200
      // and 0.
      accepted += std::clamp(a.count, 0, to - from);
      out.failures += to - from - std::clamp(a.count, 0, to - from);
    } else {
      // Refused by the service, or never sent (no connection).
      ++failedBatches;
      out.failures += to - from;
      lastFailure = SmsReply{false, a.code, xMunjaneSendText(a.code, a.info)};
    }
  }
  out.accepted = accepted;
  QStringList report;
  if (failedBatches > 0) {
    // The number of batches is rounded up: 1200 numbers give (1200 + 499) / 500 = 3. The failed
    // numbers include those missing from batches that were accepted in part.
    lastFailure.message = QStringLiteral("%1묶음 중 %2묶음을 보내지 못했습니다 (보내지 못한 번호 %3개)\r%4")
                              .arg((wanted + kBatch - 1) / kBatch)
                              .arg(failedBatches)
                              .arg(out.failures)
                              .arg(lastFailure.message);
    out.last = lastFailure;
    report << lastFailure.message;
  }
  if (!unknownBatches.isEmpty())
    report << QStringLiteral("응답을 받지 못한 묶음 %1개: %2\r이 번호 %3개는 전송되었는지 알 수 없습니다. "
                             "다시 보내기 전에 [전송결과조회]에서 확인하세요")
                  .arg(unknownBatches.size())
                  .arg(unknownBatches.join(QStringLiteral(", ")))
                  .arg(out.unknown);
  out.report = report.join(QStringLiteral("\r\r"));
  return out;
}

QString MunjaneProvider::BalanceText() const {
  const auto line = [this](const QString& kind, double price) {
    return QStringLiteral("   %1 단가(가능건수) : %2 (%3)")
        .arg(kind, xNumberPicture(price, QStringLiteral("###,###.#0")),
             xNumberPicture(Affordable(cash_, price), QStringLiteral("###,###")));
  };
  QString text = QStringLiteral("사용 가능한 금액 : ") + xNumberPicture(cash_, QStringLiteral("##,###,###"));
  if (freeCount_ > 0) text += QStringLiteral("    무료 건수 : ") + xNumberPicture(freeCount_, QStringLiteral("###,###"));
  return text + QStringLiteral("\r\r") + line(QStringLiteral("SMS"), smsPrice_) + QStringLiteral("\r\r") +
         line(QStringLiteral("LMS"), lmsPrice_) + QStringLiteral("\r\r") + line(QStringLiteral("MMS"), mmsPrice_);
}

QString MunjaneProvider::GroupSummary(const SmsGroupOutcome& outcome, int wanted, bool skipDuplicates,
                                      int dupeCount) const {
  // With no duplicates left out, the second line stays in the text as a blank one.
  return QStringLiteral("단체발송을 완료하였습니다 ( %1 )\r%2\r%3개의 자료가 전송되었습니다\r"
                        "성공여부는 [전송결과조회]에서 확인이 가능합니다")
      .arg(wanted)
      .arg(skipDuplicates && dupeCount > 0 ? QStringLiteral("%1개의 자료가 중복되어 발송에서 제외되었습니다").arg(dupeCount)
                                           : QString())
      .arg(outcome.accepted);
}

SmsReply MunjaneProvider::PreparePage(SmsPage, const SmsAccount& account) {
  const SmsReply login = Login(account, nullptr);
  // Lets the next OpenPage use this login instead of making a second one. A failed login clears
  // the flag.
  pagePrepared_ = login.ok;
  return login;
}

SmsReply MunjaneProvider::OpenPage(SmsPage page, const SmsAccount& account) {
  // The page's address carries the client number of a fresh login.
  if (!std::exchange(pagePrepared_, false)) {
    const SmsReply login = Login(account, nullptr);
    if (!login.ok) return login;
  }
  QString path;
  switch (page) {
    case SmsPage::TopUp: path = QStringLiteral("/order/orderSel.asp"); break;
    case SmsPage::Results: path = QStringLiteral("/mypage/m_sendList.asp"); break;
    case SmsPage::Manage: path = QStringLiteral("/mypage/m_resvList.asp"); break;
    // Both lead to the home page, which gets neither the ID nor the client number in its address.
    case SmsPage::Join:
    case SmsPage::Help: path = QStringLiteral("/"); break;
  }
  // The account's password stays out of the address (browser history,
  // process list): the page asks for it when it needs it.
  if (path != QStringLiteral("/"))
    path += QStringLiteral("?sId=") + QString::fromLatin1(net::PercentEncode(account.id)) + QStringLiteral("&cid=") +
            QString::fromLatin1(net::PercentEncode(clientId_));
  return xSmsOpenWebPage(SmsService::Munjane, path);
}

void xRegisterMunjaneProvider() {
  // A new provider has no account or client number yet, so Login must precede its other requests.
  xRegisterSmsProvider(SmsService::Munjane, [] { return std::make_unique<MunjaneProvider>(); });
}
