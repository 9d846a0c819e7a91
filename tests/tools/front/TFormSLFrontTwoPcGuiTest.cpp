// Two PCs on one data folder: a consultation saved on the other PC appears
// in this PC's open list within one refresh, and never moves an entry in
// progress.
#include "tools/front/TFormSLFront.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "tests/support/PcGroup.h"
#include "tools/front/SLFrontLogic.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// The other PC saves one consultation as the window's save does.
int SaveElsewhere(const QString& customer) {
  Dataset t;
  if (!OpenSLFRONTTable(xDataPath(), t, true, false)) return 1;
  if (!t.appendBlank()) return 2;
  t.setText("SLFRONT01", "2026.03.07");
  t.setText("SLFRONT02", "11:00");
  t.setText("SLFRONT04", customer);
  t.setText("SLFRONT65", xSLFrontSearchText(customer, {}, {}, {}));
  t.setText("SLFRONT99", "good");
  t.unlockRecord();
  return t.commit() ? 0 : 3;
}

TEST(FrontTwoPcs, AnotherPCsConsultationAppearsWithinOneRefresh) {
  PcGroup pcs(2);
  ASSERT_TRUE(pcs.ok()) << pcs.error().toStdString();
  pcs.Become(0);
  MessageCapture messages;
  ASSERT_EQ(pcs.Wait(pcs.Start(1, [] { return SaveElsewhere(U("첫손님")); })), 0);
  TFormSLFront window;
  window.show();
  ASSERT_EQ(window.model()->rowCount(), 1);

  // An entry in progress: the other PC's save does not move it.
  window.EditRecord();
  ASSERT_TRUE(window.editing());
  window.edit("SLFRONT06")->setText(U("작성 중"));
  ASSERT_EQ(pcs.Wait(pcs.Start(1, [] { return SaveElsewhere(U("둘째손님")); })), 0);
  QTest::qWait(3500);
  EXPECT_EQ(window.model()->rowCount(), 1);
  EXPECT_EQ(window.edit("SLFRONT04")->text(), U("첫손님"));
  EXPECT_EQ(window.edit("SLFRONT06")->text(), U("작성 중"));
  ASSERT_TRUE(window.SaveRecord());

  // Browsing: the next save elsewhere shows within one 3-second refresh.
  ASSERT_EQ(pcs.Wait(pcs.Start(1, [] { return SaveElsewhere(U("셋째손님")); })), 0);
  QTRY_COMPARE_WITH_TIMEOUT(window.edit("SLFRONT04")->text(), U("셋째손님"), 3500);
  EXPECT_EQ(window.model()->rowCount(), 3);
  window.close();
}

}  // namespace
