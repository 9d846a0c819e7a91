// The label window's settings, kept per PC in LOG/SLDM.INI:
//   [SET]      PAPERNO       the paper chosen last (1..22; anything else 1)
//   [<code>]   the 34 settings of each of the 22 papers (LabelLayout.h)
//   [DMINFO]   the sender: USERADDR1..3, USERCALL, USERTELE
//   [DMPRINT]  ORIENTATIONS (1 portrait, else landscape), PRINTERINDEX
//              (index into the printer list, -1 the default printer)
// A missing key takes its default. The folder is created when missing.
//
// User-interface thread only.
#pragma once

#include <QList>
#include <QString>

#include "messaging/labels/LabelLayout.h"

namespace labels {

QString SettingsFile();

int ReadPaperNumber();
// The 22 papers with the settings of their sections.
QList<PaperData> ReadPapers();
// All 22 sections and PAPERNO in one write. False with *error set when the
// file cannot be written.
bool WritePapers(const QList<PaperData>& papers, int paperNumber, QString* error = nullptr);

SenderInfo ReadSender();
bool WriteSender(const SenderInfo& sender, QString* error = nullptr);

struct PrinterSetting {
  int orientation = 1;  // 1 portrait; 0 or 2 landscape
  int printerIndex = -1;
  bool landscape() const { return orientation != 1; }
};
PrinterSetting ReadPrinterSetting();
bool WritePrinterSetting(const PrinterSetting& setting, QString* error = nullptr);

}  // namespace labels
