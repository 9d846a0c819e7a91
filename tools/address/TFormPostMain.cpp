/*
 * Supplies the parcel-number side of the shared address editor: its columns and edits, two display
 * orders, two typing aids, a whole-table rebuild and a spreadsheet export. The base class runs the
 * editing and calls the overrides here; Save() leaves a record number in following_ for
 * StandOnAfterChange() to read, so the two work as a pair. The check boxes are filled from stored
 * settings while the table is still closed and written back in done(). Work that reorders or moves
 * the table notes CurrentRecNo() first and returns to that record, because a row number means
 * another record once the order changes.
 */
#include "tools/address/TFormPostMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "shell/dialogs/ProgressWindows.h"
#include "shell/dialogs/TFormFontChange.h"
#include "tools/address/AddressEditing.h"

namespace {
const QColor kLightBlue(0xDA, 0xEB, 0xFA);
}

TFormPostMain::TFormPostMain(QWidget* parent)
    : TFormAddressEditor(false, QStringLiteral("PostMain"), 120, 12, parent) {
  setObjectName(QStringLiteral("FormPostMain"));
  setWindowTitle(QStringLiteral(" 전국우편번호"));
  // The area code as stored: "02 " keeps its blank.
  shownAsStored_ << QStringLiteral("DDD");
  QPushButton* rebuild = xButton(this, QStringLiteral("SpeedButtonMake"), QStringLiteral("자료구성[F7]"));
  // Column positions matter: ColourColumns() reaches DDD by index 2. The 7 bytes of xEditCODE fit
  // three digits, a dash and three digits, the form PrepareNew() relies on.
  Build({{"ZIPCODE", "우편번호", 61, 'L'}, {"ETC", "주소", 300, 'L'}, {"DDD", "DDD", 38, 'L'}},
        {{"xEditCODE", "ZIPCODE", "우편번호", "", 7},
         {"xEditDDD", "DDD", "D.D.D", "", 4},
         {"xEditSIDO", "SIDO", "시도", "", 4},
         {"xEditGUGUN", "GUGUN", "시,군,구명", "", 17},
         {"xEditDONG", "DONG", "읍,면,동,리,건물명", "", 43},
         {"xEditBUNJI", "BUNJI", "번지,호수", "", 17}},
        rebuild);
  connect(rebuild, &QPushButton::clicked, this, &TFormPostMain::Rebuild);
  xBindKey(this, QKeySequence(Qt::Key_F7), rebuild);

  auto* order = new QGroupBox(QStringLiteral("정렬순서"), this);
  byZip_ = new QRadioButton(QStringLiteral("우편번호순"), order);
  byAddress_ = new QRadioButton(QStringLiteral("주소순"), order);
  byZip_->setChecked(true);
  auto* orderLayout = new QHBoxLayout(order);
  orderLayout->addWidget(byZip_);
  orderLayout->addWidget(byAddress_);
  // One connection covers both buttons: they exclude each other, so a switch either way toggles
  // byAddress_, with true for address order and false for post-code order.
  connect(byAddress_, &QRadioButton::toggled, this, [this](bool on) { SetAddressOrder(on); });
  autoFill_ = new QCheckBox(QStringLiteral("자동입력기능"), this);
  autoFill_->setObjectName(QStringLiteral("CheckBoxAuto"));
  autoNext_ = new QCheckBox(QStringLiteral("자동수정기능"), this);
  autoNext_->setObjectName(QStringLiteral("CheckBoxModi"));
  auto* options = new QHBoxLayout;
  options->addWidget(order);
  options->addWidget(autoFill_);
  options->addWidget(autoNext_);
  options->addStretch();
  // Index 1 puts the options row second in the window. static_cast checks nothing, so the window's
  // layout has to remain a QBoxLayout.
  static_cast<QBoxLayout*>(layout())->insertLayout(1, options);

  // The grid's pop-up menu: the spreadsheet export before the font.
  connect(grid_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    // The print right only greys the entry here; ExportSheet() is public and asks for the right
    // itself.
    menu.addAction(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), this,
                   &TFormPostMain::ExportSheet)
        ->setEnabled(xCanPrint());
    menu.addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                   [this] { TFormFontChange::ChangeGridFont(this, grid_); });
    menu.exec(grid_->viewport()->mapToGlobal(at));
  });
}

DbResult TFormPostMain::OpenTable() { return OpenPOSTCODETable(xDataPath(), table_, true, false); }

void TFormPostMain::showEvent(QShowEvent* event) {
  const bool first = !table_.isOpen();
  // Only a show that finds the table closed loads the ticks, so a later show keeps what the user
  // has set since. Any stored value but 1 leaves a box unticked.
  if (first) {
    autoFill_->setChecked(xReadFound(QStringLiteral("POSTAUTO")) == 1);
    autoNext_->setChecked(xReadFound(QStringLiteral("POSTMODI")) == 1);
  }
  TFormAddressEditor::showEvent(event);
}

bool TFormPostMain::OwnButtonAllowed() const { return xIsAdmin(); }

void TFormPostMain::done(int result) {
  // With no table open, the stored settings stay as they were.
  if (table_.isOpen()) {
    xWriteFound(QStringLiteral("POSTAUTO"), autoFill_->isChecked() ? 1 : 0);
    xWriteFound(QStringLiteral("POSTMODI"), autoNext_->isChecked() ? 1 : 0);
  }
  TFormAddressEditor::done(result);
}

