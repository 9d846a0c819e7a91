// The generated customers of the customer benchmarks: `count` customers
// written straight into a data folder's ANM.DBF (one in ten with a Latin
// name; numbers 1..count, telephones, addresses and the search fields as the
// customer window stores them), then the index made by the customer
// table's opener.
#pragma once

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "../random_text.h"
#include "customers/data/CustomerTables.h"
#include "dbf/Table.h"
#include "library/data/Openers.h"
#include "library/text/Cp949.h"

namespace bench_shop {

// Fills the table through dbf::Table, below the Dataset layer, so text goes in as CP949 bytes and
// the search fields have to be computed here from the same values as the fields they cover. The
// random generator has a fixed seed, and a failed step ends the process.
inline void GenerateCustomers(const std::filesystem::path& data, uint32_t count) {
  const auto bytes = [](const QString& text) { return Cp949::Encode(text).toStdString(); };
  dbf::OpenOptions o;
  o.exclusive = true;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::Open((data / "ANM.DBF").string(), o, &t).ok()) std::abort();
  std::mt19937 rng(20240305);
  // Writes to the current record, the one AppendBlank has just added.
  auto set = [&](const char* field, const std::string& value) {
    if (!t->SetText(t->FieldIndex(field), value).ok()) std::abort();
  };
  const std::string districts[] = {bytes(QStringLiteral("서울 강남구 역삼동")), bytes(QStringLiteral("부산 해운대구 우동")),
                                   bytes(QStringLiteral("대구 중구 동인동"))};
  for (uint32_t n = 1; n <= count; ++n) {
    if (!t->AppendBlank().ok()) std::abort();
    // Customer 20 becomes "Lee Minho20", with no space before the number.
    const std::string name = n % 10 == 0 ? "Lee Minho" + std::to_string(n) : Syllable(rng) + Syllable(rng) + Syllable(rng);
    const std::string mobile = "010-" + Digits(rng, 4) + "-" + Digits(rng, 4);
    const std::string phone = "02  -" + Digits(rng, 3) + "-" + Digits(rng, 4);
    // A uint32_t has at most 10 digits, so the padding length below can't wrap; 123 gets seven
    // spaces, which keeps text order equal to number order.
    const std::string number = std::to_string(n);
    set("SLM05", std::string(10 - number.size(), ' ') + number);
    set("SLM01", name);
    set("SLM07", "2024.03.05");
    set("SLM12", mobile);
    set("SLM27", phone);
    const std::string address1 = districts[n % 3];
    const std::string address2 = Digits(rng, 3) + "-" + Digits(rng, 2);
    set("SLM32", address1);
    set("SLM33", address2);
    // SearchName takes QString, so the CP949 name is decoded first; the telephones are plain ASCII
    // and convert directly.
    const QString search = Customers::SearchName(Cp949::Decode(QByteArray::fromStdString(name)),
                                                 QString::fromStdString(phone), QString(),
                                                 QString::fromStdString(mobile), QString());
    set("SLM65", bytes(search));
    set("SLM66", bytes(Customers::SearchAddress(Cp949::Decode(QByteArray::fromStdString(address1)),
                                                QString::fromStdString(address2))));
    if (!t->Unlock(t->RecNo()).ok()) std::abort();
  }
  if (!t->Commit().ok()) std::abort();
  // The exclusive open has to end before the opener below opens the same table.
  t.reset();
  Dataset anm;
  if (!OpenCustomerTable(QString::fromStdString(data.string()), anm, false, false).ok) std::abort();
}

}  // namespace bench_shop
