/*
 * Drives the picture window through key presses and its public methods over a temporary data
 * folder, and checks both what the view shows and what ends up on disk. A test first puts an IMAGE
 * file in place or leaves it out, then open() sets the owner fields, shows the window and loads.
 * After that come saving, editing or printing, and files are read back to see whether they
 * changed. The form lives as long as the test, so a second open() reuses the same window and shows
 * whether anything of the previous owner remains.
 */
#include "tools/picture/TFormSLImage.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "library/files/OutsidePrograms.h"
#include "library/report/PrintRecording.h"
#include "library/report/PrinterCatalog.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"
#include "support/WindowsPictureFile.h"
#include "tools/picture/PictureEditing.h"
#include "tools/picture/PictureFile.h"
#include "tools/picture/PictureView.h"

namespace {

using namespace windows_picture;

// A file that cannot be opened gives the same empty array as an empty file, so compare two results
// only when the file is known to exist.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT_TRUE leaves only this helper: the failure is recorded but the calling test runs
// on. The file is closed when f goes out of scope, so the bytes can be read back right after the
// call.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class PictureWindow : public ::testing::Test {
 protected:
  // QFile does not create folders, so IMAGE has to exist before a test writes into it.
  void SetUp() override { QDir().mkpath(data.dataFile(QStringLiteral("IMAGE"))); }
  // The key is joined directly to the letter M: P123 gives IMAGE/MP123.OLE.
  QString file(const QString& key) { return data.dataFile(QStringLiteral("IMAGE/M") + key + QStringLiteral(".OLE")); }
  void open(const QString& key, const QString& name = QStringLiteral("홍길동")) {
    form.ImageKey = key;
    form.OwnerName = name;
    // The trailing space here and the leading one in the next line are deliberate input: the
    // address label has to join both parts with a single space.
    form.OwnerAddress1 = QStringLiteral("서울 중구 ");
    form.OwnerAddress2 = QStringLiteral(" 101호");
    form.show();
    form.LoadPicture();
  }
  // Comparing two QImages also compares their formats, so both sides are brought to RGB888 first.
  QImage shown() { return form.View()->image().convertToFormat(QImage::Format_RGB888); }

  // Members are destroyed in reverse order, so the form goes while the message capture and the
  // folder still exist.
  TempDataFolder data;
  MessageCapture messages;
  TFormSLImage form;
};

TEST_F(PictureWindow, OwnerWithoutFileGetsTheBlankPictureAndSavingWritesIt) {
  open(QStringLiteral("P123"));
  EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("LabelName"))->text(), QStringLiteral("홍길동 ( P123 )"));
  EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("LabelAddress"))->text(), QStringLiteral("서울 중구 101호"));
  EXPECT_EQ(shown(), picture::BlankImage());
  auto* stretch = form.findChild<QCheckBox*>(QStringLiteral("CheckBoxStretch"));
  EXPECT_TRUE(stretch->isChecked());  // no entry: stretched
  stretch->setChecked(false);
  EXPECT_FALSE(form.View()->stretch());
  // F12 saves and closes; the file read back below did not exist before this key.
  QTest::keyClick(&form, Qt::Key_F12);
  EXPECT_FALSE(form.isVisible());
  const picture::FileRead r = picture::ReadFile(file(QStringLiteral("P123")));
  ASSERT_EQ(r.found, picture::Found::kPicture);
  EXPECT_EQ(r.image.convertToFormat(QImage::Format_RGB888), picture::BlankImage());
  // The default passed in is true, so false can only come from an entry stored for P123.
  EXPECT_FALSE(picture::ReadStretch(data.data(), QStringLiteral("P123"), true));
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

