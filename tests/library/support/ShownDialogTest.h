// A fixture for dialog tests: the dialog shown and active on a fixed day
// (2024-03-15, 10:00), with a fresh program folder for the positions it
// keeps. edit() finds one of its TxEdits by object name.
//
// Tests of other folders include it as "../library/support/ShownDialogTest.h".
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include "library/ui/TxEdit.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "MakeActive.h"

template <class Dialog>
class ShownDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::SetProgramFolderForTesting(dir.path());
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    dialog.show();
    ASSERT_TRUE(MakeActive(&dialog));
  }
  void TearDown() override {
    Clock::SetFixedForTesting(QDateTime());
    Paths::SetProgramFolderForTesting(QString());
  }
  TxEdit* edit(const char* name) { return dialog.template findChild<TxEdit*>(name); }

  QTemporaryDir dir;
  Dialog dialog;
};
