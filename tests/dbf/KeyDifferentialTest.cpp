// Random differential tests of index keys, in bounded time:
//  - random tables (odd field bytes included) and random expressions: the
//    key builder and the query path give every record the same value;
//  - random FOR / UNIQUE / DESCENDING tags kept through random appends,
//    updates, deletes and recalls hold what a fresh build gives, and the
//    system check finds them sound.
// Seeds are fixed, so a failure repeats; the trace names seed and expression.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <set>

#include "DbfutilRunner.h"
#include "dbf/Expression.h"
#include "dbf/Number.h"
#include "dbf/index/KeyBuilder.h"
#include "index_test_util.h"

namespace {

using dbf::Expression;
using dbf::KeyBuilder;
using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::TempDir;

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

std::string NumberKey(double v) {
  uint8_t k[8];
  dbf::nsx::EncodeNumberKey(v, k);
  return std::string(reinterpret_cast<char*>(k), 8);
}

class Random {
 public:
  explicit Random(uint32_t seed) : g_(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g_); }
  bool Chance(int percent) { return Int(1, 100) <= percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& v) {
    return v[static_cast<size_t>(Int(0, static_cast<int>(v.size()) - 1))];
  }

 private:
  std::mt19937 g_;
};

// ---- Random field bytes -------------------------------------------------------------------

// Text of ASCII letters, digits, blanks and Hangul syllables of KS X 1001
// (both bytes 0xA1 or more), sometimes led by white space or ending in NULs.
std::string RandomText(Random& r, size_t width) {
  std::string s;
  if (r.Chance(15)) s += r.Pick(std::vector<std::string>{"\t", "\r\n", " ", "\n "});
  const size_t n = static_cast<size_t>(r.Int(0, static_cast<int>(width)));
  while (s.size() < n) {
    const int k = r.Int(0, 9);
    if (k < 4) {
      s += static_cast<char>(r.Chance(50) ? 'a' + r.Int(0, 5) : 'A' + r.Int(0, 5));
    } else if (k < 6) {
      s += static_cast<char>('0' + r.Int(0, 9));
    } else if (k < 7) {
      s += ' ';
    } else if (s.size() + 2 <= n) {
      s += static_cast<char>(0xB0 + r.Int(0, 3));
      s += static_cast<char>(0xA1 + r.Int(0, 3));
    } else {
      s += '.';
    }
  }
  if (s.size() > width) s.resize(width);  // may cut a syllable: FitText mends it
  if (r.Chance(10) && s.size() < width) s += std::string(1, '\0');
  s.resize(width, ' ');
  return s;
}

// A whole character string never ends in half a syllable: cut back to a
// character boundary after resizing.
std::string FitText(std::string s, size_t width) {
  size_t i = 0;
  while (i < s.size() && i < width) i += static_cast<uint8_t>(s[i]) >= 0x81 ? 2 : 1;
  if (i > width) i -= 2;
  s.resize(i);
  s.resize(width, ' ');
  return s;
}

std::string RandomNumber(Random& r, const dbf::FieldDesc& f) {
  if (r.Chance(20)) {
    std::vector<std::string> odd = {"1 2", "12.5-", std::string(f.length, '*'), std::string(f.length, '\0'),
                                    "+3",  "-",     ".5",                      " -0",
                                    "7x",  "\t4",   std::string(2, '\0') + "8"};
    std::string o = r.Pick(odd);
    o.resize(std::min<size_t>(o.size(), f.length));
    return std::string(f.length - o.size(), ' ') + o;
  }
  if (r.Chance(10)) return std::string(f.length, ' ');
  double v = r.Int(-5000, 5000) / (r.Chance(50) ? 1.0 : 8.0);
  std::string out(f.length, ' ');
  while (!dbf::FormatNumber(v, f.length, f.decimals, out.data()).ok()) v /= 10;
  return out;
}

std::string RandomDate(Random& r) {
  const int k = r.Int(0, 9);
  if (k == 0) return "        ";
  if (k == 1) return "20240230";
  if (k == 2) return std::string(8, '\0');
  if (k == 3) return r.Pick(std::vector<std::string>{"2024 1 5", "abcdefgh", "00000000", "20231301"});
  char buf[9];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", r.Int(1990, 2030), r.Int(1, 12), r.Int(1, 28));
  return buf;
}

