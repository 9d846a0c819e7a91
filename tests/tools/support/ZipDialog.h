// Acts on the address dialog once a lookup shows it modally: the dialog is
// made active (its function keys need that), `act` runs, and a dialog still
// open afterwards is cancelled so a failed step never leaves a test waiting.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "tools/address/TFormZipSeek.h"
#include "../../library/support/MakeActive.h"

inline void OnZipDialog(std::function<void(TFormZipSeek&)> act) {
  QTimer::singleShot(0, [act] {
    auto* d = qobject_cast<TFormZipSeek*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(MakeActive(d));
    act(*d);
    if (d->isVisible()) d->reject();
  });
}
