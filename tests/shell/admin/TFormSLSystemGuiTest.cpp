#include "shell/admin/TFormSLSystem.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "../../library/support/TempDataFolder.h"
#include "AdminGuiSupport.h"
#include "library/data/Openers.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"

namespace {

using admin_test::Click;
using admin_test::Find;

class TFormSLSystemGui : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TFormSLSystem>();
    form->RegisterTable(QStringLiteral("ANM.DBF/SMT"), &OpenCustomerTable);
    form->RegisterTable(QStringLiteral("ANS.DBF"), &OpenVisitTable);
    form->RegisterTable(QStringLiteral("PTG.DBF"), &OpenPTGTable);
  }
  QPushButton* button(const char* name) { return Find<QPushButton>(form.get(), QLatin1String(name)); }
  bool exists(const char* relative) { return data.dataExists(QLatin1String(relative)); }

  TempDataFolder data;
  MessageCapture messages;
  std::unique_ptr<TFormSLSystem> form;
};

TEST_F(TFormSLSystemGui, TheAccessCodeUnlocksTheDeleteAllForGood) {
  form->show();
  EXPECT_EQ(form->windowTitle(), " 시스템점검");
  EXPECT_EQ(Find<QTabWidget>(form.get(), "PageControl1")->currentIndex(), 0);
  EXPECT_EQ(form->DataFolder, xDataPath());
  auto* code = Find<TxEdit>(form.get(), "EditCode");
  QTest::keyClicks(code, QStringLiteral("9081726"));
  EXPECT_FALSE(button("ButtonDeleteAll")->isEnabled());
  QTest::keyClicks(code, QStringLiteral("3"));
  EXPECT_TRUE(button("ButtonDeleteAll")->isEnabled());
  QTest::keyClick(code, Qt::Key_Backspace);
  EXPECT_TRUE(button("ButtonDeleteAll")->isEnabled());
}

TEST_F(TFormSLSystemGui, GeneralCheckRebuildsAndCloses) {
  form->show();
  // Looks at the window while the check runs: progress shown, no way out.
  bool seenRunning = false;
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (seenRunning || !Find<QWidget>(form.get(), "ProgressBarCheck")->isVisible() ||
        Find<QLabel>(form.get(), "LabelTable")->text().isEmpty())
      return;
    seenRunning = true;
    admin_test::Screenshot(form.get(), QStringLiteral("system-running"));
    EXPECT_TRUE(form->Running());
    EXPECT_FALSE(button("ButtonClose")->isEnabled());
    EXPECT_FALSE(button("ButtonCheck")->isEnabled());
    EXPECT_FALSE(button("ButtonHistory")->isEnabled());
    EXPECT_TRUE(Find<QWidget>(form.get(), "LabelTime")->isVisible());
    QTest::keyClick(form.get(), Qt::Key_Escape);
    form->close();
    EXPECT_TRUE(form->isVisible());
  });
  watch.start();
  Click(form.get(), "ButtonCheck");
  watch.stop();
  EXPECT_TRUE(seenRunning);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("시스템점검을 완료하였습니다.")))
      << messages.texts().first().toStdString();
  EXPECT_EQ(form->result(), 1);
  EXPECT_FALSE(form->isVisible());
  for (const char* index : {"ANM.NSX", "ASDOC.NSX", "SLEVENT.NSX"}) EXPECT_TRUE(exists(index)) << index;
  EXPECT_FALSE(Find<QWidget>(form.get(), "ProgressBarCheck")->isVisible());
}

// The stop button is there only while the check runs; a click stops it
// after the table under way and says what that means.
TEST_F(TFormSLSystemGui, TheGeneralCheckCanBeStopped) {
  form->show();
  EXPECT_FALSE(button("ButtonStop")->isVisible());
  QStringList seen;
  QTimer watch;
  watch.setInterval(1);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const QString table = Find<QLabel>(form.get(), "LabelTable")->text();
    if (!form->Running() || table.isEmpty() || !seen.isEmpty()) return;
    seen << table;
    EXPECT_TRUE(button("ButtonStop")->isVisible());
    Click(form.get(), "ButtonStop");
    EXPECT_FALSE(button("ButtonStop")->isEnabled());
  });
  watch.start();
  Click(form.get(), "ButtonCheck");
  watch.stop();
  ASSERT_EQ(seen.size(), 1);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("일반검사를 중단하였습니다.")))
      << messages.texts().first().toStdString();
  EXPECT_FALSE(exists("SLTAXB.NSX")) << "no table after the stop was opened";
  EXPECT_FALSE(button("ButtonStop")->isVisible());
}