// A picture key from a table that would lead out of the IMAGE folder: the
// window says why, shows nothing and writes nothing, there or elsewhere.
TEST_F(PictureWindow, AKeyLeadingOutOfTheImageFolderIsRefused) {
  QDir().mkpath(data.dataFile(QStringLiteral("OUT")));
  // A valid picture lies at the place the keys point to. If a key were followed, the view would
  // show it or the save would change it.
  WriteAll(data.dataFile(QStringLiteral("OUT/x.OLE")), PaintFile(HandBitmap(9, 5, Pattern)));
  const QByteArray before = ReadAll(data.dataFile(QStringLiteral("OUT/x.OLE")));
  // Slashes, backslashes and a key that starts like an ordinary one. The last gives
  // IMAGE/M1/../../OUT/x.OLE, which resolves to OUT/x.OLE.
  for (const char* key : {"/../../OUT/x", "\\..\\..\\OUT\\x", "1/../../OUT/x"}) {
    SCOPED_TRACE(key);
    messages.clear();
    open(QString::fromLatin1(key));
    EXPECT_FALSE(form.LoadPicture());
    // open() has already tried to load once and the explicit call tries again, so the number of
    // messages is only bounded from below.
    ASSERT_GE(messages.count(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("폴더 밖을 가리키므로"))) << messages.texts()[0].toStdString();
    EXPECT_TRUE(form.View()->image().isNull());
    EXPECT_FALSE(form.EditPicture());
    QTest::keyClick(&form, Qt::Key_F12);
  }
  EXPECT_EQ(ReadAll(data.dataFile(QStringLiteral("OUT/x.OLE"))), before);
  EXPECT_EQ(picture::FilePath(data.data(), QStringLiteral("/../../OUT/x")), QString());
}

TEST_F(PictureWindow, SavingWithoutEditKeepsTheFileAsWindowsWroteIt) {
  const QByteArray windowsFile = PaintFile(HandBitmap(9, 5, Pattern));
  WriteAll(file(QStringLiteral("C77")), windowsFile);
  open(QStringLiteral("C77"));
  ASSERT_EQ(shown().size(), QSize(9, 5));
  // The mask drops the alpha byte, leaving only the colour to compare.
  EXPECT_EQ(shown().pixel(4, 2) & 0xFFFFFF, Pattern(4, 2) & 0xFFFFFF);
  ASSERT_TRUE(form.Save());
  // Bytes are compared, not pixels: a file encoded anew could hold the same picture and still
  // differ.
  EXPECT_EQ(ReadAll(file(QStringLiteral("C77"))), windowsFile);
}

TEST_F(PictureWindow, NextOwnerWithoutFileNeverGetsThePictureShownBefore) {
  const QByteArray first = PaintFile(HandBitmap(9, 5, Pattern));
  WriteAll(file(QStringLiteral("P1")), first);
  open(QStringLiteral("P1"));
  ASSERT_EQ(shown().size(), QSize(9, 5));
  open(QStringLiteral("P2"), QStringLiteral("김철수"));  // the window stays visible
  EXPECT_EQ(shown(), picture::BlankImage());
  // The save must go to the key now set. P2 gets the blank picture and P1 keeps its bytes.
  ASSERT_TRUE(form.Save());
  EXPECT_EQ(picture::ReadFile(file(QStringLiteral("P2"))).image.convertToFormat(QImage::Format_RGB888),
            picture::BlankImage());
  EXPECT_EQ(ReadAll(file(QStringLiteral("P1"))), first);
}

TEST_F(PictureWindow, ForeignObjectIsShownAsNoPictureAndNeverRewritten) {
  const QByteArray document = DocumentFile();
  WriteAll(file(QStringLiteral("P5")), document);
  LauncherCapture launcher;
  open(QStringLiteral("P5"));
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("그림판 그림이 아닌 개체")));
  EXPECT_FALSE(form.View()->hasImage());
  EXPECT_FALSE(form.EditPicture());
  EXPECT_TRUE(launcher.requests().isEmpty());
  // Saving reports success although nothing is written: an object that is not a picture is left
  // alone, which does not count as a failure.
  EXPECT_TRUE(form.Save());
  EXPECT_EQ(ReadAll(file(QStringLiteral("P5"))), document);
}

