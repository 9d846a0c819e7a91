// Lexer and recursive-descent parser: expression text to Program.
#include <charconv>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "dbf/Expression.h"
#include "dbf/FieldText.h"
#include "dbf/expr/Program.h"

namespace dbf {

namespace expr {
namespace {

// Spellings with one meaning share a kind: '#', '<>' and '!=' give kNe, '!' and .NOT. give kNot.
// The parser cannot tell which was written, so its messages use one fixed spelling.
enum class Tok {
  kEnd, kIdent, kText, kNumber, kLParen, kRParen, kComma,
  kPlus, kMinus, kStar, kSlash,
  kEq, kExactEq, kNe, kLt, kLe, kGt, kGe, kDollar,
  kAnd, kOr, kNot, kTrue, kFalse, kArrow,
};

// Next() refills the same Token but resets just pos and text. The number members are written by
// Number() alone and keep old values after other tokens, so read them when kind is kNumber.
struct Token {
  Tok kind = Tok::kEnd;
  size_t pos = 0;  // 1-based column
  std::string text;
  double number = 0;
  uint8_t decimals = 0;  // of a number as written
  int32_t wholeDigits = 0;  // digits of its whole part, leading zeros left out
  int32_t writtenWhole = 0;  // digits written before its point, zeros included
  bool longNumber = false;   // more than 15 digits
  double otherNumber = 0;    // then its value as the other engine reads it
};

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Cuts the text into tokens from left to right, one per Next(). It holds a view, not a copy, so
// the text must outlive it.
class Lexer {
 public:
  explicit Lexer(std::string_view s) : s_(s) {}

  // Reads the next token; false with *error set on a bad character.
  bool Next(Token* t, std::string* error) {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
    // Set after blanks are skipped and before the end test, so the end token has a column too: for
    // "A=" it is 3, where the missing operand is reported.
    t->pos = i_ + 1;
    t->text.clear();
    if (i_ >= s_.size()) {
      t->kind = Tok::kEnd;
      return true;
    }
    const char c = s_[i_];
    if (c == '"' || c == '\'') {
      // The text runs to the next quote of the same sort, with no escape, so a text holding ' must
      // stand between ". Doubling does not help: 'a''b' is read as two texts and the parser
      // refuses the second.
      size_t end = s_.find(c, i_ + 1);
      if (end == std::string_view::npos) {
        *error = "text starting at column " + std::to_string(i_ + 1) + " has no closing quote";
        return false;
      }
      t->kind = Tok::kText;
      t->text = std::string(s_.substr(i_ + 1, end - i_ - 1));
      i_ = end + 1;
      return true;
    }
    if (c == '.') {
      // .AND. .OR. .NOT. .T. .F. .Y. .N. or a number like .5
      size_t j = i_ + 1;
      while (j < s_.size() && IsAlpha(s_[j])) ++j;
      if (j > i_ + 1 && j < s_.size() && s_[j] == '.') {
        std::string word;
        for (size_t k = i_ + 1; k < j; ++k) word.push_back(Upper(s_[k]));
        Tok kind;
        if (word == "AND") kind = Tok::kAnd;
        else if (word == "OR") kind = Tok::kOr;
        else if (word == "NOT") kind = Tok::kNot;
        else if (word == "T" || word == "Y") kind = Tok::kTrue;
        else if (word == "F" || word == "N") kind = Tok::kFalse;
        else {
          *error = "unknown operator ." + word + ". at column " + std::to_string(i_ + 1);
          return false;
        }
        t->kind = kind;
        i_ = j + 1;
        return true;
      }
      if (i_ + 1 < s_.size() && IsDigit(s_[i_ + 1])) return Number(t, error);
      *error = "stray '.' at column " + std::to_string(i_ + 1);
      return false;
    }
    if (IsDigit(c)) return Number(t, error);
    if (IsAlpha(c)) {
      size_t j = i_;
      while (j < s_.size() && (IsAlpha(s_[j]) || IsDigit(s_[j]))) ++j;
      t->kind = Tok::kIdent;
      // Capitals let substr and SUBSTR match the same entry of kFunctions.
      for (size_t k = i_; k < j; ++k) t->text.push_back(Upper(s_[k]));
      i_ = j;
      return true;
    }
    // Looks one byte ahead and is false at the end of the text, so a final '<' or '-' stays a
    // one-byte operator.
    auto two = [&](char next) { return i_ + 1 < s_.size() && s_[i_ + 1] == next; };
    size_t len = 1;
    switch (c) {
      case '(': t->kind = Tok::kLParen; break;
      case ')': t->kind = Tok::kRParen; break;
      case ',': t->kind = Tok::kComma; break;
      case '+': t->kind = Tok::kPlus; break;
      case '-':
        // ALIAS->FIELD: the alias is the table's own.
        t->kind = two('>') ? Tok::kArrow : Tok::kMinus;
        len = two('>') ? 2 : 1;
        break;
      case '*': t->kind = Tok::kStar; break;
      case '/': t->kind = Tok::kSlash; break;
      case '$': t->kind = Tok::kDollar; break;
      case '#': t->kind = Tok::kNe; break;
      case '=':
        t->kind = two('=') ? Tok::kExactEq : Tok::kEq;
        len = two('=') ? 2 : 1;
        break;
      case '!':
        t->kind = two('=') ? Tok::kNe : Tok::kNot;
        len = two('=') ? 2 : 1;
        break;
      case '<':
        if (two('>')) t->kind = Tok::kNe, len = 2;
        else if (two('=')) t->kind = Tok::kLe, len = 2;
        else t->kind = Tok::kLt;
        break;
      case '>':
        if (two('=')) t->kind = Tok::kGe, len = 2;
        else t->kind = Tok::kGt;
        break;
      default:
        *error = "unexpected character at column " + std::to_string(i_ + 1);
        return false;
    }
    i_ += len;
    return true;
  }

