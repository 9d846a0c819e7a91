#include "shell/admin/UserAccounts.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <vector>

#include "library/data/EditScope.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/Ascii.h"
#include "library/text/Cp949.h"
#include "library/text/TextConvert.h"

namespace {

const QString kPass = QStringLiteral("PASS");

IniFile SharedUserIni() { return IniFile(xSharedSettingsFile(QStringLiteral("SLUSER.INI"))); }

// The row as the empty slot after the last record.
tUserRec EmptyRow() {
  tUserRec r;
  for (QString* f : r.flags()) *f = Users::kRefused;
  r.UserEna = Users::kStopped;
  return r;
}

void MakeAdministrator(tUserRec* r) {
  r->UserName = Users::kAdminName;
  for (QString* f : r->flags()) *f = Users::kAllowed;
  r->UserEna = Users::kEnabled;
}

std::array<QString, 11> Values(const tUserRec& r) {
  return {r.UserName, r.UserID, r.UserPass, r.UserAdd, r.UserRep, r.UserDel,
          r.UserPrt,  r.UserCos, r.UserCMS, r.UserSup, r.UserEna};
}

// The row as it is stored.
tUserRec Stored(const tUserRec& row, int index) {
  tUserRec r = row;
  if (index == 0) MakeAdministrator(&r);
  if (xIsEmpty(r.UserID)) r.UserEna = Users::kStopped;
  return r;
}

// The row of the record on which `table` stands, as the window shows it.
tUserRec ReadRow(const Dataset& table, int index) {
  tUserRec row = EmptyRow();
  if (!table.deleted()) {
    row.UserName = Ascii::Trim(table.text(QStringLiteral("UserName")));
    row.UserID = Ascii::Trim(table.text(QStringLiteral("UserID")));
    row.UserPass = Ascii::Trim(table.text(QStringLiteral("UserPass")));
    const auto& names = UserFlagFieldNames();
    const auto flags = row.flags();
    for (int f = 0; f < 8; ++f) {
      QString value = Ascii::Trim(table.text(names[f]));
      if (f < 7 && xIsEmpty(value)) value = f == 6 ? Users::kRefused : Users::kAllowed;
      *flags[f] = value;
    }
  }
  if (index == 0) MakeAdministrator(&row);
  return row;
}

RecordMerge::Values MergeValues(const tUserRec& row, int index) {
  RecordMerge::Values v;
  const auto values = Values(Stored(row, index));
  for (int f = 0; f < 11; ++f) v.insert(UserFieldNames()[f], values[f]);
  return v;
}

QString FieldCaption(int row, const QString& field) {
  static const QMap<QString, QString> names = {
      {QStringLiteral("UserName"), QStringLiteral("사용자명")}, {QStringLiteral("UserID"), QStringLiteral("아이디")},
      {QStringLiteral("UserPass"), QStringLiteral("패스워드")}, {QStringLiteral("UserAdd"), QStringLiteral("입력권한")},
      {QStringLiteral("UserRep"), QStringLiteral("수정권한")},  {QStringLiteral("UserDel"), QStringLiteral("삭제권한")},
      {QStringLiteral("UserPrt"), QStringLiteral("보고서출력")}, {QStringLiteral("UserCos"), QStringLiteral("금전관리")},
      {QStringLiteral("UserCMS"), QStringLiteral("자동이체")},  {QStringLiteral("UserSup"), QStringLiteral("관리자기능")},
      {QStringLiteral("UserEna"), QStringLiteral("사용/중지")}};
  return QStringLiteral("%1번째 사용자 %2").arg(row).arg(names.value(field, field));
}

}  // namespace

std::array<QString*, 8> tUserRec::flags() {
  return {&UserAdd, &UserRep, &UserDel, &UserPrt, &UserCos, &UserCMS, &UserSup, &UserEna};
}

std::array<const QString*, 8> tUserRec::flags() const {
  return {&UserAdd, &UserRep, &UserDel, &UserPrt, &UserCos, &UserCMS, &UserSup, &UserEna};
}

const std::array<QString, 11>& UserFieldNames() {
  static const std::array<QString, 11> names = {
      QStringLiteral("UserName"), QStringLiteral("UserID"),  QStringLiteral("UserPass"), QStringLiteral("UserAdd"),
      QStringLiteral("UserRep"),  QStringLiteral("UserDel"), QStringLiteral("UserPrt"),  QStringLiteral("UserCos"),
      QStringLiteral("UserCMS"),  QStringLiteral("UserSup"), QStringLiteral("UserEna")};
  return names;
}

const std::array<QString, 8>& UserFlagFieldNames() {
  static const std::array<QString, 8> names = [] {
    std::array<QString, 8> n;
    for (int i = 0; i < 8; ++i) n[i] = UserFieldNames()[i + 3];
    return n;
  }();
  return names;
}

DbResult LoadUsers(Dataset& table, UserRows* rows) {
  const quint32 count = table.recordCount();
  for (int i = 0; i < Users::kRows; ++i) {
    tUserRec& row = (*rows)[i];
    row = EmptyRow();
    const quint32 recno = static_cast<quint32>(i + 1);
    if (recno <= count) {
      DbResult r = table.go(recno);
      if (!r) return r;
      row = ReadRow(table, i);
    }
    if (i == 0) MakeAdministrator(&row);
  }
  return DbResult::Ok();
}

