// Page layouts: leaf key compression both ways, and the checks that keep
// damaged pages and headers from being trusted.
#include <gtest/gtest.h>

#include <functional>

#include "dbf/index/NsxFormat.h"
#include "index_test_util.h"

namespace {

using namespace dbf::nsx;
using dbf::Status;

// Encodes one leaf entry and returns just the bytes used. A null prev stands for the first key of
// a leaf with nothing before it; r is the width of the record number in bytes, and trail is the
// fill byte that is cut from the end of the key.
std::string Entry(uint32_t recno, int r, const std::string& key, const std::string* prev, uint8_t trail) {
  uint8_t out[kMaxLeafEntry];
  const size_t n = EncodeLeafEntry(recno, r, reinterpret_cast<const uint8_t*>(key.data()),
                                   prev ? reinterpret_cast<const uint8_t*>(prev->data()) : nullptr,
                                   static_cast<int>(key.size()), trail, out);
  return std::string(reinterpret_cast<char*>(out), n);
}

TEST(NsxFormat, LeafEntriesCompressLikeTheReferenceWriter) {
  const std::string aaaa = "AAAA      ";
  // An entry is the record number, low byte first, a size byte counting the whole entry, the
  // number of leading bytes shared with the previous key, then the rest. A full duplicate drops
  // the shared count, so its size is 3. FF, count, byte stands for a run, which pays from four
  // bytes on; a lone FF is written FF 01. The wanted strings carry explicit lengths because of
  // their zero bytes, and some literals are split so that a hex escape does not take in the B.
  const struct {
    const char* what;
    std::string key;
    const std::string* prev;
    uint8_t trail;
    std::string want;
  } cases[] = {
      {"duplicate", aaaa, &aaaa, ' ', std::string("\x07\x00\x03", 3)},
      {"blank key, no previous", std::string(10, ' '), nullptr, ' ', std::string("\x07\x00\x04\x00", 4)},
      {"shared head, blank tail", "AAAB      ", &aaaa, ' ', std::string("\x07\x00\x05\x03" "B", 5)},
      {"run of four", "xxxx      ", nullptr, ' ', std::string("\x07\x00\x07\x00\xFF\x04x", 7)},
      {"run of three stays", "xxxy      ", nullptr, ' ', std::string("\x07\x00\x08\x00xxxy", 8)},
      {"single FF", "A\xFF" "B       ", nullptr, ' ', std::string("\x07\x00\x08\x00" "A\xFF\x01" "B", 8)},
      {"FF run", "\xFF\xFF\xFF       ", nullptr, ' ', std::string("\x07\x00\x07\x00\xFF\x03\xFF", 7)},
      {"raw when no shorter", "\xC0\x28\x01\x02\x03\x04\x05\x06", nullptr, 0,
       std::string("\x07\x00\x0C\x00\xC0\x28\x01\x02\x03\x04\x05\x06", 12)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string e = Entry(7, 2, c.key, c.prev, c.trail);
    EXPECT_EQ(dbftest::Hex(e), dbftest::Hex(c.want));
    // And it decodes back.
    uint8_t page[kPageSize] = {kNodeRootLeaf, 2, 1, 0};
    // The page needs only its header and this one entry. The end offset at byte 4 is counted from
    // the start of the page, so a 3-byte duplicate ends at 9.
    std::memcpy(page + kLeafHeader, e.data(), e.size());
    Put16(page + 4, static_cast<uint16_t>(kLeafHeader + e.size()));
    LeafKeys lk;
    // The decoder has to be given the same previous key as the encoder, as the shared count refers
    // to it.
    ASSERT_TRUE(DecodeLeaf(page, static_cast<int>(c.key.size()), c.trail,
                           c.prev ? reinterpret_cast<const uint8_t*>(c.prev->data()) : nullptr, "t", &lk)
                    .ok());
    // The full key length is compared, so the fill cut from the tail must have been put back.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lk.Key(0)), c.key.size()), c.key);
    EXPECT_EQ(lk.recnos[0], 7u);
  }
  // 4-byte record numbers and a 250-byte raw key: size 256 is written as 0.
  const std::string big(250, 'Q');
  std::string raw = big;
  // Alternating R and Q leave no run and no tail to cut, so 4 + 1 + 1 + 250 = 256 bytes are
  // needed, one more than the size byte can hold. Index 4 is that byte, right after the record
  // number.
  for (size_t i = 0; i < raw.size(); i += 2) raw[i] = 'R';
  EXPECT_EQ(static_cast<uint8_t>(Entry(0x01020304, 4, raw, nullptr, ' ')[4]), 0);
}

TEST(NsxFormat, DecodesTheDocumentedLeaf) {
  // CUST.NSX page 0xC00, the second leaf of tag NAME; its first key is
  // compressed against branch key 0 of the root (page 0x1400).
  const auto file = dbftest::ReadBytes(dbftest::FixturePath("CUST.NSX"));
  const uint8_t* root = file.data() + 0x1400;
  // The key starts 8 bytes into the branch slot. 20 is NAME's key length and must match, or the
  // slot would be looked for at the wrong place.
  const uint8_t* prev = BranchSlot(root, 20, 0) + 8;
  LeafKeys lk;
  ASSERT_TRUE(DecodeLeaf(file.data() + 0xC00, 20, ' ', prev, "CUST.NSX", &lk).ok());
  EXPECT_EQ(lk.count, 138);
  const struct {
    uint32_t recno;
    const char* name;
  } want[] = {{181, "안하성"}, {37, "안혜희"}, {11, "오도민"}, {125, "오빈경"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lk.recnos[i], want[i].recno);
    EXPECT_EQ(nsxtest::Trimmed(std::string_view(reinterpret_cast<const char*>(lk.Key(i)), 20)),
              dbftest::Cp949(want[i].name));
  }
}

// A leaf decoded a few entries at a time, in steps of every size, holds
// what a whole decode holds: each step goes on from the entry the last one
// stopped at, against the key before it.
TEST(NsxFormat, DecodingALeafInStepsAgreesWithAWholeDecode) {
  const auto file = dbftest::ReadBytes(dbftest::FixturePath("CUST.NSX"));
  const uint8_t* page = file.data() + 0xC00;
  const uint8_t* prev = BranchSlot(file.data() + 0x1400, 20, 0) + 8;
  LeafKeys whole;
  ASSERT_TRUE(DecodeLeaf(page, 20, ' ', prev, "CUST.NSX", &whole).ok());
  // The leaf has 138 entries: 137 leaves a single one for the last step, 138 takes them in one go,
  // and 500 asks for more than there are.
  for (int step : {1, 2, 7, 64, 137, 138, 500}) {
    SCOPED_TRACE(step);
    LeafKeys lk;
    // The head sets the count and leaves decoded at 0; no key is expanded yet.
    ASSERT_TRUE(DecodeLeafHead(page, 20, "CUST.NSX", &lk).ok());
    EXPECT_EQ(lk.count, whole.count);
    EXPECT_EQ(lk.decoded, 0);
    while (lk.decoded < lk.count) {
      const int before = lk.decoded;
      // The limit is the total to have decoded, not the number to add, and it is capped at the
      // count. With steps of 64 decoded goes 64, 128, 138.
      ASSERT_TRUE(DecodeLeafKeys(page, ' ', prev, "CUST.NSX", before + step, &lk).ok());
      // Being an assertion, this also ends the loop if a step makes no progress.
      ASSERT_EQ(lk.decoded, std::min(before + step, lk.count));
    }
    EXPECT_EQ(lk.keys, whole.keys);
    EXPECT_EQ(lk.recnos, whole.recnos);
    EXPECT_EQ(lk.starts, whole.starts);
  }
}

// Each case damages a sound one-key leaf; the decoder must refuse it.
TEST(NsxFormat, RejectsDamagedLeaves) {
  const std::string key = "KEY ";
  // Builds a leaf of two entries. The first takes 7 bytes: record number, size, shared count 0 and
  // KAY. The second shares the K and takes 6, with EY as its data. The blank at the end of both
  // keys is not stored, and the end offset is 6 + 7 + 6 = 19.
  const auto sound = [&]() {
    std::vector<uint8_t> p(kPageSize, 0);
    p[0] = kNodeLeaf;
    p[1] = 2;
    p[2] = 2;
    const std::string a = Entry(1, 2, "KAY ", nullptr, ' ');
    const std::string kayPrev = "KAY ";
    const std::string b = Entry(2, 2, key, &kayPrev, ' ');
    std::memcpy(p.data() + 6, a.data(), a.size());
    std::memcpy(p.data() + 6 + a.size(), b.data(), b.size());
    Put16(p.data() + 4, static_cast<uint16_t>(6 + a.size() + b.size()));
    return p;
  };
  LeafKeys lk;
  {
    auto p = sound();
    // The undamaged page must decode, otherwise the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(DecodeLeaf(p.data(), 4, ' ', nullptr, "t", &lk).ok());
    ASSERT_EQ(lk.count, 2);
  }
  // In the first entry byte 6 + 2 is the size, 6 + 3 the shared count and the data starts at 6 +
  // 4. 400 keys cannot fit because even 3-byte entries would need 1200 bytes. Lowering the end by
  // one gives 18, inside the second key. A shared count of 1 is wrong in the first entry since no
  // previous key is passed.
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"record width 0", [](auto& p) { p[1] = 0; }},
      {"record width 5", [](auto& p) { p[1] = 5; }},
      {"end before the keys", [](auto& p) { Put16(p.data() + 4, 3); }},
      {"end past the page", [](auto& p) { Put16(p.data() + 4, 1025); }},
      {"more keys than fit", [](auto& p) { Put16(p.data() + 2, 400); }},
      {"one key more than stored", [](auto& p) { Put16(p.data() + 2, 3); }},
      {"end inside a key", [](auto& p) { Put16(p.data() + 4, Get16(p.data() + 4) - 1); }},
      {"dup count beyond the key", [](auto& p) { p[6 + 3] = 9; }},
      {"first key repeats nothing", [](auto& p) { p[6 + 3] = 1; }},
      {"run longer than the key", [](auto& p) {
         // First entry "KAY": size 6 dup 0 data "KAY" -> data FF 09 K
         p[6 + 2] = 7;
         // The data still takes three bytes, so the size stays right and only the run length of 9
         // against a 4-byte key can be refused.
         p[6 + 4] = 0xFF; p[6 + 5] = 9; p[6 + 6] = 'K';
       }},
      {"empty run", [](auto& p) { p[6 + 4] = 0xFF; p[6 + 5] = 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = sound();
    c.damage(p);
    // The caller's text for file and page is expected back in the error detail.
    Status st = DecodeLeaf(p.data(), 4, ' ', nullptr, "X.NSX: page 0x800", &lk);
    EXPECT_EQ(st.code(), Status::Code::kCorruption);
    EXPECT_NE(st.detail().find("X.NSX"), std::string::npos);
  }
}

TEST(NsxFormat, RejectsDamagedHeaders) {
  const auto file = dbftest::ReadBytes(dbftest::FixturePath("CUST.NSX"));
  // Offsets count from the start of the file. The size case makes the low bytes 0x9401, one more
  // than 37 pages. The first tag's entry begins at 14 with its name and has the header address 12
  // bytes further on; the address put there is 0x10000, beyond the end.
  const struct {
    const char* what;
    size_t offset;
    std::vector<uint8_t> bytes;
  } rootCases[] = {
      {"foreign signature", 0, {'C'}},
      {"unknown flags", 1, {1}},
      {"51 tags", 2, {51, 0}},
      {"size not whole pages", 10, {0x01, 0x94}},
      {"tag header outside the file", 14 + 12, {0, 0, 1, 0}},
      {"unnamed tag", 14, {0}},
      {"tag name with a control byte", 15, {1}},
  };
  for (const auto& c : rootCases) {
    SCOPED_TRACE(c.what);
    auto p = file;
    std::copy(c.bytes.begin(), c.bytes.end(), p.begin() + c.offset);
    RootHeader h;
    EXPECT_EQ(DecodeRootHeader(p.data(), "CUST.NSX", &h).code(), Status::Code::kCorruption);
  }
  // These offsets count from the start of the tag header page. The last case fills 256 bytes with
  // letters so that no zero byte ends the expression.
  const struct {
    const char* what;
    size_t offset;
    std::vector<uint8_t> bytes;
  } tagCases[] = {
      {"not a tag header", 0, {2}},
      {"unknown key type", 6, {0x00, 0x01}},
      {"key length 0", 8, {0, 0}},
      {"key length 251", 8, {251, 0}},
      {"unique flag 2", 10, {2, 0}},
      {"no key expression", 14, {0x07}},
      {"unterminated key expression", 14, std::vector<uint8_t>(256, 'A')},
  };
  for (const auto& c : tagCases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> p(file.begin() + 0x400, file.begin() + 0x800);
    std::copy(c.bytes.begin(), c.bytes.end(), p.begin() + c.offset);
    TagHeader h;
    EXPECT_EQ(DecodeTagHeader(p.data(), AddressMode{}, "CUST.NSX", &h).code(), Status::Code::kCorruption);
  }
  // The numeric tag AGE must keep 8-byte keys.
  std::vector<uint8_t> age(file.begin() + 0x2C00, file.begin() + 0x3000);
  TagHeader h;
  ASSERT_TRUE(DecodeTagHeader(age.data(), AddressMode{}, "CUST.NSX", &h).ok());
  // A length of 9 is within the general limits; it is refused because numeric keys have a fixed
  // size of 8 bytes.
  age[8] = 9;
  EXPECT_EQ(DecodeTagHeader(age.data(), AddressMode{}, "CUST.NSX", &h).code(), Status::Code::kCorruption);
}

TEST(NsxFormat, PageNumberFilesConvertAddresses) {
  const auto file = dbftest::ReadBytes(dbftest::FixturePath("LARGE.NSX"));
  RootHeader h;
  ASSERT_TRUE(DecodeRootHeader(file.data(), "LARGE.NSX", &h).ok());
  EXPECT_EQ(h.fileSize, 10240u);
  ASSERT_EQ(h.tags.size(), 2u);
  // Decoding has already turned the stored page numbers into byte addresses, so callers see
  // offsets in both kinds of file.
  EXPECT_EQ(h.tags[0].header, 0x400u);
  EXPECT_EQ(h.tags[1].header, 0x1400u);
  // The way back divides by the page size, 0x1400 / 1024 = 5. Address 0, which means no page, has
  // to become the end-of-list mark and not page number 0.
  EXPECT_EQ(h.mode().ToStored(0x1400), 5u);
  EXPECT_EQ(h.mode().ToStored(0), kEndOfList);
}

}  // namespace
