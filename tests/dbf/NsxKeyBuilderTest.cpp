// Key expressions: types, lengths and the bytes built from raw records.
#include <gtest/gtest.h>

#include "dbf/index/KeyBuilder.h"
#include "index_test_util.h"

namespace {

using dbf::KeyBuilder;
using dbf::Status;
using dbf::nsx::KeyType;

// NAME C(20), CITY C(10), AGE N(3), BAL N(10,2), BIRTH D, VIP L, NOTE M.
dbf::RecordLayout Layout() {
  dbf::RecordLayout l;
  const struct {
    const char* name;
    char type;
    uint16_t len;
    uint8_t dec;
  } f[] = {{"NAME", 'C', 20, 0}, {"CITY", 'C', 10, 0}, {"AGE", 'N', 3, 0}, {"BAL", 'N', 10, 2},
           {"BIRTH", 'D', 8, 0}, {"VIP", 'L', 1, 0},  {"NOTE", 'M', 10, 0}};
  // Byte 0 of a record is the deletion mark, so NAME starts at 1, CITY at 21 and AGE at 31. The
  // sum ends at 63, the record length.
  uint32_t off = 1;
  for (const auto& x : f) {
    dbf::FieldDesc d;
    d.name = x.name;
    d.type = x.type;
    d.length = x.len;
    d.decimals = x.dec;
    d.offset = off;
    off += x.len;
    l.fields.push_back(d);
  }
  l.recordLength = off;
  return l;
}

// Builds a record in the field order of Layout(). Only name and city are padded or cut; age, bal
// and birth go in as given and must be exactly 3, 10 and 8 characters, or every later field
// shifts.
std::string Record(const std::string& name, const std::string& city, const char* age, const char* bal,
                   const char* birth, char vip) {
  std::string r = " ";
  // The min keeps the unsigned subtraction from wrapping when the value is longer than the field.
  auto put = [&](const std::string& v, size_t w) { r += v.substr(0, w) + std::string(w - std::min(w, v.size()), ' '); };
  put(name, 20);
  put(city, 10);
  r += age;
  r += bal;
  r += birth;
  r += vip;
  r += std::string(10, ' ');
  return r;
}

std::string Key(const KeyBuilder& kb, const std::string& rec) {
  // Build gets no buffer size, so the string must have the full key length before the call.
  std::string k(kb.length(), '\0');
  kb.Build(reinterpret_cast<const uint8_t*>(rec.data()), reinterpret_cast<uint8_t*>(k.data()));
  return k;
}

// Takes ints because values above 127 in a list of signed chars would be a narrowing error.
// Appending byte by byte also keeps zeros, at which a C string would end.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += static_cast<char>(v);
  return s;
}

