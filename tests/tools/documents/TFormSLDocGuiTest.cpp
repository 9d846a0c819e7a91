// The document window over a kit data folder: two owners of the same name
// attach a file of the same name, both are kept and both open; the status
// check colours a missing file and disables its "보기"; cancelling saves
// nothing; the settings dialog stores the folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "../../library/support/MakeActive.h"
#include "../../library/support/TempDataFolder.h"
#include "library/data/Dataset.h"
#include "library/files/OutsidePrograms.h"
#include "library/settings/Folders.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "tools/documents/OwnerDocuments.h"
#include "tools/documents/TFormSLDoc.h"
#include "tools/documents/TFormSLDocPath.h"

namespace {

class DocumentWindow : public ::testing::Test {
 protected:
  void Pick(const QString& name, const QByteArray& bytes) {
    const QString path = pick_.path() + "/" + name;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    next_ = path;
  }

  // Shows the window for the owner; `act` runs while it is shown modally.
  int Run(const QString& key, const QString& name, std::function<void(TFormSLDoc&)> act) {
    TFormSLDoc w;
    w.OwnerKey = key;
    w.OwnerName = name;
    w.PickFile = [this](const QString&) { return next_; };
    QTimer::singleShot(0, [&w, act] {
      EXPECT_TRUE(MakeActive(&w));
      act(w);
      if (w.isVisible()) w.done(ModalResult::Cancel);
    });
    return w.exec();
  }

