// A small table of people for the text-message tests: NAME, TEL, TEL2, OK
// (consent) and NO (key), created in a temporary folder and opened.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <vector>

#include "library/data/Dataset.h"

struct SmsPerson {
  QString name;
  QString tel;
  QString tel2;
  QString ok;
  QString no;
};

class SmsPeopleTable {
 public:
  explicit SmsPeopleTable(const std::vector<SmsPerson>& people);
  Dataset& table() { return table_; }
  QString folder() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  Dataset table_;
};
