// The record-display callback that list windows call to show one customer
// or company record in its own window. The main window hands its handler to
// the customer register, the anniversary list, the company register, the
// consultation log and the memo search; the list windows only call it (and
// test first that it is set), which keeps them free of the record windows.
//
// Arguments, in order:
//   sender     the calling window (not read by the main window's handler)
//   phone      a telephone number the target window highlights ("" none)
//   recordNo   the customer or company number as SLM05 holds it
//   kind       "C" for a company; any other text (also "") for a customer
//   text       a text that no handler reads
//   callSerial the call reference of the call log ("" when not for a call)
// The result is true when the handler ran; callers may ignore it.
#pragma once

#include <QString>

#include <functional>

class QObject;

using ShowRecordCallback =
    std::function<bool(QObject* sender, const QString& phone, const QString& recordNo, const QString& kind,
                       const QString& text, const QString& callSerial)>;
