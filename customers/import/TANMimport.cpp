#include "customers/import/TANMimport.h"

#include "customers/import/CustomerImportStore.h"
#include "customers/logic/OwnBirthday.h"
#include "library/address/AddressText.h"
#include "library/data/EditScope.h"
#include "library/data/Openers.h"
#include "library/dates/Dates.h"
#include "library/text/Ascii.h"
#include "library/text/Cp949.h"
#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"

#include <QDate>
#include <QRegularExpression>

namespace {

enum class Kind { Text, Date, Int, Phone, PostCode, Address1, Address2 };

struct Column {
  const char* field;
  const char* caption;
  Kind kind;
};

const Column kColumns[] = {
    {"SLM05", "고객번호", Kind::Text},       {"SLM07", "등록일자", Kind::Date},
    {"SLM01", "고객성명", Kind::Text},       {"SLM04", "고객분류", Kind::Text},
    {"SLM02", "소개처", Kind::Text},         {"SLM03", "성별", Kind::Text},
    {"ANM01", "생년월일", Kind::Date},       {"ANM02", "양음", Kind::Text},
    {"ANM10", "나이", Kind::Int},            {"SLM31", "우편번호", Kind::PostCode},
    {"SLM32", "주소(행정구역)", Kind::Address1}, {"SLM33", "주소(상세주소)", Kind::Address2},
    {"SLM27", "전화번호1", Kind::Phone},     {"SLM28", "전화번호2", Kind::Phone},
    {"SLM12", "휴대폰1", Kind::Phone},       {"SLM13", "휴대폰2", Kind::Phone},
    {"SLM18", "e메일", Kind::Text},          {"ANM06", "총판매액", Kind::Int},
    {"ANM07", "미수금", Kind::Int},          {"ANM08", "최근거래", Kind::Date},
    {"ANM05", "횟수", Kind::Int},            {"ANM03", "누적포인트", Kind::Int},
    {"ANM04", "잔여포인트", Kind::Int},
};
constexpr int kColumnCount = 23;

// A date completed to "YYYY.MM.DD" that names no day of the calendar; the
// empty forms ("0000.00.00") are not dates and pass.
bool IsImpossibleDate(const QString& text) {
  static const QRegularExpression shape(QStringLiteral("^(\\d{4})\\.(\\d{2})\\.(\\d{2})$"));
  const auto m = shape.match(text);
  if (!m.hasMatch() || text == QStringLiteral("0000.00.00")) return false;
  return !QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid();
}

// The empty date mask comes back from an export trimmed to ".  .": any
// text of only blanks and dots is an empty date.
bool IsEmptyDate(const QString& text) { return QString(text).remove(QLatin1Char('.')).trimmed().isEmpty(); }

// The customer's running totals, which its visits keep (points earned and
// left, visits, sales, unpaid balance, last visit).
const QStringList& RunningTotals() {
  static const QStringList fields{QStringLiteral("ANM03"), QStringLiteral("ANM04"), QStringLiteral("ANM05"),
                                  QStringLiteral("ANM06"), QStringLiteral("ANM07"), QStringLiteral("ANM08")};
  return fields;
}

QString Stripped(QString text, bool dashes) {
  text.remove(QLatin1Char(' '));
  if (dashes) text.remove(QLatin1Char('-'));
  return text;
}

}  // namespace

const QStringList& TANMimport::ColumnFields() {
  static const QStringList fields = [] {
    QStringList f;
    for (const Column& c : kColumns) f.append(QString::fromLatin1(c.field));
    return f;
  }();
  return fields;
}

const QStringList& TANMimport::ColumnCaptions() {
  static const QStringList captions = [] {
    QStringList f;
    for (const Column& c : kColumns) f.append(QString::fromUtf8(c.caption));
    return f;
  }();
  return captions;
}

void TANMimport::Execute(QWidget* parent) {
  xRunNumberedImport(parent, Table, kColumnCount, this);
  anniversaries_.close();
}

