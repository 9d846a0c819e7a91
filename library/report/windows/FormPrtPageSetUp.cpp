#include "library/report/windows/FormPrtPageSetUp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QQueue>
#include <QTimer>
#include <QVBoxLayout>

#include "library/report/PrinterCatalog.h"
#include "library/report/ReportEnv.h"
#include "library/report/ReportFont.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"

namespace {

QQueue<TFormPrtPageSetUp::Answer>& Answers() {
  static QQueue<TFormPrtPageSetUp::Answer> answers;
  return answers;
}

const QString kNoPrinter = QStringLiteral("현재 설치되어있는 프린터가 없으므로 프린터로의 인쇄는 불가능합니다");

// Copies, margins and offsets: whole numbers of at most three characters,
// read back leniently when the dialog closes.
TxEdit* CountEdit(const char* name, QWidget* parent) {
  auto* edit = new TxEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(3);
  edit->setAlignment(Qt::AlignRight);
  edit->setFixedWidth(56);
  return edit;
}

// The font size: two digit positions.
TxEdit* FontSizeEdit(QWidget* parent) {
  auto* edit = new TxEdit(parent);
  edit->setObjectName(QStringLiteral("EditFontSize"));
  edit->setTextFormat(QStringLiteral("99"));
  edit->setFixedWidth(40);
  return edit;
}

QComboBox* SpacingBox(const char* name, const QStringList& items, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  box->addItems(items);
  box->lineEdit()->setMaxLength(2);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setFixedWidth(64);
  return box;
}

QLabel* ValueLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// A pinned control: greyed in the button-face colour and not changeable.
void Pin(QWidget* control) {
  control->setEnabled(false);
  control->setBackgroundRole(QPalette::Button);
  control->setAutoFillBackground(true);
}

// A pinned input field shows the button-face colour, which also keeps the
// focus colour off it.
void ShowButtonFace(TxEdit* edit) { edit->setColor(edit->palette().color(QPalette::Button)); }

void Pin(TxEdit* edit) {
  ShowButtonFace(edit);
  edit->setEnabled(false);
}

QString Inches(int dots, int dpi) { return QString::number(double(dots) / dpi, 'f', 2); }
QString Millimetres(int dots, int dpi) { return QString::number(qRound(double(dots) / dpi * 25.4)); }

}  // namespace

TFormPrtPageSetUp::TFormPrtPageSetUp(const PrintPresets& presets, QWidget* parent)
    : QDialog(parent), settings_(presets.reportName), autoStart_(presets.autoStart) {
  setObjectName(QStringLiteral("FormPrtPageSetUp"));
  ReportName = settings_.reportName();
  setFont(UiFonts::Fixed(10));
  BuildUi();

  editForm_->setEnabled(settings_.templateExists());
  settings_.load();
  settings_.applyPresets(presets);
  preview_->setEnabled(presets.previewEnabled);
  excel_->setEnabled(presets.excelEnabled);
  ShowSettings();
  RecomputeGeometry();

  setWindowTitle(QStringLiteral(" 인쇄작업 ") + ReportName.toUpper());
  ReportEnv::KeepWindowState(this, ReportName, 100, 120);

  if (autoStart_) {
    autoTimer_ = new QTimer(this);
    autoTimer_->setSingleShot(true);
    autoTimer_->setInterval(1);
    connect(autoTimer_, &QTimer::timeout, this, [this] {
      autoTimer_->stop();
      print_->click();
    });
    autoTimer_->start();
  }
}

TFormPrtPageSetUp::~TFormPrtPageSetUp() = default;

