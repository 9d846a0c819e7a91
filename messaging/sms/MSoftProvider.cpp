/*
 * Sends text and picture messages through the MSoft service by posting web forms and reading a
 * number out of each answer. Login keeps the account that later requests put in their forms, and
 * ReadBalance keeps the balance and prices from which SendGroup and BalanceText work out how many
 * messages can be paid for. SendOne and SendGroup both go through Post, with a picture uploaded by
 * FTP beforehand, and Reply turns the outcome into text. An unclear answer is carried along as
 * unknown, apart from failure, since the message may have gone out.
 */
#include "messaging/sms/MSoftProvider.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "library/files/OutsidePrograms.h"
#include "library/net/Answer.h"
#include "library/net/FtpClient.h"
#include "library/text/NumberPicture.h"
#include "library/text/TextConvert.h"
#include "library/text/TextMask.h"
#include "messaging/sms/SmsAnswer.h"
#include "messaging/sms/SmsWebForm.h"
#include "platform/Clock.h"

namespace {

// These two codes are set on this side, not read from the service. They continue its -1 to -5, so
// xMSoftSendText can word them all in one switch.
constexpr int kUploadFailed = -6;
constexpr int kNoAnswer = -7;

// `failed` is written like an answer of the page being called, so a request that fails can be read
// by the same code as a real answer.
QString PostForm(const QString& path, const net::FormBody& form, const QString& failed, bool* unknown = nullptr,
                 QString* error = nullptr) {
  return xSmsPost(net::Service::MSoft, QStringLiteral("WEB"), path, form, failed, unknown, error);
}

net::FormBody AccountForm(const SmsAccount& account) {
  net::FormBody form = xSmsForm();
  form.encoded(QStringLiteral("sid"), account.id).encoded(QStringLiteral("spw"), account.password);
  return form;
}

// dSendDate: "" for an immediate send, else "YYYY-MM-DD HH:MM".
QString When(const SmsMessage& m) {
  // Eight zeros count as no date, just like an empty text. Otherwise the date must be eight digits
  // and the time at least four: "0930" becomes "09:30", and digits after the fourth are dropped.
  if (m.date.isEmpty() || m.date == QStringLiteral("00000000")) return {};
  return QStringLiteral("%1-%2-%3 %4:%5")
      .arg(m.date.left(4), m.date.mid(4, 2), m.date.mid(6, 2), m.time.left(2), m.time.mid(2, 2));
}

// How many messages `balance` pays at `price`; none at no price.
qint64 Affordable(qint64 balance, int price) { return price > 0 && balance > 0 ? balance / price : 0; }

QString Masked(qint64 n, const QString& mask) { return xFormatMask(QString::number(n), mask); }

}  // namespace

// Codes above zero mean success. Zero and negative codes not listed here fall through to the last
// line, which quotes the answer so the user has something to report.
QString xMSoftSendText(int code, const QString& answer, const QString& kind) {
  switch (code) {
    case -1: return QStringLiteral("******** 전송실패: 제목길이 36바이트 초과 ****************");
    case -2: return QStringLiteral("******** 전송실패: 아이디/비밀번호 일치하지 않음 ****************");
    case -3: return QStringLiteral("******** 전송실패: 보유캐쉬 모자름 ****************");
    case -4: return QStringLiteral("******** 전송실패: 날짜정보 글자수 오류 ***********");
    case -5: return QStringLiteral("******** 전송실패: 단문 90바이트 초과 / 장문 2000바이트 초과 *************");
    case kUploadFailed: return QStringLiteral("******** 전송실패: 사진첨부 전송실패 *************");
    case kNoAnswer: return QStringLiteral("******** 전송실패: 서버접속불능 *************");
    default: break;
  }
  if (code > 0) return QStringLiteral("%1 전송을 완료하였습니다").arg(kind);
  return QStringLiteral("******** 전송실패: 알수없는 오류 (%1)").arg(net::AnswerLine(answer));
}

// A non-null `answer` means no code could be read from it, and `code` is then ignored. Callers
// with a readable code leave `answer` out.
QString xMSoftLoginText(int code, const QString& answer) {
  const QString reason = !answer.isNull()
                             ? QStringLiteral("***** 로그인: 서버의 응답이 올바르지 않습니다 (%1) *********").arg(net::AnswerLine(answer))
                         : code == 2 ? QStringLiteral("***** 로그인: 아이디 또는 비밀번호를 다시 확인하세요 *********")
                         : code == 3 ? QStringLiteral("***** 로그인: 서버접속불능 *********")
                                     : QStringLiteral("***** 로그인: 로그인을 실패하였습니다 **********");
  return reason + QStringLiteral("\r\r인터넷에 정상적으로 연결되는지 확인하시고\r"
                                 "{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서 아이디/패스워드를 확인하세요");
}

