// A small fixed customer book for the list windows' tests:
//
//   no  name    registered  mail  unpaid  visits (date: total)
//    1  김민수  2024.01.02  "0"    5,000  2024.01.05: 10,000  2024.01.25: 20,000
//    2  이영희  2024.02.10          0     2024.02.11: 7,000
//    3  김영자  2024.01.20          1,200 -
//    4  박철수  2023.12.31          0     2023.12.31: 50,000
//
// Customer 3 was born on 1970.03.03 (solar).
#pragma once

#include <QString>

namespace ListData {

void Write(const QString& dataFolder);

}  // namespace ListData
