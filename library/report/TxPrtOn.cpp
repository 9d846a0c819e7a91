#include "library/report/TxPrtOn.h"

#include <cmath>

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include "library/files/WholeFiles.h"
#include "library/report/GridTextPainter.h"
#include "library/report/PdfOutput.h"
#include "library/report/PrinterCatalog.h"
#include "library/report/ReportEnv.h"
#include "library/report/ReportFont.h"
#include "library/report/StyleRuns.h"
#include "library/report/windows/FormPrtPageSetUp.h"
#include "library/text/Cp949.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

namespace {

TxPrtOn::DialogRunner& Runner() {
  static TxPrtOn::DialogRunner runner;
  return runner;
}

TxPrtOn::PlacementRecorder& Recorder() {
  static TxPrtOn::PlacementRecorder recorder;
  return recorder;
}

// The PDF file of a report run: DOC/VORNIK-<report>-YY-MM-DD.PDF, or with
// -2, -3, ... before ".PDF" when the day's file is there already.
QString PdfFileFor(const QString& reportName) {
  QString name = reportName.section(u'.', 0, 0);
  if (name.isEmpty()) name = QStringLiteral("vornik");
  name.replace(u'/', u'_');
  name.replace(u'\\', u'_');
  const QString stem = QStringLiteral("VORNIK-") + name + Clock::Today().toString(QStringLiteral("-yy-MM-dd"));
  // An earlier print of the day is never written over: the next free number
  // is added to the name (-2, -3, ...).
  QString path = Paths::Resolve(Paths::Join(ReportEnv::DocFolder(), stem + QStringLiteral(".PDF")));
  for (int n = 2; QFileInfo::exists(path) && n < 100000; ++n)
    path = Paths::Resolve(Paths::Join(ReportEnv::DocFolder(), stem + QStringLiteral("-%1.PDF").arg(n)));
  return path;
}

}  // namespace

TxPrtOn::TxPrtOn() : glyphs_(std::make_unique<GridTextPainter>()) {}

TxPrtOn::~TxPrtOn() {
  if (painter_ && painter_->isActive()) painter_->end();
}

// ---- Dialog ---------------------------------------------------------------

PrintPresets TxPrtOn::Presets(const QString& reportName) const {
  PrintPresets p;
  p.reportName = reportName;
  p.autoStart = AutoStart;
  p.fontName = FontName;
  p.fontSize = FontSize;
  p.lpi = LPI;
  p.cpi = CPI;
  p.topMargin = TopMargin;
  p.leftMargin = LeftMargin;
  p.bottomMargin = BottomMargin;
  p.landscape = Landscape;
  p.previewEnabled = !NoPreview;
  p.excelEnabled = ExcelEnabled;
  if (FromStartOnly) {
    p.range = kRangeFromFirst;
  } else if (!RangeOption) {
    if (RangeKind == QStringLiteral("ALL")) p.range = kRangeFromFirst;
    if (RangeKind == QStringLiteral("ONE")) p.range = kRangeCurrent;
  }
  return p;
}

void TxPrtOn::SetDialogRunnerForTesting(DialogRunner runner) { Runner() = std::move(runner); }

void TxPrtOn::SetRecorderForTesting(PlacementRecorder recorder) { Recorder() = std::move(recorder); }

void TxPrtOn::Record(PlacedText placed) const {
  if (Recorder()) Recorder()(placed);
}

void TxPrtOn::Record(int row, int column, int down, int right, int y, int x, const QString& text) const {
  if (!Recorder()) return;
  PlacedText placed;
  placed.page = PageNo;
  placed.row = row;
  placed.column = column;
  placed.down = down;
  placed.right = right;
  placed.y = y;
  placed.x = x;
  placed.text = text;
  placed.fontName = choice_.fontName;
  placed.fontSize = choice_.fontSize;
  placed.bold = choice_.bold;
  Record(placed);
}

bool TxPrtOn::Setup(const QString& reportName) {
  Row = 0;
  reportName_ = reportName;
  const PrintPresets presets = Presets(reportName);
  const PrintChoice choice = Runner() ? Runner()(presets) : RunPrintDialog(presets);
  ApplyChoice(choice);
  ReportEnv::ProcessEvents();
  return true;
}

