// Text at the tool's boundary: arguments arrive as UTF-8 and are stored as
// CP949 bytes; table bytes leave as UTF-8 lines.
//
// Plain functions; converters are per thread, so they are safe from any
// thread.
#pragma once

#include <string>
#include <string_view>

namespace dbfutil {

// UTF-8 text to CP949 bytes. On failure *error names the first character
// that is not valid UTF-8 or that CP949 cannot hold, and *out is unchanged.
bool ToCp949(std::string_view utf8, std::string* out, std::string* error);

// CP949 bytes as one UTF-8 line: a backslash, tab, carriage return and line
// feed become \\, \t, \r and \n; other control bytes and bytes that are not
// CP949 text become \xHH. The line never holds a raw tab or line break.
std::string ToLine(std::string_view cp949);

// CP949 bytes as UTF-8, bytes that are not CP949 text as \xHH; nothing else
// is escaped. For names and expressions in messages.
std::string ToUtf8(std::string_view cp949);

}  // namespace dbfutil
