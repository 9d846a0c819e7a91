// Our stand-in for KT's OPEN API control: the operations Ringwatch calls and
// the events it handles, carried over a TelephonyLink to the gateway the
// window names (the window reads it from its settings; this class reads
// no settings).
//
// Operations send LOGIN, LOGOUT, COUNT_MISSED_CALLS, LIST_MISSED_CALLS,
// ACK_MISSED_CALL, COUNT_MISSED_SMS, LIST_MISSED_SMS, ACK_MISSED_SMS,
// OPEN_SETTINGS and OPEN_JOIN with their arguments in order. Login opens
// the connection; its code is the gateway's answer (200 logged in), or 0
// when no gateway is set or none answers (statusText() then says why).
// Events: OnEventCID (caller, callee, result, call sequence, missed
// sequence), OnEventSMS (caller, callee, message, sequence), OnEventConnect
// (result), OnEventLogin (result); an event with too few arguments or
// another name is logged and ignored. Used on the thread it lives on (the
// user-interface thread, or a thread of its own: see TelephonyLink).
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "platform/telephony/TelephonyLink.h"

// A missed call or message of the list operations.
struct KtMissedEntry {
  QString caller, callee, dateTime, sequence;
  QString message;  // messages only
};

class IKtOpenApi : public QObject {
  Q_OBJECT
 public:
  explicit IKtOpenApi(QObject* parent = nullptr);

  void setGateway(const QString& hostPort) { gateway_ = hostPort; }
  const QString& gateway() const { return gateway_; }
  QString statusText() const { return status_; }
  TelephonyLink& link() { return link_; }

  int Login(int mode, const QString& partnerKey, const QString& userId, const QString& password);
  void Logout();
  void OpenSettings();
  void OpenJoin(const QString& partnerKey);
  int CountMissedCalls(int kind);
  // Empty when there are none or the gateway fails.
  QList<KtMissedEntry> ListMissedCalls(int kind, int from, int count);
  void AckMissedCall(const QString& sequence);
  int CountMissedSms(int kind);
  QList<KtMissedEntry> ListMissedSms(int kind, int from, int count);
  void AckMissedSms(const QString& sequence);

 signals:
  void EventCID(const QString& caller, const QString& callee, const QString& result, const QString& clSeqno,
                const QString& miSeqno);
  void EventSMS(const QString& caller, const QString& callee, const QString& message, const QString& slSeqno);
  void EventConnect(int result);
  void EventLogin(int result);

 private:
  bool Call(const QStringList& request, QStringList* answer, QList<QStringList>* rows = nullptr);
  void OnEvent(const QString& name, const QStringList& args);
  QList<KtMissedEntry> List(const QString& op, int kind, int from, int count, bool messages);

  TelephonyLink link_;
  QString gateway_;
  QString status_;
};
