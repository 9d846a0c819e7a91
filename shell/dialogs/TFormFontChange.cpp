#include "shell/dialogs/TFormFontChange.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>

#include "library/text/TextConvert.h"
#include "library/ui/Buttons.h"
#include "library/ui/GridLayout.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowState.h"

namespace {
const QString kDefaultSample = QStringLiteral("현재 지정된 글씨체와 크기입니다");
const QString kCaption = QStringLiteral(" 폰트(Font)지정");
}  // namespace

TFormFontChange::TFormFontChange(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormFontChange"));
  setWindowTitle(kCaption);
  setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFont(UiFonts::Fixed(10));

  auto* grid = new QGridLayout(this);
  names_ = new QComboBox(this);
  names_->setObjectName(QStringLiteral("ComboBoxFName"));
  names_->setEditable(true);
  names_->setInsertPolicy(QComboBox::NoInsert);
  names_->setMinimumWidth(240);
  auto* nameLabel = new QLabel(QStringLiteral("&Font"), this);
  nameLabel->setBuddy(names_);
  size_ = new QSpinBox(this);
  size_->setObjectName(QStringLiteral("SpinEditFSize"));
  size_->setRange(1, 99);
  auto* sizeLabel = new QLabel(QStringLiteral("Si&ze"), this);
  sizeLabel->setBuddy(size_);
  preview_ = new QLabel(this);
  preview_->setObjectName(QStringLiteral("LabelSample"));
  preview_->setAlignment(Qt::AlignCenter);
  preview_->setFrameShape(QFrame::StyledPanel);
  preview_->setMinimumSize(420, 90);
  preview_->setAutoFillBackground(true);

  auto* ok = new QPushButton(QStringLiteral("확인[F12]"), this);
  ok->setObjectName(QStringLiteral("ButtonOK"));
  auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  auto* buttons = xConfirmCancelRow(this, ok, cancel);

  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(names_, 0, 1);
  grid->addWidget(sizeLabel, 0, 2);
  grid->addWidget(size_, 0, 3);
  grid->addWidget(preview_, 1, 0, 1, 4);
  grid->addLayout(buttons, 2, 0, 1, 4);

  connect(ok, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  connect(names_, &QComboBox::currentTextChanged, this, &TFormFontChange::updatePreview);
  connect(size_, &QSpinBox::valueChanged, this, &TFormFontChange::updatePreview);
}

void TFormFontChange::showEvent(QShowEvent* event) {
  xApplyFormColor(this, xReadColor());
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  names_->clear();
  names_->addItems(families);
  if (!SampleText.trimmed().isEmpty())
    setWindowTitle(kCaption + QStringLiteral(" : ") + SampleText);
  else
    SampleText = kDefaultSample;
  names_->setEditText(FontName);
  const int index = names_->findText(FontName, Qt::MatchFixedString);
  if (index >= 0) names_->setCurrentIndex(index);
  size_->setValue(xToInt(FontSize));
  updatePreview();
  ModalDialog::showEvent(event);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TFormFontChange::updatePreview() {
  QFont f(UiFonts::ScreenFamily(names_->currentText()));
  f.setPointSize(size_->value());
  preview_->setFont(f);
  preview_->setText(SampleText);
}

QString TFormFontChange::chosenFontName() const { return names_->currentText(); }
int TFormFontChange::chosenFontSize() const { return xToInt(size_->text()); }

bool TFormFontChange::ChangeGridFont(QWidget* owner, QTableView* grid) {
  TFormFontChange picker(owner);
  picker.FontName = grid->font().family();
  picker.FontSize = QString::number(grid->font().pointSize());
  if (picker.exec() != ModalResult::Ok) return false;
  QFont f = grid->font();
  f.setFamily(UiFonts::ScreenFamily(picker.chosenFontName()));
  if (picker.chosenFontSize() > 0) f.setPointSize(picker.chosenFontSize());
  grid->setFont(f);
  grid->horizontalHeader()->setFont(f);
  return true;
}

void TFormFontChange::ShowGridMenu(QWidget* owner, QTableView* grid, const QString& gridKey, const QPoint& at) {
  QMenu menu(owner);
  QAction* font = menu.addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
  QAction* reset =
      menu.addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
  font->setObjectName(QStringLiteral("PopUpFont"));
  reset->setObjectName(QStringLiteral("PopUpReset"));
  QAction* chosen = menu.exec(grid->viewport()->mapToGlobal(at));
  if (chosen == font) ChangeGridFont(owner, grid);
  if (chosen == reset) xResetGrid(gridKey);
}