 private:
  // Takes the number starting at i_, a digit or a '.' with a digit behind it. For 007.50 it takes
  // six bytes and stores number 7.5, decimals 2, wholeDigits 1 and writtenWhole 3. Signs are left
  // to Unary(), and there is no exponent: 1E5 becomes 1 and the name E5, which the parser refuses.
  bool Number(Token* t, std::string* error) {
    size_t j = i_;
    while (j < s_.size() && IsDigit(s_[j])) ++j;
    // A '.' belongs to the number only when a digit follows (1.AND. is 1 .AND.).
    t->decimals = 0;
    if (j + 1 < s_.size() && s_[j] == '.' && IsDigit(s_[j + 1])) {
      ++j;
      while (j < s_.size() && IsDigit(s_[j])) {
        ++j;
        // Counting stops at 30 while the digits still go into the value. Without a cap this
        // uint8_t would wrap to 0 at 256 decimals.
        if (t->decimals < 30) ++t->decimals;
      }
    }
    std::string digits = (s_[i_] == '.' ? "0" : "") + std::string(s_.substr(i_, j - i_));
    t->wholeDigits = 0;
    t->writtenWhole = 0;
    for (size_t k = i_; k < j && IsDigit(s_[k]); ++k) {
      if (t->wholeDigits > 0 || s_[k] != '0') ++t->wholeDigits;
      ++t->writtenWhole;
    }
    t->kind = Tok::kNumber;
    const auto* written = reinterpret_cast<const uint8_t*>(s_.data() + i_);
    int count = 0;
    // Wanted for the digit count alone; the value comes from from_chars below. Program::ReadNumber
    // holds fields to the same count and the same limit of 15, so constants and fields follow one
    // rule.
    ParseNumericField(written, j - i_, &count);
    t->longNumber = count > 15;
    t->otherNumber = t->longNumber ? ParseNumericFieldAsOtherEngine(written, j - i_) : 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), t->number);
    // Reached for example by a whole part of 400 nines, which no double can hold.
    if (r.ec != std::errc()) {
      *error = "number at column " + std::to_string(i_ + 1) + " is out of range";
      return false;
    }
    i_ = j;
    return true;
  }