DbResult SaveUsers(Dataset& table, const UserRows& rows, const UserRows* loaded, const MergeAsk& ask) {
  const auto& names = UserFieldNames();
  for (int i = 0; i < Users::kRows; ++i) {
    const auto values = Values(Stored(rows[i], i));
    for (int f = 0; f < 11; ++f) {
      const qsizetype at = Cp949::Unmappable(values[f]);
      if (at >= 0)
        return DbResult::Fail(QStringLiteral("%1번째 사용자의 '%2' 글자는 저장할 수 없습니다. 이 글자를 빼고 다시 입력하십시오.")
                                  .arg(i + 1)
                                  .arg(values[f].mid(at, values[f].at(at).isHighSurrogate() ? 2 : 1)),
                              names[f]);
    }
  }

  std::array<RecordMerge, Users::kRows> merges;
  if (loaded)
    for (int i = 0; i < Users::kRows; ++i) merges[i].setBase(MergeValues((*loaded)[i], i));
  for (;;) {
    EditScope scope;
    std::vector<quint32> recalled;
    auto undo = [&](DbResult r) {
      table.cancel();
      if (table.isLocked()) table.unlockRecord();
      bool undone = static_cast<bool>(scope.rollback());
      for (quint32 recno : recalled) {
        const bool deleted = table.go(recno) && table.lockRecord() && table.deleteRecord() && table.commit();
        if (table.isLocked()) table.unlockRecord();
        undone = undone && deleted;
      }
      if (!undone) r.message += QStringLiteral("\r저장하던 내용을 모두 되돌리지 못했습니다. 사용자 목록을 다시 확인하십시오.");
      return r;
    };

    QStringList conflicts;
    int conflictRow = 0;
    for (int i = 0; i < Users::kRows && conflicts.isEmpty(); ++i) {
      const quint32 recno = static_cast<quint32>(i + 1);
      DbResult r;
      RecordMerge::Values theirs;
      if (table.recordCount() < recno) {
        r = table.appendBlank();
        if (!r) return undo(r);
        scope.keepAppended(table);
        theirs = MergeValues(EmptyRow(), i);
      } else {
        r = table.go(recno);
        if (r) r = table.lockRecord();
        if (!r) return undo(r);
        r = scope.keep(table);
        if (!r) return undo(r);
        // What another PC saved since the window read the rows stays where
        // this user changed nothing.
        theirs = MergeValues(ReadRow(table, i), i);
        if (table.deleted()) {
          r = table.recall();
          if (!r) return undo(r);
          recalled.push_back(recno);
        }
      }
      const RecordMerge::Result merged = merges[i].merge(MergeValues(rows[i], i), theirs);
      if (!merged.conflicts.isEmpty()) {
        conflicts = merged.conflicts;
        conflictRow = i;
        table.cancel();
        table.unlockRecord();
        break;
      }
      for (int f = 0; f < 11 && r; ++f) r = table.setText(names[f], merged.merged.value(names[f]));
      if (r) r = table.unlockRecord();
      if (r) r = table.commit();
      if (!r) return undo(r);
    }
    if (conflicts.isEmpty()) {
      scope.commit();
      return DbResult::Ok();
    }
    // Nothing stays written while the user decides; the save starts again.
    undo(DbResult::Ok());
    QStringList captions;
    for (const QString& f : conflicts) captions << FieldCaption(conflictRow + 1, f);
    merges[conflictRow].decide(conflicts, ask ? ask(captions) : MergeSide::Mine);
  }
}

UserSwitches ReadUserSwitches() {
  UserSwitches s;
  if (!QFileInfo(xSharedSettingsFolder()).isDir()) return s;
  const IniFile ini = SharedUserIni();
  s.passNoUse = ini.readString(kPass, QStringLiteral("PassNoUse"), QStringLiteral("Y")) == QLatin1String("Y");
  s.seekLogOk = ini.readString(kPass, QStringLiteral("SeekLogOk"), QStringLiteral("N")) == QLatin1String("Y");
  return s;
}

bool WriteUserSwitches(const UserSwitches& switches, QString* error) {
  const QString folder = xSharedSettingsFolder();
  if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("설정 폴더 %1을(를) 만들 수 없어 로그인 설정을 저장하지 못했습니다.").arg(folder);
    return false;
  }
  IniFile ini = SharedUserIni();
  const auto yn = [](bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); };
  return ini.writeString(kPass, QStringLiteral("PassNoUse"), yn(switches.passNoUse), error) &&
         ini.writeString(kPass, QStringLiteral("SeekLogOk"), yn(switches.seekLogOk), error);
}

QString ToggleUserFlag(int flagIndex, const QString& value) {
  if (flagIndex == 7) return value == Users::kEnabled ? Users::kStopped : Users::kEnabled;
  return value == Users::kAllowed ? Users::kRefused : Users::kAllowed;
}
