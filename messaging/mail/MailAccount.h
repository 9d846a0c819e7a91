// The PC's SMTP account: section "Mail" of the per-PC SLUSER.INI (program
// folder's LOG), keys Site, Port, User, Pass, Addr, stored as typed and
// trimmed where they are used.
//
// What a PC without the section gets comes from the installation ([MAIL] of
// LOG/SLSERVICE.INI, see library/net/ServiceSettings.h):
//   the mail window:      SMTPHOST, SMTPPORT ("25"), SMTPUSER, SMTPPASS,
//                         ADDR (else the user); the kit ships them empty
//   the settings dialog:  SAMPLEHOST, SAMPLEUSER, SAMPLEADDR (each falling
//                         back to the window's value), port and password as
//                         the window's
//
// User-interface thread only (the settings are read afresh every call).
#pragma once

#include <QString>

#include "library/net/Peer.h"

struct MailAccount {
  QString site;  // SMTP host
  QString port;
  QString user;
  QString pass;
  QString addr;  // the user's own address: sender, and the test's recipient
};

enum class MailDefaults { Window, Dialog };

MailAccount ReadMailAccount(MailDefaults defaults);

// Writes all five keys as typed, creating the LOG folder when missing.
// False, with *error set to one Korean sentence, when it cannot be written.
bool WriteMailAccount(const MailAccount& account, QString* error = nullptr);

// The server the account names: trimmed host, user and password, the port
// read leniently (0 or less: 25); connect and reply time-outs from [MAIL]
// CONNECTTIMEOUT and READTIMEOUT.
net::Peer MailPeer(const MailAccount& account);

// The domain label of the installation's mail host ("hanmail" for
// "smtp.hanmail.net"); empty when none is set.
QString MailProviderLabel();

// What the address edit takes when the user edit is left: the user name
// when the address is empty and the host names the installation's mail
// provider (its account names are whole addresses); otherwise `addr`.
QString AddressAfterUser(const QString& site, const QString& user, const QString& addr);
