#include "apps/orvane/mainwindow/MenuServices.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "library/files/OutsidePrograms.h"
#include "library/ui/Message.h"
#include "platform/Paths.h"

namespace {

// The Ringwatch program in `folder`, or "".
QString FindRingwatch(const QString& folder) {
  for (const char* name : {"ringwatch", "Ringwatch.EXE"}) {
    const QString path = Paths::Resolve(Paths::Join(folder, QString::fromLatin1(name)));
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable()) return info.absoluteFilePath();
  }
  return QString();
}

}  // namespace

QString xRingwatchMissingText() {
  return QStringLiteral("발신자표시 프로그램 Ringwatch.EXE\"를 별도로 설치하셔야 합니다\r고객지원실 문의 ☏9999-0000");
}

QString xRingwatchFailedText() {
  return QStringLiteral("발신자표시 프로그램 Ringwatch를 시작할 수 없습니다.\r고객지원실 문의 ☏9999-0000");
}

QString xExecutableFolder() { return QCoreApplication::applicationDirPath(); }

bool xStartRingwatch(const QString& folder) {
  const QString program = FindRingwatch(folder);
  if (program.isEmpty()) {
    xMessage(xRingwatchMissingText());
    return false;
  }
  if (!xLauncher()->startProgram(program, {QStringLiteral("1")}, QFileInfo(program).absolutePath())) {
    xMessage(xRingwatchFailedText());
    return false;
  }
  return true;
}

QString xRemoteSupportAddress() { return QStringLiteral("http://") + xSupportWebAddress() + QStringLiteral("/RemoteUser.htm"); }

QString xZipTablesMissingText() {
  return QStringLiteral("자료실에서 전국도로명주소 우편번호를 다운받아 설치하셔야 합니다");
}
