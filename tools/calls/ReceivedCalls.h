// The calls one owner received, read from both call logs (the archive
// SLCID.DBF and the recent log SLCIDT.DBF) through a query on the owner's
// number and kind letter. Read only.
//
// At most `cap` calls are kept: the most recent ones of both logs together,
// in date and time order, oldest first (on equal times the archive's call
// comes first).
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "library/data/DbResult.h"

struct ReceivedCall {
  QString dateTime;  // CIDDATE + " " + CIDTIME
  QString phone;     // CIDTELE
  QString line;      // CIDLINE
  QString name;      // CIDNAME
  QString address;   // CIDADDR
  bool buffered = false;  // CIDBUFF "B"
};

namespace ReceivedCalls {

constexpr int kCap = 3000;

// kind: "P" a customer, "C" a company; ownerNo as the owner's number field
// holds it (right-aligned, blank-padded).
DbResult Read(const QString& dataFolder, const QString& kind, const QString& ownerNo, int cap,
              std::vector<ReceivedCall>* calls);

}  // namespace ReceivedCalls
