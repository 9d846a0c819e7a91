/*
 * Opens web addresses, documents and programs through the one launcher that xLauncher() returns:
 * the desktop, or a LauncherCapture that records the requests while it exists. Names in Windows
 * form are first matched to an existing file, and nothing is launched when there is none. The help
 * functions build an address and open it the same way.
 */
#include "library/files/OutsidePrograms.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

#include "library/ui/Message.h"
#include "platform/Paths.h"

namespace {

class DesktopLauncher : public OutsideLauncher {
 public:
  bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
  bool startProgram(const QString& program, const QStringList& args, const QString& workingFolder) override {
    // Detached: the program outlives this one, and true means only that it started.
    return QProcess::startDetached(program, args, workingFolder);
  }
};

// The capture in force, or null for the desktop. Not owned: a LauncherCapture enters and removes
// itself.
OutsideLauncher* g_capture = nullptr;

bool IsWebAddress(const QString& target) {
  static const char* schemes[] = {"http://", "https://", "ftp://", "mailto:", "file://"};
  for (const char* s : schemes)
    if (target.startsWith(QLatin1String(s), Qt::CaseInsensitive)) return true;
  return false;
}

// The existing file a Windows name stands for, or an empty text.
QString FindFile(const QString& name) {
  const QString path = Paths::Resolve(Paths::Native(name));
  if (QFileInfo::exists(path)) return path;
  // A Windows program name may stand for a native program without the suffix: "tool.exe" is also
  // looked for as "tool".
  if (path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
    const QString bare = Paths::Resolve(path.left(path.size() - 4));
    if (QFileInfo(bare).isFile() && QFileInfo(bare).isExecutable()) return bare;
  }
  return QString();
}

}  // namespace

OutsideLauncher* xLauncher() {
  static DesktopLauncher desktop;
  return g_capture ? g_capture : &desktop;
}

// Captures nest: each remembers the one before and puts it back, so they must be destroyed in
// reverse order of creation.
LauncherCapture::LauncherCapture() : previous_(g_capture) { g_capture = this; }
LauncherCapture::~LauncherCapture() { g_capture = previous_; }

bool LauncherCapture::openUrl(const QUrl& url) {
  requests_.append(Request{url, QString(), {}, QString()});
  return result_;
}

bool LauncherCapture::startProgram(const QString& program, const QStringList& args, const QString& workingFolder) {
  requests_.append(Request{QUrl(), program, args, workingFolder});
  return result_;
}

// Addresses are tested first, since they are not file names. `args` reach only an executable file;
// folders and documents go to the desktop's default program.
bool xShellOpen(const QString& target, const QStringList& args) {
  if (IsWebAddress(target)) return xLauncher()->openUrl(QUrl(target));
  const QString path = FindFile(target);
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  // isFile() is needed because folders usually carry the executable flag too.
  if (info.isFile() && info.isExecutable())
    return xLauncher()->startProgram(info.absoluteFilePath(), args, info.absolutePath());
  return xLauncher()->openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool xEditTextFile(const QString& fileName) {
  const QString path = FindFile(fileName);
  if (path.isEmpty()) return false;
  // The first variable that is set decides, and its result is returned even when the editor does
  // not start; the desktop is used only when both are empty.
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    // The variable may hold options as well: "vim -n" becomes the program vim with -n, and the
    // file comes last.
    QStringList command = QProcess::splitCommand(qEnvironmentVariable(variable));
    if (command.isEmpty()) continue;
    const QString program = command.takeFirst();
    command.append(path);
    return xLauncher()->startProgram(program, command, QFileInfo(path).absolutePath());
  }
  return xLauncher()->openUrl(QUrl::fromLocalFile(path));
}

// For kind "h" the page follows "/manualRoom" directly, with no slash added; for other kinds page
// "a1" gives "/dataRoom/upgrade/co/a1.htm".
QString xHelpAddress(const QString& page, const QString& kind) {
  const QString site = QStringLiteral("http://") + xSupportWebAddress();
  if (kind == QLatin1String("h")) return site + QStringLiteral("/manualRoom") + page;
  return site + QStringLiteral("/dataRoom/upgrade/co/") + page + QStringLiteral(".htm");
}

// Returns true in either case; a failure shows only in the message to the user.
bool xOpenHelp(const QString& page, const QString& kind) {
  if (!xLauncher()->openUrl(QUrl(xHelpAddress(page, kind))))
    xMessage(QStringLiteral("인터넷을 통한 도움말자료실에 연결이 안됩니다.\r\r홈페이지(") + xSupportWebAddress() +
             QStringLiteral(")의 컴퓨터활용팁을 참조하십시오."));
  return true;
}

// Registers nothing and returns false on both paths; the file check only chooses the message.
bool xRegisterDll(const QString& libraryPath) {
  if (FindFile(libraryPath).isEmpty()) {
    xMessage(libraryPath + QStringLiteral("을 찾을수가 없습니다\r프로그램이 설치된 폴더안에 반드시 이 파일이 있어야만 합니다"));
    return false;
  }
  xMessage(libraryPath + QStringLiteral("를 레지스터에 등록할 수 없습니다.\r\r") +
           QStringLiteral("이 파일은 문자발송 업체의 Windows 전용 구성요소라서 이 컴퓨터에서는 사용할 수 없습니다."));
  return false;
}

QString xWindowsVersion() { return QStringLiteral("98"); }
