// The two small three-choice pickers keep their designed size: only their
// place comes from SLPOSITION.INI, never the 1022 x 640 that a sizeable
// window takes when no size is stored.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "customers/dialogs/TFormSLStatSex.h"
#include "shell/dialogs/TFormSLStatYang.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "platform/Paths.h"

namespace {

struct PickerCase {
  const char* key;
  std::function<std::unique_ptr<QDialog>()> make;
};

const PickerCase kPickers[] = {
    {"xYang", [] { return std::make_unique<TFormSLStatYang>(); }},
    {"xSex", [] { return std::make_unique<TFormSLStatSex>(); }},
};

class ChoicePickerSize : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::SetProgramFolderForTesting(dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkpath("LOG"));  // the settings folder exists, as in a shop
  }
  void TearDown() override { Paths::SetProgramFolderForTesting(QString()); }
  QTemporaryDir dir;
};

}  // namespace

TEST_F(ChoicePickerSize, OnlyThePlaceIsRestored) {
  for (const PickerCase& c : kPickers) {
    SCOPED_TRACE(c.key);
    QSize designed;
    {
      // Never saved: designed size at the default place.
      std::unique_ptr<QDialog> d = c.make();
      d->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
      designed = d->size();
      EXPECT_EQ(d->pos(), QPoint(200, 200));
      EXPECT_LT(designed.width(), 1022);
      EXPECT_LT(designed.height(), 640);
      d->reject();
    }
    IniFile positions(xLocalSettingsFile("SLPOSITION.INI"));
    positions.writeInt(c.key, "TOP", 50);
    positions.writeInt(c.key, "LEFT", 60);
    positions.writeInt(c.key, "HEIGHT", 640);
    positions.writeInt(c.key, "WIDTH", 1022);
    std::unique_ptr<QDialog> d = c.make();
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    EXPECT_EQ(d->pos(), QPoint(60, 50));
    EXPECT_EQ(d->size(), designed);
    d->reject();
  }
}
