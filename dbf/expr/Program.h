// The compiled form of an expression: a tree of nodes in one vector,
// evaluated recursively on record bytes. Nodes that build texts own a
// buffer sized at compile time, so evaluation never allocates.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dbf::expr {

enum class Type : uint8_t { kText, kNumber, kLogical };

enum class Op : uint8_t {
  kConstText, kConstNumber, kConstLogical,
  kFieldText, kFieldNumber, kFieldLogical, kFieldMemo, kFieldDate,
  kDeleted,
  kNot, kAnd, kOr,
  kNeg, kAdd, kSub, kMul, kDiv,
  kConcat, kConcatTrim,
  kCompareText, kCompareNumber, kCompareLogical, kContains,
  kSubstr, kLeft, kRight, kUpper, kLower, kTrim, kLTrim, kAllTrim,
  kStr, kVal, kLen, kDtos,
};

enum class Cmp : uint8_t { kEq, kExactEq, kNe, kLt, kLe, kGt, kGe };

struct Node {
  Node(Op o, Type t) : op(o), type(t) {}
  Op op;
  Type type;
  Cmp cmp = Cmp::kEq;
  int32_t a = -1, b = -1, c = -1;  // operands
  uint32_t offset = 0;             // field
  uint32_t length = 0;             // field width
  uint8_t decimals = 0;            // a numeric field's or a number literal's
  int32_t places = 0;              // their integer places for STR(); 0: by the value
  double number = 0;               // constant
  bool longNumber = false;         // a number literal of more than 15 digits
  double otherNumber = 0;          // its value as the other engine reads it
  bool logical = false;            // constant
  std::string text;                // constant text
  size_t maxLength = 0;            // of a text result
  std::vector<uint8_t> buffer;     // for built texts
  std::string memo;                // a memo field's text of the current record
};

struct TextView {
  const uint8_t* p;
  size_t n;
};

class Program {
 public:
  std::vector<Node> nodes;
  int32_t root = -1;
  // Reads memo texts (set when the expression uses memo fields).
  std::function<bool(const uint8_t* field, std::string* out)> readMemo;
  // The rules of index keys and FOR conditions (see Expression::Rules):
  // UPPER()/LOWER() byte by byte, "$" bytewise with "" never found.
  bool indexRules = false;
  // Numbers of more than 15 digits read as the other engine reads them
  // (see dbf/Expression.h, "Knowingly different").
  bool otherEngine = false;
  // Set when an evaluation reads such a number (cleared by the caller).
  bool readLongNumber = false;

  TextView EvalText(int32_t i, const uint8_t* rec);
  double EvalNumber(int32_t i, const uint8_t* rec);
  bool EvalLogical(int32_t i, const uint8_t* rec);

  // A number with the integer places and decimals STR() without a width
  // lays it out in (see dbf/Expression.h).
  struct Shaped {
    double value;
    int64_t places;
    int64_t decimals;
  };
  Shaped EvalShaped(int32_t i, const uint8_t* rec);

  // Text comparison: <0, 0, >0. exact false: SET EXACT OFF rule.
  static int CompareText(TextView l, TextView r, bool exact);

 private:
  // The number a field's or VAL()'s text starts with.
  double ReadNumber(const uint8_t* p, size_t n);
};

}  // namespace dbf::expr
