// The two address-table editors over small tables: the parcel-number
// editor's auto fill, auto advance, save, rebuild, delete and find, and the
// road-name editor's save, sort and imports.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "../../library/support/MakeActive.h"
#include "../../library/support/RightClick.h"
#include "../../library/support/TestLogin.h"
#include "../support/AddressTables.h"
#include "../support/ZipDialog.h"
#include "library/settings/Folders.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "tools/address/AddressImport.h"
#include "tools/address/TFormPostMain.h"
#include "tools/address/TFormZipMain.h"
#include "tools/address/TFormZipSort.h"
#include "../../support/Utf8.h"

namespace {


// Shows `w` modally; `act` runs while it is shown.
template <class Window>
void RunShown(Window& w, std::function<void()> act) {
  // exec() blocks, so act is queued first and runs once the window's own event loop has started.
  // The window is closed here if act left it open, or exec() would never return. A failed ASSERT
  // inside act leaves only act, so the closing still happens.
  QTimer::singleShot(0, [&w, act] {
    EXPECT_TRUE(MakeActive(&w));
    act();
    if (w.isVisible()) w.done(ModalResult::Cancel);
  });
  w.exec();
}

class PostEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeAddressTable(home, "ZIPCODE.DBF", {});
    // Two records are stored with values the rules wouldn't give: 세종 with 000 and a text without
    // 시, 과천시 with 031. The rebuild test needs them to have something to change.
    MakeAddressTable(home, "POSTCODE.DBF",
                     {LotRow("135-080", "서울", "강남구", "역삼동", "1-5", "02", "서울 강남구 역삼동 1-5"),
                      LotRow("339-700", "세종", "", "조치원읍", "", "000", "세종 조치원읍"),
                      LotRow("427-010", "경기", "과천시", "중앙동", "", "031", "경기 과천시 중앙동")});
  }
  TxEdit* E(TFormPostMain& w, const char* name) { return w.Edit(QLatin1String(name)); }
  static QString Field(TFormPostMain& w, const char* field) { return w.Table().text(QLatin1String(field)); }

  TempProgramFolder home;
  MessageCapture messages;
};

TEST_F(PostEditor, AutoFillLeavesOnlyTheLastThreeDigitsAndTheSaveBuildsTheSearchText) {
  // The setting has to be written before the window is made, as CheckBoxAuto is expected to be
  // ticked from the start.
  xWriteFound("POSTAUTO", 1);
  TFormPostMain w;
  RunShown(w, [&] {
    EXPECT_EQ(w.windowTitle(), u(" 전국우편번호"));
    ASSERT_EQ(w.RowCount(), 3);
    EXPECT_EQ(w.PositionText(), "1 / 3");
    EXPECT_TRUE(w.findChild<QCheckBox*>("CheckBoxAuto")->isChecked());
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(w.StateWord(), u("신규입력"));
    TxEdit* code = E(w, "xEditCODE");
    // The 135-080 of the record shown keeps its front part and loses the last three digits. The
    // selection from 4 to 7 covers the three blanks, so typing replaces them at once.
    EXPECT_EQ(code->text(), "135-   ");
    EXPECT_EQ(code->cursorPosition(), 7);
    EXPECT_EQ(code->selectionStart(), 4);
    EXPECT_EQ(E(w, "xEditDONG")->text(), u("역삼동"));
    code->setText("135-081");
    E(w, "xEditBUNJI")->setText("");
    E(w, "xEditDDD")->setText("000");  // the typed code is kept until a rebuild
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_EQ(w.StateWord(), u("자료조회"));
    EXPECT_EQ(w.RowCount(), 4);
    EXPECT_EQ(Field(w, "ZIPCODE"), "135-081");
    EXPECT_EQ(Field(w, "ETC"), u("서울 강남구 역삼동"));
    EXPECT_EQ(Field(w, "DDD"), "000");
  });
  EXPECT_EQ(xReadFound("POSTAUTO"), 1);
}

