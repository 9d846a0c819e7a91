/*
 * Shows the received calls on an always-on-top window: button bars, two text panes and a grid over
 * the recorder's call list. A call is handed to ShowCall, which fills the pane and then, for a
 * live new telephone call, runs the reactions switched on in the settings; a row chosen in the
 * grid takes the same path through RowChanged and ShowRow, but stops after the pane. The selected
 * row is kept in the model, so the buttons and menu entries read it from there and pass its cells
 * to the host's hooks. LoadSettings has to run before StartCallSources, because the devices are
 * started with the settings it read. Buttons and menu entries check the user's right first and
 * hold the refresh timer while they work.
 */
#include "callerid/TFormSLCallerMain.h"

#include "callerid/logic/CallerTelephony.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "callerid/CallHistoryForms.h"
#include "callerid/TFormSLCallerBig.h"
#include "callerid/TFormSLCallerSet.h"
#include "callerid/TFormSLCallerYN.h"
#include "callerid/logic/CallerDevices.h"
#include "library/files/OutsidePrograms.h"
#include "library/settings/Rights.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/text/KoreanText.h"
#include "library/ui/ApplicationKit.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/WindowState.h"
#include "library/ui/UiFonts.h"
#include "messaging/TxSMS.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

// Set by the first window constructed; a later one leaves it alone, and the destructor clears it
// only when it points to the window being destroyed.
TFormSLCallerMain* FormSLCallerMain = nullptr;

namespace {

// Reading the window's place in the constructor and writing it in closeEvent must use the same
// key, or the place is not found again.
const QString kFormKey = QStringLiteral("SLCaller7");
// Texts are put together with this line end and turned into plain line feeds just before they
// enter a pane.
const QString kCrLf = QStringLiteral("\r\n");

// The first-bar and second-bar buttons: object names, caption, key.
struct ButtonSpec {
  // Also the button's identity: the click dispatch and ButtonRight compare this name, whichever
  // bar was clicked.
  const char* first;
  // Needed only to find the second bar's button when its caption or enabled state is set.
  const char* second;
  const char* caption;
  // 0 means no shortcut is made.
  int key;
};

// The order is the order on screen. The second bar breaks it into rows of five, so the entry at
// index 6 lands in row 1, column 1. A new entry also needs its branch in the click handler of
// BuildButtons, and names must stay unique because Button() searches by them.
const ButtonSpec kButtons[] = {
    {"AdvSmoothButton1New", "AdvSmoothButton2New", " 신규A[F2]", Qt::Key_F2},
    {"AdvSmoothButton1Cop", "AdvSmoothButton2Cop", " 신규B[F3]", Qt::Key_F3},
    {"AdvSmoothButton1Fro", "AdvSmoothButton2Fro", " 상담[F4]", Qt::Key_F4},
    {"AdvSmoothButton1Inf", "AdvSmoothButton2Inf", " 정보[F5]", Qt::Key_F5},
    {"AdvSmoothButton1Dup", "AdvSmoothButton2Dup", " 복사[F6]", Qt::Key_F6},
    {"AdvSmoothButton1Sms", "AdvSmoothButton2Sms", " 문자[F10]", Qt::Key_F10},
    {"AdvSmoothButton1Prt", "AdvSmoothButton1", " 라벨[F11]", Qt::Key_F11},
    {"AdvSmoothButton1Set", "AdvSmoothButton2Set", "  설정", 0},
    {"AdvSmoothButton1Chk", "AdvSmoothButton2Chk", "  점검", 0},
    {"AdvSmoothButton1Esc", "AdvSmoothButton2Esc", "  닫기", 0},
};

// Pads on the left with blanks: "123" becomes seven blanks and "123", and an empty owner becomes
// ten blanks. A longer number is not cut. Because of the blanks, a test for "no owner" has to trim
// first.
QString Owner10(const QString& owner) { return owner.trimmed().rightJustified(10, QLatin1Char(' ')); }

// The right a button asks (by its first-bar name): a new customer, company
// or copied call adds, a label prints, the settings are the administrator's.
std::optional<Right> ButtonRight(const QString& first) {
  if (first == QLatin1String("AdvSmoothButton1New") || first == QLatin1String("AdvSmoothButton1Cop") ||
      first == QLatin1String("AdvSmoothButton1Dup"))
    return Right::Add;
  if (first == QLatin1String("AdvSmoothButton1Prt")) return Right::Print;
  if (first == QLatin1String("AdvSmoothButton1Set")) return Right::Admin;
  // No value means the button is neither checked on a click nor touched by ApplyRights.
  return std::nullopt;
}

// Colours through the palette, so the whole pane changes at once and the text need not be set
// again.
void SetTextColor(QTextEdit* pane, const QColor& color) {
  QPalette p = pane->palette();
  p.setColor(QPalette::Text, color);
  pane->setPalette(p);
}

void SetBase(QWidget* w, const QColor& color) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, color);
  w->setPalette(p);
}

// Falls back to white when the configured number does not give a valid colour.
QColor WindowColor() {
  const QColor c = xColorFromInt(xReadColor());
  return c.isValid() ? c : QColor(Qt::white);
}

}  // namespace

// Pauses the refresh for the length of an action.
class TFormSLCallerMain::Pause {
 public:
  // Remembers whether the timer was running. Pauses nest this way: when OpenRow runs inside
  // another pause, the inner one finds the timer stopped and leaves the restart to the outer one.
  explicit Pause(QTimer* timer) : timer_(timer), was_(timer && timer->isActive()) {
    if (was_) timer_->stop();
  }
  // Runs on every way out of the action, early returns included. The interval starts afresh here,
  // so a refresh is a full interval away after the action ends.
  ~Pause() {
    if (was_ && timer_) timer_->start();
  }

 private:
  QTimer* timer_;
  bool was_;
};

