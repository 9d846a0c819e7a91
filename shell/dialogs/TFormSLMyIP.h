// " 내 컴퓨터 IP 알림이 서비스": this computer's network addresses, a short
// explanation of how it is reached from outside the shop, and a test that
// each address takes connections on this computer ("연결시험").
//
// Addresses: the computer's IPv4 addresses other than loopback (the ones
// other PCs and a router's port forwarding point at). The test listens on
// each address and connects to it; the answer names the addresses that
// took the connection and those that did not (a firewall, no network).
//
// Created per use by the main menu and shown modally. User-interface thread
// only.
#pragma once

#include <QHostAddress>
#include <QList>

#include <functional>

#include "library/ui/ModalDialog.h"

class QLabel;

class TFormSLMyIP : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLMyIP(QWidget* parent = nullptr);

  // Where the addresses come from (tests give loopback ones); the default
  // lists the computer's interfaces.
  std::function<QList<QHostAddress>()> Addresses;

  // The addresses shown, one text.
  QString AddressText() const;
  // Runs the connection test and shows its answer; the answer is returned.
  QString TestConnections();

  // This computer's IPv4 addresses other than loopback.
  static QList<QHostAddress> ComputerAddresses();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowAddresses();

  QList<QHostAddress> shown_;
  QLabel* addresses_ = nullptr;
};
