#include "library/data/RegisterSeek.h"

QString xRegisterSeekHint(const RegisterSeekResult& r, const QString& numberName) {
  using Kind = RegisterSeekResult::Kind;
  switch (r.kind) {
    case Kind::Blank:
      return QStringLiteral("찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요");
    case Kind::NumberMissing:
      return numberName + QStringLiteral("가 없습니다. 찾을 자료를 다시 입력하세요");
    case Kind::None:
      return QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요");
    case Kind::Many:
      return QStringLiteral("해당자료가 %1개 존재합니다.").arg(r.count);
    case Kind::NumberFound:
    case Kind::One:
      break;
  }
  return xRegisterSeekReadyHint();
}

QString xRegisterSeekReadyHint() {
  return QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다.");
}
