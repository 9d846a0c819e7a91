#include "library/settings/Rights.h"

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"

namespace {

const QString kPass = QStringLiteral("PASS");

bool granted(const char* key) {
  if (xPassNoUse()) return true;
  return xReadString(kPass, QString::fromLatin1(key), QStringLiteral("Y")) != QLatin1String("N");
}

}  // namespace

QString xUserName() { return xReadString(kPass, QStringLiteral("NAME"), QStringLiteral("사용자")); }

QString xLoginName() { return xUnsetAsBlank(xReadString(kPass, QStringLiteral("NAME"), QString())); }

QString xUserID() { return xReadString(kPass, QStringLiteral("ID"), QStringLiteral("VORNIK")); }

bool xPassNoUse() {
  const QString value =
      IniFile(xSharedSettingsFile(QStringLiteral("SLUSER.INI"))).readString(kPass, QStringLiteral("PassNoUse"), QStringLiteral("Y"));
  return value == QLatin1String("Y");
}

bool xCanAdd() { return granted("ADD"); }
bool xCanChange() { return granted("REP"); }
bool xCanDelete() { return granted("DEL"); }
bool xCanPrint() { return granted("PRT"); }
bool xIsAdmin() { return granted("SUP"); }
bool xCanManageMoney() { return granted("COS"); }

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
