// The benchmarks' generated customer table (the ANM.DBF layout, about
// 625 bytes a record), made once into $ORVANE_BENCH_DIR (default
// /tmp/orvane-bench) and reused by later runs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../random_text.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndex.h"

namespace benchcustomers {

// Makes the customer table that the benchmarks run on and hands back its path. CustomerTable
// reuses a file that opens and holds the wanted number of records; otherwise it creates one from
// the field list, appends blank records one by one and has FillCustomer fill each. One random
// generator runs through the whole fill, so a change to any draw changes the values drawn after
// it. The field widths add up to 624 bytes, and the deleted flag makes 625. The tag definitions
// name fields from the same list, so a renamed field has to change in both places.
inline std::vector<dbf::FieldDesc> CustomerFields() {
  auto C = [](const char* n, uint16_t w) { return dbf::FieldDesc{n, 'C', w, 0, 0}; };
  auto N = [](const char* n, uint16_t w) { return dbf::FieldDesc{n, 'N', w, 0, 0}; };
  return {C("SLM05", 10), C("SLM01", 30), C("SLM02", 30), C("SLM03", 2),  C("SLM04", 10),
          C("SLM07", 10), C("SLM12", 14), C("SLM13", 14), C("SLM18", 34), C("SLM27", 14),
          C("SLM28", 14), C("SLM31", 7),  C("SLM32", 40), C("SLM33", 40), C("SLM39", 1),
          C("SLM49", 1),  C("SLM65", 80), C("SLM66", 70), C("SLM80", 1),  C("SLM81", 7),
          C("SLM82", 40), C("SLM83", 50), C("SLM98", 2),  C("SLM99", 4),  C("ANM01", 10),
          C("ANM02", 2),  N("ANM03", 8),  N("ANM04", 8),  N("ANM05", 4),  N("ANM06", 10),
          N("ANM07", 10), C("ANM08", 10), C("ANM09", 10), N("ANM10", 3),  N("ANM14", 4),
          N("ANM15", 10), dbf::FieldDesc{"ANM88", 'M', 10, 0, 0}};
}

// An empty variable counts as unset. Missing parent folders are made too, and a failure there
// throws.
inline std::string Folder() {
  const char* env = std::getenv("ORVANE_BENCH_DIR");
  std::string dir = env && *env ? env : "/tmp/orvane-bench";
  std::filesystem::create_directories(dir);
  return dir;
}

// Gives ten characters, the width of the date fields it fills. Years run from 2000 to 2026, and
// days stop at 28 so that the date exists in every month.
inline std::string Date(std::mt19937& rng) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04u.%02u.%02u", static_cast<unsigned>(2000 + rng() % 27),
                static_cast<unsigned>(1 + rng() % 12), static_cast<unsigned>(1 + rng() % 28));
  return buf;
}

// Fills the current (locked) record with a plausible customer.
inline void FillCustomer(dbf::Table* t, uint32_t number, std::mt19937& rng) {
  const std::string name = Syllable(rng) + Syllable(rng) + Syllable(rng);
  const std::string tel = "02-" + Digits(rng, 4) + "-" + Digits(rng, 4);
  const std::string mobile = "010-" + Digits(rng, 4) + "-" + Digits(rng, 4);
  std::string num = std::to_string(number);
  // Right-aligns the number in the ten-byte field: 42 becomes eight blanks and "42". A uint32_t
  // has at most ten digits, so the subtraction cannot wrap.
  num.insert(0, 10 - num.size(), ' ');
  // Search text is kept without hyphens and blanks, so "02-1234-5678" is stored as "0212345678";
  // the commas between the parts stay.
  auto strip = [](std::string s) {
    std::string o;
    for (char c : s)
      if (c != '-' && c != ' ') o.push_back(c);
    return o;
  };
  const std::string addr1 = Syllable(rng) + Syllable(rng) + " " + Syllable(rng) + Syllable(rng);
  const std::string addr2 = Digits(rng, 3) + "-" + Digits(rng, 2);
  auto set = [&](const char* f, const std::string& v) { t->SetText(t->FieldIndex(f), v); };
  set("SLM05", num);
  set("SLM01", name);
  set("SLM03", rng() % 2 ? "\xB3\xB2" : "\xBF\xA9");
  set("SLM07", Date(rng));
  set("SLM12", mobile);
  set("SLM27", tel);
  set("SLM31", Digits(rng, 3) + "-" + Digits(rng, 3));
  set("SLM32", addr1);
  set("SLM33", addr2);
  set("SLM65", strip(name + "," + tel + ",," + mobile + ","));
  set("SLM66", strip(addr1 + addr2));
  set("ANM01", Date(rng));
  set("ANM05", std::to_string(rng() % 50));
  set("ANM06", std::to_string(rng() % 5000000));
  set("ANM08", Date(rng));
  static const char* const kClasses[] = {"\xC0\xCF\xB9\xDD", "VIP", "\xBF\xEC\xBC\xF6", "\xBD\xC5\xB1\xD4"};
  set("SLM04", kClasses[rng() % 4]);
  set("ANM14", std::to_string(rng() % 50));
  set("ANM15", std::to_string(rng() % 10000000));
}

// The generated table of `count` customers ("ANM.DBF" for a million,
// "ANM<count>.DBF" otherwise), made when missing or of another size.
inline std::string CustomerTable(uint32_t count) {
  const std::string p = Folder() + (count == 1000000 ? std::string("/ANM.DBF") : "/ANM" + std::to_string(count) + ".DBF");
  {
    // The record count is the one thing checked about the contents. After a change to the fields
    // or the fill, delete the old file by hand, or it is used again. The block closes this handle
    // before the file is removed below.
    dbf::OpenOptions o;
    o.readOnly = true;
    std::unique_ptr<dbf::Table> t;
    if (dbf::Table::Open(p, o, &t).ok() && t->RecCount() == count) return p;
  }
  std::filesystem::remove(p);
  // Cutting the four characters of ".DBF" turns ANM.DBF into ANM.SMT. Removing a file that does
  // not exist is no error.
  std::filesystem::remove(p.substr(0, p.size() - 4) + ".SMT");
  if (!dbf::Table::Create(p, CustomerFields(), {}).ok()) std::abort();
  dbf::OpenOptions o;
  o.exclusive = true;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::Open(p, o, &t).ok()) std::abort();
  // The fixed seed gives the same draws on every run, so timings from separately made tables stay
  // comparable.
  std::mt19937 rng(42);
  for (uint32_t i = 1; i <= count; ++i) {
    if (!t->AppendBlank().ok()) std::abort();
    FillCustomer(t.get(), i, rng);
  }
  if (!t->Close().ok()) std::abort();
  return p;
}

// ORVANE_BENCH_CUSTOMERS, else a million.
inline uint32_t Customers() {
  // Unset, empty, non-numeric, zero and negative values all end in the default.
  const char* env = std::getenv("ORVANE_BENCH_CUSTOMERS");
  const long n = env && *env ? std::atol(env) : 0;
  return n > 0 ? static_cast<uint32_t>(n) : 1000000;
}

// The customer table's eight tags.
inline std::vector<dbf::TagDef> CustomerTags() {
  // The name doubles as the key expression, so each tag is keyed on the plain field.
  auto tag = [](const char* name, bool descending = false) {
    dbf::TagDef d;
    d.name = name;
    d.keyExpr = name;
    d.descending = descending;
    return d;
  };
  return {tag("SLM05"),       tag("SLM07"),       tag("SLM04"), tag("SLM01"),
          tag("ANM15", true), tag("ANM14", true), tag("SLM65"), tag("SLM66")};
}

}  // namespace benchcustomers