void TxPrtOn::UsePrinter(const QString& reportName, int index, bool landscape) {
  Row = 0;
  reportName_ = reportName;
  const PrinterCatalog& catalog = PrinterCatalog::Current();
  PrintChoice c;
  c.target = QStringLiteral("PRT");
  c.printerIndex = catalog.resolve(index);
  c.landscape = landscape;
  if (c.printerIndex >= 0) {
    c.printerName = catalog.names().value(c.printerIndex);
    const PageMetrics page = catalog.page(c.printerIndex, landscape);
    c.pageHeight = page.height;
    c.pageWidth = page.width;
    c.dpiY = page.dpiY;
    c.dpiX = page.dpiX;
  }
  ApplyChoice(c);
}

void TxPrtOn::ApplyChoice(const PrintChoice& c) {
  choice_ = c;
  PrinterName = c.printerName;
  Target = c.target;
  Range = c.range;
  TextFileName = c.textFileName;
  Copies = c.copies;
  LeftMargin = c.leftMargin;
  LeftOffset = c.leftOffset;
  TopMargin = c.topMargin;
  TopOffset = c.topOffset;
  BottomMargin = c.bottomMargin;
  PageHeight = c.pageHeight;
  PageWidth = c.pageWidth;
  DpiY = c.dpiY > 0 ? c.dpiY : 600;
  DpiX = c.dpiX > 0 ? c.dpiX : 600;
  LinesPerPage = RoundHalfEven(c.linesPerPage);
  UsableLines = LinesPerPage - BottomMargin;
  CharsPerLine = c.cellsPerLine;
  RepeatDialog = c.repeat ? QStringLiteral("Y") : QStringLiteral("N");
  Bold = c.bold;
}

// ---- Output ---------------------------------------------------------------

void TxPrtOn::Fail(const QString& message) {
  if (error_.isEmpty()) error_ = message;
}

bool TxPrtOn::hadUnmappable() const { return textUnmappable_ || pageFile_.hadUnmappable(); }

bool TxPrtOn::BeginOutput(const QString& title, const QString& workFile) {
  error_.clear();
  pdfFile_.clear();
  textUnmappable_ = false;
  if (Target == QStringLiteral("PRT")) {
    PrinterCatalog& catalog = PrinterCatalog::Current();
    const int index = choice_.printerIndex;
    if (catalog.empty() || index < 0 || index >= catalog.names().size()) {
      Fail(QStringLiteral("프린터를 사용할 수 없습니다"));
      return false;
    }
    if (catalog.isPdf(index)) {
      // Written beside its name and named once whole (PdfOutput).
      pdfFile_ = PdfFileFor(reportName_);
      pdfOut_ = std::make_unique<PdfOutput>(pdfFile_);
      if (!pdfOut_->ok()) {
        Fail(pdfOut_->error());
        pdfOut_.reset();
        pdfFile_.clear();
        return false;
      }
    }
    printer_ = catalog.open(index, choice_.landscape, pdfOut_ ? pdfOut_->temporaryPath() : QString());
    if (!printer_) {
      Fail(QStringLiteral("프린터를 사용할 수 없습니다"));
      pdfOut_.reset();
      pdfFile_.clear();
      return false;
    }
    printer_->setDocName(title);
    glyphs_->setDevice(printer_.get());
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
      painter_.reset();
      printer_.reset();
      Fail(pdfFile_.isEmpty() ? QStringLiteral("프린터를 사용할 수 없습니다")
                              : QStringLiteral("프린터를 사용할 수 없습니다 (%1 파일을 만들 수 없습니다)").arg(pdfFile_));
      pdfOut_.reset();
      pdfFile_.clear();
      return false;
    }
    font_ = ReportFont(choice_.fontName, choice_.fontSize, choice_.bold);
    painter_->setFont(font_);
    painter_->setPen(Qt::black);
    return true;
  }
  if (Target == QStringLiteral("SCR") || Target == QStringLiteral("EXC")) {
    if (!pageFile_.create(workFile)) {
      Fail(pageFile_.error());
      return false;
    }
    if (Target == QStringLiteral("SCR") && !pageFile_.writeText(PageFile::kTopPage)) Fail(pageFile_.error());
    return !failed();
  }
  if (Target == QStringLiteral("TXT")) {
    textFile_ = std::make_unique<QFile>(Paths::Native(TextFileName));
    if (!textFile_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      Fail(QStringLiteral("%1 파일을 만들 수 없습니다 (%2).").arg(TextFileName, xFileErrorText(*textFile_)));
      textFile_.reset();
      return false;
    }
    return true;
  }
  Fail(QStringLiteral("인쇄할 곳이 정해지지 않았습니다."));
  return false;
}