  std::string_view s_;
  size_t i_ = 0;
};

// Names are in capitals because the lexer delivers them so. Argument kinds are not listed here:
// Call() derives them, so a function that breaks its pattern needs a change there as well.
struct FunctionInfo {
  const char* name;
  Op op;
  int minArgs, maxArgs;
};

// No two names share their first four letters, so the order does not matter to abbreviations. If a
// new name breaks that, the earlier entry wins.
const FunctionInfo kFunctions[] = {
    {"SUBSTR", Op::kSubstr, 2, 3}, {"LEFT", Op::kLeft, 2, 2},     {"RIGHT", Op::kRight, 2, 2},
    {"UPPER", Op::kUpper, 1, 1},   {"LOWER", Op::kLower, 1, 1},   {"TRIM", Op::kTrim, 1, 1},
    {"RTRIM", Op::kTrim, 1, 1},    {"LTRIM", Op::kLTrim, 1, 1},   {"ALLTRIM", Op::kAllTrim, 1, 1},
    {"DTOS", Op::kDtos, 1, 1},     {"STR", Op::kStr, 1, 3},       {"VAL", Op::kVal, 1, 1},
    {"LEN", Op::kLen, 1, 1},       {"DELETED", Op::kDeleted, 0, 0},
};

// Exact name, or an abbreviation of at least four letters.
const FunctionInfo* FindFunction(const std::string& name) {
  // The exact pass comes first so that a full name is not taken as the start of a longer one. SUBS
  // finds SUBSTR, SUB finds nothing, and UPPERS fails because it is longer than UPPER.
  for (const FunctionInfo& f : kFunctions)
    if (name == f.name) return &f;
  if (name.size() >= 4)
    for (const FunctionInfo& f : kFunctions)
      if (std::strncmp(f.name, name.c_str(), name.size()) == 0) return &f;
  return nullptr;
}

constexpr size_t kMaxNodes = 4096;
constexpr size_t kMaxText = 1u << 20;
// Bounds the recursion of the parser. A chain such as 1+1+1 is read in a loop and does not count,
// yet its nodes nest to the left, so the recursion of an evaluation is bounded by kMaxNodes
// instead.
constexpr int kMaxDepth = 200;
constexpr size_t kMaxStr = 255;  // the widest STR() result

// One method per level of precedence, from Or() as the loosest down to Primary(). On entry tok_ is
// the first token of the part to read, on success the first one behind it. The result is an index
// into prog_->nodes, or -1 with error_ set, which callers pass straight up. Operand types are
// checked while nodes are built, and children are added before their parent.
class Parser {
 public:
  Parser(std::string_view text, const RecordLayout& layout, Program* prog, bool memos)
      : lex_(text), layout_(layout), prog_(prog), memos_(memos) {}

  // Function names shortened to four letters or more, as (column from 0,
  // length written, full name), for the text with full names.
  std::vector<std::tuple<size_t, size_t, const char*>> shortened;

  bool Run(std::string* error) {
    if (!Advance()) return Fail(error);
    int32_t root = Or();
    if (root < 0) return Fail(error);
    // Or() stops at the first token it cannot use, so A B would pass as A without this test.
    if (tok_.kind != Tok::kEnd) {
      error_ = "unexpected " + Describe(tok_) + " at column " + std::to_string(tok_.pos);
      return Fail(error);
    }
    prog_->root = root;
    return true;
  }

 private:
  bool Fail(std::string* error) {
    *error = error_.empty() ? "expression is not valid" : error_;
    return false;
  }

  static std::string Describe(const Token& t) {
    switch (t.kind) {
      case Tok::kEnd: return "end of expression";
      case Tok::kIdent: return "'" + t.text + "'";
      case Tok::kText: return "text \"" + t.text + "\"";
      case Tok::kNumber: return "number";
      case Tok::kRParen: return "')'";
      case Tok::kLParen: return "'('";
      case Tok::kComma: return "','";
      default: return "operator";
    }
  }

  // Overwrites tok_, so callers first save the position, kind or whole token they still need.
  bool Advance() { return lex_.Next(&tok_, &error_); }

