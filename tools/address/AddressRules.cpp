#include "tools/address/AddressRules.h"

#include <QStringList>

#include "library/text/Cp949Text.h"

namespace {

struct Area {
  const char* lot;
  const char* road;
  const char* code;
};

// Provinces with one code for every city.
const Area kAreas[] = {
    {"서울", "서울특별시", "02 "}, {"인천", "인천광역시", "032"}, {"강원", "강원도", "033"},
    {"충남", "충청남도", "041"},   {"대전", "대전광역시", "042"}, {"충북", "충청북도", "043"},
    {"세종", nullptr, "044"},      {"부산", "부산광역시", "051"}, {"울산", "울산광역시", "052"},
    {"대구", "대구광역시", "053"}, {"경남", "경상남도", "055"},   {"전남", "전라남도", "061"},
    {"광주", "광주광역시", "062"}, {"전북", "전라북도", "063"},   {"제주", "제주특별자치도", "064"},
};

QString u(const char* text) { return QString::fromUtf8(text); }

QString CodeFor(const QString& province, const QString& city, bool road) {
  const QString p = province.trimmed();
  for (const Area& a : kAreas) {
    const char* name = road ? a.road : a.lot;
    if (name && p == u(name)) return QString::fromLatin1(a.code);
  }
  if (p == u(road ? "경상북도" : "경북")) return QString::fromLatin1(city == u("경산시") ? "053" : "054");
  if (p == u(road ? "경기도" : "경기")) {
    if (city == u("광명시") || city == u("과천시")) return QStringLiteral("02 ");
    if (city == u("부천시")) return QStringLiteral("032");
    return QStringLiteral("031");
  }
  return QStringLiteral("000");
}

}  // namespace

QString xAreaCity(const QString& gugun) { return Cp949Text(gugun).whole(0, 6); }

QString AreaCodeFor(const QString& sido, const QString& city) { return CodeFor(sido, city, false); }
QString RoadAreaCodeFor(const QString& sido, const QString& city) { return CodeFor(sido, city, true); }

QString xLotEtc(const QString& sido, const QString& gugun, const QString& dong, const QString& bunji) {
  QStringList parts;
  QString province = sido.trimmed();
  if (province == u("세종")) province = u("세종시");
  for (const QString& p : {province, gugun.trimmed(), dong.trimmed(), bunji.trimmed()})
    if (!p.isEmpty()) parts << p;
  return parts.join(QLatin1Char(' '));
}

QString xRoadEtc(const QString& gugun, const QString& dong, const QString& dname, const QString& bname,
                 const QString& dr) {
  QString etc = gugun.trimmed();
  if (!dong.trimmed().isEmpty()) etc += QLatin1Char(' ') + dong.trimmed();
  etc += QLatin1Char(' ') + dname.trimmed();
  QStringList bracket;
  for (const QString& p : {bname.trimmed(), dr.trimmed()})
    if (!p.isEmpty()) bracket << p;
  if (!bracket.isEmpty()) etc += QStringLiteral(" (") + bracket.join(QLatin1Char(',')) + QLatin1Char(')');
  return etc;
}
