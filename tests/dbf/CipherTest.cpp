// The table password: key derivation, keystream, encrypted fixtures read
// and written byte for byte.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "dbf/Table.h"
#include "dbf/table/Cipher.h"

using dbf::OpenOptions;
using dbf::Status;
using dbf::Table;
using dbf::table::TableCipher;
using dbftest::Cp949;
using dbftest::Hex;
using dbftest::TempDir;

namespace {

// Keys go through the same Hex helper as keystream and record bytes, so every expected value here
// is written as upper-case byte pairs with spaces between.
std::string KeyHex(const TableCipher::Key& k) {
  return Hex(std::string_view(reinterpret_cast<const char*>(k.data()), k.size()));
}

// Turns hideDeleted off so that a deleted record in a fixture is not passed over; the test about
// deleted records switches it back on. An empty password opens the plain table.
OpenOptions WithPassword(const std::string& pw) {
  OpenOptions o;
  o.password = pw;
  o.engine.hideDeleted = false;
  return o;
}

}  // namespace

TEST(Cipher, KeysOfPasswords) {
  // The first two rows share a key, so characters after the eighth do not count. Changing the
  // eighth from 3 to 4 alters only the last key byte, C6 to 07. Passwords shorter than eight still
  // give a full eight-byte key.
  struct Case {
    const char* password;
    const char* key;
  } cases[] = {
      {"90210473", "D6 76 21 71 C0 21 E6 C6"}, {"9021047399", "D6 76 21 71 C0 21 E6 C6"},
      {"90210474", "D6 76 21 71 C0 21 E6 07"}, {"12345678", "91 22 29 8F 06 87 46 17"},
      {"abc", "4F EA 7F 1C E1 47 89 7D"},      {"A", "41 36 BB 3B A1 45 27 D7"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyHex(TableCipher::DeriveKey(c.password)), c.key) << c.password;
}

TEST(Cipher, KeystreamOfTheUsersTableKey) {
  uint8_t ks[16];
  // Sixteen bytes are twice the key length, which shows that the stream does not simply repeat
  // after eight.
  TableCipher::Keystream(TableCipher::DeriveKey("90210473"), ks, sizeof ks);
  EXPECT_EQ(Hex(std::string_view(reinterpret_cast<char*>(ks), sizeof ks)),
            "F3 29 87 50 40 1F A4 41 97 09 C0 FA 6D 94 B5 69");
  // 70 is the 71-byte record of the fixture less its flag byte, which stays readable as 'E' in the
  // file.
  TableCipher c(TableCipher::DeriveKey("90210473"), 70);
  std::vector<uint8_t> data(70);
  // The cast wraps modulo 256, for example 7 * 37 = 259 becomes 3, so the data has high and low
  // bytes in no simple order.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37);
  std::vector<uint8_t> copy = data;
  c.Encrypt(data.data(), data.size());
  // Without this check, a cipher that did nothing in both directions would pass the round trip.
  EXPECT_NE(data, copy);
  c.Decrypt(data.data(), data.size());
  EXPECT_EQ(data, copy);
}

TEST(Cipher, EncryptedUsersTableReadsLikeItsPlainTwin) {
  TempDir dir;
  std::unique_ptr<Table> enc, plain;
  ASSERT_TRUE(Table::Open(dir.Copy("encrypted/SLPASS21.DBF"), WithPassword("90210473"), &enc).ok());
  ASSERT_TRUE(Table::Open(dir.Copy("encrypted/PLAIN21.DBF"), WithPassword(""), &plain).ok());
  EXPECT_TRUE(enc->encrypted());
  EXPECT_FALSE(plain->encrypted());
  ASSERT_EQ(enc->RecCount(), 3u);
  for (uint32_t r = 1; r <= 3; ++r) {
    ASSERT_TRUE(enc->GoTo(r).ok());
    ASSERT_TRUE(plain->GoTo(r).ok());
    EXPECT_EQ(enc->RecordBytes(), plain->RecordBytes()) << "record " << r;
  }
  ASSERT_TRUE(enc->GoTo(1).ok());
  EXPECT_EQ(enc->Text(enc->FieldIndex("UserName")), Cp949("전산관리자"));
  EXPECT_EQ(enc->Text(enc->FieldIndex("UserID")), "admin");
  EXPECT_EQ(enc->Text(enc->FieldIndex("UserEna")), Cp949("사용"));
}

TEST(Cipher, DeletedEncryptedRecordsAreHiddenAndFlagged) {
  TempDir dir;
  OpenOptions o = WithPassword("90210473");
  o.engine.hideDeleted = true;
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(dir.Copy("encrypted/ENCDEL21.DBF"), o, &t).ok());
  std::vector<uint32_t> seen;
  for (t->GoTop(); !t->Eof(); t->Skip()) seen.push_back(t->RecNo());
  EXPECT_EQ(seen, std::vector<uint32_t>{1});
  // Going to a record by number reaches it even while GoTop and Skip pass over it.
  ASSERT_TRUE(t->GoTo(2).ok());
  EXPECT_TRUE(t->Deleted());
  EXPECT_EQ(t->Text(t->FieldIndex("USERID")), "leeyh");
  // 'lee' matches "leeyh" by its beginning, so the zero count comes from the hidden deletion and
  // not from the text.
  ASSERT_TRUE(t->SetQuery("USERID = 'lee'").ok());
  EXPECT_EQ(t->QueryCount(), 0u);
  t->SetShowDeleted(true);
  // The query is set again so that it is evaluated with deleted records shown.
  ASSERT_TRUE(t->SetQuery("USERID = 'lee'").ok());
  EXPECT_EQ(t->QueryCount(), 1u);
}

