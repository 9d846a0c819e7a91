#include "library/report/ReportRun.h"

#include <QDir>

#include "library/report/ReportEnv.h"
#include "library/report/TxPrtOn.h"
#include "library/report/windows/FormPrtBoard.h"
#include "library/report/windows/FormPrtStat.h"

namespace ReportViewers {
namespace {

Preview& PreviewHook() {
  static Preview hook;
  return hook;
}

SpreadsheetExport& ExportHook() {
  static SpreadsheetExport hook;
  return hook;
}

}  // namespace

void SetPreview(Preview preview) { PreviewHook() = std::move(preview); }
void SetSpreadsheetExport(SpreadsheetExport exporter) { ExportHook() = std::move(exporter); }

void ShowPreview(const QString& pageFile, int pageCount) {
  if (PreviewHook()) {
    PreviewHook()(pageFile, pageCount);
    return;
  }
  ShowPreviewWindow(pageFile, pageCount);
}

void ShowSpreadsheetExport(const QString& exportName, const QString& rowFile) {
  if (ExportHook()) {
    ExportHook()(exportName, rowFile);
    return;
  }
  ReportEnv::Message(QStringLiteral("엑셀 저장 기능을 사용할 수 없습니다.\r자료는 ") + rowFile +
                     QStringLiteral(" 파일에 저장되어 있습니다."));
}

}  // namespace ReportViewers

QString TextFileNotice(const QString& fileName) {
  return QStringLiteral(
             "보고서가 텍스트 화일로 생성되었습니다.\r편집기(Editor)나 워드프로세서(WordProcessor)에서\r"
             "불러들여 재구성이나 인쇄작업이 가능합니다.\r\r") +
         fileName;
}

QString PdfFileNotice(const QString& fileName) {
  return QStringLiteral("PDF 파일로 저장하였습니다: %1\r지금 열어 보시겠습니까 ?").arg(QDir::toNativeSeparators(fileName));
}

ReportRun::ReportRun(TxPrtOn& prt, QString title, QString reportName, QString workFile)
    : prt_(prt), title_(std::move(title)), reportName_(std::move(reportName)), workFile_(std::move(workFile)) {}

ReportRun::~ReportRun() = default;

bool ReportRun::OpenOutput() {
  if (prt_.BeginOutput(title_, workFile_)) return true;
  ReportEnv::Message(prt_.error());
  return false;
}

void ReportRun::ShowStatus() {
  status_ = std::make_unique<TFormPrtStat>();
  status_->Cancelled = false;
  status_->SetJobTitle(title_);
  status_->ShowCentred();
}

void ReportRun::UpdateStatus() {
  if (status_) status_->SetStatus(QStringLiteral("현재 인쇄중인 페이지 : ") + QString::number(prt_.PageNo));
  ReportEnv::ProcessEvents();
}

bool ReportRun::Cancelled() const { return status_ && status_->Cancelled; }

void ReportRun::CloseStatus() {
  if (status_) status_->hide();
  status_.reset();
  ReportEnv::ProcessEvents();
}

void ReportRun::CloseOutput() {
  const bool written = prt_.EndOutput();
  if (!written) {
    ReportEnv::Message(prt_.error());
    return;
  }
  if (prt_.hadUnmappable()) {
    ReportEnv::Message(QStringLiteral("완성형 한글(CP949)로 나타낼 수 없는 글자가 있어 \"?\"로 바꾸어 기록하였습니다."));
  }
  const QString& target = prt_.Target;
  if (target == QStringLiteral("PRT")) {
    // A print to the PDF writer says in one line where the file went; the
    // desktop's opener is one answer away.
    if (!prt_.PdfFileName().isEmpty() && ReportEnv::Ask(PdfFileNotice(prt_.PdfFileName())))
      ReportEnv::OpenWithDesktop(prt_.PdfFileName());
  } else if (target == QStringLiteral("SCR")) {
    ReportViewers::ShowPreview(workFile_, prt_.PageNo);
  } else if (target == QStringLiteral("TXT")) {
    ReportEnv::Message(TextFileNotice(prt_.TextFileName));
  } else if (target == QStringLiteral("EXC")) {
    ReportViewers::ShowSpreadsheetExport(reportName_, workFile_);
  }
}
