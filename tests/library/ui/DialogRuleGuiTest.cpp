// Every dialog opens above the always-on-top windows (the work window that
// called it, other programs') and takes the keys: the window kit's dialog rule, for the kit's own dialogs
// and the ones Qt draws. Qt's dialogs speak Korean.
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "../support/WindowManagerTest.h"
#include "library/ui/ApplicationKit.h"
#include "library/ui/FormSLMessage.h"
#include "library/ui/ModalDialog.h"
#include "platform/Paths.h"

namespace {

class DialogRule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Paths::SetProgramFolderForTesting(dir.path());
    work.setObjectName(QStringLiteral("WorkWindow"));
    work.setWindowTitle(QStringLiteral("work"));
    work.resize(900, 700);
    work.move(40, 40);
  }
  void TearDown() override { Paths::SetProgramFolderForTesting(QString()); }
  QTemporaryDir dir;
  QWidget work{nullptr, Qt::Window | Qt::WindowStaysOnTopHint};
};

struct Case {
  const char* name;
  std::function<QWidget*(QWidget* parent)> make;
};

QFileDialog* WidgetFileDialog(QWidget* parent) {
  auto* d = new QFileDialog(parent, QStringLiteral("열기"));
  d->setOption(QFileDialog::DontUseNativeDialog);
  return d;
}

const Case kCases[] = {
    {"ModalDialog", [](QWidget* p) { return new ModalDialog(p); }},
    {"TFormSLMessage", [](QWidget* p) { return new TFormSLMessage(p); }},
    {"TFormSLMessageYN", [](QWidget* p) { return new TFormSLMessageYN(p); }},
    {"QFileDialog", [](QWidget* p) { return WidgetFileDialog(p); }},
    {"QColorDialog", [](QWidget* p) {
       auto* d = new QColorDialog(p);
       d->setOption(QColorDialog::DontUseNativeDialog);
       return d;
     }},
    {"QMessageBox", [](QWidget* p) { return new QMessageBox(QMessageBox::Information, "t", "x", QMessageBox::Ok, p); }},
    {"modal plain window", [](QWidget* p) {
       auto* w = new QWidget(p, Qt::Window);
       w->resize(200, 100);
       return w;
     }},
};

}  // namespace

TEST_F(DialogRule, ADialogOpensAboveTheWorkWindowAndTakesTheKeys) {
  QWidget strip;  // the main window's strip, not on top
  strip.resize(1000, 35);
  strip.show();
  for (const Case& c : kCases) {
    // Made without a parent, with the main strip as parent, and from the work window itself.
    for (QWidget* parent : {static_cast<QWidget*>(nullptr), &strip, &work}) {
      SCOPED_TRACE(std::string(c.name) + (parent == &strip ? " over the strip" : parent ? " from the work window" : " without parent"));
      std::unique_ptr<QWidget> dialog(c.make(parent));
      WindowManagerTest::ExpectOpensAboveAndTakesKeys(&work, dialog.get());
    }
  }
}

