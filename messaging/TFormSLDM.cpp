/*
 * Lets the user choose a label paper, adjust its margins, texts, options and fonts, and print
 * labels from the caller's table. papers_ holds the settings, and paperNo_, counted from 1, names
 * the paper on screen: ShowPaper copies it to the widgets, and StoreScreen copies the widgets back
 * before a paper change, a print or the close. Printing runs through Prepare, which asks for
 * printer and orientation in TFormSLDMPageSetUp, then through RunPrint, whose LabelRun calls back
 * into PrintSheet. TFormSLDMSet edits the sender that is printed along with the labels.
 */
#include "messaging/TFormSLDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/data/Dataset.h"
#include "library/marks/SelectionMarks.h"
#include "library/report/PrinterCatalog.h"
#include "library/report/ReportEnv.h"
#include "library/report/ReportFont.h"
#include "library/report/ReportRun.h"
#include "library/report/TxPrtOn.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/WaitCursor.h"
#include "library/ui/WindowStateKeeper.h"
#include "messaging/labels/LabelRun.h"
#include "shell/dialogs/TFormFontChange.h"

using labels::Key;
using labels::Line;
using labels::PaperData;

namespace {

const QString kEmptySelection = QStringLiteral(
    "인쇄로 선택된 자료가 하나도 없으므로\r라벨을 인쇄할 수 없습니다.\r\r확인후 다시 작업하십시요.!");

// The margin edits and their captions, in screen order.
struct MarginEdit {
  const char* name;
  const char* caption;
  Key key;
};
// The index is shared with margins_, and ShowPaper addresses PColMargin as entry 4, so a new order
// here must be carried over there.
constexpr MarginEdit kMargins[8] = {
    {"EditTopMargin", "상단여백", Key::TopMargin},
    {"EditLeftMargin", "좌측여백", Key::LeftMargin},
    {"EditRowMargin", "라벨간의 상하여백", Key::RowMargin},
    {"EditColMargin", "라벨간의 좌우여백", Key::ColMargin},
    {"EditPColMargin", "용지간의 좌우여백", Key::PColMargin},
    {"EditCRowMargin", "글자간의 상하여백", Key::CRowMargin},
    {"EditNameColMargin", "고객성명 좌측여백", Key::NameColMargin},
    {"EditPostColMargin", "우편번호 좌측여백", Key::PostColMargin},
};

struct OptionBox {
  const char* caption;
  Key key;
};
// The index is shared with options_. BuildUi and ShowPaper address entries 1 and 2 by number, and
// Load entries 3 to 6, so they must keep their places.
constexpr OptionBox kOptions[8] = {
    {"1.관리번호(고객번호)를 출력합니다", Key::SeqOk},
    {"2.보내는곳(발 신 자)을 출력합니다", Key::SendOk},
    {"3.직장상호, 부서명을 출력합니다", Key::CompOk},
    {"4.고객명+직책명+호칭순으로 출력합니다", Key::ReveOk},
    {"5.대표자명 대신 담당자명을 출력합니다", Key::DamdangOk},
    {"6.고객성명 대신 고객정보를 출력합니다", Key::ChanInfoOk},
    {"7.고객성명 앞에 고객정보를 출력합니다", Key::InfoOk},
    {"8.미국식 주소형태로 라벨을 출력합니다.", Key::AirOk},
};

// Sample lines of the preview: recipient lines 1-4, sender lines 1-4.
struct SampleLine {
  const char* name;
  Line line;
  const char* text;
};
// Entries 0 to 3 must stay the recipient and 4 to 7 the sender: BuildUi swaps the halves and
// ShowPaper hides the second one by these positions.
constexpr SampleLine kSamples[8] = {
    {"LabelT1", Line::T1, "서울특별시 종로구 세종대로 209"},
    {"LabelT2", Line::T2, "정부서울청사 별관 3층"},
    {"LabelT3", Line::T3, "과장 홍길동 귀하"},
    {"LabelT4", Line::T4, "0 3 1 7 1"},
    {"LabelF1", Line::F1, "보내는 곳 : 주소 첫번째줄"},
    {"LabelF2", Line::F2, "주소 두번째줄"},
    {"LabelF3", Line::F3, "상호 / 성명"},
    {"LabelF4", Line::F4, "1 2 3 - 4 5 6"},
};

}  // namespace

