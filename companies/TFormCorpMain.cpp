/*
 * Gives TStandInForm the window's name, title and notice; both entry points ignore their arguments
 * and return whatever NotAvailable() answers.
 */
#include "companies/TFormCorpMain.h"

TFormCorpMain* FormCorpMain = nullptr;

TFormCorpMain::TFormCorpMain(QWidget* parent)
    : TStandInForm(QStringLiteral("FormCorpMain"), QStringLiteral(" 업체 자료관리"),
                   QStringLiteral("업체관리 기능은 아직 준비되지 않았습니다."), parent) {}

bool TFormCorpMain::GoToCompany(QWidget*, const QString&, const QString&, const QString&) { return NotAvailable(); }

bool TFormCorpMain::NewCompanyFromCall(const QString&, const QString&) { return NotAvailable(); }
