/*
 * Turns the actions of the membership and account tabs into service calls and a message to show.
 * Join and Change take the same path: ValidateMember, then Sent builds the trimmed request from
 * the typed values, Accepted decides between going on and stopping, and EtaxMembers::Save stores
 * the data. The balance, certificate and page functions start from the stored values through
 * EtaxMembers::Load instead. Accepted, ReadBalance and PageAddress keep two failures apart: a call
 * that brought nothing usable, whose own message is shown, and a negative number, whose text is
 * fetched by a further call.
 */
#include "etax/tax/logic/EtaxMembership.h"

#include <QUrl>

#include "etax/tax/logic/BaroService.h"
#include "library/files/OutsidePrograms.h"
#include "library/text/Cp949.h"
#include "library/text/TextMask.h"

namespace EtaxMembership {

namespace {

// Makes 1234567890 of 123-45-67890; the resident number goes through it as well.
QString Digits(const QString& text) { return text.trimmed().remove(QLatin1Char('-')); }

baro::BaroService::Member Sent(const EtaxMembers::Values& t, const QString& jumin) {
  baro::BaroService::Member m;
  m.CorpName = t.comp.trimmed();
  m.CEOName = t.name.trimmed();
  m.BizType = t.up.trimmed();
  m.BizClass = t.jong.trimmed();
  m.PostNum = t.post.trimmed();
  m.Addr1 = t.addr1.trimmed();
  m.Addr2 = t.addr2.trimmed();
  m.MemberName = t.contact.trimmed();
  m.JuminNum = Digits(jumin);
  m.ID = t.id.trimmed();
  m.PWD = t.pw.trimmed();
  m.TEL = t.tel1.trimmed();
  m.HP = t.mobile.trimmed();
  m.Email = t.email.trimmed();
  return m;
}

// The message of a refused answer: "<answer> : <text>"; of a failed call
// its reason. False when the call went wrong or the answer is negative.
bool Accepted(baro::BaroService& service, const baro::BaroAnswer& a, QString* message) {
  // Tested before the number is looked at, since integer() also gives 0 when there is no number to
  // read.
  if (!a) {
    *message = a.message;
    return false;
  }
  // Zero and positive results count as accepted. ErrorText asks the service again, which is why
  // the service object is passed in.
  if (a.integer() < 0) {
    *message = QStringLiteral("%1 : %2").arg(a.integer()).arg(service.ErrorText(a.integer()));
    return false;
  }
  return true;
}

QString Count(qint64 n) { return xFormatMask(QString::number(n), QStringLiteral("9,999,999")); }

}  // namespace

// The minimum lengths are CP949 bytes, where a Hangul syllable takes two: a name of two syllables
// has 4 bytes and passes, a single one has 2 and fails. The postal code needs 7, the length of
// "000-000". The order of the table is the order in which errors are reported. ADDR2 and TEL2 are
// not checked and may stay empty.
QString ValidateMember(const EtaxMembers::Values& t, const QString& jumin) {
  const struct {
    const QString& text;
    int bytes;
    const char* message;
  } checks[] = {
      {t.no, 4, "오류: 사업자등록번호"}, {t.comp, 4, "오류: 업체명"},      {t.name, 4, "오류: 대표자명"},
      {t.post, 7, "오류: 우편번호"},       {t.addr1, 4, "오류: 사업장주소1"}, {t.up, 4, "오류: 업태"},
      {t.jong, 4, "오류: 종목"},           {t.tel1, 4, "오류: 전화번호1"},    {t.contact, 4, "오류: 담당자명"},
      {jumin, 4, "오류: 담당자주민번호"},  {t.mobile, 4, "오류: 담당자휴대폰"}, {t.email, 4, "오류: 담당자이메일"},
      {t.id, 4, "오류: 아이다"},           {t.pw, 4, "오류: 패스워드"},
  };
  for (const auto& c : checks)
    if (Cp949::ByteLength(c.text.trimmed()) < c.bytes) return QString::fromUtf8(c.message);
  return QString();
}

QString CheckMembership(const EtaxMembers::Values& t, bool* newAllowed) {
  *newAllowed = false;
  baro::BaroService service;
  const QString number = Digits(t.no);
  // The shop asks about itself, so its number goes out both as the caller and as the number to
  // check.
  const baro::BaroAnswer a = service.CheckCorpIsMember(number, number);
  if (!a) return a.message;
  switch (a.integer()) {
    case 1:
      return QStringLiteral("이미 가입하셨습니다. 가입자정보를 모두 기입하고나 나서 [ 회원정보수정 ]을 하시면 됩니다");
    case -1:
      return QStringLiteral("휴/폐업 상태입니다");
    case -2:
      return QStringLiteral("가입하셨다가 탈퇴하셨습니다");
    default:
      *newAllowed = true;
      return QStringLiteral("가입하지 않으셨습니다. 가입자정보를 모두 기입하고 나서 [ 신규회원가입 ]을 하시면 됩니다(%1)")
          .arg(a.integer());
  }
}

bool Join(const QString& dataFolder, const EtaxMembers::Values& t, const QString& jumin, QString* message) {
  *message = ValidateMember(t, jumin);
  if (!message->isEmpty()) return false;
  baro::BaroService service;
  const bool ok = Accepted(service, service.RegistCorp(Digits(t.no), Sent(t, jumin)), message);
  if (ok) *message = QStringLiteral("정상적으로 회원가입이 되었습니다");
  QString error;
  // A failed save only adds its error to the message. The return value keeps telling what the
  // service answered, because a registration made there stands whatever happens to the local file.
  if (!EtaxMembers::Save(dataFolder, t, ok, &error)) *message += QLatin1Char('\r') + error;
  return ok;
}

bool Change(const QString& dataFolder, const EtaxMembers::Values& t, const QString& jumin, bool changePassword,
            QString* message) {
  *message = ValidateMember(t, jumin);
  if (!message->isEmpty()) return false;
  baro::BaroService service;
  const QString number = Digits(t.no);
  const baro::BaroService::Member m = Sent(t, jumin);
  // These are separate operations with nothing that takes an earlier one back. If the second is
  // refused, the first has already been accepted by the service, while the local file still holds
  // the old data.
  if (!Accepted(service, service.UpdateCorpInfo(number, m), message)) return false;
  if (!Accepted(service, service.UpdateUserInfo(number, m), message)) return false;
  if (changePassword && !Accepted(service, service.UpdateUserPWD(number, m.ID, m.PWD), message)) return false;
  *message = QStringLiteral("정상적으로 회원정보가 변경되었습니다");
  QString error;
  // As in Join, a failed save is added to the message and the result stays true, since the service
  // has already taken the change.
  if (!EtaxMembers::Save(dataFolder, t, true, &error)) *message += QLatin1Char('\r') + error;
  return true;
}

Balance ReadBalance(const QString& dataFolder) {
  const EtaxMembers::Values m = EtaxMembers::Load(dataFolder);
  baro::BaroService service;
  Balance b;
  // The balance is laid out by the mask, the prices as given.
  const auto read = [&](const baro::BaroAnswer& a, const QString& suffix, bool masked, qint64* value) {
    *value = -1;
    if (!a) return a.message;
    const int v = a.integer();
    if (v < 0) return QStringLiteral("%1 : %2").arg(v).arg(service.ErrorText(v));
    *value = v;
    return (masked ? Count(v) : QString::number(v)) + suffix;
  };
  // -1 marks an amount that could not be read, so the counts below can tell it from a real zero.
  qint64 balance = -1, tax = -1, sms = -1;
  b.balance = read(service.GetBalanceCostAmount(m.corpNum()), QStringLiteral(" ( 원 )"), true, &balance);
  b.taxPrice = read(service.GetChargeUnitCost(m.corpNum(), 1), QStringLiteral(" ( 세금계산서 )"), false, &tax);
  b.smsPrice = read(service.GetChargeUnitCost(m.corpNum(), 11), QStringLiteral(" ( 문자메시지 )"), false, &sms);
  // Whole-number division drops the rest. With a balance of 10,000, a tax price of 100 and a
  // message price of 20, the counts are 100, 500 and 83 (10,000 / 120). A price of zero gives no
  // count of its own, which also avoids a division by zero, but a free message still allows the
  // combined count.
  if (balance > 0) {
    if (tax > 0) b.countTax = Count(balance / tax) + QStringLiteral(" ( 세금계산서만 전송시 )");
    if (sms > 0) b.countSms = Count(balance / sms) + QStringLiteral(" ( 문자메시지만 전송시 )");
    if (tax > 0 && sms >= 0) b.countBoth = Count(balance / (tax + sms)) + QStringLiteral(" ( 세금계산서+문자메시지 동시전송시 )");
  }
  return b;
}

QString CertificateText(const QString& dataFolder) {
  const EtaxMembers::Values m = EtaxMembers::Load(dataFolder);
  baro::BaroService service;
  const baro::BaroAnswer a = service.GetCertificateExpireDate(m.corpNum());
  if (!a) return a.message;
  // Only this code gets a sentence of its own; any other result is shown as the service gave it.
  return a.value.trimmed() == QLatin1String("-31100") ? QStringLiteral("등록된 인증서가 없습니다") : a.value;
}

QUrl PageAddress(const QString& dataFolder, Page page, QString* message) {
  const EtaxMembers::Values m = EtaxMembers::Load(dataFolder);
  baro::BaroService service;
  const QString corp = m.corpNum();
  baro::BaroAnswer a;
  switch (page) {
    case Page::InteropBox: a = service.GetBaroBillURL(corp, m.id, m.pw, QStringLiteral("INTEROPBOX")); break;
    case Page::SalesBox: a = service.GetBaroBillURL(corp, m.id, m.pw, QStringLiteral("SALESBOX")); break;
    case Page::CashCharge: a = service.GetCashChargeURL(corp, m.id, m.pw); break;
    case Page::Login: a = service.GetLoginURL(corp, m.id, m.pw); break;
    case Page::CertificateRegist: a = service.GetCertificateRegistURL(corp, m.id, m.pw); break;
    case Page::SealRegist: a = service.GetJicInRegistURL(corp, m.id, m.pw); break;
  }
  if (!a) {
    *message = a.message;
    return {};
  }
  const QUrl url(a.value.trimmed());
  const QString scheme = url.scheme().toLower();
  // Only web addresses get past this point to the desktop. A refusal such as -31100 has no scheme,
  // so it lands here too and is told apart below.
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    // A negative number is the service's refusal; anything else is no page.
    bool number = false;
    const int code = a.value.trimmed().toInt(&number);
    *message = number && code < 0 ? QStringLiteral("%1 : %2").arg(code).arg(service.ErrorText(code))
                                  : QStringLiteral("전자세금계산서 서비스가 알려준 주소를 열 수 없습니다: %1").arg(a.value.trimmed());
    return {};
  }
  return url;
}

bool OpenPage(const QString& dataFolder, Page page, QString* message) {
  const QUrl url = PageAddress(dataFolder, page, message);
  // With an empty address the launcher is not called and the message is already set. If the
  // launcher itself fails, the result is false and the message stays as it was.
  return !url.isEmpty() && xLauncher()->openUrl(url);
}

}  // namespace EtaxMembership