namespace labels {

// The drawing of a paper: the page with its labels, grey bars for the
// printed lines, a darker block where the sender goes.
class PaperPreview : public QWidget {
 public:
  explicit PaperPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaperPreview"));
    setMinimumSize(220, 300);
  }

  // Keeps its own copy, so a later change in papers_ is drawn only after another call.
  void setPaper(const PaperData& paper) {
    paper_ = paper;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A4 portrait in the middle of the widget.
    const double ratio = 297.0 / 210.0;
    // The page is fitted to the height first and to the width if that is too wide, with 8 pixels
    // free on either side. A widget of 220 x 300 gives h = 284 and w = 200, placed at (10, 8).
    int h = height() - 16;
    int w = int(h / ratio);
    if (w > width() - 16) {
      w = width() - 16;
      h = int(w * ratio);
    }
    const QRect page((width() - w) / 2, (height() - h) / 2, w, h);
    // The shadow is drawn first, so that the page covers all but its right and lower edge.
    p.fillRect(page.translated(3, 3), QColor(120, 120, 120));
    p.fillRect(page, Qt::white);
    p.setPen(QColor(60, 60, 60));
    p.drawRect(page);
    // A count of 0 leaves the page empty: the loops below do not run, so the divisions by rows and
    // columns are not reached.
    const int rows = paper_.rows;
    const int columns = paper_.columns;
    const bool single = rows == 1 && columns == 1;
    // Envelopes and postcards fill a part of the sheet; labels the whole.
    QRect area = page.adjusted(6, 6, -6, -6);
    if (single) area.setHeight(area.height() / 2);
    // Both cuts can apply to one paper: a height of 300 becomes 150 and then 100.
    if (paper_.sideBySide) area.setHeight(area.height() * 2 / 3);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) {
        // Multiplying before dividing keeps rounding errors from adding up: a width of 188 in
        // three columns starts them at 0, 62 and 125. The 3 pixels taken off leave a gap between
        // cells.
        const QRect cell(area.left() + j * area.width() / columns, area.top() + i * area.height() / rows,
                         area.width() / columns - 3, area.height() / rows - 3);
        p.setPen(QPen(QColor(150, 150, 200), 1, Qt::DashLine));
        p.drawRect(cell);
        drawLines(p, cell);
      }
  }

 private:
  void drawLines(QPainter& p, const QRect& cell) {
    // Bars and the spaces between them have the same height, a fourteenth of the cell but at least
    // 2 pixels, so that small labels still show something.
    const int bar = std::max(2, cell.height() / 14);
    int y = cell.top() + bar;
    int x = cell.left() + bar;
    // The sender takes the upper left third and pushes the recipient right and down. In a cell 140
    // high a bar is 10, the sender bars start at 10, 30 and 50, and the recipient begins at 90.
    if (paper_.senderArea && paper_.on(Key::SendOk)) {
      for (int k = 0; k < 3; ++k, y += 2 * bar) p.fillRect(x, y, cell.width() / 3, bar, QColor(90, 90, 140));
      y += 2 * bar;
      x += cell.width() / 3;
    }
    const int width = cell.right() - x - bar;
    // Stops early when the cell has no room left; in the 140 high cell with a sender, two of the
    // four bars fit. The first two are nine tenths of the width, the others six tenths.
    for (int k = 0; k < 4 && y + bar < cell.bottom(); ++k, y += 2 * bar)
      p.fillRect(x, y, std::max(4, width * (k < 2 ? 9 : 6) / 10), bar, QColor(160, 160, 160));
  }

  PaperData paper_;
};

}  // namespace labels

// ---- TFormSLDM --------------------------------------------------------------------------

TFormSLDM::TFormSLDM(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLDM"));
  setWindowTitle(QStringLiteral(" D.M'출력"));
  BuildUi();
  WindowStateKeeper::Install(this, QString(), 0, 0);
}

TFormSLDM::~TFormSLDM() = default;