void TFormPrtPageSetUp::BuildUi() {
  setModal(true);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* root = new QVBoxLayout(this);

  auto* printerBox = new QGroupBox(QStringLiteral("프린터 이름"), this);
  printerBox->setObjectName(QStringLiteral("GroupBoxPrinter"));
  auto* printerRow = new QHBoxLayout(printerBox);
  printerName_ = ValueLabel("LabelPrinterName", printerBox);
  printerSetup_ = new QPushButton(QStringLiteral("프린터설정"), printerBox);
  printerSetup_->setObjectName(QStringLiteral("ButtonPrinterSetup"));
  printerRow->addWidget(printerName_, 1);
  printerRow->addWidget(printerSetup_);
  root->addWidget(printerBox);

  auto* middle = new QHBoxLayout;
  root->addLayout(middle);

  auto* left = new QGridLayout;
  middle->addLayout(left);
  int row = 0;
  auto addRow = [&](const QString& caption, QWidget* control) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(control);
    left->addWidget(label, row, 0);
    left->addWidget(control, row, 1, Qt::AlignLeft);
    ++row;
  };
  lpi_ = SpacingBox("ComboBoxLPI", {"6", "8", "7", "9", "10", "11"}, this);
  cpi_ = SpacingBox("ComboBoxCPI", {"12", "15"}, this);
  copies_ = CountEdit("EditCopies", this);
  leftMargin_ = CountEdit("EditLeftMargin", this);
  leftOffset_ = CountEdit("EditLeftOffset", this);
  topMargin_ = CountEdit("EditTopMargin", this);
  topOffset_ = CountEdit("EditTopOffset", this);
  bottomMargin_ = CountEdit("EditBottomMargin", this);
  range_ = new QComboBox(this);
  range_->setObjectName(QStringLiteral("ComboBoxRange"));
  range_->addItems(RangeItems());
  addRow(QStringLiteral("LPI"), lpi_);
  addRow(QStringLiteral("CPI"), cpi_);
  addRow(QStringLiteral("인쇄매수"), copies_);
  addRow(QStringLiteral("좌측여백(&L)"), leftMargin_);
  addRow(QStringLiteral("좌측여백 미세조정( DOT )"), leftOffset_);
  addRow(QStringLiteral("상단여백(&T)"), topMargin_);
  addRow(QStringLiteral("상단여백 미세조정( DOT )"), topOffset_);
  addRow(QStringLiteral("하단여백(&B)"), bottomMargin_);
  addRow(QStringLiteral("인쇄범위"), range_);

  auto* right = new QVBoxLayout;
  middle->addLayout(right);
  auto* fontBox = new QGroupBox(QStringLiteral("글씨체"), this);
  fontBox->setObjectName(QStringLiteral("GroupBoxFont"));
  auto* fontGrid = new QGridLayout(fontBox);
  fontName_ = new QComboBox(fontBox);
  fontName_->setObjectName(QStringLiteral("ComboBoxFontName"));
  fontName_->setEditable(true);
  fontName_->setInsertPolicy(QComboBox::NoInsert);
  fontName_->addItems(QFontDatabase::families());
  fontSize_ = FontSizeEdit(fontBox);
  sample_ = ValueLabel("LabelSample", fontBox);
  sample_->setText(QStringLiteral("가나다라 ABCD 1234"));
  sample_->setMinimumHeight(36);
  fontGrid->addWidget(fontName_, 0, 0);
  fontGrid->addWidget(fontSize_, 0, 1);
  fontGrid->addWidget(sample_, 1, 0, 1, 2);
  right->addWidget(fontBox);

  landscape_ = new QCheckBox(QStringLiteral("넓은방향"), this);
  landscape_->setObjectName(QStringLiteral("CheckBoxLandscape"));
  repeat_ = new QCheckBox(QStringLiteral("반복표시"), this);
  repeat_->setObjectName(QStringLiteral("CheckBoxRepeat"));
  bold_ = new QCheckBox(QStringLiteral("굵은문자"), this);
  bold_->setObjectName(QStringLiteral("CheckBoxBold"));
  auto* checks = new QHBoxLayout;
  checks->addWidget(landscape_);
  checks->addWidget(repeat_);
  checks->addWidget(bold_);
  right->addLayout(checks);

  auto* pageBox = new QGroupBox(QStringLiteral("용지"), this);
  pageBox->setObjectName(QStringLiteral("GroupBoxPage"));
  auto* pageGrid = new QGridLayout(pageBox);
  dpiY_ = ValueLabel("LabelDpiY", pageBox);
  dpiX_ = ValueLabel("LabelDpiX", pageBox);
  height_ = ValueLabel("LabelHeight", pageBox);
  width_ = ValueLabel("LabelWidth", pageBox);
  maxLine_ = ValueLabel("LabelMaxLine", pageBox);
  maxChar_ = ValueLabel("LabelMaxChar", pageBox);
  const std::pair<QString, QLabel*> pageRows[] = {
      {QStringLiteral("수직"), dpiY_},    {QStringLiteral("수평"), dpiX_},
      {QStringLiteral("높이(Y)"), height_}, {QStringLiteral("넓이(X)"), width_},
      {QStringLiteral("MaxLine"), maxLine_}, {QStringLiteral("MaxChar"), maxChar_}};
  int pr = 0;
  for (const auto& [caption, label] : pageRows) {
    pageGrid->addWidget(new QLabel(caption, pageBox), pr, 0);
    pageGrid->addWidget(label, pr, 1);
    ++pr;
  }
  right->addWidget(pageBox);
  right->addStretch(1);

  warning_ = ValueLabel("LabelWarning", this);
  warning_->setWordWrap(true);
  warning_->setStyleSheet(QStringLiteral("color: #c00000;"));
  warning_->hide();
  root->addWidget(warning_);

  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  print_ = button("ButtonPrint", QStringLiteral("인쇄시작[F5]"));
  preview_ = button("ButtonPreview", QStringLiteral("미리보기[F6]"));
  textFile_ = button("ButtonTextFile", QStringLiteral("문서파일[F7]"));
  editForm_ = button("ButtonEditForm", QStringLiteral("양식변경[F8]"));
  excel_ = button("ButtonExcel", QStringLiteral("엑셀저장[F9]"));
  cancel_ = button("ButtonCancel", QStringLiteral("인쇄취소[Esc]"));
  root->addLayout(buttons);

  connect(print_, &QPushButton::clicked, this, &TFormPrtPageSetUp::OnPrint);
  connect(preview_, &QPushButton::clicked, this, [this] { Finish(QStringLiteral("SCR")); });
  connect(textFile_, &QPushButton::clicked, this, &TFormPrtPageSetUp::OnTextFile);
  connect(editForm_, &QPushButton::clicked, this, &TFormPrtPageSetUp::OnEditForm);
  connect(excel_, &QPushButton::clicked, this, [this] { Finish(QStringLiteral("EXC")); });
  connect(cancel_, &QPushButton::clicked, this, [this] { Finish(QStringLiteral("EXIT")); });
  connect(printerSetup_, &QPushButton::clicked, this, &TFormPrtPageSetUp::OnPrinterSetup);
  connect(lpi_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    TakeControls();
    RecomputeGeometry();
  });
  connect(cpi_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    TakeControls();
    RecomputeGeometry();
  });
  connect(lpi_, &QComboBox::activated, this, [this] {
    TakeControls();
    RecomputeGeometry();
  });
  connect(cpi_, &QComboBox::activated, this, [this] {
    TakeControls();
    RecomputeGeometry();
  });
  connect(fontName_, &QComboBox::currentTextChanged, this, [this] { UpdateSample(); });
  connect(fontSize_, &QLineEdit::textChanged, this, [this] { UpdateSample(); });
  connect(bold_, &QCheckBox::toggled, this, [this] { UpdateSample(); });
}