// The recorder must exist, since its model is fetched right here; devices and timer may be null
// and are tested before use. None of the three is deleted by this window. The child widgets, menu
// entries and buttons have to be built before LoadSettings, which writes captions and sizes into
// them.
TFormSLCallerMain::TFormSLCallerMain(CallRecorder* recorder, CallerDevices* devices, QTimer* timerNetwork,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      recorder_(recorder),
      model_(recorder->model()),
      devices_(devices),
      timer_(timerNetwork) {
  setObjectName(QStringLiteral("FormSLCallerMain"));
  setWindowTitle(QStringLiteral(" CID 수신내역"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  panelMenu1_ = new QWidget(this);
  panelMenu1_->setObjectName(QStringLiteral("PanelMenu1"));
  BuildButtons(panelMenu1_, 1, false);
  panelMenu2_ = new QWidget(this);
  panelMenu2_->setObjectName(QStringLiteral("PanelMenu2"));
  BuildButtons(panelMenu2_, 2, true);
  layout->addWidget(panelMenu1_);
  layout->addWidget(panelMenu2_);

  panelMemo_ = new QWidget(this);
  panelMemo_->setObjectName(QStringLiteral("PanelMemo"));
  auto* memoLayout = new QHBoxLayout(panelMemo_);
  memoLayout->setContentsMargins(0, 0, 0, 0);
  memoLayout->setSpacing(2);
  QFont paneFont = font();
  paneFont.setPointSize(paneFont.pointSize() + 2);
  // Made without a parent; the stacked widget and the layout it is added to take ownership.
  auto pane = [&](const char* name) {
    auto* p = new QTextEdit;
    p->setAcceptRichText(false);
    p->setObjectName(QLatin1String(name));
    p->setReadOnly(true);
    p->setFont(paneFont);
    return p;
  };
  pages_ = new QStackedWidget(panelMemo_);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  left_ = pane("MemoCID_L");
  pages_->addWidget(left_);
  auto* memoPage = new QWidget;
  memoPage->setObjectName(QStringLiteral("TabSheetMemo"));
  auto* memoPageLayout = new QGridLayout(memoPage);
  memoPageLayout->setContentsMargins(0, 0, 0, 0);
  memoName_ = new QLabel(memoPage);
  memoName_->setObjectName(QStringLiteral("LabelMemoName"));
  memoCall_ = new QPlainTextEdit(memoPage);
  memoCall_->setObjectName(QStringLiteral("MemoCall"));
  // The filter sees a key before the editor does, which is how typing switches the pad into its
  // editing state.
  memoCall_->installEventFilter(this);
  memoSave_ = new QPushButton(QStringLiteral("저장"), memoPage);
  memoSave_->setObjectName(QStringLiteral("ButtonMemoSave"));
  memoCancel_ = new QPushButton(QStringLiteral("취소"), memoPage);
  memoCancel_->setObjectName(QStringLiteral("ButtonMemoCancel"));
  memoPageLayout->addWidget(memoName_, 0, 0);
  memoPageLayout->addWidget(memoSave_, 0, 1);
  memoPageLayout->addWidget(memoCancel_, 0, 2);
  memoPageLayout->addWidget(memoCall_, 1, 0, 1, 3);
  pages_->addWidget(memoPage);
  right_ = pane("MemoCID_R");
  memoLayout->addWidget(pages_, 1);
  memoLayout->addWidget(right_, 1);
  layout->addWidget(panelMemo_);
  connect(memoSave_, &QPushButton::clicked, this, &TFormSLCallerMain::MemoSaveClick);
  connect(memoCancel_, &QPushButton::clicked, this, &TFormSLCallerMain::MemoCancelClick);

  panelLine_ = new QWidget(this);
  panelLine_->setObjectName(QStringLiteral("PanelLine"));
  auto* lineLayout = new QVBoxLayout(panelLine_);
  lineLayout->setContentsMargins(0, 0, 0, 0);
  grid_ = new QTableView(panelLine_);
  grid_->setObjectName(QStringLiteral("AdvStringGrid1"));
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setDefaultSectionSize(19);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->hide();
  grid_->setWordWrap(false);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Lets eventFilter take Enter on the grid and open the row when the setting asks for it.
  grid_->installEventFilter(this);
  lineLayout->addWidget(grid_);
  layout->addWidget(panelLine_, 1);
  // While the recorder is busy a double click is dropped, not kept for later.
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid() && !recorder_->Busy()) OpenRow(index.row());
  });
  // Runs when the user moves in the grid. Moves made by the program go through SelectRowQuietly,
  // which blocks this signal. The model gets the row first, because the actions read the selection
  // from the model.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // When the current index is lost the model keeps its last selected row.
            if (!current.isValid()) return;
            model_->setSelectedRow(current.row());
            RowChanged(current.row());
          });

  // A call the list takes widens the columns its texts do not fit in.
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
    if (last - first > 10) return;  // a whole load sizes the columns itself
    const QFontMetrics metrics(grid_->font());
    for (int row = first; row <= last; ++row)
      for (int c = 0; c < CallColumn::kCount; ++c) {
        // Only the first line of a cell counts, as a long memo would otherwise set the width.
        const QString text = model_->row(row).cell(c).section(QLatin1Char('\n'), 0, 0).trimmed();
        // 16 pixels of margin, at most 320 in all: a text of 100 pixels asks for 116, which widens
        // a column of 90 and leaves one of 150 as it is; a text of 400 pixels gets 320. Columns
        // are never narrowed here.
        const int width = std::min(metrics.horizontalAdvance(text) + 16, 320);
        if (width > grid_->columnWidth(c)) grid_->setColumnWidth(c, width);
      }
  });

  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("PopupMenuGrid"));
  // Builds a menu entry whose action checks the right, pauses the refresh and then runs the slot.
  // The right is also noted for ApplyRights, which greys the entry out.
  auto entry = [this](const char* name, const QString& caption, auto slot, const QKeySequence& key = {},
                      std::optional<Right> right = std::nullopt) {
    QAction* a = menu_->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WindowShortcut);
      // Adding the action to the window as well makes its key work while the menu is closed.
      addAction(a);
    }
    if (right) guardedEntries_.append({a, *right});
    connect(a, &QAction::triggered, this, [this, slot, right] {
      // Checked again at the moment of use, since the login may have changed after the entry was
      // last enabled.
      if (right && !xRequireRight(*right)) return;
      Pause pause(timer_);
      slot();
    });
    return a;
  };
  entry("PopUpDial", QStringLiteral("&1. 전화걸기 - 현재위치의 고객에게 전화를 겁니다 ( LG U+ 고객만 )"),
        [this] { PopUpCallClick(); }, QKeySequence(Qt::Key_F7));
  // The caption stays empty here; LoadSettings fills it in, so this entry must exist before that
  // call.
  myCall_ = entry("PopUpMyCall", QString(), [this] { MyCallTestClick(); });
  entry("PopUpAll", QStringLiteral("&3. 전체보기 - 최근수신내역 이외에 전체수신내역을 확인합니다"), [this] {
    TFormSLCallerAll all(this);
    // The list window gets the hooks as they are when it is opened, not as they were when this
    // window was built.
    all.LookupOption = set_.text(QStringLiteral("ADDNO"));
    all.OnShowRecord = OnShowRecord;
    all.OnLookupCaller = recorder_->OnLookupCaller;
    all.exec();
  });
  entry("PopUpScan", QStringLiteral("&4. 고객정보 재확인 - 등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 한번 확인합니다"),
        [this] { recorder_->PopUpScanClick(); });
  entry("PopUpSum", QStringLiteral("&5. 통화량집계 - 년간 수신내역을 집계내어 보여줍니다."), [this] {
    TFormSLCallerSum sum(this);
    sum.exec();
  });
  entry("PopUpCls", QStringLiteral("&6. 자료삭제 - 현재 위치의 자료를 삭제합니다"), [this] { recorder_->PopUpClsClick(); },
        QKeySequence(Qt::CTRL | Qt::Key_F4), Right::Delete);
  entry(
      "PopUpComp", QStringLiteral("&7. 일괄삭제 - 기간을 지정하여 일괄삭제합니다"),
      [this] {
        TFormSLCallerComp comp(this);
        comp.Target = QStringLiteral("T");
        comp.exec();
        // Reloaded whatever the dialog returned, so the grid cannot go on showing rows that were
        // deleted.
        LoadGrid();
      },
      {}, Right::Delete);
  entry("PopUpBig", QStringLiteral("&8. 크게보기 - 환경설정에서 최대한으로 크게보기를 테스트합니다"), [this] { BigTestClick(); });
  entry("PopUpAuto", QStringLiteral("&9. 자동닫기 - 다른 작업 중에 전화가 걸려오면 작업 중이던 창을 강제로 닫기 테스트합니다"),
        [this] { AutoCloseTestClick(); });
  entry("PopUpExcel", QStringLiteral("&a. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), [this] { ExportClick(); },
        {}, Right::Print);
  entry("PopUpCheck", QStringLiteral("&b. 자료점검 - 구버전의 자료호환성문제를 점검합니다"), [this] { recorder_->PopUpCheckClick(); },
        {}, Right::Change);
  // The entries follow the rights of whoever is logged in on this PC now.
  connect(menu_, &QMenu::aboutToShow, this, &TFormSLCallerMain::ApplyRights);
  entry("PopUpQook", QStringLiteral("&c. 부재중확인 - KT OPEN API의 부재중전화를 확인합니다 "),
        [this] { PopUpQookClick(); });
  entry("PopUpHelp", QStringLiteral("&d. 도 움 말 - 사용법을 간단하게 안내합니다"),
        [] { xOpenHelp(QStringLiteral("SLCaller7"), QStringLiteral("u")); }, QKeySequence(Qt::Key_F1));
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });

  // The window sees these keys first.
  for (const ButtonSpec& b : kButtons) {
    if (!b.key) continue;
    auto* shortcut = new QShortcut(QKeySequence(b.key), this);
    const QString name = QLatin1String(b.first);
    // The key clicks the first bar's button even when the second bar is the visible one; a hidden
    // button still takes a click from code. This works because ApplyRights gives both bars the
    // same state, and the click brings the right check and the pause with it.
    connect(shortcut, &QShortcut::activated, this, [this, name] {
      QPushButton* button = Button(name);
      if (button && button->isEnabled()) button->click();
    });
  }
  // Ctrl with an arrow key nudges the whole window by two pixels.
  auto* up = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), this);
  connect(up, &QShortcut::activated, this, [this] { move(x(), y() - 2); });
  auto* down = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down), this);
  connect(down, &QShortcut::activated, this, [this] { move(x(), y() + 2); });

  telephony_ = new CallerTelephony(recorder_, this);
  telephony_->OnPaneLine = [this](const QString& line) { AddDeviceLines({line}); };
  // These two windows have no parent, so the destructor must delete them. They live as long as
  // this window and are refilled for each caller, never created per call.
  question_ = new TFormSLCallerYN;
  big_ = new TFormSLCallerBig;

  // Defaults for sending and exporting; whoever owns the window can put other functions in their
  // place.
  SendSms = [](TxSMS& batch) { batch.Send(); };
  RunExport = [](TFormDBF2Excel& form) { form.exec(); };

  // Creation: position, empty panes, device page, settings.
  xReadPosition(this, kFormKey, 170, 130, 0);
  left_->clear();
  right_->clear();
  pages_->setCurrentIndex(0);
  LoadSettings();
  SetBase(memoCall_, WindowColor());
  ResetMemoButtons();
  // Runs again on show, on activation and when the menu opens, so a company hook set after
  // construction enables its button then.
  ApplyRights();
  if (!FormSLCallerMain) FormSLCallerMain = this;
}

