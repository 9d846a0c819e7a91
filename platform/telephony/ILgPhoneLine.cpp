/*
 * Maps one phone line's operations to requests on its own link_ and passes the link's events on as
 * signals. Login() opens the link and has to come first; the other operations go through Send(),
 * which reports nothing to its caller. A failure there shows only in status_, which keeps its text
 * until the next failure or Login().
 */
#include "platform/telephony/ILgPhoneLine.h"

#include <QtDebug>

ILgPhoneLine::ILgPhoneLine(int line, QObject* parent) : QObject(parent), line_(line) {
  setObjectName(QStringLiteral("LGUBaseOpenApi%1").arg(line, 2, 10, QLatin1Char('0')));
  connect(&link_, &TelephonyLink::event, this, &ILgPhoneLine::OnEvent);
}

bool ILgPhoneLine::Login(const QString& lineNumber, const QString& password, const QString& extra) {
  status_.clear();
  if (!link_.open(gateway_, &status_)) return false;
  QStringList answer;
  if (!link_.call({QStringLiteral("LOGIN"), lineNumber, password, extra}, &answer, nullptr, &status_)) return false;
  const QString result = answer.value(0).trimmed();
  // An answer other than "1" or "true" in any letter case gives false with an empty status_, since
  // the exchange itself succeeded.
  return result == QLatin1String("1") || result.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void ILgPhoneLine::Logout() {
  // Sending on a closed link would replace status_ with a "not connected" text.
  if (!link_.isOpen()) return;
  Send({QStringLiteral("LOGOUT")});
  link_.close();
}

void ILgPhoneLine::Send(const QStringList& request) {
  QStringList answer;
  link_.call(request, &answer, nullptr, &status_);
}

void ILgPhoneLine::Dial(const QString& number, const QString& extra1, const QString& extra2) {
  Send({QStringLiteral("DIAL"), number, extra1, extra2});
}
void ILgPhoneLine::Reject() { Send({QStringLiteral("REJECT")}); }
void ILgPhoneLine::Forward(const QString& mode, const QString& kind, const QString& target, const QString& start,
                           const QString& extra1, const QString& extra2) {
  Send({QStringLiteral("FORWARD"), mode, kind, target, start, extra1, extra2});
}
void ILgPhoneLine::RecordStart() { Send({QStringLiteral("REC_START")}); }
void ILgPhoneLine::RecordStop() { Send({QStringLiteral("REC_STOP")}); }
void ILgPhoneLine::Hold() { Send({QStringLiteral("HOLD")}); }
void ILgPhoneLine::Unhold() { Send({QStringLiteral("UNHOLD")}); }
void ILgPhoneLine::Pickup(const QString& extension) { Send({QStringLiteral("PICKUP"), extension}); }

void ILgPhoneLine::OnEvent(const QString& name, const QStringList& a) {
  // Tested first because every named branch below reads a[0].
  if (a.isEmpty()) {
    qWarning() << "telephony: LG event without text" << name;
  } else if (name == QLatin1String("OnSendRingEvent")) {
    emit SendRingEvent(a[0]);
  } else if (name == QLatin1String("OnSendLoginResultEvent")) {
    emit SendLoginResultEvent(a[0]);
  } else if (name == QLatin1String("OnSendChannelListEvent")) {
    emit SendChannelListEvent(a[0]);
  } else if (name == QLatin1String("OnSendChannelOutEvent")) {
    emit SendChannelOutEvent(a[0]);
  } else {
    qWarning() << "telephony: LG event ignored" << name;
  }
}