  // Sole way into the node list; type and maxLength must be final by now. The vector may move its
  // nodes when it grows, so the parser keeps indexes and no references to them.
  int32_t Add(Node n) {
    if (prog_->nodes.size() >= kMaxNodes) {
      error_ = "expression is too long";
      return -1;
    }
    if (n.type == Type::kText && n.maxLength > kMaxText) {
      error_ = "text result is too long";
      return -1;
    }
    // These operations write new bytes, and get room for their longest result once, here.
    // EvalText() writes without growing the buffer, so maxLength must be a true upper bound.
    // SUBSTR() or TRIM() need none, as they return a part of their argument.
    if (n.op == Op::kConcat || n.op == Op::kConcatTrim || n.op == Op::kUpper ||
        n.op == Op::kLower || n.op == Op::kStr || n.op == Op::kFieldDate)
      n.buffer.resize(n.maxLength);
    prog_->nodes.push_back(std::move(n));
    return static_cast<int32_t>(prog_->nodes.size() - 1);
  }

  Type TypeOf(int32_t i) const { return prog_->nodes[static_cast<size_t>(i)].type; }
  size_t MaxLen(int32_t i) const { return prog_->nodes[static_cast<size_t>(i)].maxLength; }

  int32_t Mismatch(const char* op, size_t pos, const char* need) {
    error_ = std::string("'") + op + "' at column " + std::to_string(pos) + " needs " + need;
    return -1;
  }

  // Entered again for parentheses and arguments, hence the depth count. The failing returns leave
  // depth_ raised, but the first -1 ends the whole parse and nothing tests it again.
  int32_t Or() {
    if (++depth_ > kMaxDepth) {
      error_ = "expression is nested too deeply";
      return -1;
    }
    int32_t l = And();
    while (l >= 0 && tok_.kind == Tok::kOr) {
      size_t pos = tok_.pos;
      if (!Advance()) return -1;
      int32_t r = And();
      if (r < 0) return -1;
      if (TypeOf(l) != Type::kLogical || TypeOf(r) != Type::kLogical)
        return Mismatch(".OR.", pos, "two logical values");
      Node n{Op::kOr, Type::kLogical};
      n.a = l;
      n.b = r;
      l = Add(std::move(n));
    }
    --depth_;
    return l;
  }

  // Binds tighter than .OR.: .T. .OR. .F. .AND. .F. is .T. .OR. (.F. .AND. .F.), so true.
  int32_t And() {
    int32_t l = Not();
    while (l >= 0 && tok_.kind == Tok::kAnd) {
      size_t pos = tok_.pos;
      if (!Advance()) return -1;
      int32_t r = Not();
      if (r < 0) return -1;
      if (TypeOf(l) != Type::kLogical || TypeOf(r) != Type::kLogical)
        return Mismatch(".AND.", pos, "two logical values");
      Node n{Op::kAnd, Type::kLogical};
      n.a = l;
      n.b = r;
      l = Add(std::move(n));
    }
    return l;
  }

  // Sits above the comparisons, so .NOT. A = B negates the whole comparison. As the right side of
  // '=' a .NOT. needs parentheses, because Sum() does not lead back here. It calls itself, so it
  // counts depth.
  int32_t Not() {
    if (tok_.kind == Tok::kNot) {
      size_t pos = tok_.pos;
      if (++depth_ > kMaxDepth) {
        error_ = "expression is nested too deeply";
        return -1;
      }
      if (!Advance()) return -1;
      int32_t a = Not();
      --depth_;
      if (a < 0) return -1;
      if (TypeOf(a) != Type::kLogical) return Mismatch(".NOT.", pos, "a logical value");
      Node n{Op::kNot, Type::kLogical};
      n.a = a;
      return Add(std::move(n));
    }
    return Relation();
  }

