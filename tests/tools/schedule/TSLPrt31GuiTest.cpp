// The yearly-event list: the shipped template filled with the events in
// month-and-day order, lunar ones marked "*음", solar ones " 양", written to
// a text file.
#include <gtest/gtest.h>

#include "../../customers/reports/ReportShop.h"
#include "library/text/Cp949.h"
#include "tools/schedule/TSLPrt31.h"
#include "tools/schedule/YearlyEvents.h"

namespace {

TEST(TSLPrt31, ListsTheYearlyEventsWithTheirSolarOrLunarMark) {
  ReportShop shop;
  {
    Dataset slms;
    shop.open(slms, OpenSLMSTable);
    ASSERT_TRUE(YearlyEvents::Open(shop.data.data(), slms).ok);
    ASSERT_TRUE(YearlyEvents::Save(slms, true, {"08.15", U8("양"), U8("광복절"), "", U8("국경일")}).ok);
    ASSERT_TRUE(YearlyEvents::Save(slms, true, {"01.01", U8("음"), U8("설날"), U8("가족"), U8("3일 휴무")}).ok);
    ASSERT_TRUE(YearlyEvents::Save(slms, true, {"07.07", "", U8("칠석"), "", ""}).ok);
    // A customer's anniversary is not listed.
    ASSERT_TRUE(slms.appendBlank().ok);
    slms.setText("SLMS02M", "05.20");
    slms.setText("SLMS04", U8("결혼기념"));
    ASSERT_TRUE(slms.unlockRecord().ok && slms.commit().ok);
  }
  Dataset events;
  ASSERT_TRUE(YearlyEvents::Open(shop.data.data(), events).ok);
  const QString file = shop.data.program().file("out.txt");
  ReportShop::answer("ButtonTextFile", file);
  TSLPrt31 report;
  report.Table = &events;
  report.Run(U8("연중행사내역 "));

  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QStringList lines = Cp949::Decode(f.readAll()).split("\r\n");
  for (QString& l : lines) l = ReportShop::RightTrimmed(l);
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  const QString rule(64, QLatin1Char('='));
  const QString dash(64, QLatin1Char('-'));
  const QStringList expected = {
      "",
      U8("                        연중행사내역"),
      "",
      U8(" 출력일자 : 2024.03.05                    페이지 :   1"),
      rule,
      U8("순번 일자  구분 기념내용             고객성명   참고사항"),
      rule.isEmpty() ? "" : dash,
      U8("  1  01.01 *음  설날                 가족       3일 휴무"),
      dash,
      U8("  2  07.07 *음  칠석"),
      dash,
      U8("  3  08.15  양  광복절                          국경일"),
      rule,
  };
  // The heading block ends with the column titles; the separator comes
  // only between events.
  QStringList want = expected;
  want.removeAt(6);
  EXPECT_EQ(lines.join("\n").toStdString(), want.join("\n").toStdString());
}

}  // namespace