TFormSLCallerMain::~TFormSLCallerMain() {
  // Deleted by hand because they were made without a parent; the widgets created under this window
  // go with it.
  delete question_;
  delete big_;
  if (FormSLCallerMain == this) FormSLCallerMain = nullptr;
}

// Fills one bar from the button table: a single row for the first bar, two rows of five for the
// second. Both bars share one click handler keyed by the first-bar name.
void TFormSLCallerMain::BuildButtons(QWidget* bar, int barNo, bool twoRows) {
  auto* layout = new QGridLayout(bar);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  int i = 0;
  for (const ButtonSpec& b : kButtons) {
    QString caption = QString::fromUtf8(b.caption);
    // Drops one of two leading blanks for the narrower bar: "  설정" becomes " 설정", while captions
    // with a single blank stay as they are.
    if (barNo == 2 && caption.startsWith(QLatin1String("  "))) caption.remove(0, 1);
    auto* button = new QPushButton(caption, bar);
    button->setObjectName(QLatin1String(barNo == 1 ? b.first : b.second));
    // A click leaves the keyboard focus where it was, in the grid or in the memo pad.
    button->setFocusPolicy(Qt::NoFocus);
    const int row = twoRows ? i / 5 : 0;
    const int column = twoRows ? i % 5 : i;
    layout->addWidget(button, row, column);
    const QString first = QLatin1String(b.first);
    connect(button, &QPushButton::clicked, this, [this, first] {
      // The right is asked before the pause, so a refused click never stops the refresh.
      if (const std::optional<Right> right = ButtonRight(first); right && !xRequireRight(*right)) return;
      Pause pause(timer_);
      if (first == QLatin1String("AdvSmoothButton1New")) NewCustomerClick();
      else if (first == QLatin1String("AdvSmoothButton1Cop")) NewCompanyClick();
      else if (first == QLatin1String("AdvSmoothButton1Fro")) ConsultationClick();
      else if (first == QLatin1String("AdvSmoothButton1Inf")) InfoClick();
      else if (first == QLatin1String("AdvSmoothButton1Dup")) CopyClick();
      else if (first == QLatin1String("AdvSmoothButton1Sms")) SmsClick();
      else if (first == QLatin1String("AdvSmoothButton1Prt")) LabelClick();
      else if (first == QLatin1String("AdvSmoothButton1Set")) SettingsClick();
      else if (first == QLatin1String("AdvSmoothButton1Chk")) CheckClick();
      else if (first == QLatin1String("AdvSmoothButton1Esc")) CloseClick();
    });
    ++i;
  }
}

