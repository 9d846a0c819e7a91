/*
 * Records a saved company on the received call it belongs to. FileCall finds the row by serial,
 * locks it, sets four fields, unlocks and commits; each step runs only if the one before
 * succeeded, and the first failure is returned.
 */
#include "companies/register/logic/CompanyCallLog.h"

#include "companies/data/CompanyTables.h"
#include "library/data/Openers.h"

namespace CompanyCallLog {

DbResult FileCall(const QString& dataFolder, const QString& serial, const QString& number, const QString& name,
                  const QString& address, bool* filed) {
  if (filed) *filed = false;
  if (serial.trimmed().isEmpty()) return DbResult::Ok();
  Dataset calls;
  DbResult r = OpenSLCIDTTable(dataFolder, calls, false, false);
  if (r) r = calls.setOrder(QStringLiteral("CIDSNUM"));
  bool found = false;
  if (r) r = calls.seekExact(serial, &found);
  // A serial that is not found returns an ok result, so callers must look at filed to tell.
  if (!r || !found) return r;
  r = calls.lockRecord();
  if (!r) {
    if (r.code == dbf::Status::Code::kLocked)
      r.message = QStringLiteral("다른 사용자가 이 수신내역을 사용하고 있어 수신내역에 업체를 기록하지 못했습니다.");
    return r;
  }
  if (calls.deleted()) {  // deleted elsewhere since the seek
    calls.unlockRecord();
    return DbResult::Ok();
  }
  r = calls.setText(QStringLiteral("CIDSERI"), Companies::OwnerKey(Companies::OwnerForm::kNumber, number));
  if (r) r = calls.setText(QStringLiteral("CIDNAME"), name);
  if (r) r = calls.setText(QStringLiteral("CIDMODE"), Companies::kKind);
  if (r) r = calls.setText(QStringLiteral("CIDADDR"), address);
  if (!r) {
    // Drops the fields already set before the lock goes, so a half-filled row is not kept.
    calls.cancel();
    calls.unlockRecord();
    return r;
  }
  r = calls.unlockRecord();
  if (r) r = calls.commit();
  // Set only after the commit succeeded.
  if (r && filed) *filed = true;
  return r;
}

QString CallAddress(const QString& line1, const QString& line2) { return line1.trimmed() + QLatin1Char(' ') + line2.trimmed(); }

}  // namespace CompanyCallLog