// Creates and connects the widgets without the stored values, which Load fills in later. Until
// then loaded_ is false and keeps the change handlers quiet.
void TFormSLDM::BuildUi() {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("용지선택"), this));
  paperList_ = new QComboBox(this);
  paperList_->setObjectName(QStringLiteral("ComboBoxSelPaper"));
  // The list position is the paper number minus 1, so this list and papers_ must have the same
  // order.
  for (const PaperData& p : labels::DefaultPapers()) paperList_->addItem(p.choice);
  connect(paperList_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Ignores changes made by the code itself: Load sets the index while loaded_ is false, and
    // SelectPaper sets it after paperNo_ already has the new number.
    if (!loaded_ || index < 0 || index + 1 == paperNo_) return;
    SelectPaper(index + 1);
  });
  top->addWidget(paperList_, 1);
  layout->addLayout(top);

  auto* body = new QHBoxLayout;
  preview_ = new labels::PaperPreview(this);
  body->addWidget(preview_, 1);

  auto* right = new QVBoxLayout;
  auto* samples = new QGroupBox(QStringLiteral("인쇄견본 (오른쪽 단추: 글씨체 지정)"), this);
  auto* sampleLayout = new QVBoxLayout(samples);
  for (int k = 0; k < 8; ++k) {
    // k from 0 to 3 takes entries 4 to 7, and k from 4 to 7 wraps round to 0 to 3.
    const SampleLine& s = kSamples[(k + 4) % 8];  // sender lines first
    auto* label = new QLabel(QString::fromUtf8(s.text), samples);
    label->setObjectName(QString::fromLatin1(s.name));
    label->setContextMenuPolicy(Qt::CustomContextMenu);
    const Line line = s.line;
    connect(label, &QLabel::customContextMenuRequested, this, [this, line] { ChangeLineFont(line); });
    // Stored by the value of Line and not by screen position, so ShowPaper and ChangeLineFont find
    // a label whatever the order of display.
    samples_[static_cast<int>(s.line)] = label;
    sampleLayout->addWidget(label);
  }
  right->addWidget(samples);

  auto* settings = new QGroupBox(QStringLiteral("여백지정 (mm)"), this);
  auto* grid = new QGridLayout(settings);
  for (int k = 0; k < 8; ++k) {
    auto* edit = new TxEdit(settings);
    edit->setObjectName(QString::fromLatin1(kMargins[k].name));
    edit->setMaxLength(4);
    edit->setMaximumWidth(60);
    margins_[k] = edit;
    // Two blocks of four rows, each with a caption and an edit column: k = 5 lands in row 1, with
    // its caption in column 2 and its edit in column 3.
    grid->addWidget(new QLabel(QString::fromUtf8(kMargins[k].caption), settings), k % 4, (k / 4) * 2);
    grid->addWidget(edit, k % 4, (k / 4) * 2 + 1);
  }
  toIs_ = new TxEdit(settings);
  toIs_->setObjectName(QStringLiteral("EditToIs"));
  toIs_->setMaxLength(30);
  fromIs_ = new TxEdit(settings);
  fromIs_->setObjectName(QStringLiteral("EditFromIs"));
  fromIs_->setMaxLength(30);
  grid->addWidget(new QLabel(QStringLiteral("수 신 자"), settings), 4, 0);
  grid->addWidget(toIs_, 4, 1);
  grid->addWidget(new QLabel(QStringLiteral("발 신 자"), settings), 4, 2);
  grid->addWidget(fromIs_, 4, 3);
  right->addWidget(settings);

  auto* options = new QGroupBox(QStringLiteral("인쇄선택"), this);
  auto* optionLayout = new QVBoxLayout(options);
  for (int k = 0; k < 8; ++k) {
    options_[k] = new QCheckBox(QString::fromUtf8(kOptions[k].caption), options);
    options_[k]->setObjectName(QStringLiteral("CheckBox%1").arg(k + 1));
    optionLayout->addWidget(options_[k]);
  }
  // ShowPaper still sets this box and StoreScreen still reads it, so the stored value passes
  // through although the user cannot change it.
  options_[2]->setEnabled(false);  // kept only
  connect(options_[1], &QCheckBox::toggled, this, [this] {
    // toggled also fires for setChecked. Without this test, ShowPaper would trigger StoreScreen
    // halfway through its loop and write the previous paper's remaining boxes into the new paper.
    if (loaded_) {
      StoreScreen();
      preview_->setPaper(papers_[paperNo_ - 1]);
    }
  });
  right->addWidget(options);
  right->addStretch(1);
  body->addLayout(right);
  layout->addLayout(body, 1);

  auto* buttons = new QHBoxLayout;
  QPushButton* one = xButton(this, "BitBtnPrintOne", QStringLiteral("현재위치 하나만 인쇄[F7]"));
  QPushButton* down = xButton(this, "BitBtnPrintDown", QStringLiteral("현재위치 밑으로 인쇄[F8]"));
  QPushButton* select = xButton(this, "BitBtnPrintSelect", QStringLiteral("선택된 자료만 인쇄[F9]"));
  QPushButton* set = xButton(this, "BitBtnSet", QStringLiteral("환경설정[F10]"));
  QPushButton* close = xButton(this, "BitBtnClose", QStringLiteral("완료[Esc]"));
  connect(one, &QPushButton::clicked, this, &TFormSLDM::PrintCurrent);
  connect(down, &QPushButton::clicked, this, &TFormSLDM::PrintFromCurrent);
  connect(select, &QPushButton::clicked, this, &TFormSLDM::PrintSelection);
  connect(set, &QPushButton::clicked, this, &TFormSLDM::OpenSenderSettings);
  connect(close, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  for (QPushButton* b : {one, down, select, set, close}) buttons->addWidget(b);
  layout->addLayout(buttons);
  xBindKey(this, QKeySequence(Qt::Key_F7), one);
  xBindKey(this, QKeySequence(Qt::Key_F8), down);
  xBindKey(this, QKeySequence(Qt::Key_F9), select);
  xBindKey(this, QKeySequence(Qt::Key_F10), set);
  resize(900, 600);
}