QPushButton* TFormSLCallerMain::Button(const QString& objectName) const {
  // Searches all levels below the window and gives null for an unknown name. LoadSettings and
  // ApplyRights use the result untested, so the names they ask for must be in the button table.
  return findChild<QPushButton*>(objectName);
}

// ---- Settings and start -----------------------------------------------------------------------

void TFormSLCallerMain::LoadSettings() {
  set_ = CallerSet::Read();
  // The recorder gets the same settings, so that the list and this window do not work from
  // different values.
  recorder_->setSettings(set_);
  narrow_ = set_.text(QStringLiteral("SCRIS")) == QLatin1String("2");
  const bool alert = set_.on(QStringLiteral("OKCALL"));
  myCall_->setText(alert ? QStringLiteral("&2. 알림중지 - 부재시 알림이 서비스가 실행 상태입니다")
                         : QStringLiteral("&2. 알림중지 - 부재시 알림이 서비스가 중지 상태입니다"));
  // The enabled state is more than looks: ShowCall tests it to decide whether a live call sends
  // the absence notice.
  myCall_->setEnabled(alert);
  // With its check on, a caption is a blank, the first five characters of the user's text and the
  // key: "abcdefg" gives " abcde[F2]". Otherwise the standard caption is used.
  auto caption = [this](const char* check, const char* field, const char* standard, const char* key) {
    return set_.on(QLatin1String(check))
               ? QLatin1Char(' ') + set_.text(QLatin1String(field)).left(5) + QLatin1String(key)
               : QString::fromUtf8(standard);
  };
  const QString newA = caption("CHKNA", "FLDNA", " 신규A[F2]", "[F2]");
  const QString newB = caption("CHKNB", "FLDNB", " 신규B[F3]", "[F3]");
  // Both bars are renamed, since either may be shown after the next layout change.
  for (const char* name : {"AdvSmoothButton1New", "AdvSmoothButton2New"}) Button(QLatin1String(name))->setText(newA);
  for (const char* name : {"AdvSmoothButton1Cop", "AdvSmoothButton2Cop"}) Button(QLatin1String(name))->setText(newB);
  ApplyLayout();
}

// Chooses the bar and computes the fixed window size from three settings: narrow or wide, memo
// panel off, and the number of list lines.
void TFormSLCallerMain::ApplyLayout() {
  const bool memoOff = set_.on(QStringLiteral("MEMOFF"));
  const QString lines = set_.text(QStringLiteral("LINIS"));
  panelMenu1_->setVisible(!narrow_);
  panelMenu2_->setVisible(narrow_);
  panelMenu1_->setFixedHeight(34);
  panelMenu2_->setFixedHeight(60);
  panelMemo_->setVisible(!memoOff);
  // The 225 pixels must match the amount taken off the window height below when the panel is
  // hidden.
  panelMemo_->setFixedHeight(memoOff ? 1 : 225);
  panelLine_->setMinimumHeight(lines == QLatin1String("11") ? 232 : 156);
  // A wide window with the memo off and "06" lines is 520 - 225 - 76 = 219 pixels high. The 76 is
  // the difference between the two minimum heights of the list, 232 and 156.
  int height = narrow_ ? 550 : 520;
  if (memoOff) height -= 225;
  if (lines == QLatin1String("06")) height -= 76;
  setFixedSize(narrow_ ? 477 : 922, height);
}

// Starts the devices, the list load and the gateways. SettingsClick passes false, because new
// settings need restarted sources but not a second load of the list.
void TFormSLCallerMain::StartCallSources(bool loadGrid) {
  // AddDeviceLines appends to this pane, so it is emptied before a new start reports into it.
  left_->clear();
  if (devices_) {
    // Set before Start, so that lines reported during the start already reach the pane.
    devices_->OnDeviceLines = [this](const QStringList& lines) { AddDeviceLines(lines); };
    devices_->Start(set_);
  }
  if (loadGrid) {
    SetupGrid();
    StartGridLoad();
  }
  // The gateways log in on their own thread: the window takes input and
  // the serial lines are read meanwhile.
  StartTelephony();
}

void TFormSLCallerMain::StopCallSources() {
  if (devices_) devices_->Stop();
  telephony_->StopAsync();
}

void TFormSLCallerMain::StartTelephony() {
  // Accounts and gateways are read at each start, so changes made in the settings dialog take
  // effect without a new window.
  telephony_->Configure(CallerAccounts::Read(), TelephonyGateways::Read());
  telephony_->StartAsync([this](const QString& kt) {
    // The title changes only when the KT gateway is in use; otherwise it stays as it was.
    if (telephony_->ktInUse()) setWindowTitle(QStringLiteral(" CID 수신내역 : ☏ KT OPEN API: ") + kt);
  });
}

void TFormSLCallerMain::PopUpQookClick() {
  // The answer comes later through the callback; the list is read again only when calls were
  // really added.
  telephony_->FetchMissedAsync([this](int added) {
    if (added > 0) LoadGrid();
  });
}

void TFormSLCallerMain::PopUpCallClick() {
  const int sel = SelectedRow();
  if (sel < 0) return;
  // Without a login the user gets the message and no dialling is tried.
  if (!telephony_->lgLoggedIn()) {
    xMessage(QStringLiteral("인터넷전화(LG U+)에 로그인되어 있지 않아 전화를 걸 수 없습니다."));
    return;
  }
  telephony_->DialAsync(RowAt(sel).cell(CallColumn::kShown));
}

