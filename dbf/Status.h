// Result of an engine operation: ok, or a kind plus a detail text.
//
// Not-found and end-of-file are not failures: seeks and navigation report
// them through their own flags. A Status is a plain value and may be copied
// and passed between threads.
#pragma once

#include <string>
#include <utility>

namespace dbf {

class Status {
 public:
  enum class Code {
    kOk = 0,
    kNotFound,        // a file or a named thing (field, tag) does not exist
    kCorruption,      // a file's bytes disagree with the format
    kIOError,         // the operating system refused a read, write or sync
    kInvalidArgument, // the caller asked for something impossible
    kNotSupported,    // the file uses a feature this engine does not handle
    kLocked,          // a lock was not granted within the time-out
    kInUse,           // the file is open elsewhere in a conflicting mode
    kEncrypted,       // the table is encrypted and no (or a wrong) password was given
    kValueTooWide,    // a value does not fit its field
    kSyntax,          // an expression does not parse or names a missing field
  };

  // What the user can do about a failure, where the engine knows more than
  // its code says.
  enum class Cause {
    kUnspecified = 0,
    kTableCutShort,    // the table file ends before the records its header counts
    kMemoHeader,       // the memo file's header is out of range; a repairing open mends it
    kReadOnlyFile,     // the file (or its folder) may not be written
    kForeignTail,      // bytes past the header's count are no records; a repairing open cuts them
    kStoppedUpdate,    // an update a stopped writer left waits to be taken back, and this open cannot write
    kUncomputableTag,  // a write would change a tag (subject()) whose expression only the program that made it computes
    kLockTimeout,      // another user held a lock the engine waits for (an index's) all through the lock time-out
  };

  Status() = default;
  static Status Ok() { return Status(); }
  static Status NotFound(std::string d) { return Status(Code::kNotFound, std::move(d)); }
  static Status Corruption(std::string d) { return Status(Code::kCorruption, std::move(d)); }
  static Status IOError(std::string d) { return Status(Code::kIOError, std::move(d)); }
  static Status InvalidArgument(std::string d) { return Status(Code::kInvalidArgument, std::move(d)); }
  static Status NotSupported(std::string d) { return Status(Code::kNotSupported, std::move(d)); }
  static Status Locked(std::string d) { return Status(Code::kLocked, std::move(d)); }
  static Status InUse(std::string d) { return Status(Code::kInUse, std::move(d)); }
  static Status Encrypted(std::string d) { return Status(Code::kEncrypted, std::move(d)); }
  static Status ValueTooWide(std::string d) { return Status(Code::kValueTooWide, std::move(d)); }
  static Status Syntax(std::string d) { return Status(Code::kSyntax, std::move(d)); }

  bool ok() const { return code_ == Code::kOk; }
  Code code() const { return code_; }
  // Developer-facing detail: the file, record, offset or expression concerned.
  // Never shown alone to a shop user; the library turns it into a sentence.
  const std::string& detail() const { return detail_; }
  Cause cause() const { return cause_; }
  // What the cause is about, when it names something (a tag).
  const std::string& subject() const { return subject_; }
  // The same status with a cause (and what it is about).
  Status With(Cause c, std::string subject = {}) const {
    Status s = *this;
    s.cause_ = c;
    s.subject_ = std::move(subject);
    return s;
  }
  // "Corruption: CUST.DBF: header length 290 exceeds file size 100"
  std::string ToString() const;

 private:
  Status(Code c, std::string d) : code_(c), detail_(std::move(d)) {}
  Code code_ = Code::kOk;
  Cause cause_ = Cause::kUnspecified;
  std::string detail_;
  std::string subject_;
};

}  // namespace dbf