bool TxPrtOn::EndOutput() {
  if (painter_) {
    painter_->end();
    painter_.reset();
    printer_.reset();
    glyphs_->setDevice(nullptr);
  }
  if (pdfOut_) {
    // A PDF takes its name only whole: a cut one is told, never announced.
    if (!pdfOut_->finish()) {
      Fail(pdfOut_->error());
      pdfFile_.clear();
    }
    pdfOut_.reset();
  }
  if (pageFile_.isOpen()) {
    if (Target == QStringLiteral("SCR") && !pageFile_.failed() && !pageFile_.writeText(PageFile::kEndPage)) {
      Fail(pageFile_.error());
    }
    if (!pageFile_.close()) Fail(pageFile_.error());
  }
  if (textFile_) {
    if (!failed() && !textFile_->flush()) {
      Fail(QStringLiteral("%1 파일에 쓸 수 없습니다 (%2).").arg(TextFileName, xFileErrorText(*textFile_)));
    }
    textFile_->close();
    textFile_.reset();
  }
  return !failed();
}

// ---- Grid -----------------------------------------------------------------

int TxPrtOn::RowToY(int row) const { return GridRowToY(row, TopMargin, LinesPerPage, PageHeight); }

int TxPrtOn::ColToX(int column) const { return GridColToX(column, LeftMargin, CharsPerLine, PageWidth); }

bool TxPrtOn::HasStyleRun(const QString& text) { return ::HasStyleRun(text); }
QChar TxPrtOn::StyleRunKind(const QString& text) { return ::StyleRunKind(text); }
QString TxPrtOn::StripStyleRuns(const QString& text) { return ::StripStyleRuns(text); }

// ---- Printing ---------------------------------------------------------------

bool TxPrtOn::BreakIfPastPage(int row) {
  Row = row;
  if (row > UsableLines) {
    NewPage();
    return true;
  }
  return false;
}

void TxPrtOn::WriteLine(const QString& text) {
  if (failed()) return;
  if (Target == QStringLiteral("SCR")) {
    if (!pageFile_.writeText(text)) Fail(pageFile_.error());
  } else if (Target == QStringLiteral("TXT") && textFile_) {
    bool ok = true;
    QByteArray bytes = Cp949::Encode(text, &ok);
    if (!ok) textUnmappable_ = true;
    bytes += "\r\n";
    if (textFile_->write(bytes) != bytes.size()) {
      Fail(QStringLiteral("%1 파일에 쓸 수 없습니다 (%2).").arg(TextFileName, xFileErrorText(*textFile_)));
    }
  }
}

void TxPrtOn::PrintAt(int row, int column, const QString& text) {
  const int usedRow = BreakIfPastPage(row) ? 0 : row;
  const int y = RowToY(usedRow) + TopOffset;
  const int x = ColToX(column) + LeftOffset;
  Record(usedRow, column, 0, 0, y, x, text);
  if (Target == QStringLiteral("PRT")) {
    Emit(y, x, text, true);
  } else if (Target == QStringLiteral("SCR") || Target == QStringLiteral("TXT")) {
    WriteLine(::StripStyleRuns(text));
  }
}

void TxPrtOn::PrintAtOffset(int row, int column, const QString& text, int down, int right) {
  const int usedRow = BreakIfPastPage(row) ? 0 : row;
  const int y = RowToY(usedRow) + TopOffset + down;
  const int x = ColToX(column) + LeftOffset + right;
  Record(usedRow, column, down, right, y, x, text);
  if (Target == QStringLiteral("PRT")) {
    Emit(y, x, text, false);
  } else if (Target == QStringLiteral("SCR") || Target == QStringLiteral("TXT")) {
    WriteLine(text);
  }
}

void TxPrtOn::PrintAtFormDots(int row, int column, const QString& text, int down, int right) {
  const auto scaled = [](int dots, int dpi) { return static_cast<int>(std::lround(double(dots) * dpi / 600.0)); };
  PrintAtOffset(row, column, text, scaled(down, DpiY), scaled(right, DpiX));
}

void TxPrtOn::PrintAtCellOffset(int row, int column, const QString& text, double down, double right) {
  const int usedRow = BreakIfPastPage(row) ? 0 : row;
  const int lines = LinesPerPage > 0 ? LinesPerPage : 1;
  const int cells = CharsPerLine > 0 ? CharsPerLine : 1;
  const int dy = static_cast<int>(std::trunc(PageHeight * down / lines));
  const int dx = static_cast<int>(std::trunc(PageWidth * right / cells));
  const int y = RowToY(usedRow) + TopOffset + dy;
  const int x = ColToX(column) + LeftOffset + dx;
  Record(usedRow, column, dy, dx, y, x, text);
  if (Target == QStringLiteral("PRT")) {
    Emit(y, x, text, true);
  } else if (Target == QStringLiteral("SCR") || Target == QStringLiteral("TXT")) {
    WriteLine(::StripStyleRuns(text));
  }
}

