// The shop's membership at the e-tax service: SLETAX.INI in the data
// folder's LOG (shared by every PC), section ETAX, with the password kept
// apart per PC.
//
// Shared keys: MODE ("OK" once a registration or a change of member data
// succeeded), NO (business number as typed), COMP, NAME, POST, ADDR1,
// ADDR2, UP, JONG, CONTACT, TEL1, TEL2, MOBILE, EMAIL, ID, and the options
// FILE (attach the statement), ETC1 and ETC2 (remarks into the invoice).
// The member data have no defaults: an empty box shows its hint ("회사명",
// "000-00-00000", ...; library/settings/Hints.h), and a hint an earlier
// version stored reads as empty.
// The password PW lives in the program folder's own LOG/SLETAX.INI, which
// is kept readable by its owner alone (mode 0600); a PW found in the
// shared file (an older installation) is moved there once and taken out of
// the shared file. The contact's resident number is sent to the service
// and never stored. There is no default password.
//
// Plain functions; user-interface thread.
#pragma once

#include <QString>

namespace EtaxMembers {

struct Values {
  QString mode, no, comp, name, post, addr1, addr2, up, jong, contact, tel1, tel2, mobile, email, id, pw;
  QString file, etc1, etc2;
  // NO without blanks and "-": the ten digits sent as CorpNum.
  QString corpNum() const;
};

// The hint of a member key's box ("회사명" for COMP; JUMIN's too, which is
// never stored); "" for the keys that have none.
QString Hint(const QString& key);

QString SharedFile(const QString& dataFolder);
QString SecretFile();

// The values as stored (defaults for missing keys), the texts the
// exchange sends trimmed (ID, PW, COMP, NAME, ADDR1, ADDR2, UP, JONG,
// CONTACT, TEL1, MOBILE, EMAIL).
Values Load(const QString& dataFolder);
// Writes the member values as typed; with `success` MODE becomes "OK".
// The password goes to the per-PC file only.
bool Save(const QString& dataFolder, const Values& typed, bool success, QString* error = nullptr);
// Writes the three options.
bool SaveOptions(const QString& dataFolder, const Values& options, QString* error = nullptr);

}  // namespace EtaxMembers