std::string RandomLogical(Random& r) { return std::string(1, "TFYNtf? "[r.Int(0, 7)]); }

std::string RandomField(Random& r, const dbf::FieldDesc& f) {
  switch (f.type) {
    case 'N': return RandomNumber(r, f);
    case 'D': return RandomDate(r);
    case 'L': return RandomLogical(r);
    default: return FitText(RandomText(r, f.length), f.length);
  }
}

// C1, C2 (texts), N1, N2 (numbers), D1 (date), L1 (logical), of random widths.
std::vector<dbf::FieldDesc> RandomFields(Random& r) {
  const uint16_t n1 = static_cast<uint16_t>(r.Int(3, 12)), n2 = static_cast<uint16_t>(r.Int(4, 14));
  return {{"C1", 'C', static_cast<uint16_t>(r.Int(1, 12)), 0, 0},
          {"C2", 'C', static_cast<uint16_t>(r.Int(2, 20)), 0, 0},
          {"N1", 'N', n1, 0, 0},
          {"N2", 'N', n2, static_cast<uint8_t>(r.Int(0, std::min(4, n2 - 2))), 0},
          {"D1", 'D', 8, 0, 0},
          {"L1", 'L', 1, 0, 0}};
}

dbf::RecordLayout LayoutOf(const std::vector<dbf::FieldDesc>& fields) {
  dbf::RecordLayout l;
  uint32_t off = 1;
  for (dbf::FieldDesc f : fields) {
    f.offset = off;
    off += f.length;
    l.fields.push_back(f);
  }
  l.recordLength = off;
  return l;
}

std::string RandomRecord(Random& r, const dbf::RecordLayout& l) {
  std::string rec(1, r.Chance(15) ? '*' : ' ');
  for (const dbf::FieldDesc& f : l.fields) rec += RandomField(r, f);
  return rec;
}

// ---- Random expressions -------------------------------------------------------------------

// Expressions of every function and operator. `safe` texts never hold half
// a double-byte character: only they go into UPPER(), LOWER() and "$",
// where queries knowingly differ from keys on such bytes (see
// dbf/Expression.h), and "$" only looks for non-empty ASCII texts.
class ExpressionMaker {
 public:
  explicit ExpressionMaker(Random& r) : r_(r) {}

  std::string Text(int depth, bool safe = false) {
    const int k = r_.Int(0, depth <= 0 ? 2 : (safe ? 6 : 13));
    switch (k) {
      case 0: return r_.Pick(std::vector<std::string>{"C1", "C2", "c2", "T->C1"});
      case 1: return Literal();
      case 2: return "DTOS(D1)";
      case 3: return Fn({"TRIM", "RTRIM", "LTRIM", "ALLTRIM", "ALLT", "LTRI"}) + "(" + Text(depth - 1, safe) + ")";
      case 4: return "(" + Text(depth - 1, safe) + " + " + Text(depth - 1, safe) + ")";
      case 5: return "(" + Text(depth - 1, safe) + " - " + Text(depth - 1, safe) + ")";
      case 6: return Fn({"UPPER", "LOWER", "UPPE"}) + "(" + Text(depth - 1, true) + ")";
      case 7: return "SUBSTR(" + Text(depth - 1) + ", " + SmallNumber() + (r_.Chance(60) ? ", " + SmallNumber() : "") + ")";
      case 8: return Fn({"LEFT", "RIGHT"}) + "(" + Text(depth - 1) + ", " + SmallNumber() + ")";
      case 9: return "STR(" + Number(depth - 1) + ")";
      case 10: return "STR(" + Number(depth - 1) + ", " + std::to_string(r_.Int(1, 14)) + ")";
      case 11: return "STR(" + Number(depth - 1) + ", " + std::to_string(r_.Int(1, 14)) + ", " +
                      std::to_string(r_.Int(0, 4)) + ")";
      case 12: return "DTOS(D1)";
      default: return "C2";
    }
  }

  std::string Number(int depth) {
    const int k = r_.Int(0, depth <= 0 ? 1 : 8);
    switch (k) {
      case 0: return r_.Pick(std::vector<std::string>{"N1", "N2", "n2"});
      case 1: return r_.Pick(std::vector<std::string>{"0", "1", "2.5", "0.125", "1000", "3.75", "12"});
      case 2: return "VAL(" + Text(depth - 1) + ")";
      case 3: return "LEN(" + Text(depth - 1) + ")";
      case 4: return "(" + Number(depth - 1) + " + " + Number(depth - 1) + ")";
      case 5: return "(" + Number(depth - 1) + " - " + Number(depth - 1) + ")";
      case 6: return "(" + Number(depth - 1) + " * " + Number(depth - 1) + ")";
      case 7: return "(" + Number(depth - 1) + " / " + Number(depth - 1) + ")";
      default: return "-" + Number(depth - 1);
    }
  }

