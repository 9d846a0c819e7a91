// The texts of one backup: archive names, the size and location columns of
// the backup history, the report posted to the maker's server and its reply.
//
// Pure functions, thread-safe.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "library/net/FormBody.h"

namespace backup {

// Every archive is protected with this password (traditional PKWARE
// encryption, which the shop's Windows tools and `unzip -P` read).
inline constexpr char kArchivePassword[] = "90817263";

// Width of the location column SLBACK04 in bytes.
inline constexpr int kLocationWidth = 50;

// "vornik-2024-01-05-0907.zip": the archive written to a folder or medium.
QString FolderArchiveName(const QDateTime& moment);

// "<id>-24-01-05-0907-002048.zip": the archive sent to the backup server,
// with the customer count as six digits.
QString WebArchiveName(const QString& installationId, const QDateTime& moment, qint64 customers);

// The n-th name of a web archive on the server: `name` itself for 1, then
// the name with "-<n>" before its extension ("<id>-24-01-05-0907-002048-2.zip"),
// for an upload that finds its name already taken.
QString WebArchiveNameAt(const QString& name, int n);

// The archive size in megabytes with at most one decimal, cut (not rounded)
// after the first digit behind the point: 5,767,168 bytes give "5.5",
// exactly 3 MB gives "3", anything under 0.1 MB gives "0".
QString SizeText(qint64 bytes);

// The folder part of a path: everything before its last separator ("\" or
// "/"); the path itself when it has none.
QString FolderPart(const QString& path);

// The location column of the history: every "\" written as "/", cut to the
// column's width without splitting a Korean character.
QString HistoryLocation(const QString& location);

// The location column of a backup that did not complete: the location
// behind the failure mark, so that the history shows the attempt.
QString FailedHistoryLocation(const QString& location);
// True when a history location carries the failure mark.
bool IsFailedLocation(const QString& location);
// The location column of a web backup whose archive the server may hold
// whole although that was not confirmed: behind the mark "[미확인]".
QString UnknownHistoryLocation(const QString& location);
bool IsUnknownLocation(const QString& location);

// Percent-encoding of the report form: the network layer's form encoding
// of the CP949 bytes of `text`.
using net::PercentEncode;

// One backup as reported to the maker's server.
struct BackupReport {
  QString installationId;  // SERI
  QString date;            // "YYYY.MM.DD"
  QString time;            // "HH:MM"
  QString computer;        // USER
  QString location;        // FILE: the history's location text
  QString size;            // SIZE: as in the history
  qint64 customers = 0;    // GCNT
};

// The form body: SERI, DATE, TIME, USER, FILE, SIZE, GCNT, HCNT in that
// order joined by "&"; only USER and FILE are percent-encoded.
QByteArray ReportBody(const BackupReport& report);
// The same as the form the network layer posts.
net::FormBody ReportForm(const BackupReport& report);

// The reply taken when the report cannot be delivered.
inline constexpr char kUnreachableReply[] = "-21|접속오류|0";
// The code that says the server accepted the report.
inline constexpr int kReplyAccepted = 9;

// The numeric code in front of the first "|" of a reply (read leniently,
// as xToInt does: 0 when it holds none); -21 when the reply has no "|".
int ReplyCode(const QString& reply);

}  // namespace backup