void TFormPrtPageSetUp::ShowSettings() {
  const PrintValues& v = settings_.values;
  const PrintPins& p = settings_.pins;
  lpi_->setEditText(v.lpi);
  cpi_->setEditText(v.cpi);
  fontName_->setEditText(v.fontName);
  fontSize_->setText(QString::number(v.fontSize));
  copies_->setText(QString::number(v.copies));
  leftMargin_->setText(QString::number(v.leftMargin));
  leftOffset_->setText(QString::number(v.leftOffset));
  topMargin_->setText(QString::number(v.topMargin));
  topOffset_->setText(QString::number(v.topOffset));
  bottomMargin_->setText(QString::number(v.bottomMargin));
  range_->setCurrentIndex(int(RangeItems().indexOf(v.targetMode)));
  landscape_->setChecked(v.landscape());
  repeat_->setChecked(v.loopMenu == QStringLiteral("Y"));
  bold_->setChecked(v.fontBold == QStringLiteral("Y"));

  if (p.lpi) Pin(lpi_);
  if (p.cpi) Pin(cpi_);
  if (p.fontName) Pin(fontName_);
  if (p.fontSize) {
    ShowButtonFace(fontSize_);  // read-only rather than disabled
    fontSize_->setReadOnly(true);
  }
  if (p.topMargin) Pin(topMargin_);
  if (p.leftMargin) Pin(leftMargin_);
  if (p.bottomMargin) Pin(bottomMargin_);
  if (p.landscape) Pin(landscape_);
  if (p.bold) Pin(bold_);
  if (p.range) Pin(range_);
  UpdateSample();
}