QString xMSoftRemoteName(const QString& path, const QDateTime& moment) {
  // The file's own extension only: a dotted folder must not send path
  // separators or ".." to the server.
  const QString suffix = QFileInfo(path).suffix();
  return QStringLiteral("test") + moment.toString(QStringLiteral("yyMMddHHmmss")) +
         (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

SmsReply MSoftProvider::Login(const SmsAccount& account, SmsBalance*) {
  // Stored before the answer is known, so the later requests use the account of the latest login
  // attempt, even a refused one.
  account_ = account;
  // "3" is the code that xMSoftLoginText words as no connection to the server.
  const QString answer = PostForm(QStringLiteral("/member/Login_proc.asp"), AccountForm(account), QStringLiteral("3"));
  qint64 read = 0;
  // Only an answer that is a code logs in: a page saying "Error 1" does not.
  if (!xSmsReadCode(answer, QChar(), &read)) return SmsReply{false, 0, xMSoftLoginText(0, answer)};
  // Clamped before the cast, because a 64-bit value beyond the range of int would lose its
  // meaning: 5,000,000,000 becomes 1,000,000 and keeps its sign.
  const int code = static_cast<int>(std::clamp<qint64>(read, -1000000, 1000000));
  if (code == 1) return SmsReply{true, 1, {}};
  return SmsReply{false, code, xMSoftLoginText(code)};
}

// Asks for the cash first and the prices second, and keeps both in the object even when `balance`
// is null. SendGroup and BalanceText work from these kept values and do not ask the service again.
SmsReply MSoftProvider::ReadBalance(SmsBalance* balance) {
  const QString cash = PostForm(QStringLiteral("/member/CashCheck_proc.asp"), AccountForm(account_), QStringLiteral("-1"));
  qint64 read = -1;
  // -1 stands for a balance that could not be read, which keeps it apart from a real balance of 0.
  balance_ = xSmsReadCode(cash, QChar(), &read) ? read : -1;
  // "SMS|LMS|MMS": a missing "|" leaves that price 0 and the rest goes on.
  const MSoftPrices prices =
      xMSoftPrices(PostForm(QStringLiteral("/member/price_proc.asp"), AccountForm(account_), QStringLiteral("0|0|0")));
  smsPrice_ = prices.sms;
  lmsPrice_ = prices.lms;
  mmsPrice_ = prices.mms;
  // A balance without readable prices cannot be turned into a number of messages, so it is marked
  // unreadable too. Affordable then gives 0 for every kind.
  if (!prices.ok) balance_ = -1;
  // A balance of 0 passes this test and is reported as a successful reading with nothing
  // affordable.
  if (balance_ < 0) return SmsReply{false, 0, QStringLiteral("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오")};
  if (balance) {
    balance->balance = balance_;
    balance->unitPrice = smsPrice_;
    balance->labelled = true;
    balance->costText = xNumberPicture(static_cast<double>(balance_), QStringLiteral("###,###"));
    balance->countText =
        xNumberPicture(static_cast<double>(Affordable(balance_, smsPrice_)), QStringLiteral("###,###"));
    balance->priceText = xNumberPicture(smsPrice_, QStringLiteral("###,###"));
  }
  return SmsReply{true, 1, {}};
}

// Shows the values of the last ReadBalance. With a balance of 1,000 and a price of 30, the line
// gives 33 possible messages, as the division drops the remainder.
QString MSoftProvider::BalanceText() const {
  const auto line = [this](const QString& kind, int price) {
    return QStringLiteral("   %1 건당 금액 : %2      가능 건수 : %3")
        .arg(kind, Masked(price, QStringLiteral("99,999,999")),
             Masked(Affordable(balance_, price), QStringLiteral("9,999,999")));
  };
  return QStringLiteral("사용 가능한 금액 : ") + Masked(balance_, QStringLiteral("99,999,999")) + QStringLiteral("\r\r") +
         line(QStringLiteral("SMS"), smsPrice_) + QStringLiteral("\r\r") + line(QStringLiteral("LMS"), lmsPrice_) +
         QStringLiteral("\r\r") + line(QStringLiteral("MMS"), mmsPrice_);
}

QString MSoftProvider::UploadPicture(const QString& path, QString* error) {
  // QFileInfo gives size 0 for a file that does not exist, so this one test covers both missing
  // and empty pictures.
  if (QFileInfo(path).size() <= 0) {
    if (error) *error = QStringLiteral("사진파일 %1이(가) 비어 있거나 없습니다.").arg(QDir::toNativeSeparators(path));
    return {};
  }
  const QString remote = xMSoftRemoteName(path, Clock::Now());
  // Waiting window events are handled before and after the upload, which holds up the thread while
  // it runs. Other handlers of the program can therefore run at these two points.
  QCoreApplication::processEvents();
  const net::Result r = net::FtpClient(net::ServicePeer(net::Service::MSoft, QStringLiteral("FTP"))).upload(path, remote);
  QCoreApplication::processEvents();
  if (!r.ok) {
    if (error) *error = r.message;
    return {};
  }
  return remote;
}

// Sends one message and returns the service's code. `unknown` must be looked at before the code,
// because an unreadable answer returns 0 and a missing one kNoAnswer, and neither proves that the
// message failed.
int MSoftProvider::Post(const SmsMessage& m, SmsKind kind, const QString& file, QString* answer, bool* unknown) {
  net::FormBody form = AccountForm(account_);
  // Only the longer kinds have a title. The line feed is added after trimming, so an empty title
  // still goes out as a single line feed.
  if (kind != SmsKind::Sms) form.encoded(QStringLiteral("sTitle"), m.title.trimmed() + QLatin1Char('\n'));
  form.encoded(QStringLiteral("sRecv"), m.recipient.trimmed())
      .encoded(QStringLiteral("sSend"), m.sender.trimmed())
      .encoded(QStringLiteral("sContent"), m.text)
      .encoded(QStringLiteral("dSendDate"), When(m));
  // The picture page is told the uploaded file's name, while the other page serves both remaining
  // kinds and has to be told which one it is.
  if (kind == SmsKind::Mms)
    form.encoded(QStringLiteral("sFile"), file);
  else
    form.encoded(QStringLiteral("sKind"), xSmsKindName(kind));
  const QString path = kind == SmsKind::Mms ? QStringLiteral("/sendmsg/SendMMS_Proc.asp") : QStringLiteral("/sendmsg/SendMsg_Proc.asp");
  // Set by PostForm when the message went out but no answer came back. The fallback text passed
  // with it is kNoAnswer as digits, so a request that failed outright reads as -7 and counts as a
  // plain failure.
  bool noAnswer = false;
  QString error;
  *answer = PostForm(path, form, QString::number(kNoAnswer), &noAnswer, &error);
  qint64 code = 0;
  // Gone out without an answer, or with one that is no code: the service
  // may have sent it (*answer then says why).
  *unknown = noAnswer || !xSmsReadCode(*answer, QChar(), &code);
  if (noAnswer) {
    *answer = error;
    return kNoAnswer;
  }
  // `answer` keeps the text as received, so Reply can quote what the service said.
  if (*unknown) return 0;
  return static_cast<int>(std::clamp<qint64>(code, -1000000, 1000000));
}

namespace {

SmsReply Reply(int code, bool unknown, const QString& answer, SmsKind kind) {
  // Unknown is handled first. Otherwise 0 or kNoAnswer would be worded as a failure and invite the
  // user to send the message twice.
  if (unknown) return SmsReply{false, code, xSmsUnknownText(xSmsUnknownWhy(code == kNoAnswer, answer, answer)), true};
  return SmsReply{code > 0, code, xMSoftSendText(code, answer, xSmsKindName(kind))};
}

}  // namespace

SmsReply MSoftProvider::SendOne(const SmsMessage& m) {
  const SmsKind kind = xSmsKindOf(m);
  QString file;
  QString answer;
  // Starts as the upload failure, so a picture message whose upload gave no file name keeps this
  // code and nothing is posted.
  int code = kUploadFailed;
  if (kind == SmsKind::Mms) {
    QString error;
    file = UploadPicture(m.picture, &error);
  }
  bool unknown = false;
  if (kind != SmsKind::Mms || !file.isEmpty()) code = Post(m, kind, file, &answer, &unknown);
  return Reply(code, unknown, answer, kind);
}

// Sends the messages one after another with one kind and one picture for the whole group, both set
// by OpenGroup before the loop. A failed or unknown message does not stop the rest; only `step`
// returning false does.
SmsGroupOutcome MSoftProvider::SendGroup(const std::vector<SmsMessage>& messages,
                                         const std::function<bool(int number)>& step) {
  SmsGroupOutcome out;
  SmsKind kind = SmsKind::Sms;
  QString file;
  // A kind without a price pays for nothing: the group is refused rather
  // than divided by zero.
  const auto payable = [this](SmsKind k) {
    // Uses the balance and prices kept by ReadBalance, so that must have run first. A balance of
    // 1,000 at a price of 30 gives 33.
    const qint64 possible = Affordable(balance_, PriceOf(k));
    return Payable{static_cast<double>(possible), Masked(possible, QStringLiteral("9,999,999"))};
  };
  if (!OpenGroup(messages, payable, kUploadFailed, &kind, &file, &out)) return out;
  const int wanted = static_cast<int>(messages.size());
  for (int i = 0; i < wanted; ++i) {
    // Asked before the message goes, with numbers from 1. Stopping at number 3 leaves two messages
    // attempted, and those are not called back.
    if (step && !step(i + 1)) {
      out.cancelled = true;
      break;
    }
    QString answer;
    bool unknown = false;
    const int code = Post(messages[static_cast<size_t>(i)], kind, file, &answer, &unknown);
    // Each attempt then falls into exactly one of unknown, accepted and failures, so the three add
    // up to this count.
    ++out.attempted;
    // Only a positive answer is a message the service took; one without a
    // clean answer is neither taken nor failed.
    if (unknown)
      ++out.unknown;
    else if (code > 0)
      ++out.accepted;
    else
      ++out.failures;
    // Overwritten on each round, so after the loop it holds the reply to the last message
    // attempted.
    out.last = Reply(code, unknown, answer, kind);
  }
  if (out.unknown > 0)
    out.report = QStringLiteral("%1개의 자료는 응답을 받지 못하여 전송되었는지 알 수 없습니다.\r"
                                "다시 보내기 전에 [전송결과조회]에서 전송되었는지 확인하세요")
                     .arg(out.unknown);
  return out;
}

// The number in the first line is of attempts, not of accepted messages. A part with nothing to
// say becomes an empty text but keeps its line break, so the message then shows a blank line
// there.
QString MSoftProvider::GroupSummary(const SmsGroupOutcome& outcome, int, bool skipDuplicates, int dupeCount) const {
  return QStringLiteral("단체발송을 완료하였습니다 ( %1 )\r%2\r%3\r성공여부는 [전송결과조회]에서 확인이 가능합니다")
      .arg(outcome.attempted)
      .arg(skipDuplicates && dupeCount > 0 ? QStringLiteral("%1개의 자료가 중복되어 발송에서 제외되었습니다").arg(dupeCount)
                                           : QString(),
           outcome.failures > 0 ? QStringLiteral("%1개의 자료가 전송시에 오류가 발생하였습니다").arg(outcome.failures)
                                : QString());
}

SmsReply MSoftProvider::OpenPage(SmsPage page, const SmsAccount& account) {
  // Help goes through the program's own help call and returns at once, without using the account
  // or a web path.
  if (page == SmsPage::Help) {
    xOpenHelp(QStringLiteral("smsmsoft"), QStringLiteral("u"));
    return SmsReply{true, 1, {}};
  }
  QString path;
  switch (page) {
    case SmsPage::TopUp: path = QStringLiteral("/payment/pay1.asp"); break;
    // Results and management share the login page; the service's start page is used for joining
    // and is opened without an account id.
    case SmsPage::Results:
    case SmsPage::Manage: path = QStringLiteral("/user/login.asp"); break;
    case SmsPage::Join:
    case SmsPage::Help: path = QStringLiteral("/"); break;
  }
  // The password stays out of the address (browser history, process
  // list): the page asks for it.
  if (path != QStringLiteral("/")) path += QStringLiteral("?sId=") + QString::fromLatin1(net::PercentEncode(account.id));
  return xSmsOpenWebPage(SmsService::MSoft, path);
}

// Registers a function that makes a new provider on each call, so account, balance and prices
// belong to one object and a new one has to log in and read the balance again.
void xRegisterMSoftProvider() {
  xRegisterSmsProvider(SmsService::MSoft, [] { return std::make_unique<MSoftProvider>(); });
}
