// The bench shop of Ringwatch: 1,000,000 customers (ANM.DBF) whose
// telephone numbers the benchmarks know, and 1,000,000 logged calls
// (SLCIDT.DBF). Made once in $ORVANE_BENCH_DIR/callerid (default
// /tmp/orvane-bench-data/callerid) and reused by later runs.
#pragma once

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "../customers/shop_folder.h"
#include "../random_text.h"
#include "callerid/logic/CallRecorder.h"
#include "customers/data/CustomerTables.h"
#include "dbf/Table.h"
#include "library/data/Openers.h"
#include "library/text/Cp949.h"
#include "library/text/KoreanText.h"

namespace caller_shop {

namespace fs = std::filesystem;

// Customer numbers run from 1 to kCustomers. Generate's loop, its random callers and BM_Lookup's
// draw keep to that range, so a drawn number has a record.
constexpr uint32_t kCustomers = 1000000;
constexpr uint32_t kCalls = 1000000;

inline std::string Bytes(const QString& text) { return Cp949::Encode(text).toStdString(); }

// Customer n's telephone: "02" + 8 digits made from n, so the benchmark
// knows every customer's number.
inline std::string Phone(uint32_t n) {
  // The upper digits of n move the exchange on from 1000 and the lower four fill the end: n =
  // 123456 gives "02  -1012-3456". No two customers share a number, as the exchange would wrap
  // only at n = 90,000,000.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04u-%04u", 1000 + n / 10000 % 9000, n % 10000);
  return std::string("02  -") + buf;
}
// Strips the padding and hyphens of the stored form, so 123456 becomes "0210123456".
inline QString Dialled(uint32_t n) { return QString::fromStdString(Phone(n)).remove(QLatin1Char(' ')).remove(QLatin1Char('-')); }

// Fills both tables under exclusive opens, from a fixed seed, and aborts at the first failure so
// that no benchmark runs on a half-made shop.
inline void Generate(const fs::path& data) {
  dbf::OpenOptions o;
  o.exclusive = true;
  std::mt19937 rng(20240305);
  {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::Open((data / "ANM.DBF").string(), o, &t).ok()) std::abort();
    auto set = [&](const char* field, const std::string& value) {
      if (!t->SetText(t->FieldIndex(field), value).ok()) std::abort();
    };
    for (uint32_t n = 1; n <= kCustomers; ++n) {
      if (!t->AppendBlank().ok()) std::abort();
      // The syllables are CP949 bytes, hence the decoding before SearchName. SLM65 is built from
      // the same name and telephones as the plain fields, which is what lets a lookup by Phone(n)
      // succeed.
      const std::string name = Syllable(rng) + Syllable(rng) + Syllable(rng);
      const std::string mobile = "010-" + Digits(rng, 4) + "-" + Digits(rng, 4);
      // Right-aligned in ten columns, so 42 gets eight leading spaces; the call log's CIDSERI uses
      // the same form.
      const std::string number = std::to_string(n);
      set("SLM05", std::string(10 - number.size(), ' ') + number);
      set("SLM01", name);
      set("SLM27", Phone(n));
      set("SLM12", mobile);
      set("SLM32", Bytes(QStringLiteral("서울 강남구 역삼동")));
      set("SLM33", Digits(rng, 3) + "-" + Digits(rng, 2));
      set("SLM65", Bytes(Customers::SearchName(Cp949::Decode(QByteArray::fromStdString(name)),
                                               QString::fromStdString(Phone(n)), QString(),
                                               QString::fromStdString(mobile), QString())));
      if (!t->Unlock(t->RecNo()).ok()) std::abort();
    }
    if (!t->Commit().ok()) std::abort();
  }
  {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::Open((data / "SLCIDT.DBF").string(), o, &t).ok()) std::abort();
    auto set = [&](const char* field, const std::string& value) {
      if (!t->SetText(t->FieldIndex(field), value).ok()) std::abort();
    };
    for (uint32_t i = 1; i <= kCalls; ++i) {
      if (!t->AppendBlank().ok()) std::abort();
      // Drawn with repeats: one customer may have several calls and another none.
      const uint32_t n = 1 + rng() % kCustomers;
      char date[16], time[8], serial[32];
      // Call 250000 gets "2017.06.25", "15:40" and "c250000-000250000-50002". Days stop at 28 to
      // be valid in every month, dates don't rise steadily with i, and the middle part keeps each
      // serial unique.
      std::snprintf(date, sizeof date, "20%02u.%02u.%02u", 15 + i / 100000, 1 + i / 8400 % 12, 1 + i / 280 % 28);
      std::snprintf(time, sizeof time, "%02u:%02u", 9 + i / 60 % 10, i % 60);
      std::snprintf(serial, sizeof serial, "c%06u-%09u-%05u", i % 1000000, i, i % 99999);
      set("CIDDATE", date);
      set("CIDTIME", time);
      set("CIDTELE", Phone(n));
      const std::string number = std::to_string(n);
      set("CIDSERI", std::string(10 - number.size(), ' ') + number);
      set("CIDMODE", "P");
      set("CIDLINE", Bytes(QStringLiteral("회선1x1")));
      set("CIDDATA", Dialled(n).toStdString());
      set("CIDSTAT", "T");
      set("CIDSNUM", serial);
      if (!t->Unlock(t->RecNo()).ok()) std::abort();
    }
    if (!t->Commit().ok()) std::abort();
  }
  // The scopes above have ended by now, releasing the exclusively opened tables before they are
  // opened again here.
  Dataset anm, log;
  if (!OpenCustomerTable(QString::fromStdString(data.string()), anm, false, false).ok) std::abort();
  if (!OpenSLCIDTTable(QString::fromStdString(data.string()), log, false, false).ok) std::abort();
}

inline QString DataFolder() {
  // The static runs MakeShop once per process; later calls share the folder.
  static const QString folder = bench_shop::MakeShop("callerid", {"ANM.NSX", "SLCIDT.NSX"}, Generate);
  return folder;
}

// The host's three tables, the lookup and the recorder, as at start.
struct Host {
  // The lookup and recorder hold pointers to members declared before them, and the callbacks
  // capture this, so keep the declaration order and don't move a Host.
  Dataset anm, slc, log;
  CallerLookup lookup{&anm, &slc};
  CallListModel model;
  CallRecorder recorder{&log, &model};
  QString pane;

  Host() {
    const QString data = DataFolder();
    if (!xCallerTablesCurrent(data, log, slc)) {
      std::fprintf(stderr, "the call log or the company table of %s does not open as this version expects\n",
                   data.toLocal8Bit().constData());
      std::abort();
    }
    const DbResult customers = OpenCustomerTable(data, anm, true, false);
    if (!customers.ok) {
      std::fprintf(stderr, "%s\n", customers.message.toLocal8Bit().constData());
      std::abort();
    }
    anm.setOrder(0);
    recorder.OnLookupCaller = [this](const QString& n, const QString& o, TCallerData& c) { lookup.LookupCaller(n, o, c); };
    // The pane text the call window builds from the call.
    recorder.OnShowCall = [this](const CallDisplay& d) {
      // Skips a ten-character date and one separator to take the hh:mm.
      pane = QStringLiteral(" 수신번호 : ") + CallerPhoneText(xPhoneFormat(d.rawNumber)) + QStringLiteral("  ( ") + d.dateTime.mid(11, 5) +
             QStringLiteral(" )\r\n\r\n") + d.info;
    };
  }
};

}  // namespace caller_shop
