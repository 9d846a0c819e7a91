#include "callerid/logic/CallRangeDelete.h"

#include <vector>

#include "library/data/Dataset.h"
#include "library/data/Openers.h"

namespace CallRangeDelete {

DbResult Run(const QString& dataFolder, const QString& target, const QString& startDate, const QString& endDate,
             int* deleted) {
  *deleted = 0;
  const QString start = startDate.trimmed();
  const QString end = endDate.trimmed().isEmpty() ? start : endDate.trimmed();
  if (start.isEmpty()) return DbResult::Ok();
  Dataset log;
  DbResult r = target == QLatin1String("T") ? OpenSLCIDTTable(dataFolder, log, false, false)
                                            : OpenSLCIDTable(dataFolder, log, false, false);
  if (r) r = log.setOrder(QStringLiteral("CIDDATE"));
  bool found = false;
  if (r) r = log.seek(start, &found);  // stands on the next later call when the day has none
  std::vector<quint32> calls;
  while (r && !log.eof()) {
    const QString date = log.text(QStringLiteral("CIDDATE"));
    if (date < start || date > end) break;
    calls.push_back(log.recNo());
    r = log.next();
  }
  for (size_t i = 0; r && i < calls.size(); ++i) {
    r = log.go(calls[i]);
    if (r) r = log.lockRecord();
    if (!r) {
      r.message = QStringLiteral("다른 곳에서 사용 중인 수신자료가 있어 삭제를 중단했습니다.\r\n(%1건 삭제됨)\r\n\r\n")
                      .arg(*deleted) +
                  r.message;
      break;
    }
    r = log.deleteRecord();
    log.unlockRecord();
    if (r) r = log.commit();
    if (r) ++*deleted;
  }
  return r;
}

}  // namespace CallRangeDelete
