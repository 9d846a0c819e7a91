/*
 * Turns operations into requests on link_, reads the answers as numbers or lists, and turns the
 * link's events into typed signals. Login() and OpenJoin() open the link themselves; the other
 * operations need it open already. A failed operation gives 0 or an empty list, the same as a true
 * zero, and leaves the reason in status_.
 */
#include "platform/telephony/IKtOpenApi.h"

#include <QtDebug>

IKtOpenApi::IKtOpenApi(QObject* parent) : QObject(parent) {
  connect(&link_, &TelephonyLink::event, this, &IKtOpenApi::OnEvent);
}

bool IKtOpenApi::Call(const QStringList& request, QStringList* answer, QList<QStringList>* rows) {
  // The link writes status_ only on failure, so an earlier failure's text outlives later successes
  // until Login() clears it.
  return link_.call(request, answer, rows, &status_);
}

int IKtOpenApi::Login(int mode, const QString& partnerKey, const QString& userId, const QString& password) {
  status_.clear();
  if (!link_.open(gateway_, &status_)) return 0;
  QStringList answer;
  if (!Call({QStringLiteral("LOGIN"), QString::number(mode), partnerKey, userId, password}, &answer)) return 0;
  bool ok = false;
  // Only a whole number counts: " 200 " gives 200, while "OK" or a missing field leaves ok false
  // and the result 0.
  const int code = answer.value(0).trimmed().toInt(&ok);
  if (!ok) status_ = QStringLiteral("전화 중계서버의 응답을 알 수 없습니다.");
  return ok ? code : 0;
}

void IKtOpenApi::Logout() {
  if (!link_.isOpen()) return;
  QStringList answer;
  Call({QStringLiteral("LOGOUT")}, &answer);
  link_.close();
}

void IKtOpenApi::OpenSettings() {
  QStringList answer;
  Call({QStringLiteral("OPEN_SETTINGS")}, &answer);
}

void IKtOpenApi::OpenJoin(const QString& partnerKey) {
  if (!link_.open(gateway_, &status_)) return;
  QStringList answer;
  Call({QStringLiteral("OPEN_JOIN"), partnerKey}, &answer);
}

int IKtOpenApi::CountMissedCalls(int kind) {
  QStringList answer;
  if (!Call({QStringLiteral("COUNT_MISSED_CALLS"), QString::number(kind)}, &answer)) return 0;
  // Text that is no number reads as 0 and negatives are raised to it: "7" gives 7, "-1" and "abc"
  // give 0.
  return std::max(0, answer.value(0).trimmed().toInt());
}

int IKtOpenApi::CountMissedSms(int kind) {
  QStringList answer;
  if (!Call({QStringLiteral("COUNT_MISSED_SMS"), QString::number(kind)}, &answer)) return 0;
  return std::max(0, answer.value(0).trimmed().toInt());
}

QList<KtMissedEntry> IKtOpenApi::List(const QString& op, int kind, int from, int count, bool messages) {
  QStringList answer;
  QList<QStringList> rows;
  QList<KtMissedEntry> out;
  if (!Call({op, QString::number(kind), QString::number(from), QString::number(count)}, &answer, &rows)) return out;
  for (const QStringList& r : rows) {
    // Guards the indexing below: a row of four fields passes as a call but is skipped as a
    // message; further fields are ignored.
    if (r.size() < (messages ? 5 : 4)) {
      qWarning() << "telephony: short entry of" << op << r;
      continue;
    }
    out.append({r[0], r[1], r[2], r[3], messages ? r[4] : QString()});
  }
  return out;
}

QList<KtMissedEntry> IKtOpenApi::ListMissedCalls(int kind, int from, int count) {
  return List(QStringLiteral("LIST_MISSED_CALLS"), kind, from, count, false);
}

QList<KtMissedEntry> IKtOpenApi::ListMissedSms(int kind, int from, int count) {
  return List(QStringLiteral("LIST_MISSED_SMS"), kind, from, count, true);
}

void IKtOpenApi::AckMissedCall(const QString& sequence) {
  QStringList answer;
  Call({QStringLiteral("ACK_MISSED_CALL"), sequence}, &answer);
}

void IKtOpenApi::AckMissedSms(const QString& sequence) {
  QStringList answer;
  Call({QStringLiteral("ACK_MISSED_SMS"), sequence}, &answer);
}

void IKtOpenApi::OnEvent(const QString& name, const QStringList& a) {
  // The conditions below run this once just to set ok, so OnEventConnect with "abc" ends in the
  // warning instead of emitting 0.
  auto number = [&a](int i, bool* ok) { return a.value(i).trimmed().toInt(ok); };
  bool ok = true;
  if (name == QLatin1String("OnEventCID") && a.size() >= 5) {
    emit EventCID(a[0], a[1], a[2], a[3], a[4]);
  } else if (name == QLatin1String("OnEventSMS") && a.size() >= 4) {
    emit EventSMS(a[0], a[1], a[2], a[3]);
  } else if (name == QLatin1String("OnEventConnect") && a.size() >= 1 && (number(0, &ok), ok)) {
    emit EventConnect(number(0, &ok));
  } else if (name == QLatin1String("OnEventLogin") && a.size() >= 1 && (number(0, &ok), ok)) {
    emit EventLogin(number(0, &ok));
  } else {
    qWarning() << "telephony: KT event ignored" << name << a;
  }
}
