#include "messaging/anniversary/AnniversaryList.h"

#include "library/data/SharedRecords.h"
#include "library/dates/AnniversaryDates.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/TextFill.h"

namespace AnniversaryList {

namespace {

const QString kSection = QStringLiteral("DMMAKE");

QString SettingsFile() { return xLocalSettingsFile(QStringLiteral("SLDMMAKE.INI")); }

// "YYYY.MM.DD" with digits in place, month 01-12 and day 01-31.
bool IsRangeDate(const QString& date) {
  if (date.size() != 10 || date.at(4) != QLatin1Char('.') || date.at(7) != QLatin1Char('.')) return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (date.at(i) < QLatin1Char('0') || date.at(i) > QLatin1Char('9')) return false;
  const int month = date.mid(5, 2).toInt();
  const int day = date.mid(8, 2).toInt();
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

Range DefaultRange(const QDate& today) {
  const QString month = today.toString(QStringLiteral("yyyy.MM"));
  return {month + QStringLiteral(".01"), month + QStringLiteral(".31"), QStringLiteral("_"), QString()};
}

Range ReadRange(const QDate& today) {
  const Range d = DefaultRange(today);
  const IniFile ini(SettingsFile());
  return {ini.readString(kSection, QStringLiteral("FROMDATE"), d.from),
          ini.readString(kSection, QStringLiteral("TODATE"), d.to),
          ini.readString(kSection, QStringLiteral("DESC"), d.description),
          ini.readString(kSection, QStringLiteral("BUNRU"), d.customerClass)};
}

bool WriteRange(const Range& range, QString* error) {
  xEnsureLocalSettingsFolder();
  IniFile ini(SettingsFile());
  return ini.writeEntries({{kSection, QStringLiteral("FROMDATE"), range.from},
                           {kSection, QStringLiteral("TODATE"), range.to},
                           {kSection, QStringLiteral("DESC"), range.description},
                           {kSection, QStringLiteral("BUNRU"), range.customerClass}},
                          error);
}

QString CheckRange(const Range& range) {
  for (const QString& date : {range.from, range.to})
    if (!IsRangeDate(date.trimmed()))
      return QStringLiteral("범위의 날짜 '%1'은(는) 없는 날짜입니다. YYYY.MM.DD 형식으로 다시 입력하십시오.").arg(date.trimmed());
  return QString();
}

QString RangeFilter(const Range& range) {
  QString filter = kBaseQuery;
  if (!range.description.trimmed().isEmpty())
    filter += QStringLiteral(" .and. ( SLMS04 = %1 )").arg(xQuote(range.description));
  if (!range.customerClass.trimmed().isEmpty())
    filter += QStringLiteral(" .and. ( SLDM12 = %1 )").arg(xQuote(range.customerClass));
  filter += QStringLiteral(" .and. ( SLDM05 >= %1 .and. SLDM05 <= %2 )").arg(xQuote(range.from), xQuote(range.to));
  return filter;
}

QString RangeTitle(const Range& range) {
  QString title = range.from + QLatin1Char('~') + range.to;
  if (!range.description.trimmed().isEmpty()) title += QStringLiteral(" / ") + range.description.trimmed();
  return title;
}

QList<ListColumn> Columns() {
  return {
      {"SLDM99_N", "선택", 36},  {"SLDM39_N", "우편", 36},    {"SLDM49_N", "문자", 36},    {"SLMS00", "관리번호", 80},
      {"SLMS06", "고객정보", 100}, {"SLDM02", "性", 24},        {"SLMS02", "기념일자", 80},  {"SLMS03", "음", 24},
      {"SLMS05", "연중", 32},      {"SLMS04", "기념내용", 120}, {"SLMS08", "참고사항", 110}, {"SLDM04", "연령", 36},
      {"SLDM05", "양력일자", 80},  {"SLDM06", "음력일자", 80},  {"SLDM12", "고객분류", 80},  {"SLDM11", "휴대폰", 100},
      {"SLDM08", "전화번호1", 100}, {"SLDM09", "전화번호2", 100}, {"SLDM31", "자택우편", 60}, {"SLDM32", "자택(행정주소)", 200},
      {"SLDM33", "자택(상세주소)", 200}, {"SLDM21", "직장우편", 60}, {"SLDM22", "직장(행정주소)", 200},
      {"SLDM23", "직장(상세주소)", 200}, {"SLDM24", "직장상호", 120}, {"SLDM25", "직장부서", 100},
      {"SLDM26", "직장직책", 100},
  };
}

QList<QPair<QString, QString>> ExportColumns() {
  // Number, name, remark and calendar mark as the list shows them.
  return {{"SLMS00", "고객번호"},    {"SLMS06", "고객정보"},    {"SLDM02", "性"},          {"SLMS08", "참고사항"},
          {"SLDM04", "비고"},        {"SLDM05", "양력일자"},    {"SLDM06", "음력일자"},    {"SLMS03", "음"},
          {"SLDM12", "고객분류"},    {"SLDM11", "휴대폰번호"},  {"SLDM08", "전화번호#1"},  {"SLDM09", "전화번호#2"},
          {"SLDM21", "직장우편"},    {"SLDM22", "직장주소(1)"}, {"SLDM23", "직장주소(2)"}, {"SLDM24", "직장상호"},
          {"SLDM25", "직장부서"},    {"SLDM26", "직장직책"},    {"SLDM31", "자택우편"},    {"SLDM32", "자택주소(1)"},
          {"SLDM33", "자택주소(2)"}};
}

QString RecomputeQuestion(int year) { return AnniversaryDates::RecomputeQuestion(year); }

DbResult Recompute(Dataset& slms, Dataset& master, const OwnerReader& reader, int year, const Progress& progress) {
  DbResult r = slms.setQuery(kBaseQuery);
  if (!r) return r;
  const qint64 count = slms.queryCount();
  const int savedOrder = slms.order();
  r = slms.setOrder(0);
  if (r) r = slms.first();
  qint64 done = 0;
  for (; r && !slms.eof(); r = slms.next()) {
    if (progress) progress(++done, count);
    const QString key = slms.raw(QStringLiteral("SLMS01"));
    const QString date = slms.raw(QStringLiteral("SLMS02"));
    const QString flag = slms.raw(QStringLiteral("SLMS03"));
    const QString number = key.mid(1, 10);
    const AnniversaryDates::Occurrence when = slms.raw(QStringLiteral("SLMS05")) == QLatin1String("N")
                                                  ? AnniversaryDates::OneTime(date, flag)
                                                  : AnniversaryDates::OfYear(date, flag, year);
    aDMRecord owner = aDMRecord::NotFound();
    if (reader) reader(master, number, owner);
    r = slms.lockRecord();
    if (!r) break;
    const QList<QPair<const char*, QString>> values = {
        {"SLMS00", number},        {"SLDM05", when.solar},       {"SLDM06", when.lunar},
        {"SLDM04", AnniversaryDates::AgeText(date, year)},       {"SLDM13", key.left(1)},
        {"SLMS06", owner.name},    {"SLDM02", owner.sex},        {"SLDM08", owner.phone1},
        {"SLDM09", owner.phone2},  {"SLDM11", owner.mobile},     {"SLDM12", owner.kind},
        {"SLDM21", owner.workZip}, {"SLDM22", owner.workAddress1}, {"SLDM23", owner.workAddress2},
        {"SLDM24", owner.company}, {"SLDM25", owner.department}, {"SLDM26", owner.position},
        {"SLDM31", owner.homeZip}, {"SLDM32", owner.homeAddress1}, {"SLDM33", owner.homeAddress2},
        {"SLDM39", owner.mailFlag}, {"SLDM49", owner.smsFlag},
    };
    for (const auto& [field, value] : values) {
      r = slms.setText(QLatin1String(field), value);
      if (!r) break;
    }
    if (!r) {
      slms.cancel();
      slms.unlockRecord();
      break;
    }
    r = slms.unlockRecord();
  }
  const DbResult committed = slms.commit();
  if (r) r = committed;
  slms.setOrder(savedOrder);
  return r;
}

SearchAnswer Search(Dataset& slms, SearchKind kind, const QString& typed) {
  SearchAnswer a;
  const QString none = QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요");
  slms.clearQuery();
  const QString text = typed.trimmed();
  if (text.isEmpty()) {
    a.message = QStringLiteral("찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요");
    return a;
  }
  if (kind == kByNumber) {
    bool found = false;
    DbResult r = slms.setOrder(QStringLiteral("SLMS00"));
    if (r) r = slms.seekExact(xPadLeft(text, 10), &found);
    if (!r) {
      a.message = r.message;
      return a;
    }
    if (!found || slms.eof()) {
      a.message = none;
      return a;
    }
    a.hits = 1;
    a.recNo = slms.recNo();
    return a;
  }
  QString tag, condition;
  if (kind == kByName) {
    tag = QStringLiteral("SLMS06");
    condition = QStringLiteral("%1 $ SLMS06").arg(xQuote(text));
  } else if (kind == kByRemarks) {
    tag = QStringLiteral("SLMS08");
    condition = QStringLiteral("%1 $ SLMS08").arg(xQuote(text));
  } else {
    tag = QStringLiteral("SLDM05");
    condition = QStringLiteral("%1 = SLDM05").arg(xQuote(text));
  }
  DbResult r = slms.setOrder(tag);
  if (r) r = slms.setQuery(condition);
  if (r) r = slms.first();
  if (!r) {
    a.message = r.message;
    return a;
  }
  a.hits = slms.queryCount();
  if (a.hits == 0) {
    a.message = none;
  } else if (a.hits == 1) {
    a.recNo = slms.recNo();
  } else {
    a.message = QStringLiteral("해당자료가 %1개 존재합니다.").arg(a.hits);
  }
  return a;
}

}  // namespace AnniversaryList
