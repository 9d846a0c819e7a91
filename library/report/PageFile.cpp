#include "library/report/PageFile.h"

#include "library/files/WholeFiles.h"

#include "library/text/Cp949.h"

namespace PageFile {

bool IsMarker(const QString& firstString) {
  const QString t = firstString.trimmed();
  return t == kTopPage || t == kNewPage || t == kEndPage;
}

QString SafeCell(const QString& value) {
  QString cell = value;
  cell.replace(u'|', QChar(0xFF5C));
  return cell;
}

Record PackRow(const QStringList& cells, int* dropped) {
  Record record;
  int current = 0;
  qsizetype currentBytes = 0;
  int lost = 0;
  for (const QString& value : cells) {
    if (current >= kStrings) {
      ++lost;
      continue;
    }
    QString cell = SafeCell(value);
    if (Cp949::ByteLength(cell) > kCellBytes) cell = Cp949::LeftBytes(cell, kCellBytes);
    const QString piece = cell + QStringLiteral("||");
    const qsizetype bytes = Cp949::ByteLength(piece);
    if (currentBytes > 0 && currentBytes + bytes >= kStringBytes) {
      ++current;
      currentBytes = 0;
      if (current >= kStrings) {
        ++lost;
        continue;
      }
    }
    record[current] += piece;
    currentBytes += bytes;
  }
  if (dropped) *dropped = lost;
  return record;
}

QStringList SplitRow(const Record& record, int maxCells) {
  QString joined;
  for (const QString& s : record) joined += s;
  QStringList cells = joined.split(QStringLiteral("||"));
  if (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
  if (cells.size() > maxCells) cells = cells.mid(0, maxCells);
  return cells;
}

}  // namespace PageFile

// ---- Writer -----------------------------------------------------------------

PageFileWriter::~PageFileWriter() { close(); }

bool PageFileWriter::create(const QString& path) {
  close();
  error_.clear();
  records_ = 0;
  unmappable_ = false;
  file_ = std::make_unique<QFile>(path);
  if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    error_ = QStringLiteral("%1 파일을 만들 수 없습니다 (%2).").arg(path, xFileErrorText(*file_));
    file_.reset();
    return false;
  }
  return true;
}

bool PageFileWriter::writeText(const QString& text) {
  PageFile::Record record;
  record[0] = text;
  return writeRecord(record);
}

bool PageFileWriter::writeRow(const QStringList& cells) { return writeRecord(PageFile::PackRow(cells)); }

bool PageFileWriter::writeRecord(const PageFile::Record& record) {
  if (!file_ || failed()) return false;
  QByteArray bytes(PageFile::kRecordBytes, '\0');
  for (int i = 0; i < PageFile::kStrings; ++i) {
    bool ok = true;
    QByteArray text = Cp949::Encode(record[i], &ok);
    if (!ok) unmappable_ = true;
    text.truncate(Cp949::SafeCut(text, PageFile::kStringBytes));
    char* at = bytes.data() + i * (PageFile::kStringBytes + 1);
    at[0] = static_cast<char>(text.size());
    memcpy(at + 1, text.constData(), size_t(text.size()));
  }
  if (file_->write(bytes) != bytes.size()) {
    error_ = QStringLiteral("%1 파일에 쓸 수 없습니다 (%2).").arg(file_->fileName(), xFileErrorText(*file_));
    return false;
  }
  ++records_;
  return true;
}

bool PageFileWriter::close() {
  if (!file_) return !failed();
  if (!failed() && !file_->flush()) {
    error_ = QStringLiteral("%1 파일에 쓸 수 없습니다 (%2).").arg(file_->fileName(), xFileErrorText(*file_));
  }
  file_->close();
  file_.reset();
  return !failed();
}

// ---- Reader -----------------------------------------------------------------

bool PageFileReader::open(const QString& path, QString* error) {
  file_ = std::make_unique<QFile>(path);
  if (!file_->open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("%1 파일을 열 수 없습니다 (%2).").arg(path, xFileErrorText(*file_));
    file_.reset();
    return false;
  }
  return true;
}

qint64 PageFileReader::recordCount() const { return file_ ? file_->size() / PageFile::kRecordBytes : 0; }

PageFile::Record PageFileReader::record(qint64 index) const {
  PageFile::Record record;
  if (!file_ || index < 0 || index >= recordCount()) return record;
  file_->seek(index * PageFile::kRecordBytes);
  const QByteArray bytes = file_->read(PageFile::kRecordBytes);
  if (bytes.size() != PageFile::kRecordBytes) return record;
  for (int i = 0; i < PageFile::kStrings; ++i) {
    const char* at = bytes.constData() + i * (PageFile::kStringBytes + 1);
    const int length = std::min<int>(static_cast<unsigned char>(at[0]), PageFile::kStringBytes);
    record[i] = Cp949::Decode(QByteArrayView(at + 1, length));
  }
  return record;
}

QStringList PageFileReader::firstStrings() const {
  QStringList out;
  if (!file_) return out;
  const qint64 n = recordCount();
  out.reserve(n);
  file_->seek(0);
  for (qint64 i = 0; i < n; ++i) {
    const QByteArray bytes = file_->read(PageFile::kRecordBytes);
    if (bytes.size() != PageFile::kRecordBytes) break;
    const int length = std::min<int>(static_cast<unsigned char>(bytes.at(0)), PageFile::kStringBytes);
    out.append(Cp949::Decode(QByteArrayView(bytes.constData() + 1, length)));
  }
  return out;
}

QList<QStringList> ReadPreviewPages(const QString& path, QString* error) {
  PageFileReader reader;
  QList<QStringList> pages;
  if (!reader.open(path, error)) return pages;
  for (const QString& line : reader.firstStrings()) {
    if (PageFile::IsMarker(line)) {
      pages.append(QStringList());
    } else if (!pages.isEmpty()) {
      pages.last().append(line);
    }
  }
  return pages;
}

QList<QStringList> ReadRowFile(const QString& path, QString* error) {
  PageFileReader reader;
  QList<QStringList> rows;
  if (!reader.open(path, error)) return rows;
  const qint64 n = reader.recordCount();
  for (qint64 i = 0; i < n; ++i) rows.append(PageFile::SplitRow(reader.record(i)));
  return rows;
}
