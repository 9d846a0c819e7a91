/*
 * Runs the search dialog over the active window and overwrites the caller's pick in either case,
 * chosen or cancelled.
 */
#include "companies/register/RunCorpSeek.h"

#include <QApplication>

#include "companies/register/TFormCorpSeek.h"

bool RunCorpSeek(int filterCount, const QString& filter, CompanyPick& pick) {
  TFormCorpSeek seek(QApplication::activeWindow());
  seek.FilterCount = filterCount;
  seek.FilterText = filter;
  const bool chosen = seek.exec() == ModalResult::Ok;
  pick = chosen ? seek.Pick() : CompanyPick{};
  return chosen;
}