TEST_F(PostEditor, WithoutAutoFillANewRecordStartsBlankAndCancelWritesNothing) {
  TFormPostMain w;
  RunShown(w, [&] {
    QTest::keyClick(&w, Qt::Key_F2);
    // Even without auto fill the post code is taken over from the record shown; the province and
    // district become blanks.
    EXPECT_EQ(E(w, "xEditCODE")->text(), "135-080");
    EXPECT_EQ(E(w, "xEditSIDO")->text(), "    ");
    EXPECT_EQ(E(w, "xEditGUGUN")->text(), " ");
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(w.StateWord(), u("자료조회"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.RowCount(), 3);
    EXPECT_EQ(E(w, "xEditGUGUN")->text(), u("강남구"));
  });
}

TEST_F(PostEditor, AutoAdvanceMovesToTheFollowingRecordAndStaysOnTheLast) {
  xWriteFound("POSTMODI", 1);
  TFormPostMain w;
  RunShown(w, [&] {
    QTest::keyClick(&w, Qt::Key_F3);
    E(w, "xEditBUNJI")->setText("2-1");
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_EQ(w.PositionText(), "2 / 3");
    // SelectRow counts from 0 and PositionText from 1, so row 2 is shown as 3 / 3, with no record
    // after it to advance to.
    w.SelectRow(2);
    QTest::keyClick(&w, Qt::Key_F3);
    E(w, "xEditBUNJI")->setText("9");
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_EQ(w.PositionText(), "3 / 3");
    EXPECT_EQ(Field(w, "ETC"), u("경기 과천시 중앙동 9"));
  });
}

TEST_F(PostEditor, TheAreaCodeAndPostCodeShowAsStoredTheOthersTrimmed) {
  TFormPostMain w;
  RunShown(w, [&] {
    // The first record in post-code order: 135-080, area code "02 ".
    EXPECT_EQ(E(w, "xEditCODE")->text(), "135-080");
    EXPECT_EQ(E(w, "xEditDDD")->text(), "02 ") << "the stored blank stays";
    EXPECT_EQ(E(w, "xEditGUGUN")->text(), u("강남구"));
    EXPECT_EQ(E(w, "xEditDONG")->text(), u("역삼동"));
  });
}

TEST_F(PostEditor, TheRebuildWritesAreaCodesAndSearchTextsOfEveryRecord) {
  TFormPostMain w;
  RunShown(w, [&] {
    messages.answerNext(true);
    ASSERT_TRUE(w.Rebuild());
    // In plain record order go(2) and go(3) are the second and third record that SetUp wrote,
    // whatever order the window was showing.
    w.Table().setOrder(0);
    w.Table().go(2);
    EXPECT_EQ(Field(w, "DDD"), "044");
    EXPECT_EQ(Field(w, "ETC"), u("세종시 조치원읍"));
    w.Table().go(3);
    EXPECT_EQ(Field(w, "DDD"), "02");
    EXPECT_EQ(Field(w, "ETC"), u("경기 과천시 중앙동"));
  });
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.shown().first().question);
}

TEST_F(PostEditor, DeleteAsksWithTheStoredCodeAndTextAndFindCancelStaysPut) {
  TFormPostMain w;
  RunShown(w, [&] {
    w.SelectRow(1);
    // The handler has to be in place before the key is sent, because it answers the dialog while
    // that call is still running. Escape leaves the position at 2 / 3; the second handler searches
    // for 427 and takes the hit with F12, which moves the window to record 3.
    OnZipDialog([](TFormZipSeek& d) {
      EXPECT_FALSE(d.ShowsRoad());
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(w.PositionText(), "2 / 3");
    OnZipDialog([](TFormZipSeek& d) {
      d.findChild<TxEdit*>("xEditData")->setText("427");
      d.Search();
      QTest::keyClick(&d, Qt::Key_F12);
    });
    w.FindRecord();  // the window is not active again after the dialog
    EXPECT_EQ(w.PositionText(), "3 / 3");
    messages.answerNext(true);
    w.DeleteRecord();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith(u("427-010\r\r경기 과천시 중앙동")));
    EXPECT_TRUE(messages.texts().first().endsWith(u("\r\r확실히 삭제하겠습니까?")));
    EXPECT_EQ(w.RowCount(), 2);
  });
}

class RoadEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    // The higher post code is stored first, so a window that opens on 135-080 shows that it sorts
    // and doesn't just follow the record order.
    MakeAddressTable(home, "ZIPCODE.DBF",
                     {RoadRow("477-813", "경기도", "가평군", "청평면", "북한강로", "", "", "031", "가평군 청평면 북한강로"),
                      RoadRow("135-080", "서울특별시", "강남구", "", "논현로", "", "", "02", "강남구 논현로")});
  }
  TempProgramFolder home;
  MessageCapture messages;
};

