#include "callerid/RingwatchInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace {

QString DefaultKey() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = QStringLiteral("user");
  return QStringLiteral("ringwatch-") + user;
}

}  // namespace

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