void TFormSLDM::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  Load();
}

// Reads the stored settings once; later calls return at once. The methods that need papers_ call
// it themselves, so they also work before the dialog has been shown.
void TFormSLDM::Load() {
  if (loaded_) return;
  paperNo_ = labels::ReadPaperNumber();
  papers_ = labels::ReadPapers();
  // These options depend on fields the caller may leave empty. They are tested only here, so the
  // field names must be set before the first Load.
  options_[4]->setEnabled(!ContactField.isEmpty());
  options_[5]->setEnabled(!InfoField.isEmpty());
  options_[6]->setEnabled(!InfoField.isEmpty());
  options_[3]->setEnabled(!PositionField.isEmpty());
  sender_ = labels::ReadSender();
  ShowPaper();
  // loaded_ is still false, so the list's handler does not take this for a choice by the user.
  paperList_->setCurrentIndex(paperNo_ - 1);
  loaded_ = true;
}

void TFormSLDM::ShowPaper() {
  const PaperData& p = papers_[paperNo_ - 1];
  for (int k = 0; k < 8; ++k) margins_[k]->setText(p.value(kMargins[k].key));
  toIs_->setText(p.value(Key::Tois));
  fromIs_->setText(p.value(Key::Fromis));
  // The former value is put back instead of true, because Load calls this while loaded_ has to
  // stay false until its end.
  const bool wasLoaded = loaded_;
  loaded_ = false;  // the boxes are being set, not changed by the user
  for (int k = 0; k < 8; ++k) options_[k]->setChecked(p.on(kOptions[k].key));
  loaded_ = wasLoaded;
  options_[1]->setEnabled(p.senderArea);
  fromIs_->setEnabled(p.senderArea);
  // The gap between the two halves matters only for a paper that has a sender area and places it
  // side by side.
  margins_[4]->setEnabled(p.senderArea && p.sideBySide);
  for (int k = 0; k < 8; ++k) {
    const Line line = kSamples[k].line;
    samples_[static_cast<int>(line)]->setFont(ReportFont(p.fontName(line), p.fontSize(line)));
    // The first four samples are the recipient and stay visible; the sender's four show only for
    // papers with a sender area.
    samples_[static_cast<int>(line)]->setVisible(k < 4 || p.senderArea);
  }
  preview_->setPaper(p);
}