TEST_F(PictureWindow, EditorSaveIsTakenBackAndEscKeepsTheOldFile) {
  const QByteArray old = PaintFile(HandBitmap(9, 5, Pattern));
  WriteAll(file(QStringLiteral("P9")), old);
  LauncherCapture launcher;
  open(QStringLiteral("P9"));
  // With no editor set, F8 hands the temporary bitmap over as a URL; with one set, the path is
  // passed to that program as its argument.
  QTest::keyClick(&form, Qt::Key_F8);
  ASSERT_EQ(launcher.requests().size(), 1);
  const QString temp = launcher.requests().first().url.toLocalFile();
  EXPECT_EQ(temp, form.Editing()->fileName());
  EXPECT_TRUE(temp.endsWith(QStringLiteral("MP9.BMP")));
  EXPECT_EQ(QImage(temp).size(), QSize(9, 5));

  QImage drawn(30, 20, QImage::Format_RGB888);
  drawn.fill(Qt::red);
  ASSERT_TRUE(drawn.save(temp, "BMP"));  // the editor saves
  // The window notices the changed file by a timer, so the check keeps the event loop running for
  // up to five seconds.
  QTRY_COMPARE_WITH_TIMEOUT(form.View()->image().size(), QSize(30, 20), 5000);
  EXPECT_TRUE(form.Edited());
  // Esc discards even a picture already taken back from the editor.
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(ReadAll(file(QStringLiteral("P9"))), old);

  open(QStringLiteral("P9"));
  QTest::keyClick(&form, Qt::Key_F8);
  // The capture still holds the request of the first edit, so the newest one is the last.
  const QString again = launcher.requests().last().url.toLocalFile();
  ASSERT_TRUE(drawn.save(again, "BMP"));
  ASSERT_TRUE(form.Save());  // taken at the save, before the timer looked
  const picture::FileRead r = picture::ReadFile(file(QStringLiteral("P9")));
  ASSERT_EQ(r.found, picture::Found::kPicture);
  EXPECT_EQ(r.image.size(), QSize(30, 20));
  EXPECT_EQ(r.image.pixel(3, 3), qRgb(255, 0, 0));
}

TEST_F(PictureWindow, EditorOfThisPcIsStartedWithTheBitmap) {
  QDir().mkpath(data.program().file(QStringLiteral("LOG")));
  IniFile(data.program().file(QStringLiteral("LOG/SLIMAGE.INI")))
      .writeString(QStringLiteral("EDIT"), QStringLiteral("EDITOR"), QStringLiteral("/usr/bin/pinta"));
  LauncherCapture launcher;
  open(QStringLiteral("P3"));
  ASSERT_TRUE(form.EditPicture());
  ASSERT_EQ(launcher.requests().size(), 1);
  EXPECT_EQ(launcher.requests().first().program, QStringLiteral("/usr/bin/pinta"));
  ASSERT_EQ(launcher.requests().first().args.size(), 1);
  // P3 has no file, so the editor receives the blank picture, 387 by 501 pixels.
  EXPECT_EQ(QImage(launcher.requests().first().args.first()).size(), QSize(387, 501));
}

TEST_F(PictureWindow, StoredDisplayModeIsAppliedPerOwner) {
  ASSERT_TRUE(picture::WriteStretch(data.data(), QStringLiteral("P1"), false));
  open(QStringLiteral("P1"));
  auto* stretch = form.findChild<QCheckBox*>(QStringLiteral("CheckBoxStretch"));
  EXPECT_FALSE(stretch->isChecked());
  // Unstretched, the picture keeps its own size at the top left corner; stretched, it fills the
  // whole view.
  EXPECT_EQ(form.View()->pictureRect(), QRect(0, 0, 387, 501));
  // P2 has no stored mode and must fall back to stretched, although the same window was just
  // unstretched for P1.
  open(QStringLiteral("P2"));
  EXPECT_TRUE(stretch->isChecked());
  EXPECT_EQ(form.View()->pictureRect(), form.View()->rect());
}

TEST_F(PictureWindow, PrintPutsTheWindowImageOnThePage) {
  PdfPrinterCatalog pdf;
  PrinterCatalog::SetCurrentForTesting(&pdf);
  PrintRecording recording;
  open(QStringLiteral("P1"));
  QTest::keyClick(&form, Qt::Key_F9);
  // The catalog pointer refers to a local object, so it is reset before the first ASSERT, which
  // could leave the test early.
  PrinterCatalog::SetCurrentForTesting(nullptr);
  ASSERT_EQ(recording.texts().size(), 1);
  EXPECT_TRUE(recording.texts().first().text.startsWith(QStringLiteral("[그림 ")));
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

}  // namespace
