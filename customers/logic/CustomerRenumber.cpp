#include "customers/logic/CustomerRenumber.h"

#include "customers/data/CustomerTables.h"
#include "library/data/Openers.h"
#include "library/renumber/TLibProcChange.h"

namespace {

std::vector<FollowerSide> CustomerSides() {
  const auto plain = [](const QString& n) { return n; };
  const auto owner = [](const QString& n) { return Customers::OwnerKey(n); };
  FollowerSide anniversaries{&OpenSLMSTable, QStringLiteral("SLMS01"), QStringLiteral("SLMS01"), owner, false, {}};
  // The anniversary list shows the owner by SLMS00: it follows too.
  anniversaries.alsoWrite = [](Dataset& t, const QString& oldNumber, const QString& newNumber) {
    if (t.text(QStringLiteral("SLMS00")).trimmed() != oldNumber.trimmed()) return DbResult::Ok();
    return t.setText(QStringLiteral("SLMS00"), newNumber);
  };
  return {{&OpenVisitTable, QStringLiteral("ANS01"), QStringLiteral("ANS01"), plain, false, {}},
          anniversaries,
          {&OpenSLFAMTable, QStringLiteral("SLFAM01"), QStringLiteral("SLFAM01"), owner, false, {}},
          {&OpenSLRELTable, QStringLiteral("SLREL01"), QStringLiteral("SLREL01"), plain, false, {}},
          {&OpenSLDOCTable, QStringLiteral("SLDOC01"), QStringLiteral("SLDOC01"), owner, true, {}}};
}

}  // namespace

CustomerNumberFollowers::CustomerNumberFollowers(const QString& dataFolder)
    : NumberFollowers(
          dataFolder, CustomerSides(),
          [](const QString& folder, const QString& number) {
            return QStringList{Customers::MemoPath(folder, number), Customers::PicturePath(folder, number)};
          },
          std::make_shared<Customers::NewNumberLock>(), QStringLiteral("고객")) {}

void SetUpCustomerRenumber(TLibProcChange& change, CustomerNumberFollowers& followers, Dataset& anm,
                           Dataset& events, const QString& dataFolder) {
  change.Table = &anm;
  change.EventTable = &events;
  change.KeyField = QStringLiteral("SLM05");
  change.DataFolder = dataFolder;
  followers.InstallOn(change);
}

DbResult xResumeCustomerRenumbering(const QString& dataFolder, Dataset& anm, Dataset& events, int* resumed) {
  CustomerNumberFollowers followers(dataFolder);
  return xResumeWithFollowers(
      followers, [&](TLibProcChange& change) { SetUpCustomerRenumber(change, followers, anm, events, dataFolder); },
      resumed);
}