  std::string Logical(int depth) {
    const int k = r_.Int(0, depth <= 0 ? 1 : 7);
    static const std::vector<std::string> ops = {"=", "==", "<>", "#", "<", "<=", ">", ">="};
    switch (k) {
      case 0: return "L1";
      case 1: return r_.Chance(50) ? "DELETED()" : "!DELE()";
      case 2: return Text(depth - 1) + " " + r_.Pick(ops) + " " + Text(depth - 1);
      case 3: return Number(depth - 1) + " " + r_.Pick(ops) + " " + Number(depth - 1);
      case 4: return "(" + Logical(depth - 1) + (r_.Chance(50) ? " .AND. " : " .OR. ") + Logical(depth - 1) + ")";
      case 5: return ".NOT. " + Logical(depth - 1);
      case 6: return r_.Pick(std::vector<std::string>{"'a'", "'1'", "'B'", "' '", "'a1'"}) + " $ " + Text(depth - 1, true);
      default: return "(" + Logical(depth - 1) + ") = " + (r_.Chance(50) ? ".T." : ".F.");
    }
  }

  // A key: a text, a number, a lone date or a logical value.
  std::string Key(int depth) {
    const int k = r_.Int(0, 9);
    if (k < 5) return Text(depth);
    if (k < 8) return Number(depth);
    if (k < 9) return r_.Chance(50) ? "D1" : "(D1)";
    return Logical(depth);
  }

 private:
  std::string Fn(const std::vector<std::string>& names) { return r_.Pick(names); }
  std::string SmallNumber() { return std::to_string(r_.Int(-3, 14)); }
  std::string Literal() {
    return r_.Pick(std::vector<std::string>{"'a'", "\"AB\"", "''", "' x'", "'\xB0\xA1'", "'1.5'", "'\t7'"});
  }
  Random& r_;
};

// The value an expression gives a record as a key holds it.
std::string ValueAsKey(Expression& e, const uint8_t* record, size_t length) {
  if (e.IsDate()) {
    const std::string_view d = e.Text(record);
    return NumberKey(static_cast<double>(dbf::nsx::JulianDayOfField(reinterpret_cast<const uint8_t*>(d.data()))));
  }
  switch (e.type()) {
    case Expression::Type::kNumber: return NumberKey(e.Number(record));
    case Expression::Type::kLogical: return e.Test(record) ? "T" : "F";
    default: {
      std::string t(e.Text(record));
      t.resize(length, ' ');
      return t;
    }
  }
}

std::string KeyOf(const KeyBuilder& kb, const uint8_t* record) {
  std::string k(kb.length(), '\0');
  kb.Build(record, reinterpret_cast<uint8_t*>(k.data()));
  return k;
}

// A table file holding exactly these record bytes.
std::unique_ptr<Table> TableOf(const std::string& path, const std::vector<dbf::FieldDesc>& fields,
                               const std::vector<std::string>& records, bool exclusive) {
  EXPECT_TRUE(Table::Create(path, fields, {}).ok());
  std::unique_ptr<Table> t;
  dbf::OpenOptions o;
  o.exclusive = true;
  EXPECT_TRUE(Table::Open(path, o, &t).ok());
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_TRUE(t->AppendBlank().ok());
    EXPECT_TRUE(t->Commit().ok());
  }
  EXPECT_TRUE(t->Close().ok());
  t.reset();
  const std::vector<uint8_t> file = dbftest::ReadBytes(path);
  const size_t header = file[8] | (file[9] << 8);
  const int fd = ::open(path.c_str(), O_WRONLY);
  EXPECT_GE(fd, 0);
  for (size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(::pwrite(fd, records[i].data(), records[i].size(), header + i * records[i].size()),
              static_cast<ssize_t>(records[i].size()));
  ::close(fd);
  o.exclusive = exclusive;
  EXPECT_TRUE(Table::Open(path, o, &t).ok());
  return t;
}