  // All comparisons share one level and group to the left: 1 < 2 = .T. compares the result of 1 <
  // 2 with .T. and is true, while 1 < 2 < 3 fails as a logical against a number.
  int32_t Relation() {
    int32_t l = Sum();
    while (l >= 0) {
      Cmp cmp;
      bool contains = false;
      const char* op;
      switch (tok_.kind) {
        case Tok::kEq: cmp = Cmp::kEq; op = "="; break;
        case Tok::kExactEq: cmp = Cmp::kExactEq; op = "=="; break;
        case Tok::kNe: cmp = Cmp::kNe; op = "<>"; break;
        case Tok::kLt: cmp = Cmp::kLt; op = "<"; break;
        case Tok::kLe: cmp = Cmp::kLe; op = "<="; break;
        case Tok::kGt: cmp = Cmp::kGt; op = ">"; break;
        case Tok::kGe: cmp = Cmp::kGe; op = ">="; break;
        // kContains does not look at cmp; it is set so that the copy into the node reads a defined
        // value.
        case Tok::kDollar: cmp = Cmp::kEq; op = "$"; contains = true; break;
        default: return l;
      }
      size_t pos = tok_.pos;
      if (!Advance()) return -1;
      int32_t r = Sum();
      if (r < 0) return -1;
      Type lt = TypeOf(l), rt = TypeOf(r);
      // Two texts keep this operation; the branches below replace it for other kinds. Date fields
      // have type kText too, so they compare with a text such as "20240131".
      Node n{Op::kCompareText, Type::kLogical};
      n.cmp = cmp;
      n.a = l;
      n.b = r;
      if (contains) {
        if (lt != Type::kText || rt != Type::kText) return Mismatch(op, pos, "two texts");
        n.op = Op::kContains;
      } else if (lt != rt) {
        return Mismatch(op, pos, "two values of the same kind");
      } else if (lt == Type::kNumber) {
        n.op = Op::kCompareNumber;
      } else if (lt == Type::kLogical) {
        // Logical values have no order for the user, so '<' and its kin are refused.
        if (cmp != Cmp::kEq && cmp != Cmp::kExactEq && cmp != Cmp::kNe)
          return Mismatch(op, pos, "texts or numbers");
        n.op = Op::kCompareLogical;
      }
      l = Add(std::move(n));
    }
    return l;
  }

  int32_t Sum() {
    int32_t l = Product();
    while (l >= 0 && (tok_.kind == Tok::kPlus || tok_.kind == Tok::kMinus)) {
      const bool plus = tok_.kind == Tok::kPlus;
      size_t pos = tok_.pos;
      if (!Advance()) return -1;
      int32_t r = Product();
      if (r < 0) return -1;
      Type lt = TypeOf(l), rt = TypeOf(r);
      Node n{plus ? Op::kAdd : Op::kSub, Type::kNumber};
      n.a = l;
      n.b = r;
      if (lt == Type::kText && rt == Type::kText) {
        n.op = plus ? Op::kConcat : Op::kConcatTrim;
        n.type = Type::kText;
        // Both forms give exactly as many bytes as their operands together, because '-' moves the
        // blanks of the left text and drops none.
        n.maxLength = MaxLen(l) + MaxLen(r);
      } else if (lt != Type::kNumber || rt != Type::kNumber) {
        return Mismatch(plus ? "+" : "-", pos, "two texts or two numbers");
      }
      l = Add(std::move(n));
    }
    return l;
  }

  int32_t Product() {
    int32_t l = Unary();
    while (l >= 0 && (tok_.kind == Tok::kStar || tok_.kind == Tok::kSlash)) {
      const bool mul = tok_.kind == Tok::kStar;
      size_t pos = tok_.pos;
      if (!Advance()) return -1;
      int32_t r = Unary();
      if (r < 0) return -1;
      if (TypeOf(l) != Type::kNumber || TypeOf(r) != Type::kNumber)
        return Mismatch(mul ? "*" : "/", pos, "two numbers");
      Node n{mul ? Op::kMul : Op::kDiv, Type::kNumber};
      n.a = l;
      n.b = r;
      l = Add(std::move(n));
    }
    return l;
  }

  // Binds tighter than '*', so -A * B is (-A) * B, and 2 * -3 needs no parentheses. A plus sign is
  // checked for a number and then leaves no node behind.
  int32_t Unary() {
    if (tok_.kind == Tok::kMinus || tok_.kind == Tok::kPlus) {
      const bool minus = tok_.kind == Tok::kMinus;
      size_t pos = tok_.pos;
      if (++depth_ > kMaxDepth) {
        error_ = "expression is nested too deeply";
        return -1;
      }
      if (!Advance()) return -1;
      int32_t a = Unary();
      --depth_;
      if (a < 0) return -1;
      if (TypeOf(a) != Type::kNumber) return Mismatch(minus ? "-" : "+", pos, "a number");
      if (!minus) return a;
      Node n{Op::kNeg, Type::kNumber};
      n.a = a;
      return Add(std::move(n));
    }
    return Primary();
  }

