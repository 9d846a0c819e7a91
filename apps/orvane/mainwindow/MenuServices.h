// Plain services behind a few entries of the main menu, callable without
// the main window.
//
// User-interface thread only.
#pragma once

#include <QString>

// Starts the caller-ID companion "ringwatch" found (whatever the case of its
// name, also as "Ringwatch.EXE") in `folder`, as a separate process that
// outlives Orvane, with the argument "1" and `folder` as its working folder;
// the start goes through the outside-program launcher (xLauncher), which
// tests replace. When the program is missing, the message that it has to
// be installed; when it cannot be started, a message saying so. True when
// it was started.
bool xStartRingwatch(const QString& folder);

// The folder Orvane's own executable lies in (Ringwatch is installed next
// to it).
QString xExecutableFolder();

// The two messages of xStartRingwatch.
QString xRingwatchMissingText();
QString xRingwatchFailedText();

// The remote-support page of the maker's web site.
QString xRemoteSupportAddress();

// The message for the road-name address tables that are not installed.
QString xZipTablesMissingText();