TEST(KeyDifferential, KeyBuilderAndQueryPathAgreeOnRandomTablesAndExpressions) {
  constexpr int kTables = 20, kRecords = 40, kExpressions = 150;
  int compared = 0;
  for (int table = 0; table < kTables; ++table) {
    const uint32_t seed = 7400 + static_cast<uint32_t>(table);
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random r(seed);
    const std::vector<dbf::FieldDesc> fields = RandomFields(r);
    const dbf::RecordLayout layout = LayoutOf(fields);
    std::vector<std::string> records;
    for (int i = 0; i < kRecords; ++i) records.push_back(RandomRecord(r, layout));
    TempDir dir;
    auto t = TableOf(dir.File("DIFF.DBF"), fields, records, true);
    ASSERT_TRUE(t);
    t->SetShowDeleted(true);
    ExpressionMaker make(r);
    for (int e = 0; e < kExpressions; ++e) {
      const std::string text = r.Chance(30) ? make.Logical(3) : make.Key(3);
      SCOPED_TRACE(text);
      KeyBuilder kb;
      if (!KeyBuilder::Compile(text, layout, &kb).ok()) continue;  // too long, empty for a blank record
      std::unique_ptr<Expression> query;
      Status s = Expression::Compile(text, layout, &query);
      ASSERT_TRUE(s.ok()) << s.ToString();
      std::vector<uint32_t> trueRecords;
      for (uint32_t i = 0; i < records.size(); ++i) {
        const std::string key = KeyOf(kb, Bytes(records[i]));
        ASSERT_EQ(dbftest::Hex(key), dbftest::Hex(ValueAsKey(*query, Bytes(records[i]), kb.length())))
            << "record " << i + 1 << ": " << dbftest::Hex(records[i]);
        if (key == "T") trueRecords.push_back(i + 1);
        ++compared;
      }
      // Conditions also through the table's own query.
      if (kb.type() == dbf::nsx::KeyType::kLogical) {
        ASSERT_TRUE(t->SetQuery(text).ok());
        std::vector<uint32_t> hits;
        for (s = t->GoTop(); s.ok() && !t->Eof(); s = t->Skip(1)) hits.push_back(t->RecNo());
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(hits, trueRecords);
        t->ClearQuery();
      }
    }
  }
  EXPECT_GT(compared, kTables * kRecords * kExpressions / 3);
}

// ---- Tags kept through writes -------------------------------------------------------------

using Entries = std::vector<std::pair<std::string, uint32_t>>;  // (key, record), sorted

// What a tag holds, walked in its order (backwards for a descending tag).
Entries TreeEntries(dbf::NsxIndex& index, int tag) {
  Entries out;
  std::unique_ptr<dbf::NsxCursor> c = index.NewCursor(tag);
  for (Status s = c->First(); s.ok() && c->Valid(); s = c->Next()) out.emplace_back(std::string(c->key()), c->recno());
  if (index.Tag(tag).descending) std::reverse(out.begin(), out.end());
  EXPECT_TRUE(std::is_sorted(out.begin(), out.end()));
  return out;
}

Entries BuiltEntries(dbf::NsxIndex& index, int tag, Table& t) {
  dbf::KeyList keys(index.Tag(tag).keyLength);
  EXPECT_TRUE(index.CollectKeys(tag, [&t](const dbf::RecordVisitor& v) { return t.ScanRecords(v); }, &keys).ok());
  Entries out;
  for (size_t i = 0; i < keys.size(); ++i)
    out.emplace_back(std::string(reinterpret_cast<const char*>(keys.Key(i)), keys.keyLength()), keys.Recno(i));
  std::sort(out.begin(), out.end());
  return out;
}

void SetRandomField(Random& r, Table& t, int field) {
  const dbf::FieldDesc& f = t.field(field);
  Status s;
  switch (f.type) {
    case 'N': {
      s = t.SetDouble(field, r.Int(-999, 999) / 4.0);
      if (s.code() == Status::Code::kValueTooWide) s = t.SetText(field, "");
      break;
    }
    case 'D': {
      std::string d = RandomDate(r);
      if (dbf::nsx::JulianDayOfField(Bytes(d)) == 0) d = "";
      s = t.SetText(field, d);
      break;
    }
    case 'L': s = t.SetLogical(field, r.Chance(50)); break;
    default: s = t.SetText(field, FitText(RandomText(r, f.length), f.length)); break;
  }
  ASSERT_TRUE(s.ok()) << f.name << ": " << s.ToString();
}

