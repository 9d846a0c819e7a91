#include "customers/windows/TFormSLFam.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/dialogs/TFormSLStatYang.h"
#include "library/settings/Folders.h"
#include "library/text/TextConvert.h"
#include "library/ui/EnterKey.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"

namespace {

struct ColumnDesign {
  const char* name;
  const char* title;
  int maxBytes;  // the stored width
  int chars;     // the shown width
};
const ColumnDesign kColumns[] = {{"Name", "성   명", 10, 11},
                                 {"Relation", "*가족관계", 4, 6},
                                 {"Birth", "생년월일", 0, 11},
                                 {"Calendar", "*양/음", 2, 4},
                                 {"Remark", "참고사항", 14, 15}};

constexpr int kName = 0, kRelation = 1, kBirth = 2, kCalendar = 3, kRemark = 4;

QString& Field(FamilyRow& row, int column) {
  switch (column) {
    case kName: return row.name;
    case kRelation: return row.relation;
    case kBirth: return row.birth;
    case kCalendar: return row.calendar;
    default: return row.remark;
  }
}

}  // namespace

TFormSLFam::TFormSLFam(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLFam"));
  setWindowTitle(QStringLiteral(" 가족사항"));
  setFont(UiFonts::Fixed(10));
  PickCalendar = [this](QString* choice) { return TFormSLStatYang::Pick(this, choice); };
  BuildLayout();
  WindowStateKeeper::Install(this, QStringLiteral("SLFam"), 120, 300);
}

TFormSLFam::~TFormSLFam() {
  // The inputs lose the focus while the dialog goes: nothing is copied then.
  for (const auto& line : inputs_)
    for (TxEdit* edit : line) {
      edit->removeEventFilter(this);
      disconnect(edit, nullptr, this, nullptr);
    }
}

void TFormSLFam::BuildLayout() {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(2);
  grid->setVerticalSpacing(1);
  for (int c = 0; c < 5; ++c) {
    auto* title = new QLabel(QString::fromUtf8(kColumns[c].title), this);
    title->setObjectName(QStringLiteral("LabelTitle") + QLatin1String(kColumns[c].name));
    title->setAlignment(Qt::AlignCenter);
    grid->addWidget(title, 0, c + 1);
  }
  const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  for (int row = 1; row <= kFamilyRowCount; ++row) {
    auto* number = new QLabel(QString::number(row), this);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(number, row, 0);
    std::array<TxEdit*, 5> line{};
    for (int c = 0; c < 5; ++c) {
      auto* edit = new TxEdit(this);
      edit->setObjectName(QStringLiteral("Edit%1%2").arg(QLatin1String(kColumns[c].name)).arg(row));
      edit->setProperty("row", row);
      if (c == kBirth) edit->setTextFormat(QStringLiteral("9999.99.99"));
      else edit->setMaxLength(kColumns[c].maxBytes);
      edit->setFixedWidth(charWidth * kColumns[c].chars + 10);
      edit->installEventFilter(this);
      if (c != kCalendar) connect(edit, &TxEdit::editingFinished, this, [this, edit] { CopyInput(edit); });
      grid->addWidget(edit, row, c + 1);
      line[c] = edit;
    }
    inputs_ << line;
  }
  auto* note = new QLabel(QStringLiteral("생년월일을 '0000.00.00'으로 입력하면 저장되지\n않으며 자동으로 삭제되어집니다."), this);
  note->setObjectName(QStringLiteral("LabelNote"));

  auto* save = new QPushButton(QStringLiteral("자료저장[F12]"), this);
  save->setObjectName(QStringLiteral("BitBtnSave"));
  save->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("저장취소[Esc]"), this);
  cancel->setObjectName(QStringLiteral("BitBtnCancel"));
  cancel->setAutoDefault(false);
  connect(save, &QPushButton::clicked, this, [this] { Save(); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  xBindKey(this, QKeySequence(Qt::Key_F12), save);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(note);
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);
}

TxEdit* TFormSLFam::Input(int row, Column column) const {
  if (row < 1 || row > inputs_.size()) return nullptr;
  return inputs_[row - 1][static_cast<int>(column)];
}

void TFormSLFam::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  if (loaded_) return;
  loaded_ = true;
  DataFolder = xDataPath();
  const DbResult r = FamilyStore::Load(DataFolder, OwnerKey, &LoadedRows);
  if (!r) xMessage(r.message);
  Rows = LoadedRows;
  ShowRows();
  if (!inputs_.isEmpty()) inputs_[0][kName]->setFocus();
}

void TFormSLFam::ShowRows() {
  for (int i = 0; i < inputs_.size(); ++i) ShowRow(i);
}

void TFormSLFam::ShowRow(int index) {
  FamilyRow& row = Rows[index];
  for (int c = 0; c < 5; ++c) inputs_[index][c]->setText(Field(row, c));
}

void TFormSLFam::CopyInput(TxEdit* edit) {
  const int index = edit->property("row").toInt() - 1;
  if (index < 0 || index >= inputs_.size()) return;
  for (int c = 0; c < 5; ++c) {
    if (inputs_[index][c] != edit || c == kCalendar) continue;
    const QString text = edit->text();
    Field(Rows[index], c) = c == kBirth ? (xIsEmpty(text) ? QString() : text) : text.trimmed();
  }
}

bool TFormSLFam::PickRelation(int index) {
  TxTable table;
  if (!table.Execute(QStringLiteral("IP032"), this)) return false;
  Rows[index].relation = table.Value.trimmed();
  ShowRows();
  return true;
}

bool TFormSLFam::PickFlag(int index) {
  QString choice;
  if (!PickCalendar || !PickCalendar(&choice)) return false;
  Rows[index].calendar = choice.trimmed();
  ShowRows();
  return true;
}

bool TFormSLFam::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<TxEdit*>(watched);
  if (edit && edit->property("row").isValid()) {
    const int index = edit->property("row").toInt() - 1;
    if (xIsEnterPress(event) && edit->text().trimmed().isEmpty()) {
      if (edit == inputs_[index][kRelation]) PickRelation(index);
      if (edit == inputs_[index][kCalendar]) PickFlag(index);
    }
    // The calendar cell shows only what the picker gave.
    if (event->type() == QEvent::FocusOut && edit == inputs_[index][kCalendar]) edit->setText(Rows[index].calendar);
  }
  return ModalDialog::eventFilter(watched, event);
}

bool TFormSLFam::Save() {
  // The cell being typed in counts too.
  for (const auto& line : inputs_)
    for (TxEdit* edit : line) CopyInput(edit);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString warning;
  const DbResult r =
      FamilyStore::Save(DataFolder, OwnerKey, OwnerName, Rows, LoadedRows, Clock::Today().year(), &warning, xAskMergeSide);
  QApplication::restoreOverrideCursor();
  if (!r) {
    xMessage(r.message);
    return false;
  }
  if (!warning.isEmpty()) xMessage(warning);
  done(ModalResult::Ok);
  return true;
}

DbResult TFormSLFam::DeleteFamily(DeletedRows* deleted) {
  DataFolder = xDataPath();
  QString warning;
  const DbResult r = FamilyStore::DeleteFamily(DataFolder, OwnerKey, Clock::Today().year(), deleted, &warning);
  if (r && !warning.isEmpty()) xMessage(warning);
  return r;
}
