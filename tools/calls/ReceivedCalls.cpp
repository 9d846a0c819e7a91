#include "tools/calls/ReceivedCalls.h"

#include <algorithm>
#include <deque>

#include "library/data/Dataset.h"
#include "library/data/Openers.h"

namespace ReceivedCalls {

namespace {

using Opener = TableOpener;

// The owner's latest `cap` calls of one log, oldest first.
DbResult ReadLog(Opener open, const QString& folder, const QString& condition, int cap,
                 std::deque<ReceivedCall>* out) {
  Dataset log;
  DbResult r = open(folder, log, false, false);
  if (r) r = log.setOrder(QStringLiteral("CIDDATE"));
  if (r) r = log.setQuery(condition);
  while (r && !log.eof()) {
    ReceivedCall c;
    c.dateTime = log.raw(QStringLiteral("CIDDATE")) + QLatin1Char(' ') + log.raw(QStringLiteral("CIDTIME"));
    c.phone = log.raw(QStringLiteral("CIDTELE"));
    c.line = log.raw(QStringLiteral("CIDLINE"));
    c.name = log.raw(QStringLiteral("CIDNAME"));
    c.address = log.raw(QStringLiteral("CIDADDR"));
    c.buffered = log.text(QStringLiteral("CIDBUFF")) == QLatin1String("B");
    out->push_back(std::move(c));
    if (static_cast<int>(out->size()) > cap) out->pop_front();
    r = log.next();
  }
  return r;
}

}  // namespace

DbResult Read(const QString& dataFolder, const QString& kind, const QString& ownerNo, int cap,
              std::vector<ReceivedCall>* calls) {
  calls->clear();
  if (ownerNo.trimmed().isEmpty() || cap <= 0) return DbResult::Ok();
  const QString condition = QStringLiteral("( %1 = CIDSERI ) .and. ( %2 = CIDMODE ) ").arg(xQuote(ownerNo), xQuote(kind));
  std::deque<ReceivedCall> archive, recent;
  DbResult r = ReadLog(&OpenSLCIDTable, dataFolder, condition, cap, &archive);
  if (r) r = ReadLog(&OpenSLCIDTTable, dataFolder, condition, cap, &recent);
  if (!r) return r;
  calls->reserve(archive.size() + recent.size());
  std::merge(archive.begin(), archive.end(), recent.begin(), recent.end(), std::back_inserter(*calls),
             [](const ReceivedCall& a, const ReceivedCall& b) { return a.dateTime < b.dateTime; });
  if (static_cast<int>(calls->size()) > cap) calls->erase(calls->begin(), calls->end() - cap);
  return DbResult::Ok();
}

}  // namespace ReceivedCalls
