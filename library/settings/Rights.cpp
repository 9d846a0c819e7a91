/*
 * Decides which login is in force and answers the questions about user and rights from it.
 * LoginSource picks between the login this process holds in memory, the keys in SLSTRING.INI and
 * no login at all; Granted and LoginText build on its answer, and the public name and right
 * functions are thin calls to these two. xLogIn fills the store, then the memory; xLogOut clears
 * the memory and, if the mark there is still its own, the store. The kRights table ties a Right to
 * its test and its word for the refusal.
 */
#include "library/settings/Rights.h"

#include <optional>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/Ascii.h"
#include "library/ui/Message.h"
#include "platform/ProcessMark.h"

namespace {

const QString kPass = QStringLiteral("PASS");
const QString kMarkKey = QStringLiteral("LOGIN");

// This program's own login, with the store it was written to.
struct OwnLogin {
  LoginKeys keys;
  QString mark;
  QString store;
};
std::optional<OwnLogin>& Own() {
  static std::optional<OwnLogin> own;
  return own;
}

QString StoreFile() { return xLocalSettingsFile(QStringLiteral("SLSTRING.INI")); }

// The login in memory counts only while the store path is still the one it was written to. The
// pointer leads into Own(), so it must not be used after the reset in xLogOut.
const OwnLogin* OwnHere() {
  const std::optional<OwnLogin>& own = Own();
  return own && own->store == StoreFile() ? &*own : nullptr;
}

QString MarkInStore() { return IniFile(StoreFile()).readString(kPass, kMarkKey).trimmed(); }

bool OwnRight(const LoginKeys& k, const QString& key) {
  if (key == QLatin1String("ADD")) return k.add;
  if (key == QLatin1String("REP")) return k.change;
  if (key == QLatin1String("DEL")) return k.del;
  if (key == QLatin1String("PRT")) return k.print;
  if (key == QLatin1String("SUP")) return k.admin;
  // What remains is COS; a key not listed above would also be answered with the money right.
  return k.money;
}

// Where the login keys in force come from.
enum class Source { Own, Store, None };

Source LoginSource(bool rightsOff) {
  if (OwnHere()) return Source::Own;
  const QString mark = MarkInStore();
  if (!mark.isEmpty()) return ProcessMark::Running(mark) ? Source::Store : Source::None;
  // Keys no login of ours wrote count only while rights are off.
  return rightsOff ? Source::Store : Source::None;
}

bool Granted(const QString& key) {
  if (xPassNoUse()) return true;
  // With rights off the function has already returned, so false is passed and keys without a mark
  // grant nothing here.
  switch (LoginSource(false)) {
    case Source::Own:
      return OwnRight(OwnHere()->keys, key);
    case Source::Store:
      return xReadString(kPass, key, QStringLiteral("Y")) != QLatin1String("N");
    case Source::None:
      break;
  }
  return false;
}

// NAME or ID as xReadString gives it, or `def` without a login in force.
QString LoginText(const QString& key, const QString& def) {
  switch (LoginSource(xPassNoUse())) {
    case Source::Own: {
      const LoginKeys& k = OwnHere()->keys;
      const QString value = Ascii::Upper(key == QLatin1String("NAME") ? k.name : k.id);
      // The login keeps the name and ID as given, so upper-casing and the "_" for a blank are done
      // here to match a read from the store: "kim" gives "KIM", a blank name gives `def`, or "_"
      // when that is empty too.
      return value.trimmed().isEmpty() ? (def.isEmpty() ? QStringLiteral("_") : def) : value;
    }
    case Source::Store:
      return xReadString(kPass, key, def);
    case Source::None:
      break;
  }
  return def.isEmpty() ? QStringLiteral("_") : def;
}

const char* const kLoginKeys[] = {"NAME", "ID", "ADD", "REP", "DEL", "PRT", "SUP", "COS"};

void RemoveLoginKeys() {
  // Each removeKey is a rewrite of its own, so a stop midway can leave some keys behind.
  IniFile store(StoreFile());
  // The mark goes first: from then on no program takes what is left.
  store.removeKey(kPass, kMarkKey);
  for (const char* key : kLoginKeys) store.removeKey(kPass, QString::fromLatin1(key));
}

bool AnyLoginKey() {
  const QStringList keys = IniFile(StoreFile()).keys(kPass);
  for (const QString& key : keys) {
    if (key.compare(kMarkKey, Qt::CaseInsensitive) == 0) return true;
    for (const char* login : kLoginKeys)
      if (key.compare(QLatin1String(login), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

QString Yn(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

}  // namespace

QString xUserName() { return LoginText(QStringLiteral("NAME"), QStringLiteral("사용자")); }

// With an empty default a missing name comes back as "_", which xUnsetAsBlank turns into "".
QString xLoginName() { return xUnsetAsBlank(LoginText(QStringLiteral("NAME"), QString())); }

QString xUserID() { return LoginText(QStringLiteral("ID"), QStringLiteral("VORNIK")); }

bool xPassNoUse() {
  const QString value =
      IniFile(xSharedSettingsFile(QStringLiteral("SLUSER.INI"))).readString(kPass, QStringLiteral("PassNoUse"), QStringLiteral("Y"));
  // The value is compared without upper-casing, so "y" or "Yes" leaves rights in use.
  return value == QLatin1String("Y");
}

bool xCanAdd() { return Granted(QStringLiteral("ADD")); }
bool xCanChange() { return Granted(QStringLiteral("REP")); }
bool xCanDelete() { return Granted(QStringLiteral("DEL")); }
bool xCanPrint() { return Granted(QStringLiteral("PRT")); }
bool xIsAdmin() { return Granted(QStringLiteral("SUP")); }
bool xCanManageMoney() { return Granted(QStringLiteral("COS")); }

QString xNoAdminText() {
  return QStringLiteral(
      "관리자 권한이 없습니다. 전산관리자에게 문의하여 관리자 권한여부를\r"
      "확인하십시오.  시스템에 영향을 미치는 중요한 기능에 대해서는\r"
      "관리자만이 조작이 가능합니다");
}

QString xNoMoneyRightText() {
  return QStringLiteral("금전관리 사용권한이 없습니다.\r전산관리자에게 문의하여 권한여부를 확인하십시오.");
}

bool xNoAdminMessage() {
  xMessage(xNoAdminText());
  return true;
}

bool xNoMoneyRightMessage() {
  xMessage(xNoMoneyRightText());
  return true;
}

// ---- One right ----

namespace {

struct RightEntry {
  Right right;
  bool (*test)();
  const char* word;  // in the refusal; none: a message of its own
};

// A new Right needs a row here: EntryOf answers an unlisted one with the first row, the right to
// add. A row without a word needs its own text in xNoRightText.
const RightEntry kRights[] = {{Right::Add, &xCanAdd, "입력"},
                              {Right::Change, &xCanChange, "수정"},
                              {Right::Delete, &xCanDelete, "삭제"},
                              {Right::Print, &xCanPrint, "출력(인쇄·엑셀저장)"},
                              {Right::Admin, &xIsAdmin, nullptr},
                              {Right::Money, &xCanManageMoney, nullptr}};

const RightEntry& EntryOf(Right right) {
  for (const RightEntry& e : kRights)
    if (e.right == right) return e;
  return kRights[0];
}

}  // namespace

bool xHasRight(Right right) { return EntryOf(right).test(); }

QString xNoRightText(Right right) {
  if (right == Right::Admin) return xNoAdminText();
  if (right == Right::Money) return xNoMoneyRightText();
  return QStringLiteral("%1 권한이 없습니다.\r전산관리자에게 문의하여 권한여부를 확인하십시오.")
      .arg(QString::fromUtf8(EntryOf(right).word));
}

bool xRequireRight(Right right) {
  if (xHasRight(right)) return true;
  xMessage(xNoRightText(right));
  return false;
}

bool xRequireRight(bool (*test)()) {
  if (!test || test()) return true;
  // The test is recognised by its address; one outside the table that fails is refused without a
  // message.
  for (const RightEntry& e : kRights)
    if (e.test == test) return xRequireRight(e.right);
  return false;
}

// ---- The login of this program ----

bool xLogIn(const LoginKeys& keys, QString* error) {
  const QString mark = ProcessMark::Own();
  const QList<IniFile::Entry> entries = {
      {kPass, QStringLiteral("NAME"), keys.name}, {kPass, QStringLiteral("ID"), keys.id},
      {kPass, QStringLiteral("ADD"), Yn(keys.add)}, {kPass, QStringLiteral("REP"), Yn(keys.change)},
      {kPass, QStringLiteral("DEL"), Yn(keys.del)}, {kPass, QStringLiteral("PRT"), Yn(keys.print)},
      {kPass, QStringLiteral("SUP"), Yn(keys.admin)}, {kPass, QStringLiteral("COS"), Yn(keys.money)},
      {kPass, kMarkKey, mark}};
  xEnsureLocalSettingsFolder();
  if (!IniFile(StoreFile()).writeEntries(entries, error)) return false;
  // Set only after the write succeeds, so a failed login leaves the one held before as it was.
  Own() = OwnLogin{keys, mark, StoreFile()};
  return true;
}

void xLogOut() {
  const OwnLogin* own = OwnHere();
  // Without the check for an empty mark, an empty one would match a store that has no mark, and
  // keys not written by this login would be removed.
  if (own && !own->mark.isEmpty() && MarkInStore().compare(own->mark, Qt::CaseInsensitive) == 0) RemoveLoginKeys();
  // This comes last because `own` points into what it destroys.
  Own().reset();
}

void xClearLeftLogin() {
  if (OwnHere()) return;
  const QString mark = MarkInStore();
  // A live mark protects the keys. With a dead mark or none they are removed, hand-written ones
  // included.
  if (!mark.isEmpty() && ProcessMark::Running(mark)) return;
  if (AnyLoginKey()) RemoveLoginKeys();
}

bool xLoggedInHere() { return OwnHere() != nullptr; }
