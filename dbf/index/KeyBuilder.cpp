#include "dbf/index/KeyBuilder.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "dbf/index/KeyEncoding.h"

namespace dbf {

// Recursive-descent reader of key expressions; builds the op list.
class KeyExpressionParser {
 public:
  using Op = KeyBuilder::Op;
  using OpKind = KeyBuilder::OpKind;

  struct Value {
    char type = 'C';     // C, N, D or L
    bool bareField = false;
    int field = -1;      // when bareField
    std::vector<Op> ops;
    uint32_t width = 0;  // for C values
  };

  KeyExpressionParser(std::string_view text, const RecordLayout& layout) : s_(text), layout_(layout) {}

  Status Parse(Value* out) {
    Status st = Expr(out);
    if (!st.ok()) return st;
    Skip();
    if (pos_ != s_.size()) return Error("unexpected text");
    return Status::Ok();
  }

 private:
  Status Error(const std::string& why) const {
    return Status::Syntax("Invalid index expression [" + std::string(s_) + "]: " + why);
  }
  void Skip() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  bool Eat(char c) {
    Skip();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool Ident(std::string* out) {
    Skip();
    size_t b = pos_;
    while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
    if (b == pos_ || std::isdigit(static_cast<unsigned char>(s_[b]))) {
      pos_ = b;
      return false;
    }
    out->clear();
    for (size_t i = b; i < pos_; ++i) out->push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(s_[i]))));
    return true;
  }
  bool Integer(int* out) {
    Skip();
    size_t b = pos_;
    int v = 0;
    while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])) && v < 100000)
      v = v * 10 + (s_[pos_++] - '0');
    if (b == pos_) return false;
    *out = v;
    return true;
  }

  Status Expr(Value* out) {
    Status st = Term(out);
    if (!st.ok()) return st;
    while (Eat('+')) {
      Value rhs;
      st = Term(&rhs);
      if (!st.ok()) return st;
      if (out->type != 'C' || rhs.type != 'C')
        return Status::NotSupported("Invalid index expression [" + std::string(s_) +
                                    "]: only text values can be joined with +");
      out->bareField = false;
      out->width += rhs.width;
      out->ops.insert(out->ops.end(), rhs.ops.begin(), rhs.ops.end());
    }
    return Status::Ok();
  }

  Status Term(Value* out) {
    if (Eat('(')) {
      Status st = Expr(out);
      if (!st.ok()) return st;
      if (!Eat(')')) return Error("missing )");
      out->bareField = false;
      return Status::Ok();
    }
    std::string name;
    if (!Ident(&name)) return Error("a field name was expected");
    Skip();
    if (pos_ + 1 < s_.size() && s_[pos_] == '-' && s_[pos_ + 1] == '>') {  // alias->FIELD
      pos_ += 2;
      if (!Ident(&name)) return Error("a field name was expected after ->");
    } else if (Eat('(')) {
      return Function(name, out);
    }
    return Field(name, out);
  }

  Status Field(const std::string& name, Value* out) {
    const int i = layout_.Find(name);
    if (i < 0) return Error("no field " + name);
    const FieldDesc& f = layout_.fields[i];
    Op op;
    op.offset = f.offset;
    op.fieldLength = f.length;
    *out = Value();
    out->bareField = true;
    out->field = i;
    switch (f.type) {
      case 'C':
        op.kind = OpKind::kCopy;
        op.width = f.length;
        out->type = 'C';
        out->width = f.length;
        break;
      case 'N':
      case 'F':
        op.kind = OpKind::kNumber;
        op.width = 8;
        out->type = 'N';
        break;
      case 'D':
        if (f.length != 8) return Status::NotSupported("date field " + name + " is not 8 bytes");
        op.kind = OpKind::kDate;
        op.width = 8;
        out->type = 'D';
        break;
      case 'L':
        op.kind = OpKind::kLogical;
        op.width = 1;
        out->type = 'L';
        break;
      default:
        return Status::NotSupported("Invalid index expression [" + std::string(s_) + "]: field " + name +
                                    " cannot be part of a key");
    }
    out->ops.push_back(op);
    return Status::Ok();
  }

  Status Function(const std::string& fn, Value* out) {
    Value arg;
    Status st = Expr(&arg);
    if (!st.ok()) return st;
    if (fn == "UPPER") {
      if (!Eat(')')) return Error("missing )");
      if (arg.type != 'C') return Error("UPPER needs a text value");
      for (Op& op : arg.ops) op.upper = true;
      arg.bareField = false;
      *out = std::move(arg);
      return Status::Ok();
    }
    if (fn == "DTOS") {
      if (!Eat(')')) return Error("missing )");
      if (!arg.bareField || arg.type != 'D') return Error("DTOS needs a date field");
      Op op = arg.ops[0];
      op.kind = OpKind::kDtos;
      op.width = 8;
      *out = Value();
      out->type = 'C';
      out->width = 8;
      out->ops.push_back(op);
      return Status::Ok();
    }
    if (fn == "STR") {
      int width = 10, decimals = 0;
      if (Eat(',')) {
        if (!Integer(&width)) return Error("STR width expected");
        if (Eat(',') && !Integer(&decimals)) return Error("STR decimals expected");
      }
      if (!Eat(')')) return Error("missing )");
      if (!arg.bareField || arg.type != 'N') return Error("STR needs a numeric field");
      if (width < 1 || width > nsx::kMaxKeyLength || decimals > 20) return Error("STR width out of range");
      Op op = arg.ops[0];
      op.kind = OpKind::kStr;
      op.width = static_cast<uint16_t>(width);
      op.decimals = static_cast<uint8_t>(decimals);
      *out = Value();
      out->type = 'C';
      out->width = width;
      out->ops.push_back(op);
      return Status::Ok();
    }
    return Error("unknown function " + fn);
  }

  std::string_view s_;
  size_t pos_ = 0;
  const RecordLayout& layout_;
};

