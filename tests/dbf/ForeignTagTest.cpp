// Tags another dBASE program made and computes by rules of its own: keys of
// another length than this program's, keys this program computes otherwise
// for some records. The table opens, its other tags serve, the check says
// what that program would say, a rebuild keeps the tag as that program made
// it, and a write that would move such a key works only where this
// program's key for the record is the one the tag holds.
// The cases are those of tests/support/ForeignTagCases.h.
#include <gtest/gtest.h>

#include <map>

#include "DbfutilRunner.h"
#include "index_test_util.h"
#include "tests/support/ForeignTagCases.h"

namespace {

using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::TempDir;
using foreign_tags::Cases;
using foreign_tags::ForeignCase;
using foreign_tags::MakeFiles;

std::unique_ptr<Table> OpenShared(const std::string& path) {
  std::unique_ptr<Table> t;
  EXPECT_TRUE(Table::Open(path, dbf::OpenOptions(), &t).ok());
  const Status s = NsxIndexSet::Attach(t.get());
  EXPECT_TRUE(s.ok()) << s.ToString();
  return t;
}

// The (record, key) pairs of a tag (from 0) in tree order.
std::vector<std::pair<uint32_t, std::string>> Entries(Table& t, int tag0) {
  std::unique_ptr<dbf::NsxCursor> c = NsxIndexSet::Of(t)->index().NewCursor(tag0);
  std::vector<std::pair<uint32_t, std::string>> out;
  for (Status s = c->First(); s.ok() && c->Valid(); s = c->Next()) out.emplace_back(c->recno(), std::string(c->key()));
  return out;
}

// This program's key for a record of the tag, when it computes one of the
// tag's length.
bool OurKey(Table& t, int tag0, uint32_t recno, std::string* key) {
  dbf::NsxIndex& index = NsxIndexSet::Of(t)->index();
  std::vector<uint8_t> record;
  bool in = false;
  key->assign(index.Tag(tag0).keyLength, '\0');
  return index.Computable(tag0) && t.ReadStoredRecord(recno, &record).ok() &&
         index.RecordKey(tag0, record.data(), reinterpret_cast<uint8_t*>(key->data()), &in).ok() && in;
}

class ForeignTag : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignTag, OpensServesChecksKeepsAndRefusesOnlyWhatItWouldMove) {
  const ForeignCase& c = GetParam();
  TempDir dir;
  const std::string path = MakeFiles(dir.path(), c);
  std::vector<std::pair<uint32_t, std::string>> stored;
  for (size_t i = 0; i < c.rows.size(); ++i) stored.emplace_back(static_cast<uint32_t>(i + 1), c.rows[i].key);
  std::sort(stored.begin(), stored.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });

  // The file opens; the plain tag seeks and keeps step with a write; the
  // other program's tag walks and seeks as that program wrote it.
  std::unique_ptr<Table> t = OpenShared(path);
  ASSERT_TRUE(t);
  bool found = false;
  ASSERT_TRUE(t->SetOrder(1).ok());
  ASSERT_TRUE(t->Seek("lee", &found).ok());
  EXPECT_TRUE(found);
  EXPECT_EQ(t->RecNo(), 2u);
  ASSERT_TRUE(t->GoTo(1).ok());
  ASSERT_TRUE(t->Lock(1).ok());
  ASSERT_TRUE(t->SetText(t->FieldIndex("NAME"), "choi").ok());
  ASSERT_TRUE(t->Unlock(1).ok());
  ASSERT_TRUE(t->Seek("choi", &found).ok());
  EXPECT_TRUE(found);
  EXPECT_EQ(t->RecNo(), 1u);
  EXPECT_EQ(Entries(*t, 1), stored);
  ASSERT_TRUE(t->SetOrder(2).ok());
  ASSERT_TRUE(t->Seek(c.rows[1].key, &found).ok());
  EXPECT_TRUE(found);
  const auto first = std::find_if(stored.begin(), stored.end(), [&](const auto& e) { return e.second == c.rows[1].key; });
  EXPECT_EQ(t->RecNo(), first->first);
  ASSERT_TRUE(t->SetOrder(0).ok());

  // What this program makes of the tag: its keys for the records, where
  // it computes keys of the tag's length.
  std::string ours;
  const bool same = OurKey(*t, 1, 2, &ours) && ours == c.rows[1].key;
  bool allSame = true;
  for (uint32_t r = 1; r <= c.rows.size(); ++r) allSame = allSame && OurKey(*t, 1, r, &ours) && ours == c.rows[r - 1].key;
  t.reset();

  // The check calls the files sound, and says which keys are the other
  // program's, as far as it can tell.
  dbfutiltest::ToolRun check = dbfutiltest::Dbfutil({"check", path});
  EXPECT_EQ(check.code, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("V.DBF: ok: 3 records, 0 memos, 2 tags in V.NSX"), std::string::npos) << check.out;
  EXPECT_EQ(check.out.find("V.NSX: tag " + c.tag.name), allSame ? std::string::npos : 0) << check.out;

  // A rebuild keeps the tag as the other program made it.
  const dbfutiltest::ToolRun reindex = dbfutiltest::Dbfutil({"reindex", path});
  EXPECT_EQ(reindex.code, 0) << reindex.out << reindex.err;
  EXPECT_EQ(reindex.out.find("kept as the program that made it computed it") != std::string::npos, !allSame)
      << reindex.out;
  t = OpenShared(path);
  ASSERT_TRUE(t);
  EXPECT_EQ(NsxIndexSet::Of(*t)->index().Tag(1).keyLength, c.tag.keyLength);
  EXPECT_EQ(Entries(*t, 1), stored);

  // Correcting the record: this program writes the tag's key only where
  // the key it computes for the record is the one the tag holds; else the
  // write is refused, naming the tag, and nothing is written.
  const int field = t->FieldIndex(c.field);
  ASSERT_TRUE(t->GoTo(2).ok());
  const std::string before(t->Raw(field));
  ASSERT_TRUE(t->Lock(2).ok());
  ASSERT_TRUE(t->SetText(field, c.value).ok());
  const Status s = t->Unlock(2);
  if (same) {
    EXPECT_TRUE(s.ok()) << s.ToString();
    ASSERT_TRUE(OurKey(*t, 1, 2, &ours));
    const auto entries = Entries(*t, 1);
    EXPECT_NE(std::find(entries.begin(), entries.end(), std::make_pair(2u, ours)), entries.end());
  } else {
    EXPECT_EQ(s.code(), Status::Code::kNotSupported) << s.ToString();
    EXPECT_EQ(s.cause(), Status::Cause::kUncomputableTag) << s.ToString();
    EXPECT_EQ(s.subject(), c.tag.name);
    EXPECT_EQ(s.detail().find("orrupt"), std::string::npos) << s.detail();
    t->DiscardChanges();
    t->UnlockAll();
    t.reset();
    t = OpenShared(path);
    ASSERT_TRUE(t->GoTo(2).ok());
    EXPECT_EQ(t->Raw(field), before);
    EXPECT_EQ(Entries(*t, 1), stored);
  }
  t.reset();
  check = dbfutiltest::Dbfutil({"check", path});
  EXPECT_EQ(check.code, 0) << check.out << check.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignTag, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ForeignCase>& info) { return info.param.tag.name; });

}  // namespace
