// The start-up settings of this PC that the main window shows: window state,
// program name, date in the caption, data folder, shop name, user and the
// word used for companies. Plain logic, read afresh on every call.
//
// Per-PC SLUSER.INI (program folder's LOG), section SERVER:
//   DispFullMode "1" (default): maximised; other values: normal
//   AppMode "1": the program name is AppName (default "안경점"); else "안경점"
//   DateShowMode "1" (default): the caption begins with today's date
//   ServerName: the data folder handed to the system check
// Per-PC CORPMAIN.INI, section SET (read only when the file exists):
//   CCorpMode "Y": rename the company menus and windows with FCorpMode
//   (default "병원", trimmed)
#pragma once

#include <QDate>
#include <QString>

struct StartupSettings {
  bool maximised = true;
  QString programName;
  bool showDate = true;
  // `ServerName` as a Linux path (Paths::Native, found on disk without regard
  // to case, not upper-cased); the program folder when missing or blank.
  QString dataFolder;
  QString shopName;  // xShopName(): "_" when not set
  QString userName;  // xUserName()
  bool renameCompany = false;
  QString companyWord;  // set only when renameCompany
};

// Creates the per-PC settings folder when missing (a failure is ignored and
// the defaults apply) and reads the settings above.
StartupSettings ReadStartupSettings();

// "【 YYYY.MM.DD/<weekday> 】 " (when showDate; the weekday letter from
// "일월화수목금토", Sunday first) + program name + "   사용자명: " + shop
// name + " / " + user name; a shop name never set ("_") is left out with its
// " / ".
QString BuildMainCaption(const StartupSettings& settings, const QDate& today);

// The weekday letter of a date: Sunday "일" ... Saturday "토".
QString WeekdayLetter(const QDate& date);

// The captions that replace the company wording when renameCompany is set.
struct CompanyCaptions {
  QString speedButtonCorp;  // W + "자료"
  QString topCorp;          // W + "관리(&W)   "
  QString menuCorpMain;     // "&1. " + W + "자료  고 객 관 리"
  QString menuCorpRep;      // "&2. " + W + "자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송"
  QString formCorpMain;     // " " + W + " 자료관리"
  QString formCorpRep;      // " " + W + "자료 관리대장"
};
CompanyCaptions CompanyCaptionsFor(const QString& word);
