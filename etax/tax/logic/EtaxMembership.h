// What the membership and account tabs of the e-tax window do, without the
// window: the checks of the member data, the membership check, joining,
// the change of member data (and password), the balance with the prices
// and counts, the certificate expiry, and the member pages opened in the
// desktop's browser (http and https addresses only).
//
// Every action reads what it needs of SLETAX.INI (EtaxMembers) and answers
// the message the window shows. The contact's resident number is sent and
// never stored. User-interface thread.
#pragma once

#include <QString>
#include <QUrl>

#include "etax/tax/logic/EtaxMembers.h"

namespace EtaxMembership {

// The first failing check of the typed member data ("오류: 업체명", ...),
// lengths in CP949 bytes of the trimmed texts; "" when all pass.
QString ValidateMember(const EtaxMembers::Values& typed, const QString& jumin);

// "가입여부확인": the message; *newAllowed true when the answer lets the
// shop join (not a member).
QString CheckMembership(const EtaxMembers::Values& typed, bool* newAllowed);

// "신규회원가입": the message; the typed data are saved either way, MODE
// "OK" only when the service accepted. False when the check of the data
// failed (nothing sent, nothing saved) or the service refused.
bool Join(const QString& dataFolder, const EtaxMembers::Values& typed, const QString& jumin, QString* message);

// "회원정보수정": company data, user data and (with `changePassword`) the
// password, stopping at the first refusal; on success the data are saved
// with MODE "OK".
bool Change(const QString& dataFolder, const EtaxMembers::Values& typed, const QString& jumin, bool changePassword,
            QString* message);

// The balance tab's labels.
struct Balance {
  QString balance;    // "10,000 ( 원 )" or the error
  QString taxPrice;   // "100 ( 세금계산서 )" or the error
  QString smsPrice;   // "20 ( 문자메시지 )" or the error
  QString countTax, countSms, countBoth;  // empty when not shown
};
Balance ReadBalance(const QString& dataFolder);

// "인증서 만료일 :" text.
QString CertificateText(const QString& dataFolder);

enum class Page { InteropBox, SalesBox, CashCharge, Login, CertificateRegist, SealRegist };
// Asks the service for the page's address: an http or https address, else
// an empty one with *message (the service refused, or what it gave is no
// page). Waits on the service: the window asks off its own thread.
QUrl PageAddress(const QString& dataFolder, Page page, QString* message);
// PageAddress, then opens the page in the desktop's browser (user-interface
// thread).
bool OpenPage(const QString& dataFolder, Page page, QString* message);

}  // namespace EtaxMembership