void TFormPrtPageSetUp::TakeControls() {
  PrintValues& v = settings_.values;
  v.lpi = lpi_->currentText();
  v.cpi = cpi_->currentText();
  v.fontName = fontName_->currentText();
  v.fontSize = ReportEnv::ToInt(fontSize_->text());
  v.copies = ReportEnv::ToInt(copies_->text());
  v.leftMargin = ReportEnv::ToInt(leftMargin_->text());
  v.leftOffset = ReportEnv::ToInt(leftOffset_->text());
  v.topMargin = ReportEnv::ToInt(topMargin_->text());
  v.topOffset = ReportEnv::ToInt(topOffset_->text());
  v.bottomMargin = ReportEnv::ToInt(bottomMargin_->text());
  if (landscape_->isChecked()) {
    if (v.orientation == 1) v.orientation = 0;
  } else {
    v.orientation = 1;
  }
  v.loopMenu = repeat_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
  v.fontBold = bold_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
  v.targetMode = range_->currentIndex() >= 0 ? range_->currentText() : QString();
}

void TFormPrtPageSetUp::RecomputeGeometry() {
  // A correction stays on show until the user enters other spacing.
  const bool sameSpacing = settings_.values.lpi == shownLpi_ && settings_.values.cpi == shownCpi_;
  const QString previousWarning = geometry_.spacing.warning;
  geometry_ = settings_.computeGeometry(PrinterCatalog::Current());
  if (sameSpacing && geometry_.spacing.warning.isEmpty()) geometry_.spacing.warning = previousWarning;
  shownLpi_ = settings_.values.lpi;
  shownCpi_ = settings_.values.cpi;
  // The corrected spacing goes back into the boxes.
  if (lpi_->currentText() != settings_.values.lpi) lpi_->setEditText(settings_.values.lpi);
  if (cpi_->currentText() != settings_.values.cpi) cpi_->setEditText(settings_.values.cpi);
  landscape_->setChecked(settings_.values.landscape());
  ShowGeometry();
}

void TFormPrtPageSetUp::ShowGeometry() {
  const PageMetrics& page = geometry_.grid.page;
  printerName_->setText(geometry_.noPrinter ? QStringLiteral("(설치된 프린터 없음)") : geometry_.printerName);
  dpiY_->setText(QString::number(page.dpiY));
  dpiX_->setText(QString::number(page.dpiX));
  height_->setText(QStringLiteral("%1 dot  %2 inch  %3 mm")
                       .arg(page.height)
                       .arg(Inches(page.height, page.dpiY), Millimetres(page.height, page.dpiY)));
  width_->setText(QStringLiteral("%1 dot  %2 inch  %3 mm")
                      .arg(page.width)
                      .arg(Inches(page.width, page.dpiX), Millimetres(page.width, page.dpiX)));
  maxLine_->setText(FormatMaxLine(geometry_.grid.linesPerPage));
  maxChar_->setText(FormatMaxChar(geometry_.grid.cellsPerLine));
  warning_->setText(geometry_.spacing.warning);
  warning_->setVisible(!geometry_.spacing.warning.isEmpty());
}

void TFormPrtPageSetUp::UpdateSample() {
  sample_->setFont(ReportFont(fontName_->currentText(), ReportEnv::ToInt(fontSize_->text()), bold_->isChecked()));
}

void TFormPrtPageSetUp::keyPressEvent(QKeyEvent* event) {
  QPushButton* target = nullptr;
  switch (event->key()) {
    case Qt::Key_F5: target = print_; break;
    case Qt::Key_F6: target = preview_; break;
    case Qt::Key_F7: target = textFile_; break;
    case Qt::Key_F8: target = editForm_; break;
    case Qt::Key_F9: target = excel_; break;
    case Qt::Key_Escape: target = cancel_; break;
    default: QDialog::keyPressEvent(event); return;
  }
  if (target->isEnabled()) target->click();
  event->accept();
}

