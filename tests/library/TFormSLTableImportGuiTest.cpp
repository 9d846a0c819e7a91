/*
 * Drives the window that writes a sheet over a pick list, using a list in memory. File, store and
 * column are set before show(), which loads the sheet; F12 then writes it. A file that cannot be
 * read closes the window and leaves the list alone.
 */
#include "library/sheet/windows/TFormSLTableImport.h"

#include "library/sheet/PickListSheet.h"
#include "library/sheet/XlsxWriter.h"
#include "library/ui/Message.h"
#include "support/SheetTestSupport.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class MemoryPickList : public PickListStore {
 public:
  QList<QString> entries{"가", "나", "다"};
  qint64 recordCount() override { return entries.size(); }
  int fieldWidth(const QString& field) const override { return field == "SLM04" ? 10 : 0; }
  // Adds the empty record at the end, where a later write by number can fill it.
  SheetOutcome appendBlank() override {
    entries.append(QString());
    return SheetOutcome::Ok();
  }
  SheetOutcome write(qint64 recno, const QList<QPair<QString, QString>>& values) override {
    // Record numbers start at 1 and the list at 0. Only the first value is kept, as the list has a
    // single column.
    entries[recno - 1] = values.value(0).second;
    return SheetOutcome::Ok();
  }
};

}  // namespace

TEST(TFormSLTableImport, WritesTheSheetOverTheList) {
  TempProgramFolder program;
  MessageCapture capture;
  QTemporaryDir dir;
  const QString sheet = dir.filePath("list.xlsx");
  ASSERT_TRUE(WriteXlsx(sheet, {{"VIP"}, {"일반"}}).ok);
  MemoryPickList store;
  TFormSLTableImport form;
  form.FileName = sheet;
  form.Store = &store;
  form.Column = "SLM04";
  form.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(form.isVisible());
  QTest::keyClick(&form, Qt::Key_F12);
  EXPECT_TRUE(form.written());
  // The sheet has no heading, so its first row goes to record 1. The third record is emptied and
  // not removed, which keeps the count at 3.
  EXPECT_EQ(store.entries, QList<QString>({"VIP", "일반", ""}));
  EXPECT_EQ(capture.count(), 0);
}

TEST(TFormSLTableImport, AnUnreadableFileClosesTheWindowWithAMessage) {
  TempProgramFolder program;
  MessageCapture capture;
  QTemporaryDir dir;
  MemoryPickList store;
  TFormSLTableImport form;
  form.FileName = dir.filePath("missing.xlsx");
  form.Store = &store;
  form.Column = "SLM04";
  form.show();
  // The window closes itself only once events are handled, so the test waits before looking at it.
  QTest::qWait(1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(capture.texts().value(0).startsWith("엑셀(Excel)이 설치되어있지 않거나 화일을 열수 없습니다."));
  EXPECT_EQ(store.entries, QList<QString>({"가", "나", "다"}));
}
