#include "callerid/RingwatchInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include "platform/Paths.h"

QString RingwatchInstance::DefaultKey() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = QStringLiteral("user");
  // One Ringwatch per program folder: two installations on one PC each run
  // their own. The folder goes in as a digest of its canonical path, which
  // keeps the socket name short and free of separators.
  const QString program = Paths::ProgramFolder();
  const QString canonical = QFileInfo(program).canonicalFilePath();
  const QByteArray digest = QCryptographicHash::hash((canonical.isEmpty() ? program : canonical).toUtf8(),
                                                     QCryptographicHash::Sha1)
                                .toHex()
                                .left(16);
  return QStringLiteral("ringwatch-") + user + QLatin1Char('-') + QString::fromLatin1(digest);
}

RingwatchInstance::RingwatchInstance(const QString& key, QObject* parent)
    : QObject(parent), key_(key.isEmpty() ? DefaultKey() : key) {}

RingwatchInstance::~RingwatchInstance() = default;

bool RingwatchInstance::Claim() {
  lock_ = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(key_ + QStringLiteral(".lock")));
  // Held for the whole run; a lock left by a crashed run is recognised by
  // its process id and taken over.
  lock_->setStaleLockTime(0);
  if (!lock_->tryLock(100)) {
    lock_.reset();
    QLocalSocket socket;
    socket.connectToServer(key_);
    if (socket.waitForConnected(1000)) {
      socket.write("show");
      socket.waitForBytesWritten(1000);
      socket.disconnectFromServer();
    }
    return false;
  }
  server_ = new QLocalServer(this);
  QLocalServer::removeServer(key_);  // a socket file left by a crashed run
  server_->listen(key_);
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      emit Requested();
    }
  });
  return true;
}