// A window that is no dialog and does not stay on top by itself (the older
// paper tax invoices' window, opened from the menu while the company
// window is up) comes up above the work window and takes the keys, as a
// dialog does: never a window under the one the user sees, taking the
// typing. With no window on top shown it stays an ordinary window.
TEST_F(DialogRule, AWindowOpenedWhileAWorkWindowStaysOnTopComesUpAboveIt) {
  QWidget strip;  // the main window's strip, not on top
  strip.resize(1000, 35);
  strip.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
  QWidget earlier(nullptr, Qt::Window);  // opened before any window on top
  earlier.resize(300, 200);
  earlier.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&earlier));
  EXPECT_FALSE(earlier.windowHandle()->flags() & Qt::WindowStaysOnTopHint) << "nothing on top to come above";
  for (QWidget* parent : {static_cast<QWidget*>(nullptr), &strip}) {
    SCOPED_TRACE(parent ? "owned by the strip" : "without parent");
    if (!work.isVisible()) work.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&work, WindowManagerTest::kPatience));
    ASSERT_TRUE(MakeActive(&work, WindowManagerTest::kPatience));
    if (WindowManagerTest::Running()) QTest::qWait(100);
    QWidget opened(parent, Qt::Window);
    opened.resize(500, 400);
    opened.move(80, 80);
    opened.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&opened, WindowManagerTest::kPatience));
    EXPECT_TRUE(opened.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &opened; }, WindowManagerTest::kPatience));
    if (WindowManagerTest::Running()) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return WindowManagerTest::Above(&opened, &work); }, WindowManagerTest::kPatience))
          << "stacked below the work window";
      EXPECT_TRUE(QTest::qWaitFor([&] { return WindowManagerTest::ActiveWindow() == opened.windowHandle()->winId(); },
                                  WindowManagerTest::kPatience))
          << "the window manager gave the keys elsewhere";
    }
    opened.hide();
  }
  // The window opened earlier, shown again from a menu while the work
  // window is up: it comes to the front all the same.
  ASSERT_TRUE(MakeActive(&work, WindowManagerTest::kPatience));
  xBringToFront(&earlier);
  EXPECT_TRUE(earlier.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &earlier; }, WindowManagerTest::kPatience));
  if (WindowManagerTest::Running())
    EXPECT_TRUE(QTest::qWaitFor([&] { return WindowManagerTest::Above(&earlier, &work); }, WindowManagerTest::kPatience))
        << "left below the work window";
}

// A dialog opened while a modal dialog runs (a message over the paper
// invoices' line window) belongs above that dialog, even where the window
// manager handed the focus to the work window when an earlier dialog
// closed: the work window must not come up over the dialog under way.
TEST_F(DialogRule, ADialogOpenedWhileAModalDialogRunsBelongsAboveIt) {
  work.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&work, WindowManagerTest::kPatience));
  ASSERT_TRUE(MakeActive(&work, WindowManagerTest::kPatience));
  ModalDialog running(&work);
  running.resize(400, 300);
  running.setWindowModality(Qt::ApplicationModal);
  running.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&running, WindowManagerTest::kPatience));
  QApplication::setActiveWindow(&work);  // the focus the window manager gave
  TFormSLMessage message(nullptr);
  message.setWindowModality(Qt::ApplicationModal);
  message.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&message, WindowManagerTest::kPatience));
  EXPECT_EQ(message.windowHandle()->transientParent(), running.windowHandle());
  if (WindowManagerTest::Running()) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return WindowManagerTest::Above(&message, &running); }, WindowManagerTest::kPatience));
    EXPECT_TRUE(WindowManagerTest::Above(&running, &work)) << "the work window came up over the dialog under way";
  }
  message.hide();
  running.hide();
}

// Another program's windows may stay on top (Ringwatch's call window): a
// dialog stays on top even where none of this program's windows does.
TEST_F(DialogRule, WithoutAnyWorkWindowOnTopADialogStillStaysOnTop) {
  QWidget plain;
  plain.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
  ModalDialog dialog(&plain);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_TRUE(dialog.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, 3000));
}

TEST(QtKorean, TheDialogsQtDrawsSpeakKorean) {
  ASSERT_TRUE(xLoadQtKorean()) << "qt6-translations-l10n is not installed";
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("취소"));
  QFileDialog files(nullptr, QStringLiteral("열기"));
  files.setOption(QFileDialog::DontUseNativeDialog);
  QStringList labels;
  for (QLabel* l : files.findChildren<QLabel*>()) labels << l->text();
  EXPECT_FALSE(labels.join('|').contains(QLatin1String("Look in"))) << labels.join('|').toStdString();
  EXPECT_FALSE(labels.join('|').contains(QLatin1String("File name"))) << labels.join('|').toStdString();
}