void TANMimport::ImportRow(const QString& mode, const QStringList& cells, RowAnswer& answer) {
  cells_ = cells.mid(0, kColumnCount);
  while (cells_.size() < kColumnCount) cells_.append(QString());
  const auto refuse = [&answer](const QString& reason) {
    answer.code = QStringLiteral("R");
    answer.reason = reason;
  };

  if (xIsEmpty(cells_[0] + cells_[1])) {
    answer.code = QStringLiteral("E");
    return;
  }
  const QString typedNumber = cells_[0].trimmed();
  if (Cp949::Unmappable(typedNumber) >= 0 || Cp949::ByteLength(typedNumber) > 10) {
    refuse(QStringLiteral("고객번호 '%1'은(는) 10자리를 넘거나 쓸 수 없는 문자가 있습니다").arg(typedNumber));
    return;
  }
  const QString number = xPadLeft(typedNumber, 10);
  // The row's number is tested and the row written under the numbering
  // lock, so that no other PC gives the number to a new customer in between.
  const SheetOutcome locked = Table->lockNumbers();
  if (!locked.ok) {
    refuse(locked.message);
    return;
  }
  struct Unlock {
    CustomerImportStore* table;
    ~Unlock() { table->unlockNumbers(); }
  } unlock{Table};
  if ((mode == QStringLiteral("skip") || mode == QStringLiteral("init")) && Table->contains(number)) {
    answer.code = QStringLiteral("D");
    return;
  }
  if (!Table->contains(number)) {
    const SheetOutcome free = Table->mayTake(number);
    if (!free.ok) {
      refuse(free.message);
      return;
    }
  }

  AddressLines address;
  if (xIsEmpty(cells_[11])) {
    address = xSplitAddressLines(cells_[10]);
  } else {
    address = {cells_[10].trimmed(), cells_[11].trimmed()};
  }

  CustomerValues values;
  QMap<QString, QString> stored;
  for (int i = 1; i < kColumnCount; ++i) {
    const Column& col = kColumns[i];
    const QString field = QString::fromLatin1(col.field);
    const QString caption = QString::fromUtf8(col.caption);
    const QString cell = cells_[i];
    const int width = Table->fieldWidth(field);
    if (width <= 0) {
      refuse(QStringLiteral("고객자료에 %1(%2) 항목이 없습니다").arg(caption, field));
      return;
    }
    if (col.kind == Kind::Int) {
      bool ok = true;
      const qint64 value = xToInt64(cell, &ok);
      if (!ok || QString::number(value).size() > width) {
        refuse(QStringLiteral("%1 '%2'은(는) 너무 큰 숫자입니다").arg(caption, cell.trimmed()));
        return;
      }
      values.numbers.append({field, value});
      continue;
    }
    QString text;
    switch (col.kind) {
      case Kind::Date: {
        text = IsEmptyDate(cell) ? QString() : xNormalizeDate(cell).trimmed();
        if (IsImpossibleDate(text)) {
          refuse(QStringLiteral("%1 %2은(는) 없는 날짜입니다").arg(caption, text));
          return;
        }
        break;
      }
      case Kind::Phone:
        text = xPhoneFormat(cell.trimmed());
        break;
      case Kind::PostCode:
        text = Stripped(cell, false);
        break;
      case Kind::Address1:
        text = address.district;
        break;
      case Kind::Address2:
        text = address.rest;
        break;
      default:
        text = cell.trimmed();
        break;
    }
    if (Cp949::Unmappable(text) >= 0) {
      refuse(QStringLiteral("%1에 저장할 수 없는 문자가 있습니다").arg(caption));
      return;
    }
    if (Cp949::ByteLength(text) > width) {
      refuse(QStringLiteral("%1이(가) %2바이트를 넘습니다").arg(caption).arg(width));
      return;
    }
    values.texts.append({field, text});
    stored.insert(field, text);
  }

  // A birth date the row clears takes this year's birthday and the age
  // with it, as the register's yearly recalculation leaves a customer
  // without one (whatever the sheet's age column still says).
  if (IsEmptyDate(stored.value("ANM01")) && !IsEmptyDate(Table->storedText(number, QStringLiteral("ANM01")))) {
    for (auto& [field, value] : values.numbers)
      if (field == QLatin1String("ANM10")) value = 0;
    if (Table->fieldWidth(QStringLiteral("ANM09")) > 0) values.texts.append({QStringLiteral("ANM09"), QString()});
  }

  // An existing customer's running totals follow its visits, not the sheet
  // (exported before the latest visits, it would take them back).
  if (Table->contains(number)) {
    const auto running = [](const auto& pair) { return RunningTotals().contains(pair.first); };
    values.numbers.removeIf(running);
    values.texts.removeIf(running);
  }

  nameSearch_ = Stripped(QStringList{stored.value("SLM01"), stored.value("SLM27"), stored.value("SLM28"),
                                     stored.value("SLM12"), stored.value("SLM13")}
                             .join(QLatin1Char(',')),
                         true);
  // Upper-cased as the customer window builds it, so that searches find
  // imported addresses with letters in them too.
  addressSearch_ = Ascii::Upper(Stripped(stored.value("SLM32") + stored.value("SLM33"), false));
  const int nameWidth = Table->fieldWidth(QStringLiteral("SLM65"));
  const int addressWidth = Table->fieldWidth(QStringLiteral("SLM66"));
  if (nameWidth > 0) values.texts.append({QStringLiteral("SLM65"), Cp949::LeftBytes(nameSearch_, nameWidth)});
  if (addressWidth > 0) {
    values.texts.append({QStringLiteral("SLM66"), Cp949::LeftBytes(addressSearch_, addressWidth)});
  }

  // The birthday row is kept first, in a scope that takes it back when the
  // customer cannot be written: a refused row leaves nothing behind.
  DbResult r = DbResult::Ok();
  if (!anniversaries_.isOpen()) r = OpenSLMSTable(Table->dataFolder(), anniversaries_, true, false);
  if (!r) {
    refuse(r.message);
    return;
  }
  EditScope scope;
  r = OwnBirthday::Keep(anniversaries_, number, stored.value("SLM01"), stored.value("ANM01"), stored.value("ANM02"),
                        scope);
  if (!r) {
    refuse(r.code == dbf::Status::Code::kLocked
               ? QStringLiteral("다른 사용자가 이 고객의 생일 기념일을 사용하고 있어 저장하지 못했습니다")
               : r.message);
    return;
  }
  const SheetOutcome written = Table->write(number, values);
  if (!written.ok) {
    refuse(written.message);
    return;
  }
  scope.commit();
  answer.code = QStringLiteral("N");
}
