#include "companies/register/logic/CompanyRenumber.h"

#include "companies/data/CompanyTables.h"
#include "library/data/Openers.h"
#include "library/renumber/TLibProcChange.h"

namespace {

using Companies::OwnerForm;

std::vector<FollowerSide> CompanySides() {
  const auto form = [](OwnerForm f) {
    return [f](const QString& number) { return Companies::OwnerKey(f, number); };
  };
  return {
      {&OpenSLLSTTable, QStringLiteral("SLLST01"), QStringLiteral("SLLST01"), form(OwnerForm::kNumberKind), false, {}},
      {&OpenSLCOMTable, QStringLiteral("SLCOM01"), QStringLiteral("SLCOM01"), form(OwnerForm::kNumberKind), false, {}},
      {&OpenSLCMEMTable, QStringLiteral("SLCMEM06"), QStringLiteral("SLCMEM06"), form(OwnerForm::kNumber), false, {}},
      {&OpenSLMODELTable, QStringLiteral("SLMODEL07"), QStringLiteral("SLMODEL07"), form(OwnerForm::kNumber), false,
       {}},
      {&OpenSLRELTable, QStringLiteral("SLREL01"), QStringLiteral("SLREL01"), form(OwnerForm::kNumberKind), false, {}},
      {&OpenSLDOCTable, QStringLiteral("SLDOC01"), QStringLiteral("SLDOC01"), form(OwnerForm::kKindNumber), true, {}},
  };
}

}  // namespace

CompanyNumberFollowers::CompanyNumberFollowers(const QString& dataFolder)
    : NumberFollowers(
          dataFolder, CompanySides(),
          [](const QString& folder, const QString& number) {
            return QStringList{Companies::PicturePath(folder, number), Companies::MemoPath(folder, number)};
          },
          Companies::SharedNumberLock(), QStringLiteral("업체")) {}

void SetUpCompanyRenumber(TLibProcChange& change, CompanyNumberFollowers& followers, Dataset& slc, Dataset& events,
                          const QString& dataFolder) {
  change.Table = &slc;
  change.EventTable = &events;
  change.KeyField = QStringLiteral("SLM05");
  change.DataFolder = dataFolder;
  followers.InstallOn(change);
}

DbResult xResumeCompanyRenumbering(const QString& dataFolder, Dataset& slc, Dataset& events, int* resumed) {
  CompanyNumberFollowers followers(dataFolder);
  return xResumeWithFollowers(
      followers, [&](TLibProcChange& change) { SetUpCompanyRenumber(change, followers, slc, events, dataFolder); },
      resumed);
}
