// A data folder whose SLEVENT.DBF holds a small history of entries.
#pragma once

#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"

// The columns that differ between entries; SetUp gives the time and SLEVENT07 one fixed value.
// Numbers in `before` and `after` are right-aligned to ten characters, so that text order agrees
// with number order.
struct EventRowSpec {
  const char* date;
  const char* kind;
  const char* work;
  const char* before;
  const char* after;
};

// Written in this order (record numbers 1 to 9).
inline const EventRowSpec kEventHistory[] = {
    {"2023.01.31", "ANM", "삭제", "         5", ""},
    {"2023.02.01", "ONE", "변경", "         6", "        16"},
    {"2023.02.15", "ANM", "삭제", "         7", ""},
    {"2023.02.28", "ANM", "시작", "         1", ""},
    {"2023.02.28", "ANM", "종료", "         9", ""},
    {"2023.03.01", "SLC", "삭제", "         3", ""},
    {"2023.03.31", "CRD", "삭제", "       123", ""},
    {"2023.04.01", "ALL", "정리", "ALLCLEAR", ""},
    {"2023.03.15", "ANM", "입력", "        20", ""},
};

// Fills the table through a Dataset local to SetUp, so derived fixtures and windows open the table
// for themselves afterwards.
class EventLogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Dataset events;
    const DbResult opened = OpenSLEVENTTable(data.data(), events, false, false);
    ASSERT_TRUE(opened.ok) << opened.message.toStdString();
    for (const EventRowSpec& r : kEventHistory) {
      // Each entry is appended blank, filled, unlocked and committed before the next one, so index
      // 6 of the array becomes record 7.
      ASSERT_TRUE(events.appendBlank().ok);
      // The work text is Korean and is read as UTF-8; the other columns hold plain ASCII.
      const std::pair<const char*, QString> values[] = {
          {"SLEVENT01", QString::fromLatin1(r.date)}, {"SLEVENT02", QStringLiteral("10:00")},
          {"SLEVENT03", QString::fromLatin1(r.kind)}, {"SLEVENT04", QString::fromUtf8(r.work)},
          {"SLEVENT05", QString::fromLatin1(r.before)}, {"SLEVENT06", QString::fromLatin1(r.after)},
          {"SLEVENT07", QStringLiteral("VORNIK")}};
      for (const auto& [field, value] : values) ASSERT_TRUE(events.setText(field, value).ok);
      ASSERT_TRUE(events.unlockRecord().ok);
      ASSERT_TRUE(events.commit().ok);
    }
  }

  TempDataFolder data;
};
