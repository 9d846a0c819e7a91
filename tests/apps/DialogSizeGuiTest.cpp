// Settings, sort and list-picking dialogs open as large as their controls
// (or the size they were made with), never at the size kept for windows the
// user sizes (1022 x 640 when none was saved), which left them mostly empty.
#include <QApplication>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "../library/support/TempDataFolder.h"
#include "callerid/TFormSLCallerSet.h"
#include "companies/paper/TFormSGSet.h"
#include "companies/register/TFormCorpMainSet.h"
#include "companies/side/TFormSLComLists.h"
#include "customers/windows/TFormANGuestSet.h"
#include "etax/cash/TFormSLECashSet.h"
#include "etax/tax/TFormSLTaxChange.h"
#include "etax/tax/TFormSLTaxSet.h"
#include "library/data/Dataset.h"
#include "library/ui/Message.h"
#include "tools/address/TFormZipSort.h"
#include "tools/documents/TFormSLDocPath.h"
#include "tools/serials/TFormSLModelSet.h"
#include "tools/serials/TFormSLModelSort.h"

namespace {

struct Case {
  const char* name;
  std::function<QWidget*()> make;
};

template <class T>
Case Plain(const char* name) {
  return {name, [] { return new T(); }};
}

}  // namespace

TEST(DialogSize, SmallDialogsOpenAsLargeAsTheirControlsNotAtTheSizeOfSizeableWindows) {
  TempDataFolder folder;  // its program folder has a LOG folder: the kept sizes apply
  MessageCapture messages;
  Dataset closed;  // the sort pickers are shown over a table; none needs to be open here
  const Case cases[] = {
      Plain<TFormSLECashSet>("TFormSLECashSet"),
      Plain<TFormSLTaxSet>("TFormSLTaxSet"),
      Plain<TFormSLTaxChange>("TFormSLTaxChange"),
      Plain<TFormCorpMainSet>("TFormCorpMainSet"),
      Plain<TFormSGSet>("TFormSGSet"),
      Plain<TFormSLComTable>("TFormSLComTable"),
      Plain<TFormANGuestSet>("TFormANGuestSet"),
      Plain<TFormSLModelSet>("TFormSLModelSet"),
      Plain<TFormSLDocPath>("TFormSLDocPath"),
      Plain<TFormSLCallerSet>("TFormSLCallerSet"),
      {"TFormZipSort", [&] { return new TFormZipSort(closed); }},
      {"TFormSLModelSort", [&] { return new TFormSLModelSort(closed); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QWidget> w(c.make());
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) {
      ADD_FAILURE() << "not shown";
      continue;
    }
    QApplication::processEvents();
    EXPECT_FALSE(w->width() >= 1022 && w->height() >= 640)
        << "opened at " << w->width() << "x" << w->height() << ", the size of a window the user sizes";
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "the user can size it, so it opens at the kept size";
    const QSize needed = w->minimumSizeHint();
    EXPECT_TRUE(w->width() >= needed.width() && w->height() >= needed.height())
        << "its controls need " << needed.width() << "x" << needed.height();
    for (const QTabBar* bar : w->findChildren<QTabBar*>()) {
      const QRect last = bar->tabRect(bar->count() - 1);
      EXPECT_LE(last.right(), bar->width()) << "the tab \"" << bar->tabText(bar->count() - 1).toStdString()
                                            << "\" is cut off";
    }
    w->hide();
  }
}
