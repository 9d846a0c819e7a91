#include "apps/orvane/mainwindow/StartupSettings.h"

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/settings/Rights.h"
#include "library/settings/ShopName.h"
#include "library/text/Ascii.h"
#include "platform/Paths.h"

namespace {

const QString kDefaultProgramName = QStringLiteral("안경점");

}  // namespace

StartupSettings ReadStartupSettings() {
  xEnsureLocalSettingsFolder();
  const QString programFolder = Paths::ProgramFolder();
  const IniFile user(xLocalSettingsFile(QStringLiteral("SLUSER.INI")));
  const QString server = QStringLiteral("SERVER");

  StartupSettings s;
  s.maximised = user.readString(server, QStringLiteral("DispFullMode"), QStringLiteral("1")) == QLatin1String("1");
  const bool ownName = user.readString(server, QStringLiteral("AppMode"), QStringLiteral("0")) == QLatin1String("1");
  s.programName = ownName ? user.readString(server, QStringLiteral("AppName"), kDefaultProgramName) : kDefaultProgramName;
  s.showDate = user.readString(server, QStringLiteral("DateShowMode"), QStringLiteral("1")) == QLatin1String("1");
  const QString stored = user.readString(server, QStringLiteral("ServerName"), programFolder);
  s.dataFolder = Ascii::Trim(stored).isEmpty() || stored == programFolder ? programFolder : Paths::Resolve(stored);
  s.shopName = xShopName();
  s.userName = xUserName();

  const QString corpFile = xLocalSettingsFile(QStringLiteral("CORPMAIN.INI"));
  if (Paths::Exists(corpFile)) {
    const IniFile corp(corpFile);
    if (corp.readString(QStringLiteral("SET"), QStringLiteral("CCorpMode"), QStringLiteral("N")) == QLatin1String("Y")) {
      s.renameCompany = true;
      s.companyWord = Ascii::Trim(corp.readString(QStringLiteral("SET"), QStringLiteral("FCorpMode"), QStringLiteral("병원")));
    }
  }
  return s;
}

QString WeekdayLetter(const QDate& date) {
  static const QString letters = QStringLiteral("일월화수목금토");
  return letters.mid(date.dayOfWeek() % 7, 1);
}

QString BuildMainCaption(const StartupSettings& settings, const QDate& today) {
  QString caption;
  if (settings.showDate)
    caption = QStringLiteral("【 ") + today.toString(QStringLiteral("yyyy.MM.dd")) + QLatin1Char('/') + WeekdayLetter(today) +
              QStringLiteral(" 】 ");
  caption += settings.programName;
  // A shop name never set is left out, not shown as its "_".
  const QString shop = xNameOrBlank(settings.shopName);
  caption += QStringLiteral("   사용자명: ") + (shop.isEmpty() ? QString() : shop + QStringLiteral(" / ")) + settings.userName;
  return caption;
}

CompanyCaptions CompanyCaptionsFor(const QString& word) {
  CompanyCaptions c;
  c.speedButtonCorp = word + QStringLiteral("자료");
  c.topCorp = word + QStringLiteral("관리(&W)   ");
  c.menuCorpMain = QStringLiteral("&1. ") + word + QStringLiteral("자료  고 객 관 리");
  c.menuCorpRep = QStringLiteral("&2. ") + word + QStringLiteral("자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송");
  c.formCorpMain = QStringLiteral(" ") + word + QStringLiteral(" 자료관리");
  c.formCorpRep = QStringLiteral(" ") + word + QStringLiteral("자료 관리대장");
  return c;
}