void TFormSLDM::StoreScreen() {
  // Before Load there is no paper to write to, and indexing the empty list would be out of range.
  if (papers_.isEmpty()) return;
  PaperData& p = papers_[paperNo_ - 1];
  for (int k = 0; k < 8; ++k) p.set(kMargins[k].key, margins_[k]->text());
  p.set(Key::Tois, toIs_->text());
  p.set(Key::Fromis, fromIs_->text());
  for (int k = 0; k < 8; ++k) p.set(kOptions[k].key, options_[k]->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
}

void TFormSLDM::SelectPaper(int number) {
  Load();
  // Must come before paperNo_ changes, or the edits made for the old paper would be written into
  // the new one.
  StoreScreen();
  paperNo_ = labels::ValidPaperNumber(number);
  ShowPaper();
  // Brings the list into line when the call did not come from it. The handler this triggers
  // returns at once, as paperNo_ already matches.
  if (paperList_->currentIndex() != paperNo_ - 1) paperList_->setCurrentIndex(paperNo_ - 1);
}

// The screen is stored first so that the caller sees edits not yet saved. The result is a
// reference to the live list, which changes with later edits.
const QList<PaperData>& TFormSLDM::Papers() {
  Load();
  StoreScreen();
  return papers_;
}

// The counterpart of UseFields; a field added to LabelFields has to be entered in both, or it is
// lost on the way to LabelRun.
labels::LabelFields TFormSLDM::Fields() const {
  labels::LabelFields f;
  f.flag = FlagField;
  f.post1 = ZipField1;
  f.address1Of1 = Address1Field1;
  f.address2Of1 = Address2Field1;
  f.post2 = ZipField2;
  f.address1Of2 = Address1Field2;
  f.address2Of2 = Address2Field2;
  f.company = CompanyField;
  f.department = DepartmentField;
  f.position = PositionField;
  f.name = NameField;
  f.info = InfoField;
  f.number = NumberField;
  f.representative = RepresentativeField;
  f.contact = ContactField;
  return f;
}

// Call this before the dialog is shown or first used, since Load decides by the position, info and
// contact names which options are enabled.
void TFormSLDM::UseFields(const labels::LabelFields& f) {
  FlagField = f.flag;
  ZipField1 = f.post1;
  Address1Field1 = f.address1Of1;
  Address2Field1 = f.address2Of1;
  ZipField2 = f.post2;
  Address1Field2 = f.address1Of2;
  Address2Field2 = f.address2Of2;
  CompanyField = f.company;
  DepartmentField = f.department;
  PositionField = f.position;
  NameField = f.name;
  InfoField = f.info;
  NumberField = f.number;
  RepresentativeField = f.representative;
  ContactField = f.contact;
}

void TFormSLDM::done(int result) {
  // Nothing is written if nothing was loaded, and closing_ keeps a second call, such as one made
  // while the message is open, from writing again. Papers are saved on Cancel too, which is the
  // result the close button gives.
  if (loaded_ && !closing_) {
    closing_ = true;
    StoreScreen();
    QString error;
    bool written = false;
    {
      // The block ends the wait cursor before an error message can appear. A failed write does not
      // keep the dialog open.
      WaitCursor wait;
      written = labels::WritePapers(papers_, paperNo_, &error);
    }
    if (!written) xMessage(error);
  }
  ModalDialog::done(result);
}

// RunDialog, when set, takes the place of exec() for the dialogs opened from here and supplies
// their result.
int TFormSLDM::Run(QDialog& dialog) { return RunDialog ? RunDialog(dialog) : dialog.exec(); }

// ---- Printing ----------------------------------------------------------------------------

bool TFormSLDM::Prepare() {
  Load();
  StoreScreen();
  TFormSLDMPageSetUp setup(this);
  setup.setWindowTitle(setup.windowTitle() + QStringLiteral(" ( ") + papers_[paperNo_ - 1].code + QStringLiteral(" )"));
  // Anything but OK leaves the page, orientation and printer of the last accepted setup as they
  // were.
  if (Run(setup) != ModalResult::Ok) return false;
  // The setup dialog applies its choice once more in its done(), so these three values belong
  // together when they are read here.
  page_ = setup.Page();
  landscape_ = setup.Landscape();
  printerIndex_ = setup.PrinterIndex();
  return true;
}

// Table must be set and open, and Prepare must have succeeded; the three print methods test this
// before they call.
void TFormSLDM::RunPrint(const std::function<void(labels::LabelRun&)>& run) {
  TxPrtOn prt;
  prt.UsePrinter(QStringLiteral("SLDM"), printerIndex_, landscape_);
  ReportRun report(prt, QStringLiteral("DM"), QStringLiteral("SLDM"), QString());
  // PrintSheet reaches the printer and the report through these pointers. Both objects live on
  // this stack frame, so the pointers are cleared again before it ends.
  prt_ = &prt;
  report_ = &report;
  pages_ = 0;
  outputOpen_ = false;
  report.ShowStatus();
  labels::LabelRun labels(*Table, Fields(), papers_[paperNo_ - 1]);
  labels.PrintSheet = [this](const labels::LabelSheet& sheet, bool newPage) { return PrintSheet(sheet, newPage); };
  // Pending events are processed first, so that a click on cancel in the status window is noticed
  // while the run keeps this thread busy.
  labels.Cancelled = [&report] {
    ReportEnv::ProcessEvents();
    return report.Cancelled();
  };
  run(labels);
  report.CloseStatus();
  // The printer is opened with the first sheet: a run without labels sends
  // nothing to it.
  if (outputOpen_) report.CloseOutput();
  prt_ = nullptr;
  report_ = nullptr;
}

// The callback for one filled sheet. It returns false when the output cannot be opened or the
// printer reports a failure.
bool TFormSLDM::PrintSheet(const labels::LabelSheet& sheet, bool newPage) {
  if (!outputOpen_) {
    if (!report_->OpenOutput()) return false;
    outputOpen_ = true;
  }
  ++pages_;
  prt_->PageNo = pages_;
  report_->UpdateStatus();
  const PaperData& paper = papers_[paperNo_ - 1];
  const QStringList sender = labels::SenderLines(sender_, paper.on(Key::AirOk));
  // PlaceSheet turns the sheet into texts with dot positions for the page chosen in Prepare.
  // PrintAtDots takes the vertical position first.
  for (const labels::PlacedLine& line : labels::PlaceSheet(sheet, paper, page_, sender))
    prt_->PrintAtDots(line.y, line.x, line.text, line.fontName, line.fontSize);
  if (newPage) prt_->NewPage();
  return !prt_->failed();
}

void TFormSLDM::PrintCurrent() {
  // The order of the tests matters: a null Table is not dereferenced, and the setup dialog appears
  // only when there is an open table to print from.
  if (Table && Table->isOpen() && Prepare()) RunPrint([](labels::LabelRun& run) { run.PrintCurrent(); });
  done(ModalResult::Ok);
}

void TFormSLDM::PrintFromCurrent() {
  if (Table && Table->isOpen() && Prepare()) RunPrint([](labels::LabelRun& run) { run.PrintFromCurrent(); });
  done(ModalResult::Ok);
}

void TFormSLDM::PrintSelection() {
  if (Table && Table->isOpen() && Prepare()) {
    // The caller's own query and record come back afterwards, so its
    // selection state still matches what the table shows.
    const QString callerQuery = Table->queryExpression();
    // End of file is noted separately, because the record number alone would not bring that state
    // back.
    const bool atEnd = Table->eof();
    const quint32 at = Table->recNo();
    // A blank filter is not set as a query. It counts as success here and leads to the
    // empty-selection message below.
    const DbResult selected = SelectFilter.trimmed().isEmpty() ? DbResult::Ok() : Table->setQuery(SelectFilter);
    if (!selected.ok) {
      xMessage(selected.message);
    } else if (SelectFilter.trimmed().isEmpty() || Table->queryCount() == 0) {
      xMessage(kEmptySelection);
    } else {
      // Printing onwards from the first record of the query covers the whole selection.
      Table->first();
      RunPrint([](labels::LabelRun& run) { run.PrintFromCurrent(); });
    }
    // Runs in each of the three cases above, so the caller's state is restored after a failed or
    // empty selection as well.
    DbResult restored = DbResult::Ok();
    if (atEnd) {
      if (callerQuery.isEmpty())
        Table->clearQuery();
      else
        restored = Table->setQuery(callerQuery);
      // Going to the last record and one step further puts the table back at end of file under the
      // caller's own query.
      Table->last();
      Table->next();
    } else {
      restored = xRestoreFilter(*Table, callerQuery, callerQuery.isEmpty() ? 0 : 1, at);
    }
    if (!restored.ok) xMessage(restored.message);
  }
  done(ModalResult::Ok);
}

void TFormSLDM::OpenSenderSettings() {
  Load();
  TFormSLDMSet dialog(this);
  // sender_ is a copy used by PrintSheet, so it is read again after a save; after a cancel the old
  // lines remain valid.
  if (Run(dialog) == ModalResult::Ok) sender_ = labels::ReadSender();
}

// Each sample line has its own font, kept in the current paper under the two keys for that line.
// The choice is saved with the papers in done().
void TFormSLDM::ChangeLineFont(Line line) {
  Load();
  PaperData& p = papers_[paperNo_ - 1];
  TFormFontChange picker(this);
  picker.FontName = p.fontName(line);
  picker.FontSize = QString::number(p.fontSize(line));
  picker.SampleText = samples_[static_cast<int>(line)]->text();
  if (Run(picker) != ModalResult::Ok) return;
  p.set(labels::FontNameKey(line), picker.chosenFontName());
  p.set(labels::FontSizeKey(line), QString::number(picker.chosenFontSize()));
  ShowPaper();
}

// ---- TFormSLDMSet ------------------------------------------------------------------------

TFormSLDMSet::TFormSLDMSet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLDMSet"));
  setWindowTitle(QStringLiteral(" D.M'출력-환경설정"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("보내는 곳 (발 신 자)"), this);
  auto* grid = new QGridLayout(group);
  const struct {
    const char* name;
    const char* caption;
  } fields[5] = {{"EditAddr1", "첫번째줄"}, {"EditAddr2", "두번째줄"}, {"EditAddr3", "세번째줄"},
                 {"EditCall", "우편번호"},  {"EditTele", "전화번호"}};
  for (int k = 0; k < 5; ++k) {
    edits_[k] = new TxEdit(group);
    edits_[k]->setObjectName(QString::fromLatin1(fields[k].name));
    edits_[k]->setKeyEnter(true);
    edits_[k]->setMinimumWidth(k < 3 ? 360 : 140);
    grid->addWidget(new QLabel(QString::fromUtf8(fields[k].caption), group), k, 0);
    grid->addWidget(edits_[k], k, 1);
  }
  layout->addWidget(group);
  QPushButton* ok = xButton(this, "BitBtnOk", QStringLiteral("자료저장[F12]"));
  QPushButton* cancel = xButton(this, "BitBtnCancel", QStringLiteral("저장취소[Esc]"));
  connect(ok, &QPushButton::clicked, this, &TFormSLDMSet::Save);
  layout->addLayout(xConfirmCancelRow(this, ok, cancel));
  WindowStateKeeper::Install(this, QStringLiteral("DMSet"), 250, 300);
}

void TFormSLDMSet::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  // The stored sender is read on every show, so input left from a cancelled edit does not come
  // back.
  const labels::SenderInfo s = labels::ReadSender();
  const QString values[5] = {s.addr1, s.addr2, s.addr3, s.call, s.tele};
  for (int k = 0; k < 5; ++k) edits_[k]->setText(values[k]);
  edits_[0]->setFocus();
}