TEST_F(TFormSLSystemGui, GeneralCheckListsItsProblems) {
  QFile::remove(data.dataFile(QStringLiteral("ASDOC.DBF")));
  QFile::remove(data.dataFile(QStringLiteral("SLTAX.DBF")));
  form->show();
  Click(form.get(), "ButtonCheck");
  ASSERT_EQ(messages.count(), 1);
  const QString text = messages.texts().first();
  EXPECT_TRUE(text.startsWith(QStringLiteral("시스템점검을 중지하였습니다."))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("-\r인덱스검사 : ASDOC.DBF (not exists)\r인덱스검사 : SLTAX.DBF (not exists)\r")))
      << text.toStdString();
  EXPECT_EQ(form->result(), 1);
  EXPECT_TRUE(exists("SLTAXB.NSX")) << "the tables after a problem are still rebuilt";
}

TEST_F(TFormSLSystemGui, AClientIsRefusedAndNothingIsTouched) {
  data.setSetting(QStringLiteral("ServerName"), QStringLiteral("\\\\server\\data"));
  form->show();
  EXPECT_EQ(form->DataFolder, "//SERVER/DATA");
  Click(form.get(), "ButtonCheck");
  QTest::keyClicks(Find<TxEdit>(form.get(), "EditCode"), SystemCheck::kAccessCode);
  Click(form.get(), "ButtonDeleteAll");
  ASSERT_EQ(messages.count(), 2);
  for (const QString& text : messages.texts()) {
    EXPECT_TRUE(text.startsWith(QStringLiteral("이 작업은 서버(Server)에서만 가능합니다.")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\r//SERVER/DATA")));
  }
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(button("ButtonCheck")->isEnabled());
}

TEST_F(TFormSLSystemGui, DeleteAllEmptiesTheDataAndLogsItself) {
  {
    Dataset anm;
    ASSERT_TRUE(OpenCustomerTable(data.data(), anm, false, false).ok);
    ASSERT_TRUE(anm.appendBlank().ok && anm.unlockRecord().ok && anm.commit().ok);
  }
  form->show();
  Find<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(2);
  QTest::keyClicks(Find<TxEdit>(form.get(), "EditCode"), SystemCheck::kAccessCode);
  Click(form.get(), "ButtonDeleteAll");
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(messages.texts().first(), "모든 자료를 삭제하였습니다.\r\r경우에 따라 제품정보는 삭제되지 않을수도 있습니다.\r");
  EXPECT_EQ(form->result(), 1);
  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(data.data(), anm, false, false).ok);
  EXPECT_EQ(anm.recordCount(), 0u);
  Dataset events;
  ASSERT_TRUE(OpenSLEVENTTable(data.data(), events, false, false).ok);
  ASSERT_EQ(events.recordCount(), 1u);
  ASSERT_TRUE(events.first().ok);
  EXPECT_EQ(events.text("SLEVENT05"), "ALLCLEAR");
}

TEST_F(TFormSLSystemGui, HistoryHandsTheRecallToTheViewer) {
  QStringList recalled;
  form->OnRecallCustomer = [&](const QString& number, const QString& kind) {
    recalled << number + QLatin1Char('/') + kind;
    return true;
  };
  int shown = 0;
  form->ShowEventViewer = [&](const TFormSLSystem::RecallCallback& recall) {
    ++shown;
    ASSERT_TRUE(recall);
    EXPECT_TRUE(recall(QStringLiteral("      1004"), QStringLiteral("ANM")));
  };
  form->show();
  Click(form.get(), "ButtonHistory");
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(recalled, QStringList({"      1004/ANM"}));
  EXPECT_TRUE(form->isVisible()) << "the history does not close the system check";
}

TEST_F(TFormSLSystemGui, TheHistoryIsTheEventViewer) {
  form->show();
  QString opened;
  QTimer::singleShot(50, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    opened = modal->objectName();
    modal->close();
  });
  Click(form.get(), "ButtonHistory");
  EXPECT_EQ(opened, "FormSLEvent");
}

TEST_F(TFormSLSystemGui, DeleteIndexFilesWithoutShowing) {
  {
    Dataset anm, coin;
    ASSERT_TRUE(OpenCustomerTable(data.data(), anm, false, false).ok);
  }
  ASSERT_TRUE(exists("ANM.NSX"));
  TFormSLSystem hidden;
  EXPECT_TRUE(hidden.DeleteIndexFiles());
  EXPECT_FALSE(exists("ANM.NSX"));
  EXPECT_FALSE(hidden.isVisible());
}

TEST_F(TFormSLSystemGui, EveryTabForAPicture) {
  form->show();
  auto* tabs = Find<QTabWidget>(form.get(), "PageControl1");
  const char* names[] = {"system-check", "system-history", "system-delete"};
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    admin_test::Screenshot(form.get(), QLatin1String(names[i]));
  }
  EXPECT_EQ(tabs->tabText(1), " 작업이력+삭제자료복구    ");
  Click(form.get(), "ButtonClose");
  EXPECT_EQ(form->result(), 2);
}

}  // namespace