TEST(Cipher, WithoutPasswordTheTableRefusesInsteadOfHandingOutCipherBytes) {
  TempDir dir;
  const std::string path = dir.Copy("encrypted/SLPASS21.DBF");
  const auto before = dbftest::ReadBytes(path);
  std::unique_ptr<Table> t;
  Status s = Table::Open(path, OpenOptions{}, &t);
  EXPECT_EQ(s.code(), Status::Code::kEncrypted) << s.ToString();
  EXPECT_EQ(t, nullptr);

  // A table whose header lost the mark still holds 'E' records.
  auto bytes = before;
  // Byte 0 is the table type, and 03 marks a plain dBASE table. Open must therefore notice the
  // encryption from the record flags.
  bytes[0] = 0x03;
  dbftest::WriteBytes(path, bytes);
  s = Table::Open(path, OpenOptions{}, &t);
  EXPECT_EQ(s.code(), Status::Code::kEncrypted) << s.ToString();
  EXPECT_EQ(dbftest::ReadBytes(path), bytes) << "nothing written";
}

TEST(Cipher, AWrongPasswordGivesOtherBytesWithoutError) {
  TempDir dir;
  std::unique_ptr<Table> t;
  // Open succeeds because a wrong key cannot be told from the right one here; the fields merely
  // decrypt to other bytes.
  ASSERT_TRUE(Table::Open(dir.Copy("encrypted/SLPASS21.DBF"), WithPassword("12345678"), &t).ok());
  ASSERT_TRUE(t->GoTo(1).ok());
  EXPECT_EQ(Hex(t->Raw(t->FieldIndex("USERNAME"))), "D4 77 5C 4A C8 2E D5 67 4B 3F");
}

TEST(Cipher, WritesKeepTheCipherAndUnchangedRecordsKeepTheirBytes) {
  TempDir dir;
  const std::string path = dir.Copy("encrypted/SLPASS21.DBF");
  const auto original = dbftest::ReadBytes(path);
  OpenOptions o = WithPassword("90210473");
  o.exclusive = true;
  {
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(path, o, &t).ok());
    const int pass = t->FieldIndex("USERPASS");
    ASSERT_TRUE(t->GoTo(2).ok());
    ASSERT_TRUE(t->SetText(pass, "changed").ok());
    ASSERT_TRUE(t->Commit().ok());
    // Puts back the fixture's own value, so the comparison below can demand identical bytes.
    // Delete and Recall must likewise return the flag to 'E'.
    ASSERT_TRUE(t->SetText(pass, "ms2024").ok());
    ASSERT_TRUE(t->Commit().ok());
    ASSERT_TRUE(t->Delete().ok());
    ASSERT_TRUE(t->Recall().ok());
    ASSERT_TRUE(t->Close().ok());
  }
  auto now = dbftest::ReadBytes(path);
  ASSERT_EQ(now.size(), original.size());
  for (size_t i = 0; i < now.size(); ++i) {
    // Bytes 1 to 3 of a DBF header hold the date of the last update, which a write may change.
    if (i < 1 || i > 3) {
      ASSERT_EQ(now[i], original[i]) << "byte " << i;
    }
  }

  {
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(path, o, &t).ok());
    ASSERT_TRUE(t->AppendBlank().ok());
    ASSERT_TRUE(t->Close().ok());
  }
  now = dbftest::ReadBytes(path);
  // The header takes 386 bytes and each record 71, so record 4 starts at 386 + 213 = 599. With its
  // 71 bytes and the end mark the file has 671.
  const size_t rec4 = 386 + 3 * 71;
  ASSERT_EQ(now.size(), rec4 + 71 + 1);
  EXPECT_EQ(now[rec4], 'E');
  // The blanks of a new record are encrypted too. Compared with the keystream above for the same
  // key, F7 - F3 = 04 and 39 - 29 = 10, whereas a plain XOR of a space with F3 would give D3.
  EXPECT_EQ(Hex(std::string_view(reinterpret_cast<char*>(&now[rec4 + 1]), 12)),
            "F7 39 C7 70 60 5F A6 51 D7 19 E0 02");
  EXPECT_EQ(now.back(), 0x1A);
}

TEST(Cipher, DamagedEncryptedTablesGiveClearErrors) {
  TempDir dir;
  const std::string path = dir.Copy("encrypted/SLPASS21.DBF");
  auto bytes = dbftest::ReadBytes(path);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    Status::Code code;
  };
  auto badFlag = bytes;
  // Offset 457 is the flag byte of record 2; record 1 stays intact, so Open may still succeed.
  badFlag[386 + 71] = 0x00;
  const std::vector<Case> cases = {
      {"flag of record 2 damaged", badFlag, Status::Code::kCorruption},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dbftest::WriteBytes(path, c.file);
    std::unique_ptr<Table> t;
    Status s = Table::Open(path, WithPassword("90210473"), &t);
    if (s.ok()) {
      // Damage past the first record shows when the record is reached.
      s = t->GoTo(2);
      // The query has to read the records, so it catches damage that GoTo let pass. The first
      // failing status is the one checked.
      if (s.ok()) s = t->SetQuery(".T.");
    }
    EXPECT_EQ(s.code(), c.code) << s.ToString();
    EXPECT_NE(s.detail().find("SLPASS21.DBF"), std::string::npos) << s.detail();
    // Closes the table before the file is compared, so that anything written on closing would show
    // up as well.
    t.reset();
    EXPECT_EQ(dbftest::ReadBytes(path), c.file);
  }
}
