#include "library/data/RecordMerge.h"

#include "library/data/Dataset.h"
#include "library/data/EditScope.h"

RecordMerge::Result RecordMerge::Merge(const Values& base, const Values& mine, const Values& theirs,
                                       const QStringList& derived, const QMap<QString, MergeSide>& decided) {
  Result out;
  out.merged = theirs;
  QStringList fields = theirs.keys();
  for (auto it = mine.begin(); it != mine.end(); ++it)
    if (!theirs.contains(it.key())) fields << it.key();
  for (const QString& f : fields) {
    const QString b = base.value(f);
    const QString m = mine.value(f);
    const QString t = theirs.value(f);
    if (m == b || m == t) continue;  // theirs stays (or is mine already)
    if (t == b || derived.contains(f)) {
      out.merged[f] = m;
      continue;
    }
    const auto d = decided.constFind(f);
    if (d == decided.constEnd()) {
      out.conflicts << f;
      out.merged[f] = m;
    } else if (*d == MergeSide::Mine) {
      out.merged[f] = m;
    }
  }
  return out;
}

RecordMerge::Values RecordMerge::Read(const Dataset& ds) {
  Values v;
  for (int i = 0; i < ds.fieldCount(); ++i) {
    const QString f = ds.fieldName(i);
    v.insert(f, ds.text(f));
  }
  return v;
}

void RecordMerge::read(const Dataset& ds) { setBase(Read(ds)); }

void RecordMerge::clear() {
  base_.clear();
  decided_.clear();
  set_ = false;
}

void RecordMerge::setDerived(const QStringList& fields, std::function<DbResult()> rework) {
  derived_ = fields;
  rework_ = std::move(rework);
}

RecordMerge::Result RecordMerge::merge(const Values& mine, const Values& theirs) const {
  if (!set_) return {mine, {}};
  return Merge(base_, mine, theirs, derived_, decided_);
}

DbResult RecordMerge::apply(Dataset& ds, const Values& theirs, QStringList* conflicts) {
  conflicts->clear();
  if (!set_) return DbResult::Ok();
  const Values mine = Read(ds);
  const Result r = merge(mine, theirs);
  ds.cancel();
  if (!r.conflicts.isEmpty()) {
    *conflicts = r.conflicts;
    return DbResult::Ok();
  }
  for (auto it = r.merged.begin(); it != r.merged.end(); ++it) {
    if (it.value() == theirs.value(it.key())) continue;
    const DbResult w = ds.fieldType(it.key()) == 'M' ? ds.setMemo(it.key(), it.value()) : ds.setText(it.key(), it.value());
    if (!w) return w;
  }
  if (rework_) return rework_();
  return DbResult::Ok();
}

void RecordMerge::decide(const QStringList& fields, MergeSide side) {
  for (const QString& f : fields) decided_.insert(f, side);
}

DbResult xBeginChange(Dataset& ds, RecordMerge& merge, const QString& deletedText) {
  const DbResult r = ds.refresh();
  if (!r) return r;
  if (ds.deleted()) return DbResult::Fail(deletedText);
  merge.read(ds);
  return r;
}

QString xMergeConflictQuestion(const QStringList& captions) {
  return QStringLiteral(
             "이 자료를 고치는 동안 다른 PC에서 같은 자료를 고쳐 저장하였습니다.\r"
             "양쪽에서 모두 고친 항목: %1\r\r"
             "이 PC에서 고친 값으로 저장하시겠습니까 ?\r"
             "(아니오: 그 항목은 다른 PC에서 저장한 값을 둡니다.\r"
             " 한쪽에서만 고친 항목은 어느 경우에나 고친 값이 저장됩니다.)")
      .arg(captions.join(QStringLiteral(", ")));
}

TextMerge xMergeText(const QString& base, const QString& mine, const QString& stored) {
  const QString kText = QStringLiteral("text");
  const RecordMerge::Result r = RecordMerge::Merge({{kText, base}}, {{kText, mine}}, {{kText, stored}});
  if (!r.conflicts.isEmpty()) return TextMerge::Ask;
  return r.merged.value(kText) == stored ? TextMerge::KeepStored : TextMerge::WriteMine;
}