TEST(KeyBuilder, TypesAndLengths) {
  // Field names match in any case and the alias in T->NAME is dropped. Thirteen times NAME would
  // be 260 bytes, but the key length is capped at 250.
  const struct {
    const char* expr;
    KeyType type;
    uint16_t length;
  } cases[] = {
      {"NAME", KeyType::kCharacter, 20},       {"city+name", KeyType::kCharacter, 30},
      {"AGE", KeyType::kNumeric, 8},           {"BIRTH", KeyType::kDate, 8},
      {"VIP", KeyType::kLogical, 1},           {"DTOS(BIRTH)+NAME", KeyType::kCharacter, 28},
      {"STR(AGE,8)+NAME", KeyType::kCharacter, 28}, {"STR(BAL)", KeyType::kCharacter, 10},
      {"UPPER(NAME)", KeyType::kCharacter, 20}, {"T->NAME", KeyType::kCharacter, 20},
      {"NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME+NAME", KeyType::kCharacter, 250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    KeyBuilder kb;
    Status st = KeyBuilder::Compile(c.expr, Layout(), &kb);
    ASSERT_TRUE(st.ok()) << st.ToString();
    EXPECT_EQ(kb.type(), c.type);
    EXPECT_EQ(kb.length(), c.length);
    EXPECT_EQ(kb.expression(), c.expr);  // kept as written
  }
}

TEST(KeyBuilder, RefusesWhatItCannotIndex) {
  // All of these fail in Compile, before any record is seen: an unknown field, a missing operand,
  // a number given to UPPER, a memo field, an empty expression and a stray parenthesis.
  const struct {
    const char* expr;
    Status::Code code;
  } cases[] = {
      {"NOSUCH", Status::Code::kSyntax},     {"NAME+", Status::Code::kSyntax},
      {"UPPER(AGE)", Status::Code::kSyntax}, {"NOTE", Status::Code::kSyntax},
      {"", Status::Code::kSyntax},           {"NAME)", Status::Code::kSyntax},
      {"TRIM(NAME)", Status::Code::kSyntax},  // empty for a blank record
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    KeyBuilder kb;
    EXPECT_EQ(KeyBuilder::Compile(c.expr, Layout(), &kb).code(), c.code);
  }
}

TEST(KeyBuilder, BuildsKeyBytesFromRecords) {
  const std::string ddom = "\x8C\x63";  // a CP949 extension syllable with trail byte 'c'
  const std::string rec = Record("kim " + ddom + "a", "Seoul", " 12", "  -4821.20", "20240131", 't');
  // Blank fields still give keys: numbers and dates count as 0 and a logical as F, while DTOS of a
  // blank date stays eight blanks.
  const std::string blank = Record("", "", "   ", "          ", "        ", ' ');
  // Number keys are big-endian doubles changed to sort as bytes. For a value of zero or more the
  // sign bit is flipped: 12 is 40 28, stored as C0 28. For a negative one all bits are inverted:
  // -4821.20 starts C0 B2 D5, stored as 3F 4D 2A. A date is its Julian day in the same form. The
  // expected UPPER literal is split before "A" because the hex escape would otherwise take in that
  // letter.
  const struct {
    const char* expr;
    const std::string& record;
    std::string key;
  } cases[] = {
      {"NAME", rec, "kim " + ddom + "a" + std::string(13, ' ')},
      // UPPER changes a-z byte by byte, inside double-byte characters too.
      {"UPPER(NAME)", rec, "KIM \x8C\x43" "A" + std::string(13, ' ')},
      {"CITY+NAME", rec, "Seoul     kim " + ddom + "a" + std::string(13, ' ')},
      {"DTOS(BIRTH)", rec, "20240131"},
      {"DTOS(BIRTH)", blank, "        "},
      {"STR(AGE,8)", rec, "      12"},
      {"STR(AGE,8)", blank, "       0"},
      {"STR(BAL,9,1)", rec, "  -4821.2"},
      {"STR(BAL,3)", rec, "***"},
      {"AGE", rec, Bytes({0xC0, 0x28, 0, 0, 0, 0, 0, 0})},
      {"AGE", blank, Bytes({0x80, 0, 0, 0, 0, 0, 0, 0})},
      {"BAL", rec, Bytes({0x3F, 0x4D, 0x2A, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC})},
      {"BIRTH", rec, Bytes({0xC1, 0x42, 0xC5, 0x5A, 0x80, 0, 0, 0})},
      {"BIRTH", blank, Bytes({0x80, 0, 0, 0, 0, 0, 0, 0})},
      {"VIP", rec, "T"},
      {"VIP", blank, "F"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    KeyBuilder kb;
    ASSERT_TRUE(KeyBuilder::Compile(c.expr, Layout(), &kb).ok());
    // Compared as hex so that a failure shows the unprintable bytes too.
    EXPECT_EQ(dbftest::Hex(Key(kb, c.record)), dbftest::Hex(c.key));
  }
}

TEST(KeyBuilder, NumberKeysOrderLikeNumbers) {
  const double values[] = {-1e300, -4821.2, -3, -0.5, 0, 0.5, 1, 12.5, 99888.7, 1e300};
  // The empty string sorts before any key, so the first comparison holds. std::string compares
  // chars as unsigned bytes, the order the keys are made for.
  std::string prev;
  for (double v : values) {
    uint8_t k[8];
    dbf::nsx::EncodeNumberKey(v, k);
    const std::string key(reinterpret_cast<char*>(k), 8);
    EXPECT_LT(prev, key) << v;
    // Exact equality is right here: encoding only rearranges bits, so nothing is rounded.
    EXPECT_EQ(dbf::nsx::DecodeNumberKey(k), v);
    prev = key;
  }
  // -0.0 has its sign bit set and would be inverted like a negative number, giving a key different
  // from that of 0. Both must give one key, as the two are equal.
  uint8_t minusZero[8], zero[8];
  dbf::nsx::EncodeNumberKey(-0.0, minusZero);
  dbf::nsx::EncodeNumberKey(0.0, zero);
  EXPECT_EQ(std::memcmp(minusZero, zero, 8), 0);
}

TEST(KeyBuilder, JulianDaysAndInvalidDates) {
  EXPECT_EQ(dbf::nsx::JulianDay(2000, 1, 1), 2451545);
  EXPECT_EQ(dbf::nsx::JulianDay(2024, 1, 31), 2460341);
  // 0 is the answer for a date that does not exist; 2023 is no leap year.
  EXPECT_EQ(dbf::nsx::JulianDay(2023, 2, 29), 0);
  EXPECT_EQ(dbf::nsx::JulianDay(2024, 2, 29), 2460370);
  // Each byte of a date field counts its code minus 48: a blank -16.
  EXPECT_EQ(dbf::nsx::JulianDayOfField(reinterpret_cast<const uint8_t*>("2024013 ")), 2460324);
  EXPECT_EQ(dbf::nsx::JulianDayOfField(reinterpret_cast<const uint8_t*>("00000101")), 1721060);
  // The blank tens digit makes the month -160 + 1 = -159, which is no valid date.
  EXPECT_EQ(dbf::nsx::JulianDayOfField(reinterpret_cast<const uint8_t*>("2024 1 5")), 0);
  int y = 0, m = 0, d = 0;
  dbf::nsx::CivilFromJulian(2460370, &y, &m, &d);
  // Packs the three parts into one number so that a single comparison covers them all.
  EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
}

TEST(KeyBuilder, StrRoundsHalfAwayFromZero) {
  // 9.99 rounds up to 10.0 and gains a digit, -0.04 loses its sign once it rounds to zero, and a
  // number wider than the key becomes asterisks. The last case is a blank field, which counts as
  // 0.
  const struct {
    const char* text;  // of BAL N(10,2), right-aligned
    int width, decimals;
    const char* want;
  } cases[] = {
      {"2.5", 4, 0, "   3"},  {"-2.5", 4, 0, "  -3"}, {"12.345", 8, 2, "   12.35"},
      {"0.50", 6, 2, "  0.50"}, {"-0.50", 6, 2, " -0.50"}, {"9.99", 5, 1, " 10.0"},
      {"-0.04", 5, 1, "  0.0"},  {"123456", 5, 0, "*****"},  {"", 3, 0, "  0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Record() does not pad this field, so the text is brought to ten characters here. A longer
    // text would wrap the unsigned subtraction.
    const std::string bal = std::string(10 - std::strlen(c.text), ' ') + c.text;
    const std::string rec = Record("", "", "   ", bal.c_str(), "        ", ' ');
    KeyBuilder kb;
    const std::string expr = "STR(BAL," + std::to_string(c.width) + "," + std::to_string(c.decimals) + ")";
    ASSERT_TRUE(KeyBuilder::Compile(expr, Layout(), &kb).ok());
    EXPECT_EQ(Key(kb, rec), c.want);
  }
}

}  // namespace
