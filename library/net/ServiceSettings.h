// Where the outside services are: one settings file per PC,
// LOG\SLSERVICE.INI in the program folder, one section per service. No
// address, account or password is built into the programs; the kit writes
// the installation's values (its SLSERVICE.INI) and the shop may change them.
//
// Keys of a section, for each endpoint of the service (the prefix names the
// endpoint: "WEB", "FTP", "GROUP", "SMTP", "SOAP", or none):
//   <prefix>HOST  host name or IPv4 address, without port or path (others are
//                 refused with a message); when missing, the section's HOST
//   <prefix>PORT  port; when missing, the endpoint's usual port below
//   <prefix>USER, <prefix>PASS  account
//   <prefix>MODE  FTP only: "ACTIVE" or "PASSIVE"
//   CONNECTTIMEOUT, READTIMEOUT  seconds, for every endpoint of the section
// and values of the service itself (ServiceValue).
//
//   [MUNJANE]  WEB (the "www" host, port 80), GROUP (the group-send and
//              picture host, port 80)
//   [MSOFT]    WEB (port 80), FTP (pictures, port 21, active)
//   [SUREM]    WEB (port 80)
//   [NAMOO]    WEB (port 80)
//   [MAIL]     SMTP (port 25): the installation's account, taken where the
//              PC's own mail settings leave a value out; ADDR the sender;
//              SAMPLEHOST, SAMPLEUSER, SAMPLEADDR what the mail settings
//              dialog proposes on a PC without its own
//   [ETAX]     SOAP (port 80; SOAPPATH, default "/TI.asmx"; NAMESPACE;
//              CERTKEY), FTP (statement files, port 9030, passive)
//   [KTCASH]   the approval server: HOST, PORT (5500); PARTNER
//   [BACKUP]   FTP (archives, port 3387, passive), WEB (the backup reports,
//              port 80)
//
// Every call reads the file afresh (IniFile). Thread-safe.
#pragma once

#include <QString>

#include "library/net/Peer.h"

namespace net {

enum class Service { Munjane, MSoft, SureM, Namoo, Mail, Etax, KtCash, Backup };

// The section's name: "MUNJANE", "MSOFT", "SUREM", "NAMOO", "MAIL", "ETAX",
// "KTCASH", "BACKUP".
QString ServiceSection(Service service);

// <program folder>/LOG/SLSERVICE.INI, found whatever its letter case.
QString ServiceIniPath();

// A value of the service's section, trimmed; `def` when missing or blank.
QString ServiceValue(Service service, const QString& key, const QString& def = QString());

// One endpoint of a service, named for messages ("백업서버", "메일서버",
// ...) and with the place of its address for the message on an empty one.
Peer ServicePeer(Service service, const QString& endpoint);

// The kit's part: adds every key of `kitIni` (an SLSERVICE.INI of the
// installation's values) that `programFolder`'s LOG\SLSERVICE.INI lacks;
// keys present stay as the shop set them. False with *error when the file
// cannot be written.
bool CompleteServiceSettings(const QString& programFolder, const QString& kitIni, QString* error = nullptr);

}  // namespace net