TEST_F(RoadEditor, TheSavedSearchTextHasNoBracketAndTheSortSwitchesTheOrder) {
  TFormZipMain w;
  RunShown(w, [&] {
    ASSERT_EQ(w.RowCount(), 2);
    EXPECT_EQ(w.Edit("xEditZipCode")->text(), "135-080");  // post-code order
    QTest::keyClick(&w, Qt::Key_F3);
    w.Edit("xEditBName")->setText(u("논현동"));
    w.Edit("xEditDR")->setText(u("큰빌딩"));
    QTest::keyClick(&w, Qt::Key_F12);
    // The neighbourhood and building just typed are stored in their own fields but don't enter the
    // search text, unlike at import, where they follow in a bracket.
    EXPECT_EQ(w.Table().text("ETC"), u("강남구 논현로"));
    EXPECT_EQ(w.Table().text("BNAME"), u("논현동"));
    // Queued before F6, since the sort window holds up the key click until it is closed. The 2
    // picks the second order and closes it.
    QTimer::singleShot(0, [] {
      auto* sort = qobject_cast<TFormZipSort*>(QApplication::activeModalWidget());
      ASSERT_NE(sort, nullptr);
      EXPECT_EQ(sort->List()->currentRow(), 0);
      QTest::keyClick(sort->List(), Qt::Key_2);
    });
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_EQ(w.Table().orderName(), "ETC");
    w.SelectRow(0);
    EXPECT_EQ(w.Edit("xEditZipCode")->text(), "477-813");  // 가평군 before 강남구
  });
}

// Over the empty tables of a fresh installation each editor says how the
// national address data is put in; over a filled table it says nothing.
class AddressEditors : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeAddressTable(home, "ZIPCODE.DBF", {});
    MakeAddressTable(home, "POSTCODE.DBF", {});
  }
  TempProgramFolder home;
  MessageCapture messages;
};

TEST_F(AddressEditors, AnEmptyTableSaysHowToPutTheAddressDataIn) {
  // A generic lambda because the two editors are different types; that makes findChild a dependent
  // name, hence the word template. The label exists over a filled table too, only hidden.
  const auto check = [](auto& w, bool shown, const char* how) {
    RunShown(w, [&] {
      auto* notice = w.template findChild<QLabel*>(QStringLiteral("LabelNoData"));
      ASSERT_NE(notice, nullptr);
      EXPECT_EQ(notice->isVisible(), shown);
      EXPECT_TRUE(notice->text().contains(u(how))) << notice->text().toStdString();
    });
  };
  {
    TFormPostMain w;
    check(w, true, "1. 전국우편번호관리(PostCode)");
  }
  {
    TFormZipMain w;
    check(w, true, "1. 우정사업본부 TXT파일불러오기");
  }
  // The two windows above are gone by now, ended with their blocks, so the table can be made anew,
  // this time with a record, before the third window opens it.
  MakeAddressTable(home, "ZIPCODE.DBF", {RoadRow("135-080", "서울특별시", "강남구", "", "논현로", "", "", "02", "강남구 논현로")});
  TFormZipMain filled;
  check(filled, false, "1. 우정사업본부 TXT파일불러오기");
}

