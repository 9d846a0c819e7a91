#include "library/report/TxDBReport2.h"

#include "library/report/ReportCursor.h"
#include "library/report/ReportEnv.h"
#include "library/report/ReportRun.h"
#include "library/report/TxPrtOn.h"

namespace {

void Call(const std::function<void()>& callback) {
  if (callback) callback();
}

}  // namespace

void TxDBReport2::Execute() {
  if (!DataSet) {
    ReportEnv::Message(QStringLiteral("인쇄할 자료가 지정되지 않았습니다."));
    return;
  }
  WorkFile = ReportEnv::WorkFile();
  DataSet->DisableControls();
  const qint64 startRecord = DataSet->RecNo();

  TxPrtOn prt;
  prt.RangeKind = QStringLiteral("ONE");
  prt.AutoStart = AutoStart;
  TakePageSettings(prt, *this);
  prt.NoPreview = NoPreview;
  prt.ExcelEnabled = false;
  PrtOn = &prt;

  for (;;) {
    ReportEnv::ProcessEvents();
    prt.Setup(ReportName);
    if (prt.Target == QStringLiteral("LOOP")) continue;
    if (prt.Target == QStringLiteral("EXIT")) break;
    if (prt.Target == QStringLiteral("PRT") || prt.Target == QStringLiteral("SCR") ||
        prt.Target == QStringLiteral("TXT")) {
      if (prt.Range == kRangeFromFirst) {
        DataSet->First();
        RunForms(prt, false);
      } else if (prt.Range == kRangeCurrent) {
        DataSet->GoTo(startRecord);
        RunForms(prt, true);
      } else if (prt.Range == kRangeFromCurrent) {
        DataSet->GoTo(startRecord);
        RunForms(prt, false);
      } else {
        ReportEnv::Message(QStringLiteral("인쇄범위를 선택하십시오."));
      }
    }
    if (prt.RepeatDialog != QStringLiteral("Y")) break;
    ReportEnv::ProcessEvents();
  }

  PrtOn = nullptr;
  DataSet->EnableControls();
}

void TxDBReport2::RunForms(TxPrtOn& prt, bool alone) {
  prt.PageNo = 1;
  ReportRun run(prt, Title, ReportName, WorkFile);
  if (!DirectOutput && !run.OpenOutput()) return;
  run.ShowStatus();
  PrtStat = run.Status();
  const qint64 runFirst = DataSet->RecNo();
  const int copies = std::max(prt.Copies, 1);

  if (alone) {
    for (int copy = 1; copy <= copies; ++copy) {
      run.UpdateStatus();
      if (run.Cancelled()) break;
      DataSet->GoTo(runFirst);
      Call(OnBeforeRecord);
      Call(OnPrintRecord);
      if (prt.failed()) break;
      if (copies > 1 && copy < copies && !DirectOutput) prt.NewPage();
    }
  } else {
    bool firstForm = true;
    for (int copy = 1; copy <= copies && !run.Cancelled() && !prt.failed(); ++copy) {
      DataSet->GoTo(runFirst);
      while (!DataSet->Eof() && !run.Cancelled() && !prt.failed() && DataSet->Error().isEmpty()) {
        run.UpdateStatus();
        if (run.Cancelled()) break;
        Call(OnBeforeRecord);
        if (!DirectOutput && !firstForm) prt.NewPage();
        firstForm = false;
        Call(OnPrintRecord);
        DataSet->Next();
      }
    }
  }

  PrtStat = nullptr;
  run.CloseStatus();
  if (!DirectOutput) run.CloseOutput();
  if (!DataSet->Error().isEmpty()) ReportEnv::Message(DataSet->Error());
}
