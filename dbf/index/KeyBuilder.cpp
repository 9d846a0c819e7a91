#include "dbf/index/KeyBuilder.h"

#include <algorithm>
#include <cstring>

#include "dbf/index/KeyEncoding.h"

namespace dbf {

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsWord(char c) { return IsWordStart(c) || (c >= '0' && c <= '9'); }

}  // namespace

namespace {

// Calls name(word) for every word of `s` that stands where a field can:
// outside texts, not a function name, not an alias, not .AND. and the
// like; stops when it returns false.
template <typename F>
void ForEachName(std::string_view s, F name) {
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const size_t end = s.find(c, i + 1);
      if (end == std::string_view::npos) return;
      i = end + 1;
    } else if (c == '.') {
      // .AND. .T. and the like, or the point of a number.
      size_t j = i + 1;
      while (j < s.size() && IsWordStart(s[j])) ++j;
      i = (j > i + 1 && j < s.size() && s[j] == '.') ? j + 1 : i + 1;
    } else if (c >= '0' && c <= '9') {
      while (i < s.size() && (IsWord(s[i]) || s[i] == '.')) ++i;
    } else if (IsWordStart(c)) {
      size_t j = i;
      std::string word;
      while (j < s.size() && IsWord(s[j])) word.push_back(UpperAscii(s[j++]));
      size_t k = j;
      while (k < s.size() && (s[k] == ' ' || s[k] == '\t')) ++k;
      const bool call = k < s.size() && s[k] == '(';
      const bool alias = k + 1 < s.size() && s[k] == '-' && s[k + 1] == '>';
      if (!call && !alias && !name(word)) return;
      i = j;
    } else {
      ++i;
    }
  }
}

}  // namespace

bool NamesMissingField(std::string_view s, const RecordLayout& layout, std::string* field) {
  bool missing = false;
  ForEachName(s, [&](const std::string& word) {
    if (layout.Find(word) >= 0) return true;
    if (field) *field = word;
    missing = true;
    return false;
  });
  return missing;
}

std::vector<int> FieldsNamed(std::string_view s, const RecordLayout& layout) {
  std::vector<int> out;
  ForEachName(s, [&](const std::string& word) {
    const int i = layout.Find(word);
    if (i >= 0 && std::find(out.begin(), out.end(), i) == out.end()) out.push_back(i);
    return true;
  });
  return out;
}

Status KeyBuilder::Compile(std::string_view expression, const RecordLayout& layout, KeyBuilder* out) {
  const std::string text(expression);
  if (expression.empty()) return Status::Syntax("Invalid index expression []: it is empty");
  if (expression.size() > static_cast<size_t>(nsx::kMaxExpression))
    return Status::Syntax("Invalid index expression [" + text + "]: longer than " +
                          std::to_string(nsx::kMaxExpression) + " characters");
  std::string missing;
  if (NamesMissingField(expression, layout, &missing))
    return Status::Syntax("Invalid index expression [" + text + "]: the table has no field " + missing);
  std::unique_ptr<Expression> e;
  Status st = Expression::Compile(expression, layout, &e, {}, Expression::Rules::kIndex);
  if (!st.ok()) return Status::Syntax("Invalid index expression [" + text + "]: " + st.detail());
  KeyBuilder kb;
  kb.expression_ = text;
  switch (e->type()) {
    case Expression::Type::kNumber:
      kb.type_ = nsx::KeyType::kNumeric;
      kb.length_ = 8;
      break;
    case Expression::Type::kLogical:
      kb.type_ = nsx::KeyType::kLogical;
      kb.length_ = 1;
      break;
    case Expression::Type::kText: {
      if (e->IsDate()) {
        kb.type_ = nsx::KeyType::kDate;
        kb.length_ = 8;
        break;
      }
      // As long as the value for a blank record.
      const std::vector<uint8_t> blank(layout.recordLength, ' ');
      const size_t n = e->Text(blank.data()).size();
      if (n == 0) return Status::Syntax("Invalid index expression [" + text + "]: its value for a blank record is empty");
      kb.type_ = nsx::KeyType::kCharacter;
      kb.length_ = static_cast<uint16_t>(std::min<size_t>(n, nsx::kMaxKeyLength));
      break;
    }
  }
  kb.expr_ = std::move(e);
  *out = std::move(kb);
  return Status::Ok();
}

void KeyBuilder::Build(const uint8_t* record, uint8_t* key) const {
  switch (type_) {
    case nsx::KeyType::kNumeric:
      nsx::EncodeNumberKey(expr_->Number(record), key);
      return;
    case nsx::KeyType::kDate: {
      const std::string_view d = expr_->Text(record);
      nsx::EncodeNumberKey(static_cast<double>(nsx::JulianDayOfField(reinterpret_cast<const uint8_t*>(d.data()))),
                           key);
      return;
    }
    case nsx::KeyType::kLogical:
      key[0] = expr_->Test(record) ? 'T' : 'F';
      return;
    default: {
      const std::string_view v = expr_->Text(record);
      const size_t n = std::min<size_t>(v.size(), length_);
      if (n) std::memcpy(key, v.data(), n);
      std::memset(key + n, ' ', length_ - n);
      return;
    }
  }
}

void KeyBuilder::BuildAsOtherEngine(const uint8_t* record, uint8_t* key) const {
  expr_->SetOtherEngineReading(true);
  Build(record, key);
  expr_->SetOtherEngineReading(false);
}

}  // namespace dbf
