// What a journal beside a table (the record journal "<base>.DBJ", the index
// journal "<base>.NSJ") names of the table its entries were written for,
// and what becomes of an entry that names another.
//
// What identifies a table. The file system alone cannot tell: a name does
// not (every data folder has its ANM.DBF, and a restore puts one back under
// the same name); an inode number is handed out again once a file is
// removed; a birth time is kept by some file systems only; the PCs of a
// shop that share a data folder over the network may each see numbers of
// their own for one file; and a copy of a folder taken after a power cut
// holds the same table in the same state under new numbers. So a first
// entry names, and an open checks, three things:
//   - the table: its base name and its layout (header length, record
//     length, and each field's name, type, length and decimals), which
//     decide what every byte of a record means; the index journal also
//     the index: its tag table (the tags and where their headers lie) as
//     the update found it and as it leaves it;
//   - the files: the table file (and the index file) as the file system
//     gives it (FileIdentity), the journal file the entry was written in,
//     and when. A file other than the one named, under the same journal,
//     took its place since (a restore); one that stood there before the
//     entry was written, beside a journal made since, had the journal
//     brought to it (a copy). Where the files cannot tell (a copy of the
//     whole folder, a file system without birth times, a share whose PCs
//     number files each their own way) the state decides;
//   - the state: the records the table held (records are added, and taken
//     away only by a pack, a zap or an older table put back), the index's
//     version counter (which every writer of the index, ours or another
//     program's, moves on by one), and region by region the bytes the
//     write found and left (a write's entry must still find some of them
//     in the table).
// Every region must lie inside one record of those the table held when
// its entry was written (never the header, never past the last record,
// never past the entry's own bytes), and inside one of those it holds now
// before it is written.
//
// Why that is enough: an entry that passes names this table's name,
// layout and files (or files that cannot be told from them), finds the
// table with no record lost and its index written by no one since, and
// its regions inside the records: it is this table, or a copy of it taken
// since, in a state the writer left. Should a copy of another table slip
// through where the files cannot tell, only bytes the entry explains are
// ever written back (RecordSettle.h: a field left torn, a record holding
// exactly what the stopped writer wrote), and a restore of ours removes
// the journals of the tables it replaces in any case. An entry crafted to
// name this table and its bytes could as well have been written into the
// table itself by whoever can write the folder; one with a region in the
// header or past the records is refused whatever its checksum.
//
// An entry that does not belong (and one written by a version that named
// no table, which cannot be proven to belong) is set aside: the journal's
// bytes are copied to a file of its own beside it ("ANM.DBJ.aside-
// 20260712-101500"), whole and synced before it takes that name, and only
// then is the entry wiped; nothing of it is applied, and the table's
// opener is told (Table::JournalNotices).
//
// Plain values and functions; safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbf/Field.h"
#include "dbf/Status.h"
#include "dbf/io/FileIdentity.h"

namespace dbf::table {

struct TableIdentity {
  std::string name;  // base name without extension, upper case
  uint16_t headerLength = 0;
  uint16_t recordLength = 0;
  uint16_t fieldCount = 0;
  uint64_t fields = 0;  // digest of the fields' names, types, lengths and decimals
  io::FileIdentity file;  // the table file, as far as the file system tells

  // fd: the table file open (-1: its file not known).
  static TableIdentity Of(const std::string& tablePath, uint16_t headerLength, const RecordLayout& layout, int fd);

  // Appends the identity as a journal entry holds it.
  void AppendTo(std::vector<uint8_t>& out) const;
  // Reads one from n bytes at p; *used: its length. False when the bytes
  // hold no whole identity.
  static bool Read(const uint8_t* p, size_t n, TableIdentity* out, size_t* used);

  // Why an entry naming `written` is not this table's (its name and
  // layout), or empty when it is.
  std::string Mismatch(const TableIdentity& written) const;

  // Whether `length` bytes at file offset `offset` lie inside one record
  // among the first `records` records of a table of this layout.
  bool InOneRecord(uint64_t offset, uint64_t length, uint64_t records) const;
  // The number (from 1) of the record holding file offset `offset`, 0 in
  // the header.
  uint64_t RecordAt(uint64_t offset) const;
  // The records a file of `size` bytes holds whole.
  uint64_t RecordsIn(uint64_t size) const;
};

// The journal file an entry was written in, and when.
struct EntryStamp {
  io::FileIdentity journal;
  int64_t writtenNs = 0;

  static constexpr size_t kEncodedSize = io::FileIdentity::kEncodedSize + 8;
  void AppendTo(std::vector<uint8_t>& out) const;
  static EntryStamp Read(const uint8_t* p);  // kEncodedSize bytes
};

// Why the files say an entry does not belong (see above), or empty: `named`
// the file the entry names (the table's, or the index's) and `now` that
// file as it is; the journal the entry was written in and the one it lies
// in now. `what` names the file in the reason ("table", "index").
std::string FilesMismatch(const char* what, const io::FileIdentity& named, const io::FileIdentity& now,
                          const EntryStamp& stamp, const io::FileIdentity& journalNow);

// Copies the bytes of the journal open at fd (its path `journalPath`) to a
// new file beside it named after it ("<journal>.aside-<date>-<time>", a
// number added when that is taken) and syncs the copy and the folder. The
// copy is written and synced under a name of its own ("<journal>.~aside
// <pid>"), locked meanwhile, and only then takes its name: a copy a
// stopped set-aside cut short is never found under a copy's name, and the
// next set-aside of the journal removes it. *asidePath: the copy's path.
Status SetJournalAside(int fd, const std::string& journalPath, std::string* asidePath);

// The line the table's opener is told of an entry that does not belong to
// `belongsTo` ("the table as it stands", "the table and its index as they
// stand") for `why`: set aside
// as `asidePath`, or, when `setAside` failed, left where it is. Nothing of
// it was applied either way.
std::string AsideNotice(const std::string& journalPath, const char* belongsTo, const std::string& why,
                        const Status& setAside, const std::string& asidePath);

// What a line of AsideNotice names: the journal's file name ("ANM.NSJ")
// and its copy's ("ANM.NSJ.aside-20260712-101500"; empty when it could not
// be set aside and was left where it is). False for any other line.
struct AsideNoticeNames {
  std::string journal;
  std::string copy;
};
bool ReadAsideNotice(const std::string& line, AsideNoticeNames* names);

}  // namespace dbf::table