TEST(KeyDifferential, RandomTagsKeptThroughWritesEqualAFreshBuildAndPassTheCheck) {
  constexpr int kTables = 10, kStartRecords = 30, kWrites = 250, kTags = 6;
  for (int table = 0; table < kTables; ++table) {
    const uint32_t seed = 74000 + static_cast<uint32_t>(table);
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random r(seed);
    const std::vector<dbf::FieldDesc> fields = RandomFields(r);
    const dbf::RecordLayout layout = LayoutOf(fields);
    std::vector<std::string> records;
    for (int i = 0; i < kStartRecords; ++i) records.push_back(RandomRecord(r, layout));
    TempDir dir;
    const std::string path = dir.File("KEPT.DBF");
    auto t = TableOf(path, fields, records, true);
    ASSERT_TRUE(t);
    ExpressionMaker make(r);
    std::vector<dbf::TagDef> defs;
    std::string described;
    while (static_cast<int>(defs.size()) < kTags) {
      dbf::TagDef d;
      d.name = "T" + std::to_string(defs.size());
      d.keyExpr = make.Key(2);
      if (r.Chance(60)) d.forExpr = r.Chance(40) ? "!DELETED() .AND. " + make.Logical(1) : make.Logical(2);
      d.unique = r.Chance(35);
      d.descending = r.Chance(35);
      KeyBuilder kb;
      std::unique_ptr<Expression> cond;
      if (!KeyBuilder::Compile(d.keyExpr, layout, &kb).ok()) continue;
      if (!d.forExpr.empty() && (!Expression::Compile(d.forExpr, layout, &cond).ok() || d.forExpr.size() > 200))
        continue;
      described += d.name + (d.unique ? " UNIQUE" : "") + (d.descending ? " DESCENDING" : "") + ": " + d.keyExpr +
                   (d.forExpr.empty() ? "" : " FOR " + d.forExpr) + "\n";
      defs.push_back(d);
    }
    SCOPED_TRACE(described);
    Status s = NsxIndexSet::Create(t.get(), defs);
    ASSERT_TRUE(s.ok()) << s.ToString();
    t->SetShowDeleted(true);
    for (int w = 0; w < kWrites; ++w) {
      const int kind = r.Int(0, 9);
      if (kind < 3) {
        ASSERT_TRUE(t->AppendBlank().ok());
        for (int f = 0; f < t->FieldCount(); ++f)
          if (r.Chance(70)) SetRandomField(r, *t, f);
        s = t->Commit();
      } else {
        ASSERT_TRUE(t->GoTo(static_cast<uint32_t>(r.Int(1, static_cast<int>(t->RecCount())))).ok());
        if (kind < 7) {
          for (int n = r.Int(1, 2); n > 0; --n) SetRandomField(r, *t, r.Int(0, t->FieldCount() - 1));
          s = t->Commit();
        } else if (kind < 9) {
          s = t->Delete();
        } else {
          s = t->Recall();
        }
      }
      ASSERT_TRUE(s.ok()) << "write " << w << ": " << s.ToString();
    }
    dbf::NsxIndex& index = NsxIndexSet::Of(*t)->index();
    for (int tag = 0; tag < index.TagCount(); ++tag) {
      SCOPED_TRACE(defs[tag].name);
      const Entries kept = TreeEntries(index, tag), built = BuiltEntries(index, tag, *t);
      if (!defs[tag].unique) {
        EXPECT_EQ(kept, built);
      } else {
        // One key per value, carried by a record that gives it; a value
        // whose holder moved away may have none.
        std::set<std::string> values;
        for (const auto& [key, recno] : kept) {
          EXPECT_TRUE(values.insert(key).second) << "two keys of one value";
          EXPECT_TRUE(std::binary_search(built.begin(), built.end(), std::make_pair(key, recno)))
              << "record " << recno << " does not give " << dbftest::Hex(key);
        }
      }
    }
    nsxtest::ExpectEveryTagHoldsItsRecords(*t);
    ASSERT_TRUE(t->Close().ok());
    t.reset();
    const dbfutiltest::ToolRun check = dbfutiltest::Dbfutil({"check", path});
    EXPECT_EQ(check.code, 0) << check.out << check.err;
  }
}

}  // namespace