bool TFormSLDMSet::Save() {
  labels::SenderInfo s;
  s.addr1 = edits_[0]->text();
  s.addr2 = edits_[1]->text();
  s.addr3 = edits_[2]->text();
  s.call = edits_[3]->text();
  s.tele = edits_[4]->text();
  QString error;
  // On a failed write the dialog stays open with the input intact, so the user can try again.
  if (!labels::WriteSender(s, &error)) {
    xMessage(error);
    return false;
  }
  done(ModalResult::Ok);
  return true;
}

// ---- TFormSLDMPageSetUp ------------------------------------------------------------------

TFormSLDMPageSetUp::TFormSLDMPageSetUp(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLDMPageSetUp"));
  setWindowTitle(QStringLiteral(" 인쇄작업"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("프린터"), this);
  auto* grid = new QGridLayout(group);
  // Adds a caption with an empty value label beside it and returns the label for Apply to fill.
  const auto row = [&](int r, const QString& caption, const char* name) {
    auto* value = new QLabel(group);
    value->setObjectName(QString::fromLatin1(name));
    grid->addWidget(new QLabel(caption, group), r, 0);
    grid->addWidget(value, r, 1);
    return value;
  };
  name_ = row(0, QStringLiteral("프린터 이름"), "LabelPrinterName");
  dots_ = row(1, QStringLiteral("용지크기 (dot)"), "LabelDots");
  inches_ = row(2, QStringLiteral("용지크기 (inch)"), "LabelInches");
  mm_ = row(3, QStringLiteral("용지크기 (mm)"), "LabelMillimetres");
  landscape_ = new QCheckBox(QStringLiteral("넓은방향"), group);
  landscape_->setObjectName(QStringLiteral("CheckBoxLandscape"));
  // clicked reacts to the user alone. With toggled, the setChecked in Apply would come back here
  // and turn a stored orientation of 2 into 0.
  connect(landscape_, &QCheckBox::clicked, this, [this](bool checked) {
    // 1 is the upright page and any other value counts as wide, so the 0 set here and the 2 set in
    // PrinterSetup have the same effect in Apply.
    orientation_ = checked ? 0 : 1;
    Apply();
  });
  grid->addWidget(landscape_, 4, 1);
  layout->addWidget(group);
  auto* buttons = new QHBoxLayout;
  QPushButton* setup = xButton(this, "ButtonPrinterSetup", QStringLiteral("프린터설정[F3]"));
  QPushButton* print = xButton(this, "ButtonPrint", QStringLiteral("인쇄시작[F5]"));
  QPushButton* cancel = xButton(this, "ButtonCancel", QStringLiteral("인쇄취소[Esc]"));
  connect(setup, &QPushButton::clicked, this, &TFormSLDMPageSetUp::PrinterSetup);
  connect(print, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  buttons->addWidget(setup);
  buttons->addStretch(1);
  buttons->addWidget(print);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  xBindKey(this, QKeySequence(Qt::Key_F3), setup);
  xBindKey(this, QKeySequence(Qt::Key_F5), print);
  WindowStateKeeper::Install(this, QString(), 0, 0);
}

void TFormSLDMPageSetUp::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  const labels::PrinterSetting stored = labels::ReadPrinterSetting();
  storedIndex_ = stored.printerIndex;
  // The list of printers may have changed since the setting was stored. With three printers, -1 to
  // 2 are kept, while 3 or -2 becomes -1.
  if (storedIndex_ >= PrinterCatalog::Current().names().size() || storedIndex_ < -1) storedIndex_ = -1;
  orientation_ = stored.orientation;
  Apply();
}

// Derives the printer, the page and the displayed texts from storedIndex_ and orientation_, so
// call it after changing either. The resolved printer goes to printerIndex_, and storedIndex_
// keeps the choice as it was stored.
void TFormSLDMPageSetUp::Apply() {
  const PrinterCatalog& catalog = PrinterCatalog::Current();
  printerIndex_ = catalog.resolve(storedIndex_);
  const bool wide = orientation_ != 1;
  landscape_->setChecked(wide);
  // A negative index means no printer could be resolved; the substitute metrics still give page_
  // and the labels values to show.
  const PageMetrics metrics = printerIndex_ >= 0 ? catalog.page(printerIndex_, wide) : PageMetrics::NoPrinter();
  page_ = labels::LabelPage::Of(metrics);
  name_->setText(printerIndex_ >= 0 ? catalog.names().value(printerIndex_) : QStringLiteral("설치된 프린터가 없습니다"));
  dots_->setText(QStringLiteral("세로 %1 x 가로 %2  (%3 x %4 dpi)")
                     .arg(page_.height)
                     .arg(page_.width)
                     .arg(page_.dpiY)
                     .arg(page_.dpiX));
  // Dots divided by dots per inch, for each direction separately: 6600 dots at 600 dpi show as
  // 11.00.
  inches_->setText(QStringLiteral("세로 %1 x 가로 %2")
                       .arg(double(page_.height) / page_.dpiY, 0, 'f', 2)
                       .arg(double(page_.width) / page_.dpiX, 0, 'f', 2));
  mm_->setText(QStringLiteral("세로 %1 x 가로 %2").arg(page_.heightMm).arg(page_.widthMm));
}

void TFormSLDMPageSetUp::PrinterSetup() {
  // Works on copies, so the present choice stays untouched when setup returns false.
  int index = printerIndex_;
  bool wide = orientation_ != 1;
  if (!PrinterCatalog::Current().setup(this, &index, &wide)) return;
  storedIndex_ = index;
  orientation_ = wide ? 2 : 1;
  Apply();
}

void TFormSLDMPageSetUp::done(int result) {
  // Brings page_ and printerIndex_ up to date before Prepare reads them. The setting is written on
  // Cancel as well as on OK, and a failed write is reported without stopping the close.
  Apply();
  QString error;
  if (!labels::WritePrinterSetting({orientation_, storedIndex_}, &error)) xMessage(error);
  ModalDialog::done(result);
}