void TFormPrtPageSetUp::Finish(const QString& target) {
  Target = target;
  accept();
}

void TFormPrtPageSetUp::OnPrint() {
  if (PrinterCatalog::Current().empty()) {
    ReportEnv::Message(kNoPrinter);
    Finish(QStringLiteral("EXIT"));
    return;
  }
  Finish(QStringLiteral("PRT"));
}

void TFormPrtPageSetUp::OnTextFile() {
  TakeControls();
  const QString file = AskTextFileName();
  if (file.isEmpty()) {
    Finish(QStringLiteral("LOOP"));
    return;
  }
  TextFileName = file;
  Finish(QStringLiteral("TXT"));
}

QString TFormPrtPageSetUp::AskTextFileName() {
  if (answerTextFile_) return *answerTextFile_;
  // The program folder's DOC folder, where every other save of a report
  // opens.
  QFileDialog dialog(this, QStringLiteral("문서파일로 저장"), ReportEnv::DocFolder());
  dialog.setObjectName(QStringLiteral("SaveDialogText"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({QStringLiteral("텍스트화일(*.txt)"), QStringLiteral("노트패드화일(*.txt)"),
                         QStringLiteral("워드패드화일(*.doc)"), QStringLiteral("한글워드프로세서(*.hwp)")});
  dialog.setDefaultSuffix(QStringLiteral("TXT"));
  dialog.selectFile(QStringLiteral("VORNIK.TXT"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

void TFormPrtPageSetUp::OnEditForm() {
  if (settings_.templateExists()) ReportEnv::OpenInTextEditor(settings_.templatePath());
  Finish(QStringLiteral("EXIT"));
}

void TFormPrtPageSetUp::OnPrinterSetup() {
  PrinterCatalog& catalog = PrinterCatalog::Current();
  if (catalog.empty()) {
    ReportEnv::Message(kNoPrinter +
                       QStringLiteral("\r미리보기 기능은 가능하므로 출력상태를 확인하려면 미리보기를 하세요"));
    return;
  }
  TakeControls();
  settings_.values.printerIndex = -1;
  int index = catalog.defaultIndex();
  bool landscape = settings_.values.landscape();
  if (catalog.setup(this, &index, &landscape)) {
    settings_.values.printerIndex = index;
    settings_.values.orientation = landscape ? 2 : 1;
  }
  RecomputeGeometry();
}

void TFormPrtPageSetUp::done(int result) {
  if (!closed_) {
    closed_ = true;
    if (autoTimer_) autoTimer_->stop();
    TakeControls();
    RecomputeGeometry();
    QString error;
    if (!settings_.save(&error)) ReportEnv::Message(error);
  }
  QDialog::done(result);
}

PrintChoice TFormPrtPageSetUp::Choice() const { return settings_.choice(geometry_, Target, TextFileName); }

void TFormPrtPageSetUp::QueueAnswerForTesting(Answer answer) { Answers().enqueue(std::move(answer)); }
void TFormPrtPageSetUp::ClearAnswersForTesting() { Answers().clear(); }
bool TFormPrtPageSetUp::HasQueuedAnswer() { return !Answers().isEmpty(); }
TFormPrtPageSetUp::Answer TFormPrtPageSetUp::TakeAnswer() { return Answers().dequeue(); }

PrintChoice RunPrintDialog(const PrintPresets& presets, QWidget* parent) {
  TFormPrtPageSetUp dialog(presets, parent);
  if (TFormPrtPageSetUp::HasQueuedAnswer()) {
    const TFormPrtPageSetUp::Answer answer = TFormPrtPageSetUp::TakeAnswer();
    dialog.AnswerTextFileForTesting(answer.textFileName);
    dialog.show();
    if (answer.adjust) answer.adjust(dialog);
    auto* button = answer.button.isEmpty() ? nullptr : dialog.findChild<QPushButton*>(answer.button);
    if (button && button->isEnabled()) {
      button->click();
    } else {
      dialog.close();
    }
  } else {
    dialog.exec();
  }
  return dialog.Choice();
}