// The notice goes when the first address is saved and comes back when the
// last one is deleted.
TEST_F(AddressEditors, TheEmptyTableNoticeFollowsTheSaveAndTheDelete) {
  TFormPostMain w;
  RunShown(w, [&] {
    auto* notice = w.findChild<QLabel*>(QStringLiteral("LabelNoData"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    QTest::keyClick(&w, Qt::Key_F2);
    w.Edit("xEditCODE")->setText("135-080");
    w.Edit("xEditSIDO")->setText(u("서울"));
    QTest::keyClick(&w, Qt::Key_F12);
    ASSERT_EQ(w.RowCount(), 1) << messages.texts().join("|").toStdString();
    EXPECT_FALSE(notice->isVisible()) << "an address is there now";
    messages.answerNext(true);
    w.DeleteRecord();
    EXPECT_EQ(w.RowCount(), 0);
    EXPECT_TRUE(notice->isVisible());
  });
}

TEST_F(RoadEditor, ThePostOfficeImportRefillsTheTableShown) {
  QTemporaryDir source;
  const QString folder = AddressImport::PostOfficeFolder(source.path());
  QDir().mkpath(folder);
  const QStringList files = AddressImport::PostOfficeFiles();
  // All 13 files are created although twelve stay empty, as a missing one would stop the import.
  // The only line is in the last, and the two records from SetUp must be gone: one row is left.
  for (int i = 0; i < files.size(); ++i) {
    QFile f(folder + "/" + files[i]);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    if (i == 12) f.write(Cp949::Encode(u("501010|1|광주광역시|동구||1|금남로|||||||")) + "\r\n");
  }
  TFormZipMain w;
  // Stands in for the folder question and gives the parent folder; the import finds the
  // post-office folder inside it.
  w.ChooseSourceFolder = [&] { return source.path(); };
  RunShown(w, [&] {
    messages.answerNext(true);
    ASSERT_TRUE(w.ImportPostOfficeFiles());
    EXPECT_EQ(w.HeadText(), u("13/ 13 20120119_광주광역시.txt"));
    ASSERT_EQ(w.RowCount(), 1);
    EXPECT_EQ(w.Edit("xEditZipCode")->text(), "501-010");
    EXPECT_EQ(w.Edit("xEditDDD")->text(), "062");
  });
  EXPECT_EQ(messages.count(), 1);  // the question only
}

// The post codes leave the program as a spreadsheet only with the right to
// print; the address imports, which replace the data, ask the rights to add
// and to delete.
TEST_F(PostEditor, TheExportAndTheImportsAskTheirRights) {
  RightsInUse();
  LoginKeys keys = AdminKeys();
  // The right to add isn't taken away, so the refusal of the imports comes from the missing right
  // to delete, which is also the one their message names.
  keys.print = keys.del = false;
  TestLogin login(keys);
  TFormPostMain post;
  bool exported = false;
  post.RunExport = [&exported](TFormDBF2Excel&) { exported = true; };
  RunShown(post, [&] {
    const MenuSeen menu = RightClick(post.Grid()->viewport());
    // The default of true makes the test fail when the menu has no such entry; with false a
    // changed text would pass unnoticed as disabled.
    EXPECT_FALSE(menu.enabled.value(u("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), true));
    // Called directly, past the menu, to show that the method refuses by itself.
    post.ExportSheet();
  });
  EXPECT_FALSE(exported);

  TFormZipMain zip;
  bool asked = false;
  zip.ChooseSourceFolder = [&asked] {
    asked = true;
    return QString();
  };
  RunShown(zip, [&] {
    const MenuSeen menu = RightClick(zip.Grid()->viewport());
    EXPECT_FALSE(menu.enabled.value(u("&1. 우정사업본부 TXT파일불러오기 - 각 항목은 |로 구분되어있음"), true));
    EXPECT_FALSE(menu.enabled.value(u("&2. 주소매칭자료 TXT파일불러오기 - 16개 시도별로 자료생성함"), true));
    EXPECT_FALSE(zip.ImportPostOfficeFiles());
    EXPECT_FALSE(zip.ImportMatchingFiles());
  });
  // The right is checked before the folder is asked for, so the user isn't made to choose one in
  // vain.
  EXPECT_FALSE(asked);
  EXPECT_EQ(messages.texts(), QStringList({xNoRightText(Right::Print), xNoRightText(Right::Delete),
                                           xNoRightText(Right::Delete)}));
}

}  // namespace