  int32_t Primary() {
    Token t = tok_;
    switch (t.kind) {
      case Tok::kText: {
        if (!Advance()) return -1;
        Node n{Op::kConstText, Type::kText};
        // Taken before the move in the next line, after which t.text no longer holds the text.
        n.maxLength = t.text.size();
        n.text = std::move(t.text);
        return Add(std::move(n));
      }
      case Tok::kNumber: {
        if (!Advance()) return -1;
        Node n{Op::kConstNumber, Type::kNumber};
        n.number = t.number;
        n.longNumber = t.longNumber;
        n.otherNumber = t.otherNumber;
        // The decimals as written shape STR() later. With the places below, 12.5 gets 10,
        // 12345678901 gets 12 and 12345678901.5 gets 11.
        n.decimals = t.decimals;
        // STR() places: 10; from 10^9 up one more than the whole part's
        // digits, with decimals the digits written before the point.
        if (t.decimals > 0)
          n.places = t.writtenWhole >= 10 ? t.writtenWhole : 10;
        else
          n.places = t.wholeDigits >= 10 ? t.wholeDigits + 1 : 10;
        return Add(std::move(n));
      }
      case Tok::kTrue:
      case Tok::kFalse: {
        if (!Advance()) return -1;
        Node n{Op::kConstLogical, Type::kLogical};
        n.logical = t.kind == Tok::kTrue;
        return Add(std::move(n));
      }
      // Parentheses leave no node of their own. The message for a missing ')' names the column of
      // the '(' since the end of the text would tell little.
      case Tok::kLParen: {
        if (!Advance()) return -1;
        int32_t inner = Or();
        if (inner < 0) return -1;
        if (tok_.kind != Tok::kRParen) {
          error_ = "missing ')' for '(' at column " + std::to_string(t.pos);
          return -1;
        }
        if (!Advance()) return -1;
        return inner;
      }
      // What follows decides the meaning: '(' makes a call, '->' drops the name and reads the
      // field behind it, anything else makes a field. A field may thus be called LEFT or AND, as
      // the operators are recognized by their dots.
      case Tok::kIdent: {
        if (!Advance()) return -1;
        if (tok_.kind == Tok::kLParen) return Call(t);
        if (tok_.kind == Tok::kArrow) {
          if (!Advance()) return -1;
          if (tok_.kind != Tok::kIdent) {
            error_ = "a field name was expected after " + t.text + "-> at column " + std::to_string(tok_.pos);
            return -1;
          }
          Token field = tok_;
          if (!Advance()) return -1;
          return Field(field);
        }
        return Field(t);
      }
      default:
        error_ = "unexpected " + Describe(t) + " at column " + std::to_string(t.pos);
        return -1;
    }
  }

  int32_t Field(const Token& t) {
    int idx = layout_.Find(t.text);
    if (idx < 0) {
      error_ = "unknown field " + t.text + " at column " + std::to_string(t.pos);
      return -1;
    }
    const FieldDesc& f = layout_.fields[static_cast<size_t>(idx)];
    Node n{Op::kFieldText, Type::kText};
    n.offset = f.offset;
    n.length = f.length;
    n.decimals = f.decimals;
    n.maxLength = f.length;
    switch (f.type) {
      case 'N':
      case 'F':
        // Width 10 with 2 decimals gives 7 places below, and STR() adds the decimals and the point
        // back to reach 10.
        n.op = Op::kFieldNumber;
        n.type = Type::kNumber;
        // STR() places: the width without the point and decimals (a
        // table leaves at least one).
        n.places = f.decimals > 0 ? static_cast<int32_t>(f.length) - f.decimals - 1 : f.length;
        break;
      case 'D':
        // EvalText() writes eight bytes into a buffer of this field's length, so a date field of
        // another length stays plain text.
        if (f.length == 8) n.op = Op::kFieldDate;
        break;
      case 'L': n.op = Op::kFieldLogical; n.type = Type::kLogical; break;
      case 'M':
        if (!memos_) {
          error_ = "memo field " + f.name + " cannot be used in an expression (column " +
                   std::to_string(t.pos) + ")";
          return -1;
        }
        n.op = Op::kFieldMemo;
        // The longest text EvalText() hands out for a memo; anything beyond is cut off.
        n.maxLength = Expression::kMaxMemoText;
        break;
      default: break;
    }
    return Add(std::move(n));
  }