void TFormSLCallerMain::SetupGrid() {
  grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  grid_->horizontalHeader()->setHighlightSections(false);
}

void TFormSLCallerMain::LoadGrid() {
  // A piecewise load still running is stopped first; its timer would otherwise go on working on
  // the list that is read whole here.
  if (gridPieces_) gridPieces_->stop();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  recorder_->LoadGrid();
  FitColumns();
  // The newest position is the last row. An empty list gives -1, which SelectRowQuietly ignores.
  // The pane is not filled by this selection.
  SelectRowQuietly(model_->count() - 1);
  grid_->setFocus();
  QApplication::restoreOverrideCursor();
}

void TFormSLCallerMain::FitColumns() {
  grid_->resizeColumnsToContents();
  // Four pixels beyond the measured width, on each column.
  for (int c = 0; c < CallColumn::kCount; ++c) grid_->setColumnWidth(c, grid_->columnWidth(c) + 4);
}

// Rows read in one piece: a few milliseconds' work, the longest a call
// that comes in waits for the list.
constexpr int kGridPieceRows = 500;

// Loads the list in pieces from the event loop instead of at one go. The timer and its connection
// are made once and reused, so a later load does not run each piece twice.
void TFormSLCallerMain::StartGridLoad() {
  if (!gridPieces_) {
    gridPieces_ = new QTimer(this);
    // A timer of no interval fires once the events already waiting (a
    // caller-ID line's bytes) are handled.
    gridPieces_->setInterval(0);
    connect(gridPieces_, &QTimer::timeout, this, &TFormSLCallerMain::LoadGridPiece);
  }
  recorder_->BeginGridLoad();
  if (recorder_->GridLoading()) gridPieces_->start();
}

// Answers by the timer, which runs until the final steps in LoadGridPiece are reached.
bool TFormSLCallerMain::GridLoading() const { return gridPieces_ && gridPieces_->isActive(); }

void TFormSLCallerMain::LoadGridPiece() {
  // Starts as true: when the recorder is no longer loading, the timer is stopped and the closing
  // steps still run, instead of firing forever.
  bool done = true;
  if (recorder_->GridLoading()) recorder_->LoadGridPiece(kGridPieceRows, &done);
  if (!done) return;
  gridPieces_->stop();
  FitColumns();
  const int last = model_->count() - 1;
  SelectRowQuietly(last);
  grid_->setFocus();
  // A call taken during the load is in the pane already.
  if (last >= 0 && model_->count() == recorder_->GridRowsLoaded()) ShowRow(last);
}

