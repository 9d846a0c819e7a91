#include "library/report/TxDBReport.h"

#include "library/report/ReportCursor.h"
#include "library/report/ReportEnv.h"
#include "library/report/ReportRun.h"
#include "library/report/TxPrtOn.h"

namespace {

bool IsOutput(const QString& target) {
  return target == QStringLiteral("PRT") || target == QStringLiteral("SCR") || target == QStringLiteral("TXT") ||
         target == QStringLiteral("EXC");
}

void Call(const std::function<void()>& callback) {
  if (callback) callback();
}

}  // namespace

void TxDBReport::Execute() {
  if (!Table) {
    ReportEnv::Message(QStringLiteral("인쇄할 자료가 지정되지 않았습니다."));
    return;
  }
  WorkFile = ReportEnv::WorkFile();
  Table->DisableControls();
  const qint64 startRecord = Table->RecNo();

  TxPrtOn prt;
  prt.RangeKind = QStringLiteral("ALL");
  prt.AutoStart = false;
  TakePageSettings(prt, *this);
  prt.NoPreview = false;
  prt.ExcelEnabled = true;
  PrtOn = &prt;

  for (;;) {
    prt.Setup(ReportName);
    if (prt.Target == QStringLiteral("LOOP")) continue;
    if (prt.Target == QStringLiteral("EXIT")) break;
    if (IsOutput(prt.Target)) {
      if (prt.Range == kRangeFromFirst) {
        RunList(prt, true, 0);
      } else if (prt.Range == kRangeFromCurrent) {
        RunList(prt, false, startRecord);
      } else {
        ReportEnv::Message(QStringLiteral(
            "목록 보고서는 현재위치 한 건만 인쇄할 수 없습니다.\r인쇄범위를 처음부터 또는 현재이하로 선택하십시오."));
      }
    }
    if (prt.RepeatDialog != QStringLiteral("Y")) break;
    ReportEnv::ProcessEvents();
  }

  PrtOn = nullptr;
  Table->EnableControls();
}

void TxDBReport::RunList(TxPrtOn& prt, bool fromFirst, qint64 startRecord) {
  prt.PageNo = 1;
  ReportRun run(prt, Title, ReportName, WorkFile);
  if (!run.OpenOutput()) return;
  run.ShowStatus();
  PrtStat = run.Status();

  const int copies = std::max(prt.Copies, 1);
  for (int copy = 1; copy <= copies; ++copy) {
    WalkCopy(prt, run, fromFirst, startRecord);
    if (run.Cancelled() || prt.failed() || !Table->Error().isEmpty()) break;
    if (prt.Copies > 1 && copy < copies) prt.NewPage();
  }

  PrtStat = nullptr;
  run.CloseStatus();
  run.CloseOutput();
  if (!Table->Error().isEmpty()) ReportEnv::Message(Table->Error());
}

void TxDBReport::WalkCopy(TxPrtOn& prt, ReportRun& run, bool fromFirst, qint64 startRecord) {
  if (fromFirst) {
    Table->First();
  } else {
    Table->GoTo(startRecord);
  }
  Call(OnReportStart);
  Call(OnPageHeader);
  while (!run.Cancelled() && !prt.failed() && Table->Error().isEmpty()) {
    if (Table->Eof()) {
      if (OnNextTable) {
        if (!OnNextTable()) return;
        Table->First();
        continue;
      }
      Call(OnPageFooter);
      return;
    }
    if (prt.CurrentRow() > prt.UsableLines - FooterLines) {
      Call(OnPageFooter);
      prt.NewPage();
      Call(OnPageHeader);
    }
    run.UpdateStatus();
    if (run.Cancelled()) return;
    Call(OnDetail);
    Table->Next();
  }
}
