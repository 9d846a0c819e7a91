/*
 * Keeps a company's employee list in step with the persons its employees are registered as. Book
 * holds three open datasets: the persons, the employees narrowed to one company, and a second view
 * of the employee table used for the duplicate-number test, so that test never moves the listed
 * position. A save runs Check, then writes or removes the person, then writes the employee and
 * lists afresh. The position of the employee dataset is shared state: changing and deleting act on
 * the record it stands on. Database steps pass a DbResult along, and saving and deleting turn a
 * failed one into an Outcome.
 */
#include "companies/side/logic/CorpMembers.h"

#include "library/data/Openers.h"
#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"
#include "library/text/TextMask.h"

namespace CorpMembers {

namespace {

QString NoBlanks(const QString& text) { return xReplaceAll(text, QStringLiteral(" "), QString()); }

// Ends a write on a locked record: unlock, then commit. It takes the result of the writing steps,
// so callers pass a failure in unhandled; the pending changes are then cancelled and a lock still
// held is released. The first error is what comes back, as the clean-up does not replace it.
DbResult Finish(Dataset& ds, DbResult r) {
  if (r) r = ds.unlockRecord();
  if (r) r = ds.commit();
  if (!r) {
    ds.cancel();
    if (ds.isLocked()) ds.unlockRecord();
  }
  return r;
}

// Stops at the first text that is refused. Texts set before it are still pending in the record
// then, so the caller must hand the failure to Finish, which cancels them.
DbResult SetTexts(Dataset& ds, std::initializer_list<std::pair<const char*, QString>> values) {
  for (const auto& [field, value] : values) {
    const DbResult r = ds.setText(QLatin1String(field), value);
    if (!r) return r;
  }
  return DbResult::Ok();
}

Outcome Fail(const QString& field, const QString& message) { return Outcome{false, field, message}; }

}  // namespace

// The first five fields run together without a separator; commas start only after SLM27. An empty
// telephone keeps its comma, so the text has seven commas of its own. A telephone "1-2 3" goes in
// as "123", so a search has to drop blanks and "-" in the same way.
QString PersonSearchText(const std::function<QString(const QString&)>& f) {
  auto v = [&](const char* name) { return f(QLatin1String(name)); };
  const QString joined = v("SLM07") + v("SLM01") + v("SLM02") + v("SLM24") + v("SLM04") + v("SLM27") +
                         QLatin1Char(',') + v("SLM29") + QLatin1Char(',') + v("SLM34") + QLatin1Char(',') +
                         v("SLM36") + QLatin1Char(',') + v("SLM12") + QLatin1Char(',') + v("SLM13") +
                         QLatin1Char(',') + v("SLM28") + QLatin1Char(',') + v("SLM35");
  return xReplaceAll(NoBlanks(joined), QStringLiteral("-"), QString());
}

QString PersonAddressText(const std::function<QString(const QString&)>& f) {
  return NoBlanks(f(QStringLiteral("SLM22")) + f(QStringLiteral("SLM23")) + f(QStringLiteral("SLM32")) +
                  f(QStringLiteral("SLM33")));
}

// Leaves the dataset in SLM05 order on its last record, so a caller loses its position. Either
// output may be null. The number is trimmed and padded again to 10, because the tag compares
// right-aligned texts: "         9" sorts before "        10", while unpadded "9" would sort after
// "10".
DbResult ProposeNumber(Dataset& persons, QString* last, QString* proposal) {
  DbResult r = persons.setOrder(QStringLiteral("SLM05"));
  if (r) r = persons.last();
  if (!r) return r;
  const QString lastNo = persons.eof() ? xPadLeft(QStringLiteral("0"), 10) : persons.text(QStringLiteral("SLM05"));
  if (last) *last = lastNo;
  if (proposal) *proposal = xPadLeft(xNextNumber(lastNo).trimmed(), 10);
  return DbResult::Ok();
}

// The steps depend on each other: Requery needs the employees open, and the lookup is opened from
// that same table. The company filter is set on the employees alone, so the lookup sees the
// employees of every company. Any failure closes all three, so isOpen() does not report a
// half-opened book.
DbResult Book::Open(const QString& dataFolder, const QString& companyNo) {
  Close();
  companyNo_ = companyNo;
  DbResult r = OpenSLMTable(dataFolder, persons_, true, false);
  if (r) r = persons_.setOrder(QStringLiteral("SLM05"));
  if (r) r = OpenSLCMEMTable(dataFolder, employees_, true, false);
  if (r) r = employees_.setOrder(QStringLiteral("SLCMEM06"));
  if (r) r = Requery();
  if (r) r = lookup_.openSameTable(employees_);
  if (r) r = lookup_.setOrder(QStringLiteral("SLCMEM05"));
  if (!r) Close();
  return r;
}

// Sets the company filter again after the refresh and walks the list from the top until the record
// number matches. A record that is gone or belongs to another company is not met, and the list
// then stands on its first entry.
DbResult Book::Requery(quint32 recno) {
  DbResult r = employees_.refresh();
  if (r) r = employees_.setQuery(QStringLiteral("SLCMEM06 = ") + xQuote(companyNo_));
  if (r) r = employees_.first();
  if (!r || recno == 0) return r;
  for (; r && !employees_.eof(); r = employees_.next())
    if (employees_.recNo() == recno) return r;
  return employees_.first();
}

qint64 Book::Count() { return employees_.isOpen() ? employees_.countVisible() : 0; }

void Book::Close() {
  lookup_.close();
  employees_.close();
  persons_.close();
}

// Gives an employee with all texts empty when the book is closed or the list has no current
// record.
Employee Book::Current() const {
  if (!employees_.isOpen() || employees_.eof()) return {};
  return Employee{employees_.text(QStringLiteral("SLCMEM01")), employees_.text(QStringLiteral("SLCMEM02")).trimmed(),
                  employees_.text(QStringLiteral("SLCMEM03")).trimmed(),
                  employees_.text(QStringLiteral("SLCMEM04")).trimmed(),
                  employees_.text(QStringLiteral("SLCMEM05")).trimmed()};
}

QString Book::ProposeNumber(QString* last) {
  QString proposal;
  if (!CorpMembers::ProposeNumber(persons_, last, &proposal)) return QString();
  return proposal;
}

// Tests without writing: first that the texts fit their fields, then, for a registered employee,
// that the number is present and not taken. The texts are measured as typed, except for the
// number, which is trimmed first.
Outcome Book::Check(const Employee& e, bool isNew) {
  using Companies::FitRow;
  if (const Companies::FitProblem p = Companies::FirstMisfit({
          {QStringLiteral("SLCMEM01"), QStringLiteral("개인번호"), e.number.trimmed(), 10},
          {QStringLiteral("SLCMEM02"), QStringLiteral("부서명"), e.department, 14},
          {QStringLiteral("SLCMEM03"), QStringLiteral("직책명"), e.position, 14},
          {QStringLiteral("SLCMEM04"), QStringLiteral("성명"), e.name, 10},
      }))
    return Fail(p.field, p.message);
  if (e.choice.trimmed() != kRegistered) return Outcome{true, {}, {}};
  if (xIsEmpty(e.number)) return Fail(QStringLiteral("SLCMEM01"), QStringLiteral("관리번호는 공백이서는 안됩니다"));
  // Another registered employee holding the number.
  const QString number = xPadLeft(e.number.trimmed(), 10);
  // A new employee has no record of its own yet, so 0 is used and any registered holder of the
  // number counts as a duplicate. For a change, the current record is passed over, otherwise an
  // employee could not be saved under its own number.
  const quint32 self = isNew || employees_.eof() ? 0 : employees_.recNo();
  bool found = false;
  DbResult r = lookup_.refresh();
  // The tag SLCMEM05 is searched by choice followed by number, so "42" is sought as the registered
  // choice, eight blanks and "42". Records with the same key lie together; the loop goes through
  // them until choice or number differs, since the first hit may be the employee itself.
  if (r) r = lookup_.seekExact(kRegistered + number, &found);
  while (r && found && !lookup_.eof() && lookup_.text(QStringLiteral("SLCMEM05")) == kRegistered &&
         lookup_.text(QStringLiteral("SLCMEM01")) == number) {
    if (lookup_.recNo() != self)
      return Fail(QStringLiteral("SLCMEM01"), QStringLiteral("관리번호는\r중복되어서는 안됩니다.!"));
    r = lookup_.next();
  }
  if (!r) return Fail(QString(), r.message);
  return Outcome{true, {}, {}};
}

// Finds the person by the padded number or appends one, then fills it from the employee and the
// company. Fields not set here, such as SLM04 or SLM29, keep what an existing person holds.
DbResult Book::WritePerson(const Employee& e, const Company& c, const QString& today) {
  const QString number = xPadLeft(e.number.trimmed(), 10);
  bool found = false;
  DbResult r = persons_.setOrder(QStringLiteral("SLM05"));
  if (r) r = persons_.seekExact(number, &found);
  if (!r) return r;
  if (!found) {
    r = persons_.appendBlank();
    // Set on a new person only, so updating an existing one keeps its first date.
    if (r) r = persons_.setText(QStringLiteral("SLM07"), today);
    if (!r) return r;
  }
  r = persons_.lockRecord();
  if (!r) return r;
  r = SetTexts(persons_, {{"SLM01", e.name},
                          {"SLM05", number},
                          {"SLM24", c.name},
                          {"SLM25", e.department},
                          {"SLM26", e.position},
                          {"SLM21", c.postCode},
                          {"SLM22", c.address1},
                          {"SLM23", c.address2},
                          {"SLM27", c.phone},
                          {"SLM28", c.fax},
                          {"SLM39", QStringLiteral("1")}});
  // The search texts follow what the record now holds.
  auto field = [this](const QString& name) { return persons_.text(name); };
  // Has to come after the fields above are set: the search texts are built by reading the record
  // back, which also brings in stored fields that neither the employee nor the company supplies.
  if (r) r = SetTexts(persons_, {{"SLM65", PersonSearchText(field)}, {"SLM66", PersonAddressText(field)}});
  return Finish(persons_, r);
}

// An empty number or one that no person holds counts as success, so an employee who was never
// registered can be saved as not registered.
DbResult Book::RemovePerson(const QString& number) {
  if (xIsEmpty(number)) return DbResult::Ok();
  bool found = false;
  DbResult r = persons_.setOrder(QStringLiteral("SLM05"));
  if (r) r = persons_.seekExact(xPadLeft(number.trimmed(), 10), &found);
  if (!r || !found) return r;
  r = persons_.lockRecord();
  if (r) r = persons_.deleteRecord();
  return Finish(persons_, r);
}

QString FieldCaption(const QString& field) {
  if (field == QLatin1String("SLCMEM01")) return QStringLiteral("관리번호");
  if (field == QLatin1String("SLCMEM02")) return QStringLiteral("부서명");
  if (field == QLatin1String("SLCMEM03")) return QStringLiteral("직책명");
  if (field == QLatin1String("SLCMEM04")) return QStringLiteral("성명");
  if (field == QLatin1String("SLCMEM05")) return QStringLiteral("등록");
  return field;
}

// For a change, the employee dataset must still stand on the record being edited, because the
// stored number, the duplicate test and the write all use it. The person is handled first; if that
// fails, the employee record is left untouched.
Outcome Book::SaveEmployee(const Employee& typed, bool isNew, const Company& company, const QString& today,
                           RecordMerge* read, const MergeAsk& ask) {
  if (!isOpen()) return Fail(QString(), QStringLiteral("사원정보 파일이 열려 있지 않습니다."));
  const Outcome check = Check(typed, isNew);
  if (!check.ok) return check;
  Employee e = typed;
  e.choice = e.choice.trimmed();
  e.number = xIsEmpty(e.number) ? QString() : xPadLeft(e.number.trimmed(), 10);
  // Read before anything is written, as the typed number may be empty by now and this is then the
  // only trace of the person to remove.
  const QString storedNumber = isNew || employees_.eof() ? QString() : employees_.text(QStringLiteral("SLCMEM01"));

  DbResult r;
  if (e.choice != kNotRegistered) {
    r = WritePerson(e, company, today);
  } else {
    // The person the employee was registered as goes, also when the
    // number field was cleared by the choice.
    r = RemovePerson(xIsEmpty(e.number) ? storedNumber : e.number);
    // Cleared only after the removal, which needs the number; the employee is then stored without
    // one.
    e.number.clear();
  }
  if (!r) return Fail(QString(), r.message);

  // Shared by the append and the merge. SLCMEM06 must get the company's number, or the new record
  // would not pass the filter that Requery sets.
  const auto assign = [&e, &company](Dataset& ds) {
    return SetTexts(ds, {{"SLCMEM01", e.number},
                         {"SLCMEM02", e.department},
                         {"SLCMEM03", e.position},
                         {"SLCMEM04", e.name},
                         {"SLCMEM05", e.choice},
                         {"SLCMEM06", company.number}});
  };
  const quint32 saved = isNew ? 0 : employees_.recNo();
  if (isNew) {
    r = employees_.appendBlank();
    if (!r) return Fail(QString(), r.message);
    r = assign(employees_);
    r = Finish(employees_, r);
  } else {
    RecordMerge whole;
    r = xWriteMerged(employees_, read ? *read : whole, assign, ask, FieldCaption,
                     QStringLiteral("이 사원은 다른 곳에서 삭제되었습니다. 저장하지 않았습니다."));
  }
  if (!r) return Fail(QString(), r.message);
  // The merge or the append may leave the list out of date, so it is read again and put back on
  // the saved record by its number.
  Requery(isNew ? employees_.recNo() : saved);
  return Outcome{true, {}, {}};
}

Outcome Book::DeleteEmployee() {
  if (!isOpen() || employees_.eof())
    return Fail(QString(), QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
  DbResult r = employees_.lockRecord();
  if (r) r = employees_.deleteRecord();
  r = Finish(employees_, r);
  if (!r) return Fail(QString(), r.message);
  // One record back, as far as there is one.
  employees_.prior();
  // 0 makes Requery stand on the first employee. That happens when the deleted one was the first
  // in the list, as there is no record before it.
  const quint32 before = employees_.bof() || employees_.eof() || employees_.deleted() ? 0 : employees_.recNo();
  Requery(before);
  return Outcome{true, {}, {}};
}

}  // namespace CorpMembers