void TxPrtOn::PrintAtDots(int y, int x, const QString& text, const QString& fontName, int fontSize) {
  PlacedText placed;
  placed.page = PageNo;
  placed.row = -1;
  placed.column = -1;
  placed.y = y;
  placed.x = x;
  placed.text = text;
  placed.fontName = fontName;
  placed.fontSize = fontSize;
  Record(placed);
  if (Target == QStringLiteral("PRT")) {
    DrawPlain(x, y, text, ReportFont(fontName, fontSize));
  } else if (Target == QStringLiteral("SCR") || Target == QStringLiteral("TXT")) {
    WriteLine(text);
  }
}

void TxPrtOn::Emit(int y, int x, const QString& text, bool styled) {
  if (!painter_) return;
  if (styled && ::HasStyleRun(text)) {
    PrintStyled(y, x, text);
  } else {
    DrawPlain(x, y, text, font_);
  }
}

void TxPrtOn::PrintImage(const QImage& image) {
  if (Target != QStringLiteral("PRT") || image.isNull()) return;
  PlacedText placed;
  placed.page = PageNo;
  placed.row = -1;
  placed.column = -1;
  placed.text = QStringLiteral("[그림 %1x%2]").arg(image.width()).arg(image.height());
  Record(placed);
  if (!printer_ || !painter_) return;
  const QRect area = painter_->viewport();
  const QSize size = image.size().scaled(area.size(), Qt::KeepAspectRatio);
  painter_->drawImage(QRect(QPoint(0, 0), size), image);
}

void TxPrtOn::NewPage() {
  ++PageNo;
  Row = 0;
  if (Target == QStringLiteral("PRT")) {
    if (printer_ && painter_) printer_->newPage();
  } else if (Target == QStringLiteral("SCR")) {
    WriteLine(PageFile::kNewPage);
  }
}

void TxPrtOn::ExcelRow(const PrintTriples& triples) {
  if (Target != QStringLiteral("EXC") || !pageFile_.isOpen() || failed()) return;
  QStringList captions;
  QStringList values;
  for (const PrintTriple& t : triples) {
    const QString placeholder = t.Placeholder.trimmed();
    if (placeholder.isEmpty() || placeholder.contains(u'_') || placeholder.contains(QStringLiteral(".SEQ"))) continue;
    if (t.Caption.trimmed().isEmpty()) continue;
    captions << t.Caption;
    values << t.Value;
  }
  if (pageFile_.recordCount() == 0 && !pageFile_.writeRow(captions)) {
    Fail(pageFile_.error());
    return;
  }
  if (!pageFile_.writeRow(values)) Fail(pageFile_.error());
}

// Characters keep their cells on the report grid (see GridTextPainter).
void TxPrtOn::DrawPlain(double x, int y, const QString& text, const QFont& font) {
  if (!painter_ || text.isEmpty()) return;
  glyphs_->draw(*painter_, x, y, text, font, double(PageWidth) / (CharsPerLine > 0 ? CharsPerLine : 1));
}

// Each piece of a line moves x on by whole grid cells, the integer part of
// its byte length / cells per line * page width, whatever font it was drawn
// in: a run's text starts in its opener's column, and the text after a run
// starts at the grid column of the run's end less the six code cells.
void TxPrtOn::PrintStyled(int y, int x, const QString& text) {
  if (!painter_) return;
  const double cells = CharsPerLine > 0 ? CharsPerLine : 1;
  double at = x;
  for (const StyledPiece& piece : SplitStyleRuns(text)) {
    QFont font = font_;
    if (!piece.kind.isNull()) {
      if (piece.pointSize >= 1) font.setPointSize(piece.pointSize);
      if (piece.ocr) font.setFamily(ReportFontFamily(QStringLiteral("OCR-Bold")));
      switch (piece.kind.unicode()) {
        case u'B': font.setBold(true); break;
        case u'U': font.setUnderline(true); break;
        case u'J': font.setBold(true); font.setItalic(true); break;
        case u'W': font.setBold(true); font.setUnderline(true); break;
        default: break;
      }
    }
    DrawPlain(at, y, piece.text, font);
    at += std::trunc(double(Cp949::ByteLength(piece.text)) / cells * PageWidth);
  }
}
