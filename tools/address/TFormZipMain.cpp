/*
 * Supplies the road-name side of the shared address editor and adds a sort dialog and two
 * text-file imports. Both imports check rights and then hand a question and a function to
 * RunImport(), which confirms, asks for the folder, closes the editor's table, runs the function
 * and opens the table again. Progress goes to head_ and position_ while the import holds the
 * user-interface thread. Sorting and importing both end with Reload() and ColourColumns(), because
 * the order or the records under the grid may have changed.
 */
#include "tools/address/TFormZipMain.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/ui/Buttons.h"
#include "library/ui/GridLayout.h"
#include "library/ui/Message.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Paths.h"
#include "shell/dialogs/TFormFontChange.h"
#include "tools/address/AddressEditing.h"
#include "tools/address/AddressImport.h"
#include "tools/address/TFormZipSort.h"

TFormZipMain* FormZipMain = nullptr;

namespace {
// One key for the form, the grid's stored layout and the reset in pop-up item 4; the reset works
// only while these agree.
const QString kKey = QStringLiteral("zipmain3");
}

TFormZipMain::TFormZipMain(QWidget* parent) : TFormAddressEditor(true, kKey, 120, 12, parent) {
  setObjectName(QStringLiteral("FormZipMain"));
  setWindowTitle(QStringLiteral(" 전국도로명주소"));
  QPushButton* sort = xButton(this, QStringLiteral("SpeedButtonSort"), QStringLiteral("정렬[F6]"));
  Build({{"ZIPCODE", "우편번호", 61, 'L'},
         {"ETC", "도로명주소", 300, 'L'},
         {"SIDO", "시도", 90, 'L'},
         {"GUGUN", "구군", 100, 'L'},
         {"DONG", "읍면", 60, 'L'},
         {"DCODE", "도로명코드", 90, 'L'},
         {"DNAME", "도로명", 120, 'L'},
         {"DR", "대량배달처", 150, 'L'},
         {"BNAME", "법정동명", 80, 'L'},
         {"DDD", "DDD", 38, 'L'}},
        {{"xEditZipCode", "ZIPCODE", "우편번호", "999-999", 7},
         {"xEditSido", "SIDO", "시도", "", 14},
         {"xEditGugun", "GUGUN", "시군구", "", 18},
         {"xEditDong", "DONG", "읍면", "", 8},
         {"xEditDCode", "DCODE", "도로명코드", "", 12},
         {"xEditDName", "DNAME", "도로명", "", 22},
         {"xEditDR", "DR", "대량배달처", "", 40},
         {"xEditBName", "BNAME", "법정동명", "", 12},
         {"xEditDDD", "DDD", "DDD", "", 5}},
        sort);
  connect(sort, &QPushButton::clicked, this, &TFormZipMain::SortDialog);
  xBindKey(this, QKeySequence(Qt::Key_F6), sort);
  WindowStateKeeper::Of(this)->addGrid(grid_, kKey);

  head_ = new QLabel(this);
  head_->setObjectName(QStringLiteral("StaticTextHead"));
  // Added at the end of the window's layout; it stays empty until RunImport() writes the file
  // count into it.
  static_cast<QBoxLayout*>(layout())->addWidget(head_);

  connect(grid_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    // An import replaces the addresses: it adds and deletes.
    const bool replace = CanReplaceAddresses();
    // The rights are looked up each time the menu opens and only grey the two entries; the import
    // methods ask for the same rights again.
    menu.addAction(QStringLiteral("&1. 우정사업본부 TXT파일불러오기 - 각 항목은 |로 구분되어있음"), this,
                   &TFormZipMain::ImportPostOfficeFiles)
        ->setEnabled(replace);
    menu.addAction(QStringLiteral("&2. 주소매칭자료 TXT파일불러오기 - 16개 시도별로 자료생성함"), this,
                   &TFormZipMain::ImportMatchingFiles)
        ->setEnabled(replace);
    menu.addSeparator();
    menu.addAction(QStringLiteral("&3. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                   [this] { TFormFontChange::ChangeGridFont(this, grid_); });
    menu.addAction(QStringLiteral("&4. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                   [] { xResetGrid(kKey); });
    menu.exec(grid_->viewport()->mapToGlobal(at));
  });
}

DbResult TFormZipMain::OpenTable() { return OpenZIPCODETable(xDataPath(), table_, true, false); }

QString TFormZipMain::HeadText() const { return head_->text(); }

DbResult TFormZipMain::Save(bool isNew, const QMap<QString, QString>& values) {
  return AddressEditing::SaveRoad(table_, isNew, values, ChangeMerging(isNew));
}

void TFormZipMain::SortDialog() {
  if (!table_.isOpen()) return;
  const quint32 at = CurrentRecNo();
  {
    // The dialog works on table_ itself, so an order set there still holds after it closes. Its
    // result isn't examined: the grid is reloaded after a cancel as well.
    TFormZipSort sort(table_, this);
    sort.exec();
  }
  Reload(at);
  ColourColumns();
}

QString TFormZipMain::SourceFolder() {
  // An empty string means cancelled on both paths, as getExistingDirectory() also returns one when
  // the user backs out.
  if (ChooseSourceFolder) return ChooseSourceFolder();
  return QFileDialog::getExistingDirectory(this, QStringLiteral("우편번호와 매칭자료 폴더가 있는 폴더를 고르십시오"),
                                           Paths::ProgramFolder());
}

// Run is called as run(source, progress) and returns a DbResult. A declined question or an empty
// folder returns false before the table is closed, so the window stays as it was.
template <class Run>
bool TFormZipMain::RunImport(const QString& question, Run run) {
  if (!xMessageYN(question)) return false;
  const QString source = SourceFolder();
  if (source.isEmpty()) return false;
  // The import needs the table to itself: this window lets it go first.
  const quint32 at = CurrentRecNo();
  // The model is reloaded right after closing so the grid doesn't go on showing rows of a closed
  // table. The grid is disabled because the processEvents() calls below would otherwise let clicks
  // reach it during the import.
  table_.close();
  model_->Reload();
  grid_->setEnabled(false);
  AddressImport::Progress progress;
  progress.onFile = [this](int n, int count, const QString& file) {
    // Gives, for example, "3/ 17 name" for the third of 17 files. Events are processed by hand,
    // since the labels would not repaint while the import keeps this thread busy.
    head_->setText(QStringLiteral("%1/ %2 %3").arg(n).arg(count).arg(file));
    QApplication::processEvents();
  };
  progress.onLine = [this](qint64 line) {
    if (line % 1000 != 0) return;
    position_->setText(QString::number(line));
    QApplication::processEvents();
  };
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const DbResult r = run(source, progress);
  QApplication::restoreOverrideCursor();
  if (!r) xMessage(r.message);
  // Done whether or not the import succeeded, since the editor needs its table back in both cases.
  const DbResult opened = OpenTable();
  if (!opened) xMessage(opened.message);
  grid_->setEnabled(true);
  if (table_.isOpen()) table_.last();
  // Stands on the last record after an import. If the table failed to open or is empty, the number
  // noted before closing is passed instead.
  Reload(table_.isOpen() && !table_.eof() ? table_.recNo() : at);
  ColourColumns();
  EnterBrowseState();
  // Reports the import alone; a failed reopening shows its message above but doesn't change the
  // result.
  return r.ok;
}

bool TFormZipMain::CanReplaceAddresses() { return xCanAdd() && xCanDelete(); }

bool TFormZipMain::ImportPostOfficeFiles() {
  // The test stops at the first right refused, so Delete is asked for only when Add is held.
  if (!xRequireRight(Right::Add) || !xRequireRight(Right::Delete)) return false;
  return RunImport(QStringLiteral("우정사업본부에서 제공하는 도로명주소 우편번호 TXT파일을 데이타베이스로 변환합니다.\r"
                                  "기존의 자료는 모두 삭제되고 새로 만들어집니다.\r\r확실히 이 작업을 하시겠습니까 ?"),
                   [](const QString& source, const AddressImport::Progress& progress) {
                     // The user picks the parent folder; PostOfficeFolder() derives from it the
                     // folder that is read.
                     return AddressImport::ImportPostOffice(AddressImport::PostOfficeFolder(source), progress);
                   });
}

bool TFormZipMain::ImportMatchingFiles() {
  if (!xRequireRight(Right::Add) || !xRequireRight(Right::Delete)) return false;
  return RunImport(QStringLiteral("도로명주소 안내시스템에서 제공하는 주소매칭자료 TXT파일을 데이타베이스로 변환합니다.\r\r"
                                  "확실히 이 작업을 하시겠습니까 ?"),
                   [](const QString& source, const AddressImport::Progress& progress) {
                     // Takes the program folder as well as the source, unlike the post-office
                     // import.
                     return AddressImport::ImportMatching(AddressImport::MatchingFolder(source), Paths::ProgramFolder(),
                                                          progress);
                   });
}
