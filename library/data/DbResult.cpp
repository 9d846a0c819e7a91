#include "library/data/DbResult.h"

#include <QFile>

#include "dbf/FileName.h"
#include "library/text/Cp949.h"

DbResult DbResult::Fail(const QString& message, const QString& detail, dbf::Status::Code code) {
  DbResult r;
  r.ok = false;
  r.message = message;
  r.detail = detail;
  r.code = code;
  return r;
}

DbResult xDbResult(const dbf::Status& status, const QString& fileName) {
  using Code = dbf::Status::Code;
  if (status.ok()) return DbResult::Ok();
  const QString f = fileName;
  const bool index = f.endsWith(QStringLiteral(".NSX"), Qt::CaseInsensitive);
  QString m;
  switch (status.code()) {
    case Code::kNotFound:
      m = index ? QStringLiteral("%1 색인 파일을 찾을 수 없습니다.").arg(f)
                : QStringLiteral("%1 파일을 찾을 수 없습니다. 자료 폴더를 확인하십시오.").arg(f);
      break;
    case Code::kInUse:
      m = QStringLiteral("%1 파일을 다른 사용자나 다른 창에서 사용하고 있어 열 수 없습니다.").arg(f);
      break;
    case Code::kLocked:
      m = QStringLiteral("다른 사용자가 %1 파일의 자료를 사용하고 있어 잠글 수 없습니다. 잠시 후 다시 시도하십시오.")
              .arg(f);
      break;
    case Code::kCorruption:
      // Only an index is built again by the system check; a damaged table
      // is named with what is wrong and where its remedy lies.
      if (index) {
        m = QStringLiteral("%1 색인 파일이 손상되었습니다. 시스템점검을 실행하여 색인을 다시 만드십시오.").arg(f);
      } else if (status.cause() == dbf::Status::Cause::kTableCutShort) {
        m = QStringLiteral("%1 파일의 끝부분이 잘려 있어 파일 머리에 적힌 수만큼의 자료가 없습니다. "
                           "시스템점검으로는 고칠 수 없으니 백업한 자료로 복구하십시오.")
                .arg(f);
      } else if (status.cause() == dbf::Status::Cause::kForeignTail) {
        m = QStringLiteral("%1 파일의 마지막 자료 뒤에 자료가 아닌 내용이 붙어 있어 고치기 전에는 쓸 수 없습니다. "
                           "시스템점검을 실행하면 파일을 BackUp 폴더에 복사한 뒤 그 부분을 잘라 냅니다.")
                .arg(f);
      } else if (status.cause() == dbf::Status::Cause::kMemoHeader) {
        m = QStringLiteral("%1 파일의 메모 파일(.SMT) 머리에 적힌 빈 자리 위치가 파일 밖을 가리킵니다. "
                           "시스템점검을 실행하면 메모 파일의 크기에 맞추어 고쳐집니다.")
                .arg(f);
      } else {
        m = QStringLiteral("%1 파일의 내용이 손상되어 읽을 수 없습니다. 시스템점검으로는 고칠 수 없으니 "
                           "백업한 자료로 복구하거나 고객지원팀에 문의하십시오.")
                .arg(f);
      }
      break;
    case Code::kIOError:
      m = status.cause() == dbf::Status::Cause::kStoppedUpdate
              ? QStringLiteral("%1 파일에 다른 PC나 프로그램이 저장하다 멈춘 변경이 남아 있는데, 파일에 쓸 수 없어 "
                               "되돌리지 못했으므로 열지 않았습니다. 자료 폴더와 파일에 쓰기 권한을 준 뒤 다시 여십시오.")
                    .arg(f)
          : status.cause() == dbf::Status::Cause::kReadOnlyFile
              ? QStringLiteral("%1 파일이 읽기 전용이거나 쓰기 권한이 없어 열 수 없습니다. "
                               "파일 속성과 자료 폴더의 권한을 확인하십시오.")
                    .arg(f)
              : QStringLiteral("%1 파일을 읽거나 쓰지 못했습니다. 디스크와 네트워크 연결을 확인하십시오.").arg(f);
      break;
    case Code::kEncrypted:
      m = QStringLiteral("%1 파일의 암호가 맞지 않아 열 수 없습니다.").arg(f);
      break;
    case Code::kValueTooWide:
      m = QStringLiteral("입력한 값이 너무 커서 %1 파일에 저장할 수 없습니다.").arg(f);
      break;
    case Code::kSyntax:
      m = QStringLiteral("%1 파일의 검색 조건이나 색인식이 올바르지 않습니다.").arg(f);
      break;
    case Code::kNotSupported:
      if (status.cause() == dbf::Status::Cause::kUncomputableTag) {
        // A tag another dBASE program made that this one does not compute
        // as that program does (an expression it cannot compute, keys of
        // another length, a key of the record that program computed
        // otherwise): only that program can keep or rebuild it. Two lines,
        // so that the message box fits the screen.
        m = QStringLiteral("%1 파일의 색인 태그 %2은(는) 그 태그를 만든 프로그램이 이 프로그램과 다르게 계산하는 "
                           "색인이어서 이 변경을 저장하지 않았습니다.\r%2 태그를 만든 프로그램에서 색인을 다시 만든 뒤 "
                           "저장하십시오.")
                .arg(f, QString::fromStdString(status.subject()));
        break;
      }
      [[fallthrough]];
    case Code::kInvalidArgument:
    case Code::kOk:
      m = QStringLiteral("%1 파일에 이 작업을 할 수 없습니다.").arg(f);
      break;
  }
  return DbResult::Fail(m, Cp949::Decode(QByteArray::fromStdString(status.ToString())), status.code());
}

DbResult xDbResultFor(const dbf::Status& status, const std::string& path) {
  return xDbResult(status, QFile::decodeName(dbf::BaseName(path).c_str()));
}
