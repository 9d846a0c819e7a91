/*
 * Renders a Status as one line of text, its kind and then any detail; cause and subject are left
 * out.
 */
#include "dbf/Status.h"

namespace dbf {

std::string Status::ToString() const {
  const char* kind = "OK";
  // There is no default, so a Code added without a case here would print as "OK".
  switch (code_) {
    case Code::kOk: return "OK";
    case Code::kNotFound: kind = "Not found"; break;
    case Code::kCorruption: kind = "Corruption"; break;
    case Code::kIOError: kind = "IO error"; break;
    case Code::kInvalidArgument: kind = "Invalid argument"; break;
    case Code::kNotSupported: kind = "Not supported"; break;
    case Code::kLocked: kind = "Locked"; break;
    case Code::kInUse: kind = "In use"; break;
    case Code::kEncrypted: kind = "Encrypted"; break;
    case Code::kValueTooWide: kind = "Value too wide"; break;
    case Code::kSyntax: kind = "Syntax"; break;
  }
  // With code kLocked, an empty detail gives "Locked" and detail "X" gives "Locked: X".
  return detail_.empty() ? std::string(kind) : std::string(kind) + ": " + detail_;
}

}  // namespace dbf
