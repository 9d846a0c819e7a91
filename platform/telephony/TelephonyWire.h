// The lines of the telephony gateways' wire: UTF-8 text ending in LF,
// fields separated by tabs; a tab, LF or backslash inside a field is
// written \t, \n, \\. No sockets here; any thread.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace Telephony {

// One line (without the LF) of the fields.
QByteArray EncodeLine(const QStringList& fields);
// The fields of one line (without the LF); false for a malformed escape or
// text that is not UTF-8.
bool DecodeLine(const QByteArray& line, QStringList* fields);

}  // namespace Telephony
