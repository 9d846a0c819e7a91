// Our stand-in for LG U+'s Internet-phone control: one object per line,
// carried over a TelephonyLink to the gateway the window names (no
// settings are read here).
//
// Operations send LOGIN (line number, password, ""), LOGOUT, DIAL (number,
// "", ""), REJECT, FORWARD (mode, kind, target, start, "", ""), REC_START,
// REC_STOP, HOLD, UNHOLD and PICKUP (extension). Login opens the
// connection and answers whether the request was taken ("1"); no gateway
// or none answering gives false with statusText(). Events carry one text
// each: OnSendRingEvent, OnSendLoginResultEvent, OnSendChannelListEvent,
// OnSendChannelOutEvent. The object's name is "LGUBaseOpenApi" + the line
// as two digits. Used on the thread it lives on (the user-interface
// thread, or a thread of its own: see TelephonyLink).
#pragma once

#include <QObject>
#include <QString>

#include "platform/telephony/TelephonyLink.h"

class ILgPhoneLine : public QObject {
  Q_OBJECT
 public:
  // line 1-9.
  explicit ILgPhoneLine(int line, QObject* parent = nullptr);

  int line() const { return line_; }
  void setGateway(const QString& hostPort) { gateway_ = hostPort; }
  QString statusText() const { return status_; }
  TelephonyLink& link() { return link_; }

  bool Login(const QString& lineNumber, const QString& password, const QString& extra);
  void Logout();
  void Dial(const QString& number, const QString& extra1, const QString& extra2);
  void Reject();
  void Forward(const QString& mode, const QString& kind, const QString& target, const QString& start,
               const QString& extra1, const QString& extra2);
  void RecordStart();
  void RecordStop();
  void Hold();
  void Unhold();
  void Pickup(const QString& extension);

 signals:
  void SendRingEvent(const QString& text);
  void SendLoginResultEvent(const QString& text);
  void SendChannelListEvent(const QString& text);
  void SendChannelOutEvent(const QString& text);

 private:
  void Send(const QStringList& request);
  void OnEvent(const QString& name, const QStringList& args);

  int line_;
  TelephonyLink link_;
  QString gateway_;
  QString status_;
};