// Moves the selection without running RowChanged, which would refill the pane and could load
// another caller's memo. A row out of range, such as -1 for an empty list, changes nothing.
void TFormSLCallerMain::SelectRowQuietly(int row) {
  if (row < 0 || row >= model_->count()) return;
  const bool blocked = grid_->selectionModel()->blockSignals(true);
  grid_->selectionModel()->setCurrentIndex(model_->index(row, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  grid_->selectionModel()->blockSignals(blocked);
  // With the signals blocked the view is not told of the move, so repainting, scrolling and the
  // model's selected row are all done by hand here.
  grid_->viewport()->update();
  grid_->scrollTo(model_->index(row, 0));
  model_->setSelectedRow(row);
}

int TFormSLCallerMain::SelectedRow() const { return model_->selectedRow(); }

CallRow TFormSLCallerMain::RowAt(int row) const {
  // A row out of range gives an empty record instead of reading past the list.
  return row >= 0 && row < model_->count() ? model_->row(row) : CallRow();
}

// ---- The caller pane ----------------------------------------------------------------------------

QTextEdit* TFormSLCallerMain::CurrentPane() const { return narrow_ ? left_ : right_; }
QTextEdit* TFormSLCallerMain::PreviousPane() const { return narrow_ ? right_ : left_; }

// Brings the device page to the front and appends by setting old and new lines together as one
// text. In the wide layout the same pane holds the previous call, so the next live call replaces
// these lines.
void TFormSLCallerMain::AddDeviceLines(const QStringList& lines) {
  pages_->setCurrentIndex(0);
  QStringList all;
  if (!left_->document()->isEmpty()) all << left_->toPlainText();
  UiFonts::SetSpacedText(left_, (all + lines).join(QLatin1Char('\n')));
}

// The style decides how much happens: "C" is a call just taken and moves the old text to the other
// pane, "D" shows a stored row in black, and any other style only replaces the text.
void TFormSLCallerMain::ShowCall(const CallDisplay& call) {
  // Done before the style is looked at, so with this setting a row selected in the grid also puts
  // its number on the clipboard.
  if (set_.on(QStringLiteral("CLPON")) && QApplication::clipboard()) QApplication::clipboard()->setText(call.rawNumber);
  // Three forms count as withheld: no number, "?", and a text beginning with "발신자".
  const bool withheld = call.rawNumber.isEmpty() || call.rawNumber == QLatin1String("?") ||
                        call.rawNumber.startsWith(QStringLiteral("발신자"));
  const bool message = call.stat == QLatin1String("S");
  // A text message is tested first, so it gets the message heading even when its number is
  // withheld.
  QString text = message    ? QStringLiteral(" 문자수신 : ") + CallerPhoneText(xPhoneFormat(call.rawNumber))
                 : withheld ? QStringLiteral(" 발신자표시제한 : ---------")
                            : QStringLiteral(" 수신번호 : ") + CallerPhoneText(xPhoneFormat(call.rawNumber));
  // Takes hours and minutes as the five characters from position 11, after a ten-character date
  // and one separator.
  text += QStringLiteral("  ( ") + call.dateTime.mid(11, 5) + QStringLiteral(" )") + kCrLf + kCrLf + call.info;
  if (call.info.isEmpty())
    text += message ? QStringLiteral(" 등록 안된 곳에서 문자가 왔습니다.") : QStringLiteral(" 등록 안된 곳에서 전화가 걸려왔습니다.");

  QTextEdit* current = CurrentPane();
  if (call.style == QLatin1String("C")) {
    if (current == left_) pages_->setCurrentIndex(0);
    // Must come before the new text is set below, or the earlier caller would be lost instead of
    // moved over.
    UiFonts::SetSpacedText(PreviousPane(), current->toPlainText());
    // The grid follows the row already selected in the model, without starting RowChanged.
    SelectRowQuietly(model_->selectedRow());
  } else if (call.style == QLatin1String("D")) {
    // Resetting the remembered colour too makes the next live call start again with blue.
    paneColor_ = Qt::black;
    SetTextColor(current, paneColor_);
  }
  UiFonts::SetSpacedText(current, QString(text).replace(kCrLf, QStringLiteral("\n")));

  // Everything below reacts to the outside world: raising windows, sending a notice. Stored rows,
  // text messages and calls flagged "B" end here.
  if (call.style != QLatin1String("C") || message || call.bufferFlag == QLatin1String("B")) return;
  // A live, new telephone call.
  if (set_.on(QStringLiteral("SCRON"))) {
    // The minimised state has to be removed explicitly; show() alone does not bring a minimised
    // window back.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
  }
  if (set_.on(QStringLiteral("COLON"))) {
    // Alternates so that two calls in a row look different: black turns blue, then red, then blue
    // again.
    paneColor_ = paneColor_ == QColor(Qt::blue) ? QColor(Qt::red) : QColor(Qt::blue);
    SetTextColor(current, paneColor_);
  }
  // Asked only for a caller with information, and only when there is a work window that could be
  // in the way.
  if (!call.info.isEmpty() && set_.on(QStringLiteral("AUTGO")) && WorkWindowCount() > 0) {
    FillQuestion(text, call.customerNo, call.kind, call.lineLabel, call.serial);
    question_->show();
    question_->raise();
  }
  if (set_.on(QStringLiteral("BIGON"))) {
    FillBig(call.shownNumber, call.address, call.customerNo, call.kind, call.lineLabel, call.serial);
    big_->ShowCaller(withheld ? QStringLiteral("발신자표시제한") : xPhoneFormat(call.rawNumber), call.info);
  }
  // The menu entry's enabled state stands for the alert setting, as LoadSettings set it.
  if (myCall_->isEnabled()) {
    TxSMS batch;
    batch.Mode = QStringLiteral("P");
    batch.Name = QStringLiteral("알림이");
    batch.Phone = set_.text(QStringLiteral("MYCALL"));
    // The notice carries the caller's name, or a fixed sentence when the caller is not registered.
    batch.MessageText =
        call.info.isEmpty() ? QStringLiteral("등록 안된 곳에서 전화가 걸려왔습니다 [알림이]") : call.name;
    batch.SenderNumber = call.shownNumber;
    batch.SendNow = true;
    SendBatch(batch);
  }
  if (set_.on(QStringLiteral("TOPON"))) {
    // Kept even when no button is attached; the button only displays the number and name of this
    // last caller.
    LastCallerPhone = call.shownNumber;
    LastCallerNo = call.customerNo;
    LastCallerKind = call.kind;
    LastCallerLine = call.lineLabel;
    LastCallerSerial = call.serial;
    if (CallerButton) CallerButton->setText(CallerPhoneText(call.shownNumber) + QLatin1Char('\n') + call.name);
  }
}

void TFormSLCallerMain::SendBatch(TxSMS& batch) {
  // An emptied SendSms falls back to sending directly, so a batch is not dropped.
  if (SendSms) SendSms(batch);
  else batch.Send();
}

// Puts a stored row into the pane. Style "D" makes ShowCall stop before the reactions to a live
// call, so browsing the list sends no notice and opens no window.
void TFormSLCallerMain::ShowRow(int row) {
  if (row < 0 || row >= model_->count()) return;
  // The row's shown number stands for the raw one (as the pane shows it).
  CallDisplay d = CallRecorder::DisplayOf(model_->row(row), QStringLiteral("D"));
  d.rawNumber = d.shownNumber;
  d.bufferFlag.clear();
  ShowCall(d);
}

// Loads the large display with a caller but does not show it; ShowCaller has to follow, since it
// presents the fields set here.
void TFormSLCallerMain::FillBig(const QString& phone, const QString& address, const QString& callerNo,
                                const QString& kind, const QString& line, const QString& serial) {
  big_->MemoAtTop = set_.on(QStringLiteral("MEMGO"));
  big_->Phone = phone;
  big_->Address = address;
  big_->CallerNo = callerNo;
  big_->CallerKind = kind;
  big_->LineLabel = line;
  big_->CallSerial = serial;
  big_->OnShowRecord = OnShowRecord;
  // The company form is used only when the setting is on and its hook exists; in any other case
  // the customer form is used.
  big_->OnNewRecord = set_.on(QStringLiteral("COPON")) && OnNewCompany ? OnNewCompany : OnNewCustomer;
  big_->OnLoadMemo = OnLoadMemo;
  big_->OnSaveMemo = OnSaveMemo;
  // A memo saved there shows here when this pane holds the same pad.
  big_->OnMemoSaved = [this](const QString& number, const QString& kind, const QString& text) {
    // A pad being edited here is never overwritten. The number is compared as exact text, and
    // memoOwner_ is held padded to ten characters.
    if (memoPending_ || memoOwner_ != number || memoKind_ != kind) return;
    memoCall_->setPlainText(text);
    memoCall_->document()->setModified(false);
  };
}

// Fills the question window without showing it. The text's line ends are converted here, so
// callers may pass it as they have it.
void TFormSLCallerMain::FillQuestion(const QString& text, const QString& callerNo, const QString& kind,
                                     const QString& line, const QString& serial) {
  question_->Memo()->setPlainText(QString(text).replace(kCrLf, QStringLiteral("\n")));
  question_->CallerNo = callerNo;
  question_->CallerKind = kind;
  question_->LineLabel = line;
  question_->CallSerial = serial;
  question_->OnShowRecord = OnShowRecord;
}

// Counts the top-level windows and dialogs a user may be working in. Tool tips and menus drop out
// by window type, windows kept on top by design are skipped, and so is a main form, known by its
// name's beginning in any letter case.
int TFormSLCallerMain::WorkWindowCount() {
  int count = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = w->windowType();
    if (type != Qt::Window && type != Qt::Dialog) continue;
    if (xStaysOnTopByDesign(w)) continue;
    if (w->objectName().toUpper().startsWith(QLatin1String("FORMMAIN"))) continue;
    ++count;
  }
  return count;
}

// ---- Buttons ---------------------------------------------------------------------------------------

void TFormSLCallerMain::NewRecord(const NewRecordHook& hook) {
  using namespace CallColumn;
  const int sel = SelectedRow();
  if (sel < 0 || !hook) return;
  const CallRow r = RowAt(sel);
  // A row that already has an owner opens an empty form, so its number is not registered a second
  // time; an unknown caller's number, line and serial are passed on to fill the new record.
  if (!r.cell(kOwner).trimmed().isEmpty()) hook(QString(), QString(), QString());
  else hook(r.cell(kShown), r.cell(kLine), r.cell(kSerial));
}

void TFormSLCallerMain::NewCustomerClick() { NewRecord(OnNewCustomer); }

void TFormSLCallerMain::NewCompanyClick() { NewRecord(OnNewCompany); }

void TFormSLCallerMain::ConsultationClick() {
  const int sel = SelectedRow();
  if (sel < 0 || !OnNewConsultation) return;
  const CallRow r = RowAt(sel);
  // Works for unknown callers too: the owner is then ten blanks, and the name and number come from
  // the row.
  OnNewConsultation(Owner10(r.cell(CallColumn::kOwner)), r.cell(CallColumn::kName), r.cell(CallColumn::kShown));
}

void TFormSLCallerMain::InfoClick() {
  using namespace CallColumn;
  const int sel = SelectedRow();
  if (sel < 0 || !OnShowRecord) return;
  const CallRow r = RowAt(sel);
  // A row without owner has no record to open, so the click does nothing.
  if (r.cell(kOwner).trimmed().isEmpty()) return;
  // With the setting on, the call's date, the first ten characters, goes along; otherwise the
  // argument is empty.
  const QString sender = set_.on(QStringLiteral("DAYON")) ? r.cell(kDateTime).left(10) : QString();
  OnShowRecord(sender, r.cell(kShown), Owner10(r.cell(kOwner)), r.cell(kKind), r.cell(kLine), r.cell(kSerial));
}

void TFormSLCallerMain::CopyClick() {
  if (SelectedRow() < 0) return;
  recorder_->AdvSmoothButton1DupClick();
  // The grid is brought to whichever row the model has as selected after the copy.
  SelectRowQuietly(model_->selectedRow());
}

void TFormSLCallerMain::SmsClick() {
  const int sel = SelectedRow();
  if (sel < 0) return;
  const CallRow r = RowAt(sel);
  TxSMS batch;
  batch.Mode = QStringLiteral("P");
  batch.Name = r.cell(CallColumn::kName);
  // Only the mobile number found in the shown text is used as the receiver.
  batch.Phone = xExtractMobileNumber(r.cell(CallColumn::kShown)).number;
  // The text stays empty and SendNow is not set, unlike the automatic notice in ShowCall, which
  // brings its own words.
  batch.MessageText.clear();
  SendBatch(batch);
}

void TFormSLCallerMain::LabelClick() {
  const int sel = SelectedRow();
  if (sel < 0 || !OnPrintLabel) return;
  const CallRow r = RowAt(sel);
  // The label gets date and time separately, both cut from the same cell: ten characters from the
  // start and five from position 11.
  OnPrintLabel(r.cell(CallColumn::kDateTime).left(10), Owner10(r.cell(CallColumn::kOwner)), r.cell(CallColumn::kShown),
               r.cell(CallColumn::kDateTime).mid(11, 5));
}

void TFormSLCallerMain::SettingsClick() {
  TFormSLCallerSet dialog(this);
  dialog.LoadValues();
  // Cancelling leaves the devices and the gateways running untouched.
  if (dialog.exec() != ModalResult::Ok) return;
  // Devices stop before the settings are read again, and StartCallSources then starts them with
  // the new values.
  if (devices_) devices_->Stop(true);
  LoadSettings();
  StartCallSources(false);
}

void TFormSLCallerMain::CheckClick() {
  // Asked because the next step turns the page away from the memo. Answering no leaves the edit
  // pending, with its text still in the pad.
  if (memoPending_ && xMessageYN(QStringLiteral("편집중이던 메모창을 저장하겠습니까 ? "))) MemoSaveClick();
  pages_->setCurrentIndex(0);
  if (devices_) devices_->DeviceTest();
}

// Only hidden: the call sources are not stopped, so calls are still taken.
void TFormSLCallerMain::CloseClick() { hide(); }

// ---- Grid and memo ---------------------------------------------------------------------------------

void TFormSLCallerMain::OpenRow(int row) {
  if (row < 0 || row >= model_->count() || recorder_->Busy()) return;
  model_->setSelectedRow(row);
  Pause pause(timer_);
  if (!RowAt(row).cell(CallColumn::kOwner).trimmed().isEmpty()) InfoClick();
  else if (!xCanAdd()) return;  // a new record, as the disabled buttons: only with the right
  else if (set_.on(QStringLiteral("COPON"))) NewCompanyClick();
  else NewCustomerClick();
}

void TFormSLCallerMain::RowChanged(int row) {
  if (row < 0 || row >= model_->count() || recorder_->Busy()) return;
  ShowRow(row);
  const CallRow r = RowAt(row);
  const QString owner = r.cell(CallColumn::kOwner).trimmed();
  // A pending edit keeps its pad: the pane shows the new row, but memo and owner stay with the
  // earlier caller, so a later save still goes to the right one.
  if (!set_.on(QStringLiteral("MEMON")) || owner.isEmpty() || !OnLoadMemo || memoPending_) return;
  memoOwner_ = Owner10(owner);
  memoKind_ = r.cell(CallColumn::kKind);
  memoName_->setText(r.cell(CallColumn::kName));
  pages_->setCurrentIndex(1);
  OnLoadMemo(memoCall_, memoOwner_, memoKind_);
  QTextCursor cursor(memoCall_->document());
  // Offers an empty line to write on. At the top, a pad "A, B" becomes "empty, A, B" with the
  // cursor on the first line, and no line is added when the first is blank already; otherwise the
  // empty line is added after B.
  if (set_.on(QStringLiteral("MEMGO"))) {
    const QString first = memoCall_->document()->firstBlock().text();
    cursor.movePosition(QTextCursor::Start);
    if (!first.trimmed().isEmpty()) {
      cursor.insertBlock();
      cursor.movePosition(QTextCursor::Start);
    }
  } else {
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
  }
  memoCall_->setTextCursor(cursor);
  // The added line is not the user's change, so the pad counts as unmodified until something is
  // typed.
  memoCall_->document()->setModified(false);
  // A hidden window must not pull the focus to its pad.
  if (isVisible()) memoCall_->setFocus();
}

// Ends the editing state only; the text and the owner stay. Once memoPending_ is false, choosing a
// row may load another pad.
void TFormSLCallerMain::ResetMemoButtons() {
  memoPending_ = false;
  SetBase(memoCall_, WindowColor());
  memoSave_->setEnabled(false);
  memoCancel_->setEnabled(false);
}

void TFormSLCallerMain::MemoSaveClick() {
  if (!xRequireRight(Right::Change)) {
    ResetMemoButtons();
    return;
  }
  // The owner is padded with blanks, so it is trimmed before the test; a pad that belongs to
  // nobody is not saved.
  if (OnSaveMemo && !memoOwner_.trimmed().isEmpty()) OnSaveMemo(memoCall_, memoOwner_, memoKind_);
  ResetMemoButtons();
}

void TFormSLCallerMain::MemoCancelClick() { ResetMemoButtons(); }

bool TFormSLCallerMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == memoCall_) {
      // Arrow and other keys without text do not start an edit. Neither does a pad without owner
      // or one that is read-only. The key is not consumed, so it still reaches the editor as the
      // first character.
      if (!memoPending_ && !memoOwner_.trimmed().isEmpty() && !key->text().isEmpty() && !memoCall_->isReadOnly()) {
        memoPending_ = true;
        SetBase(memoCall_, Qt::white);
        memoSave_->setEnabled(true);
        memoCancel_->setEnabled(true);
      }
    } else if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && set_.on(QStringLiteral("ENTON"))) {
      if (SelectedRow() >= 0 && !recorder_->Busy()) OpenRow(SelectedRow());
      // Enter is consumed even if no row could be opened, so the grid does not act on it as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Menu ------------------------------------------------------------------------------------------

void TFormSLCallerMain::MyCallTestClick() {
  TxSMS batch;
  batch.Mode = QStringLiteral("P");
  batch.Name = QStringLiteral("외출중");
  // The test message goes to the user's own notice number, which is given as the sender too.
  batch.Phone = set_.text(QStringLiteral("MYCALL"));
  batch.SenderNumber = set_.text(QStringLiteral("MYCALL"));
  batch.MessageText = QStringLiteral("알림이 테스트입니다");
  batch.SendNow = true;
  SendBatch(batch);
}

void TFormSLCallerMain::BigTestClick() {
  using namespace CallColumn;
  const int sel = SelectedRow();
  if (sel < 0) return;
  const CallRow r = RowAt(sel);
  FillBig(r.cell(kShown), r.cell(kAddress), r.cell(kOwner), r.cell(kKind), r.cell(kLine), r.cell(kSerial));
  // Shows the selected row whatever the large-display setting says, with the memo cell as the
  // caller text.
  big_->ShowCaller(xPhoneFormat(r.cell(kShown)), r.cell(kMemo));
}

void TFormSLCallerMain::AutoCloseTestClick() {
  using namespace CallColumn;
  const int sel = SelectedRow();
  if (sel < 0) return;
  // The message only informs; the question window appears afterwards even without a work window.
  if (WorkWindowCount() == 0) xMessage(QStringLiteral("작업중인 창이 없지만 테스트로 자동닫기가 실행됩니다"));
  const CallRow r = RowAt(sel);
  FillQuestion(r.cell(kMemo), r.cell(kOwner), r.cell(kKind), r.cell(kLine), r.cell(kSerial));
  question_->show();
  question_->raise();
}

QString TFormSLCallerMain::ExportFile() {
  // The date is part of the name, so exports of the same day share one file name.
  return Paths::Join(Paths::Join(Paths::ProgramFolder(), QStringLiteral("DOC")),
                     QStringLiteral("VORNIK-발신자") + Clock::Now().toString(QStringLiteral("-yy-MM-dd")) +
                         QStringLiteral(".xlsx"));
}

void TFormSLCallerMain::ExportClick() {
  // The folder is created first, because the export writes its file there.
  QDir().mkpath(Paths::Join(Paths::ProgramFolder(), QStringLiteral("DOC")));
  TFormDBF2Excel form(this);
  form.Mode = QStringLiteral("ADV");
  form.SaveName = QStringLiteral("SLCID");
  form.OutputFile = ExportFile();
  SheetRows rows;
  // The captions go in as the first row, followed by the calls in list order.
  rows.append(CallListModel::Captions());
  for (int i = 0; i < model_->count(); ++i) rows.append(model_->row(i).cells);
  form.Grid = rows;
  if (RunExport) RunExport(form);
}

// ---- Rights ----------------------------------------------------------------------------------------

void TFormSLCallerMain::ApplyRights() {
  const bool company = bool(OnNewCompany);
  for (const ButtonSpec& b : kButtons) {
    const std::optional<Right> right = ButtonRight(QLatin1String(b.first));
    if (!right) continue;
    bool on = xHasRight(*right);
    // The company button needs the hook as well as the right to add.
    if (QLatin1String(b.first) == QLatin1String("AdvSmoothButton1Cop")) on = on && company;
    // Both bars get the same state; the function keys depend on it, as they look at the first bar
    // only.
    for (const char* name : {b.first, b.second}) Button(QLatin1String(name))->setEnabled(on);
  }
  for (const auto& [action, right] : guardedEntries_) action->setEnabled(xHasRight(right));
  // The caller's memo pad is changed only with the right to change.
  memoCall_->setReadOnly(!xCanChange());
}

void TFormSLCallerMain::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The login of the PC may have changed while the window was in the back.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) ApplyRights();
}

// ---- Window ----------------------------------------------------------------------------------------

void TFormSLCallerMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  const QColor color = WindowColor();
  QPalette p = palette();
  p.setColor(QPalette::Window, color);
  setPalette(p);
  // A pad being edited keeps its white ground, which marks the unsaved state.
  if (!memoPending_) SetBase(memoCall_, color);
  ApplyRights();
  shownOnce_ = true;
  // Starts the refresh when it is found stopped; a running timer is left alone so that its
  // interval is not restarted.
  if (timer_ && !timer_->isActive()) timer_->start();
}

void TFormSLCallerMain::closeEvent(QCloseEvent* event) {
  const QPoint corner = xKeptCorner(this);
  // The vertical position is passed before the horizontal one; swapping them would put the window
  // elsewhere next time.
  xWritePosition(this, kFormKey, corner.y(), corner.x());
  event->accept();  // hidden, not destroyed: calls keep coming
}