  int32_t Call(const Token& name) {
    const FunctionInfo* fn = FindFunction(name.text);
    if (!fn) {
      error_ = "unknown function " + name.text + "() at column " + std::to_string(name.pos);
      return -1;
    }
    // Noted before the arguments are read, which keeps the list in rising order of columns.
    // Compile() depends on that order.
    if (name.text != fn->name) shortened.emplace_back(name.pos - 1, name.text.size(), fn->name);
    if (!Advance()) return -1;  // past '('
    std::vector<int32_t> args;
    if (tok_.kind != Tok::kRParen) {
      for (;;) {
        // Or() counts itself as well, so a nested call uses two of the 200 levels and a
        // parenthesis one.
        if (++depth_ > kMaxDepth) {
          error_ = "expression is nested too deeply";
          return -1;
        }
        int32_t a = Or();
        --depth_;
        if (a < 0) return -1;
        args.push_back(a);
        // After a comma another argument must follow: in LEFT(A,) the next Or() fails on the ')'.
        if (tok_.kind == Tok::kComma) {
          if (!Advance()) return -1;
          continue;
        }
        break;
      }
    }
    if (tok_.kind != Tok::kRParen) {
      error_ = "missing ')' after the arguments of " + std::string(fn->name) + "() at column " +
               std::to_string(name.pos);
      return -1;
    }
    if (!Advance()) return -1;
    const int count = static_cast<int>(args.size());
    if (count < fn->minArgs || count > fn->maxArgs) {
      error_ = std::string(fn->name) + "() at column " + std::to_string(name.pos) +
               " takes " + std::to_string(fn->minArgs) +
               (fn->maxArgs != fn->minArgs ? " to " + std::to_string(fn->maxArgs) : std::string()) +
               " arguments";
      return -1;
    }
    // Argument kinds: the first is a text except for STR(), the others numbers.
    for (int k = 0; k < count; ++k) {
      Type want = (k == 0 && fn->op != Op::kStr) ? Type::kText : Type::kNumber;
      if (TypeOf(args[static_cast<size_t>(k)]) != want) {
        error_ = std::string(fn->name) + "() at column " + std::to_string(name.pos) +
                 ": argument " + std::to_string(k + 1) + " must be " +
                 (want == Type::kText ? "a text" : "a number");
        return -1;
      }
    }
    // EvalText() takes a negative index in b or c as an argument left out, so they are set just
    // for arguments that were written.
    Node n{fn->op, Type::kText};
    if (count > 0) n.a = args[0];
    if (count > 1) n.b = args[1];
    if (count > 2) n.c = args[2];
    switch (fn->op) {
      case Op::kDeleted: n.type = Type::kLogical; break;
      case Op::kVal:
      case Op::kLen: n.type = Type::kNumber; break;
      case Op::kStr: n.maxLength = kMaxStr; break;
      // None of these functions returns more bytes than its first argument, so that length is the
      // bound. It is not narrowed by constants: LEFT(NAME,3) keeps the length of NAME.
      default: n.maxLength = MaxLen(n.a); break;
    }
    return Add(std::move(n));
  }

  Lexer lex_;
  const RecordLayout& layout_;
  Program* prog_;
  Token tok_;
  std::string error_;
  int depth_ = 0;
  bool memos_ = false;
};

}  // namespace
}  // namespace expr

Expression::Expression(std::unique_ptr<expr::Program> p) : program_(std::move(p)) {}
// Defined here, where expr::Program is a complete type, as unique_ptr needs to delete it.
Expression::~Expression() = default;