Status KeyBuilder::Compile(std::string_view expression, const RecordLayout& layout, KeyBuilder* out) {
  if (expression.empty() || expression.size() > nsx::kMaxExpression)
    return Status::Syntax("Invalid index expression [" + std::string(expression) + "]");
  KeyExpressionParser parser(expression, layout);
  KeyExpressionParser::Value v;
  Status st = parser.Parse(&v);
  if (!st.ok()) return st;
  KeyBuilder kb;
  kb.expression_ = std::string(expression);
  kb.ops_ = std::move(v.ops);
  switch (v.type) {
    case 'N': kb.type_ = nsx::KeyType::kNumeric; kb.length_ = 8; break;
    case 'D': kb.type_ = nsx::KeyType::kDate; kb.length_ = 8; break;
    case 'L': kb.type_ = nsx::KeyType::kLogical; kb.length_ = 1; break;
    default:
      kb.type_ = nsx::KeyType::kCharacter;
      if (v.width == 0) return Status::Syntax("Invalid index expression [" + std::string(expression) + "]: empty key");
      kb.length_ = static_cast<uint16_t>(std::min<uint32_t>(v.width, nsx::kMaxKeyLength));
      break;
  }
  *out = std::move(kb);
  return Status::Ok();
}

void KeyBuilder::Build(const uint8_t* record, uint8_t* key) const {
  if (type_ != nsx::KeyType::kCharacter) {
    const Op& op = ops_[0];
    const uint8_t* f = record + op.offset;
    switch (op.kind) {
      case OpKind::kNumber: nsx::EncodeNumberKey(nsx::ParseNumericField(f, op.fieldLength), key); break;
      case OpKind::kDate: nsx::EncodeNumberKey(static_cast<double>(nsx::JulianDayOfField(f)), key); break;
      default: key[0] = (*f == 'T' || *f == 't' || *f == 'Y' || *f == 'y') ? 'T' : 'F'; break;
    }
    return;
  }
  uint32_t pos = 0;
  for (const Op& op : ops_) {
    if (pos >= length_) break;
    const uint32_t n = std::min<uint32_t>(op.width, length_ - pos);
    const uint8_t* f = record + op.offset;
    uint8_t* dst = key + pos;
    switch (op.kind) {
      case OpKind::kCopy:
        std::memcpy(dst, f, n);
        break;
      case OpKind::kDtos:
        if (nsx::JulianDayOfField(f) != 0)
          std::memcpy(dst, f, n);
        else
          std::memset(dst, ' ', n);
        break;
      case OpKind::kStr: {
        uint8_t buf[nsx::kMaxKeyLength];
        nsx::FormatStr(f, op.fieldLength, op.width, op.decimals, buf);
        std::memcpy(dst, buf, n);
        break;
      }
      default:
        break;
    }
    if (op.upper)
      for (uint32_t i = 0; i < n; ++i)
        if (dst[i] >= 'a' && dst[i] <= 'z') dst[i] = static_cast<uint8_t>(dst[i] - 'a' + 'A');
    pos += n;
  }
}

}  // namespace dbf