void TFormPostMain::SetAddressOrder(bool address) {
  if (!table_.isOpen()) return;
  const quint32 at = CurrentRecNo();
  const DbResult r = table_.setOrder(address ? QStringLiteral("ETC") : QStringLiteral("ZIPCODE"));
  if (!r) xMessage(r.message);
  {
    // Without the blocker a call from code would come back here through toggled. For false, the
    // exclusive group refuses to uncheck byAddress_ directly; checking byZip_ is what unchecks it,
    // still inside the blocker's scope.
    const QSignalBlocker quiet(byAddress_);
    byAddress_->setChecked(address);
    byZip_->setChecked(!address);
  }
  Reload(at);
  ColourColumns();
}

void TFormPostMain::ColourColumns() {
  TFormAddressEditor::ColourColumns();
  // Comes after the base colouring. SetAddressOrder() sorts by ETC or ZIPCODE, so the blue doesn't
  // hide the mark of either order.
  model_->SetColumnBackground(2, kLightBlue);  // DDD
}

void TFormPostMain::PrepareNew() {
  TxEdit* code = edits_.value(QStringLiteral("ZIPCODE"));
  if (autoFill_->isChecked()) {
    // The same area: only the last three digits are left to type.
    ShowRecord();
    // With "123-456" current the edit becomes "123-   ". The selection starts at offset 4, just
    // past the dash, and spans the three blanks, so typing replaces them.
    code->setText(code->text().left(3) + QStringLiteral("-   "));
    code->setFocus(Qt::OtherFocusReason);
    code->setSelection(4, 3);
  } else {
    // The post code is left as it stands but fully selected, so the first key typed replaces it.
    edits_.value(QStringLiteral("SIDO"))->setText(QStringLiteral("    "));
    for (const char* f : {"GUGUN", "DONG", "BUNJI", "DDD"}) edits_.value(QLatin1String(f))->setText(QStringLiteral(" "));
    code->selectAll();
  }
}

DbResult TFormPostMain::Save(bool isNew, const QMap<QString, QString>& values) {
  // Cleared on each save, so a number left by an earlier change can't move the grid after this
  // one.
  following_ = 0;
  if (!isNew && autoNext_->isChecked()) {
    // The record after the edited one in the current order (the last when none).
    const int row = grid_->currentIndex().row();
    // Read before SaveLot(), while the grid still shows the order the user saw. Of 10 rows, row 4
    // gives row 5, and row 9 gives min(10, 9) = 9, the edited record itself.
    following_ = model_->RecNoAt(std::min(row + 1, model_->rowCount() - 1));
  }
  return AddressEditing::SaveLot(table_, isNew, values, ChangeMerging(isNew));
}

// DBF record numbers start at 1, which leaves 0 free to mean that no following record was noted.
quint32 TFormPostMain::StandOnAfterChange(quint32 saved) { return following_ ? following_ : saved; }

bool TFormPostMain::Rebuild() {
  // Checked here as well as in OwnButtonAllowed(), since this method is public and can be called
  // without the button.
  if (!table_.isOpen() || !xIsAdmin()) return false;
  if (!xMessageYN(QStringLiteral("이 작업은 지역번호(DDD)와 행정단위주소를 재구성합니다.\r평상시는 이 작업을 하실 필요가 "
                                 "없습니다\r\r확실히 실행하겠습니까?")))
    return false;
  panel_->setTitle(QStringLiteral("자료정리"));
  const quint32 at = CurrentRecNo();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  DbResult r;
  {
    // The inner block destroys the progress window before the cursor is restored and a message can
    // appear. The bar's position is the record number itself, hence recordCount() as its end.
    TFormProgress progress(this);
    progress.SetTitle(QStringLiteral("우편번호 지역번호 재구성작업"));
    progress.SetMax(static_cast<int>(table_.recordCount()));
    r = AddressEditing::RebuildLot(table_, [&progress](quint32 recno) { progress.SetProgress(static_cast<int>(recno)); });
  }
  QApplication::restoreOverrideCursor();
  if (!r) xMessage(r.message);
  // Runs after a failure too, so the window leaves the "자료정리" state either way; the caller learns
  // the outcome from the return value.
  Reload(at);
  EnterBrowseState();
  return r.ok;
}

void TFormPostMain::ExportSheet() {
  if (!table_.isOpen() || !xRequireRight(Right::Print)) return;
  const quint32 at = CurrentRecNo();
  table_.first();
  // Declared before the dialog that holds a pointer to it, so it is destroyed after the dialog.
  DbfSheetTable sheetTable(table_.table());
  TFormDBF2Excel sheet(this);
  sheet.Mode = QStringLiteral("DBF");
  sheet.SaveName = QStringLiteral("postcode");
  sheet.Table = &sheetTable;
  sheet.Fields << ExportField{QStringLiteral("ZIPCODE"), QStringLiteral("우편번호")}
               << ExportField{QStringLiteral("SIDO"), QStringLiteral("시도")}
               << ExportField{QStringLiteral("GUGUN"), QStringLiteral("구군")}
               << ExportField{QStringLiteral("DONG"), QStringLiteral("동")}
               << ExportField{QStringLiteral("BUNJI"), QStringLiteral("번지")}
               << ExportField{QStringLiteral("DDD"), QStringLiteral("지역번호")}
               << ExportField{QStringLiteral("ETC"), QStringLiteral("주소")};
  if (RunExport)
    RunExport(sheet);
  else
    sheet.exec();
  // Undoes the move made by first() above; 0 means there was no current record to return to.
  if (at) table_.go(at);
}
