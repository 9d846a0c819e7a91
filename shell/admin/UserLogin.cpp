#include "shell/admin/UserLogin.h"

#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/text/TextConvert.h"

namespace UserLogin {

namespace {

bool Enabled(const tUserRec& u) { return u.UserEna.trimmed() == Users::kEnabled && !xIsEmpty(u.UserID); }

}  // namespace

bool Needed() { return !xPassNoUse(); }

int Match(const UserRows& rows, const QString& id, const QString& password) {
  const QString typedId = id.trimmed();
  if (typedId.isEmpty()) return -1;
  for (int i = 0; i < Users::kRows; ++i) {
    const tUserRec& u = rows[i];
    if (!Enabled(u)) continue;
    if (u.UserID.trimmed().compare(typedId, Qt::CaseInsensitive) == 0 &&
        u.UserPass.trimmed().compare(password.trimmed(), Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}

bool AnyoneCanLogIn(const UserRows& rows) {
  for (const tUserRec& u : rows)
    if (Enabled(u)) return true;
  return false;
}

DbResult WriteLoginKeys(const tUserRec& user, int row) {
  auto allowed = [row](const QString& value) { return row == 0 || value.trimmed() != Users::kRefused; };
  const QString name = row == 0 ? Users::kAdminName : user.UserName.trimmed();
  LoginKeys keys;
  keys.name = name.isEmpty() ? user.UserID.trimmed() : name;
  keys.id = user.UserID.trimmed();
  keys.add = allowed(user.UserAdd);
  keys.change = allowed(user.UserRep);
  keys.del = allowed(user.UserDel);
  keys.print = allowed(user.UserPrt);
  keys.admin = row == 0 || user.UserSup.trimmed() == Users::kAllowed;
  keys.money = allowed(user.UserCos);
  QString error;
  if (!xLogIn(keys, &error)) return DbResult::Fail(QStringLiteral("로그인 정보를 기록하지 못했습니다.\r%1").arg(error));
  return DbResult::Ok();
}

DbResult ReadUsers(UserRows* rows) {
  Dataset table;
  DbResult r = OpenSLPASS21Table(xDataPath(), table, false, false);
  if (r) r = LoadUsers(table, rows);
  return r;
}

QString WrongLoginText() {
  return QStringLiteral("아이디 또는 패스워드가 맞지 않거나 사용이 중지된 사용자입니다.\r다시 입력하십시오.");
}

QString NobodyCanLogInText() {
  return QStringLiteral(
      "로그인할 수 있는 사용자가 등록되어 있지 않아 전산관리자로 시작합니다.\r"
      "환경설정의 사용자 등록에서 전산관리자의 아이디와 패스워드를 입력하십시오.");
}

}  // namespace UserLogin
