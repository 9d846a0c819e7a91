#include "library/settings/Hints.h"

QString xUnlessHint(const QString& stored, const QString& hint) {
  return !hint.isEmpty() && stored.trimmed() == hint ? QString() : stored;
}