namespace {

// At most `lines` lines of at most `width` characters of a text, for a
// question that has to fit the screen.
QString Excerpt(const QString& text, int lines, int width) {
  const QStringList all = text.split(QLatin1Char('\n'));
  QStringList shown;
  for (const QString& line : all.mid(0, lines)) {
    qsizetype cut = line.size() <= width ? line.size() : width;
    if (cut < line.size() && line.at(cut - 1).isHighSurrogate()) --cut;
    shown << (cut < line.size() ? line.left(cut) + QStringLiteral("…") : line);
  }
  if (all.size() > lines) shown << QStringLiteral("… (%1줄 더)").arg(all.size() - lines);
  if (text.isEmpty()) shown = QStringList{QStringLiteral("(비어 있음)")};
  return shown.join(QLatin1Char('\r'));
}

}  // namespace

QString xTextConflictQuestion(const QString& caption, const QString& mine, const QString& theirs) {
  constexpr int kLines = 8;
  constexpr int kWidth = 60;
  return QStringLiteral(
             "이 자료를 고치는 동안 다른 PC에서 같은 자료를 고쳐 저장하였습니다.\r"
             "양쪽에서 모두 고친 항목: %1\r\r"
             "[이 PC에서 고친 %1]\r%2\r\r"
             "[다른 PC에서 저장한 %1]\r%3\r\r"
             "이 PC에서 고친 %1(으)로 저장하시겠습니까 ?\r"
             "(아니오: 다른 PC에서 저장한 %1을(를) 둡니다.)")
      .arg(caption, Excerpt(mine, kLines, kWidth), Excerpt(theirs, kLines, kWidth));
}

bool xTextMergeWrites(const QString& base, const QString& mine, const std::function<QString()>& readStored,
                      const TextMergeAsk& ask, const QString& caption) {
  bool asked = false;
  QString askedAbout;
  MergeSide answer = MergeSide::Mine;
  for (;;) {
    const QString stored = readStored();
    switch (xMergeText(base, mine, stored)) {
      case TextMerge::KeepStored:
        return false;
      case TextMerge::WriteMine:
        return true;
      case TextMerge::Ask:
        break;
    }
    if (asked && stored == askedAbout) return answer == MergeSide::Mine;
    answer = ask ? ask(caption, mine, stored) : MergeSide::Mine;
    asked = true;
    askedAbout = stored;
  }
}

DbResult xSaveMerged(RecordMerge& merge, const std::function<DbResult(QStringList* conflicts)>& attempt,
                     const MergeAsk& ask, const std::function<QString(const QString&)>& caption) {
  for (;;) {
    QStringList conflicts;
    const DbResult r = attempt(&conflicts);
    if (!r || conflicts.isEmpty()) return r;
    QStringList captions;
    for (const QString& f : conflicts) {
      const QString c = caption ? caption(f) : QString();
      const QString named = c.isEmpty() ? f : c;
      if (!captions.contains(named)) captions << named;
    }
    merge.decide(conflicts, ask ? ask(captions) : MergeSide::Mine);
  }
}

DbResult xWriteMerged(Dataset& ds, RecordMerge& merge, const std::function<DbResult(Dataset&)>& write,
                      const MergeAsk& ask, const std::function<QString(const QString&)>& caption,
                      const QString& deletedText, EditScope* scope) {
  const auto letGo = [&ds] {
    ds.cancel();
    if (ds.isLocked()) ds.unlockRecord();
  };
  DbResult r = xSaveMerged(
      merge,
      [&](QStringList* conflicts) -> DbResult {
        DbResult r = ds.lockRecord();
        if (!r) return r;
        if (ds.deleted()) {
          ds.unlockRecord();
          return DbResult::Fail(deletedText);
        }
        if (scope) r = scope->keep(ds);
        const RecordMerge::Values theirs = RecordMerge::Read(ds);
        if (r) r = write(ds);
        if (r) r = merge.apply(ds, theirs, conflicts);
        if (!r || !conflicts->isEmpty()) letGo();
        return r;
      },
      ask, caption);
  if (r) r = ds.unlockRecord();
  if (r) r = ds.commit();
  if (!r) letGo();
  return r;
}
