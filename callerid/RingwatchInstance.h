// Ringwatch runs once per user and program folder on a PC (two program
// folders run one Ringwatch each). The first start takes a lock file
// and listens for later starts; a later start finds the lock taken, asks
// the running one to come forward and ends.
//
//   RingwatchInstance instance;
//   if (!instance.Claim()) return 0;          // the running one came forward
//   QObject::connect(&instance, &RingwatchInstance::Requested, ...);
//
// User-interface thread only.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

class RingwatchInstance : public QObject {
  Q_OBJECT
 public:
  // `key`: the name of the lock and of the local socket; empty gives the
  // default of the user and the program folder (DefaultKey()).
  explicit RingwatchInstance(const QString& key = QString(), QObject* parent = nullptr);
  ~RingwatchInstance() override;

  // True when this process is the first: it holds the lock and listens.
  // False when another one runs; that one has been asked to come forward.
  bool Claim();

  // "ringwatch-<user>-<digest of the canonical program folder>".
  static QString DefaultKey();

 signals:
  // A later start asked this one to come forward.
  void Requested();

 private:
  QString key_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer* server_ = nullptr;
};