  TempDataFolder data_;
  QTemporaryDir pick_;
  QString next_;
};

TEST_F(DocumentWindow, TwoOwnersOfTheSameNameAttachAndOpenTheirOwnFile) {
  const QString first = "M         1", second = "M         2";
  Pick("견적서.xls", "one");
  EXPECT_EQ(Run(first, "홍길동", [](TFormSLDoc& w) {
              w.AttachFile(2);
              EXPECT_EQ(w.FileEdit(2)->text(), "홍길동_견적서.xls");
              EXPECT_EQ(w.DescriptionEdit(2)->text(), "견적서");
              EXPECT_TRUE(w.ViewButton(2)->isEnabled());
              QTest::keyClick(&w, Qt::Key_F12);
            }),
            ModalResult::Ok);
  Pick("견적서.xls", "two");
  Run(second, "홍길동", [](TFormSLDoc& w) {
    w.AttachFile(0);
    EXPECT_EQ(w.FileEdit(0)->text(), "홍길동_견적서(2).xls");
    EXPECT_TRUE(w.SaveDocuments());
  });

  LauncherCapture launcher;
  for (const auto& [key, content] : {std::pair{first, QByteArray("one")}, std::pair{second, QByteArray("two")}}) {
    Run(key, "홍길동", [&, content](TFormSLDoc& w) {
      // Saved compacted: the document is in the first slot.
      ASSERT_TRUE(w.ViewButton(0)->isEnabled());
      w.ViewButton(0)->click();
      ASSERT_FALSE(launcher.requests().isEmpty());
      QFile opened(launcher.requests().last().url.toLocalFile());
      ASSERT_TRUE(opened.open(QIODevice::ReadOnly)) << opened.fileName().toStdString();
      EXPECT_EQ(opened.readAll(), content);
    });
  }
  EXPECT_EQ(launcher.requests().size(), 2);

  Dataset t;
  ASSERT_TRUE(OwnerDocuments::Open(data_.data(), t).ok);
  EXPECT_EQ(OwnerDocuments::Count(t, first), 1);
  EXPECT_EQ(OwnerDocuments::Count(t, second), 1);
}

// Names stored in SLDOC that would lead out of the document folder: never
// found there, "보기" off, and a press of it says why and opens nothing.
TEST_F(DocumentWindow, StoredNamesLeadingOutOfTheFolderAreRefused) {
  const QString key = "M        55";
  const QString folder = OwnerDocuments::Folder(data_.data());
  ASSERT_TRUE(QDir().mkpath(folder));
  QTemporaryDir outside;
  QFile secret(outside.filePath("secret.txt"));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("not the shop's");
  secret.close();
  ASSERT_TRUE(QFile::link(secret.fileName(), folder + "/link.txt"));
  const QString deep = "../../../../../../../../../../../.." + secret.fileName();
  OwnerDocuments::Slots entries(OwnerDocuments::kSlots);
  entries[0] = {"passwd", "../../../../etc/passwd"};
  entries[1] = {"back", "..\\..\\..\\..\\etc\\passwd"};
  entries[2] = {"absolute", secret.fileName()};
  entries[3] = {"link", "link.txt"};
  entries[4] = {"deep", deep};
  {
    Dataset t;
    ASSERT_TRUE(OwnerDocuments::Open(data_.data(), t).ok);
    ASSERT_TRUE(OwnerDocuments::Save(t, key, entries).ok);
  }
  LauncherCapture launcher;
  MessageCapture messages;
  Run(key, "홍길동", [](TFormSLDoc& w) {
    w.CheckFiles();
    for (int slot = 0; slot < 5; ++slot) {
      SCOPED_TRACE(slot);
      EXPECT_FALSE(w.ViewButton(slot)->isEnabled());
      EXPECT_TRUE(w.FileEdit(slot)->styleSheet().contains("#FF0000"));
      w.ViewFile(slot);  // as a key press would, were the button on
    }
  });
  EXPECT_TRUE(launcher.requests().isEmpty());
  ASSERT_EQ(messages.count(), 5) << messages.texts().join("|").toStdString();
  for (const QString& text : messages.texts())
    EXPECT_TRUE(text.contains("폴더 밖을 가리키므로 사용하지 않았습니다")) << text.toStdString();
}

TEST_F(DocumentWindow, StatusCheckMarksMissingFilesAndCancelKeepsTheRecord) {
  const QString key = "C        77";
  Pick("계약.hwp", "c");
  Run(key, "(주)가나", [](TFormSLDoc& w) {
    w.AttachFile(0);
    w.DescriptionEdit(4)->setText("설명만");
    EXPECT_TRUE(w.SaveDocuments());
  });
  QFile::remove(OwnerDocuments::Folder(data_.data()) + "/(주)가나_계약.hwp");
  Run(key, "(주)가나", [](TFormSLDoc& w) {
    EXPECT_EQ(w.FileEdit(0)->text(), "(주)가나_계약.hwp");
    EXPECT_TRUE(w.DescriptionEdit(4)->text().isEmpty());  // a description alone was not saved
    EXPECT_FALSE(w.ViewButton(0)->isEnabled());
    EXPECT_TRUE(w.FileEdit(0)->styleSheet().contains("#FF0000"));
    w.ClearSlot(0);
    QTest::keyClick(&w, Qt::Key_Escape);
  });
  Dataset t;
  ASSERT_TRUE(OwnerDocuments::Open(data_.data(), t).ok);
  EXPECT_EQ(OwnerDocuments::Count(t, key), 1);
}

TEST_F(DocumentWindow, SettingsDialogStoresTheFolderOfAPickedFile) {
  TFormSLDocPath dialog;
  const QString folder = pick_.path() + "/공유문서";
  QDir().mkpath(folder);
  dialog.PickFile = [&](const QString&) { return folder + "/아무파일.txt"; };
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(MakeActive(&dialog));
    EXPECT_EQ(QDir::cleanPath(dialog.FolderEdit()->text()), QDir::cleanPath(data_.program().path() + "DOCRUN"));
    dialog.ChangeFolder();
    EXPECT_EQ(dialog.FolderEdit()->text(), folder + "/");
    QTest::keyClick(&dialog, Qt::Key_F12);
    if (dialog.isVisible()) dialog.done(ModalResult::Cancel);
  });
  EXPECT_EQ(dialog.exec(), ModalResult::Ok);
  EXPECT_EQ(OwnerDocuments::Folder(data_.data()), folder + "/");
}

TEST_F(DocumentWindow, TheAttachDialogShowsEveryFileKindAtStart) {
  Pick("안내문.hwp", "hwp");
  TFormSLDoc w;
  QString chosenFilter;
  QStringList filters, shown;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!files) return;
    poll.stop();
    chosenFilter = files->selectedNameFilter();
    filters = files->nameFilters();
    // The file is typed into the name box, as a user would: selectFile()
    // leaves the box alone while it has the focus, which it has once the
    // dialog is active, and accepting an empty box does nothing.
    auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) {
      ADD_FAILURE() << "the file dialog has no name box";
      QMetaObject::invokeMethod(files, "reject");
      return;
    }
    name->setText(next_);
    QMetaObject::invokeMethod(files, "accept");
  });
  poll.start();
  const QString picked = w.PickFile(pick_.path());
  ASSERT_EQ(filters.size(), 6);
  EXPECT_EQ(chosenFilter, filters.at(5));
  EXPECT_EQ(chosenFilter, "모든문서(*)");
  EXPECT_EQ(QFileInfo(picked).fileName(), "안내문.hwp");
}

}  // namespace