// Parses the text into a fresh Program and wraps it. *out is emptied first, so it holds nothing
// after a syntax error. The result keeps its own copies of the text, offsets and lengths and
// refers to neither text nor layout later.
Status Expression::Compile(std::string_view text, const RecordLayout& layout,
                           std::unique_ptr<Expression>* out, MemoReader memo, Rules rules) {
  out->reset();
  auto prog = std::make_unique<expr::Program>();
  prog->indexRules = rules == Rules::kIndex;
  // The status of the reader shrinks to a bool, and a failed read later counts as an empty memo.
  // Without a reader, readMemo stays empty and the parser refuses memo fields.
  if (memo)
    prog->readMemo = [memo = std::move(memo)](const uint8_t* field, std::string* text) {
      return memo(field, text).ok();
    };
  expr::Parser parser(text, layout, prog.get(), static_cast<bool>(prog->readMemo));
  std::string error;
  if (!parser.Run(&error)) return Status::Syntax(error + " in: " + std::string(text));
  out->reset(new Expression(std::move(prog)));
  std::string& full = (*out)->fullText_;
  full = std::string(text);
  // From the last to the first, because a replacement shifts what lies behind it. In
  // UPPE(SUBS(NAME,1,3)) the longer UPPER would otherwise move SUBS one column on.
  for (auto it = parser.shortened.rbegin(); it != parser.shortened.rend(); ++it)
    full.replace(std::get<0>(*it), std::get<1>(*it), std::get<2>(*it));
  return Status::Ok();
}

// True for a bare date field, with or without parentheses. DTOS() of it is a plain text.
bool Expression::IsDate() const {
  return program_->nodes[static_cast<size_t>(program_->root)].op == expr::Op::kFieldDate;
}

// Looks at the whole list, so a DELETED() that an evaluation would skip counts too.
bool Expression::ReadsDeletedFlag() const {
  for (const expr::Node& n : program_->nodes)
    if (n.op == expr::Op::kDeleted) return true;
  return false;
}

Expression::Type Expression::type() const {
  switch (program_->nodes[static_cast<size_t>(program_->root)].type) {
    case expr::Type::kText: return Type::kText;
    case expr::Type::kNumber: return Type::kNumber;
    default: return Type::kLogical;
  }
}

// One entry for each use, so a field named twice appears twice. Above 64 bytes the last byte of
// the field is given: offset 1 with length 100 yields 100, with length 10 it yields 1.
std::vector<uint32_t> Expression::FieldOffsets() const {
  std::vector<uint32_t> out;
  for (const expr::Node& n : program_->nodes)
    if (n.op == expr::Op::kFieldText || n.op == expr::Op::kFieldNumber ||
        n.op == expr::Op::kFieldLogical || n.op == expr::Op::kFieldMemo || n.op == expr::Op::kFieldDate)
      out.push_back(n.offset + (n.length > 64 ? n.length - 1 : 0));
  return out;
}

size_t Expression::MaxLength() const {
  return program_->nodes[static_cast<size_t>(program_->root)].maxLength;
}

// Clearing the flag first makes ReadLongNumber() speak of the latest evaluation alone. The record
// starts with its deletion byte and must reach to the end of the fields used.
bool Expression::Test(const uint8_t* record) {
  program_->readLongNumber = false;
  if (type() != Type::kLogical) return false;
  return program_->EvalLogical(program_->root, record);
}

// The view may point into the record, a constant or a buffer of the program. Copy it if it must
// outlast the next evaluation, the record or this object.
std::string_view Expression::Text(const uint8_t* record) {
  program_->readLongNumber = false;
  if (type() != Type::kText) return {};
  expr::TextView v = program_->EvalText(program_->root, record);
  return {reinterpret_cast<const char*>(v.p), v.n};
}

// A result of 0 also stands for an expression of another type, so check type() first.
double Expression::Number(const uint8_t* record) {
  program_->readLongNumber = false;
  if (type() != Type::kNumber) return 0;
  return program_->EvalNumber(program_->root, record);
}

// Stays in force for later evaluations and changes just numbers of more than 15 digits.
void Expression::SetOtherEngineReading(bool on) { program_->otherEngine = on; }

bool Expression::ReadLongNumber() const { return program_->readLongNumber; }

}  // namespace dbf
