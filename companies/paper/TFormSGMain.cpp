#include "companies/paper/TFormSGMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "companies/paper/PaperDocs.h"
#include "companies/paper/TFormSGFound.h"
#include "companies/paper/TFormSGItem.h"
#include "companies/paper/TFormSGList.h"
#include "companies/paper/TFormSGSort.h"
#include "companies/register/RunCorpSeek.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/GridNavigator.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/PickGrid.h"

TFormSGMain* FormSGMain = nullptr;

namespace {

using namespace PaperDocs;

const QString kKey = QStringLiteral("SGMain");
const QColor kThirdColumn(218, 237, 250);

QList<DatasetGridModel::Column> Columns() {
  return {{QStringLiteral("ASDOC01"), QStringLiteral("관리번호"), 80, QLatin1Char('R')},
          {QStringLiteral("ASDOC12"), QStringLiteral("등록번호"), 100},
          {QStringLiteral("ASDOC04"), QStringLiteral("대표자명"), 90},
          {QStringLiteral("ASDOC03"), QStringLiteral("업 체 명"), 180},
          {QStringLiteral("ASDOC05"), QStringLiteral("사업장(행정주소)"), 200},
          {QStringLiteral("ASDOC06"), QStringLiteral("사업장(상세주소)"), 200},
          {QStringLiteral("ASDOC07"), QStringLiteral("업태"), 120},
          {QStringLiteral("ASDOC09"), QStringLiteral("종목"), 120},
          {QStringLiteral("ASDOC35"), QStringLiteral("구분"), 40}};
}

}  // namespace

TFormSGMain::TFormSGMain(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormSGMain"));
  setWindowTitle(QStringLiteral(" 세금계산서/거래명세서 (업체정보)"));
  setFont(UiFonts::Fixed(10));
  BuildLayout();
  const std::pair<const char*, void (TFormSGMain::*)()> actions[] = {
      {"SpeedButtonAdd", &TFormSGMain::NewBuyer},        {"SpeedButtonRep", &TFormSGMain::EditBuyer},
      {"SpeedButtonDel", &TFormSGMain::DeleteBuyer},     {"SpeedButtonLimit", &TFormSGMain::FindBuyers},
      {"SpeedButtonSort", &TFormSGMain::SortBuyers},     {"SpeedButtonList", &TFormSGMain::OpenIssueList},
      {"SpeedButtonPrt", &TFormSGMain::OpenLines},       {"SpeedButtonCorp", &TFormSGMain::ImportCompany},
      {"BitBtnSaveCancel", &TFormSGMain::CancelInput}};
  for (const auto& [name, action] : actions)
    connect(buttons_[QLatin1String(name)], &QPushButton::clicked, this, action);
  connect(buttons_["BitBtnSaveOk"], &QPushButton::clicked, this, [this] { Save(); });
  connect(buttons_["BitBtnExit"], &QPushButton::clicked, this, &QWidget::close);
  const std::pair<int, const char*> keys[] = {{Qt::Key_F2, "SpeedButtonAdd"},  {Qt::Key_F3, "SpeedButtonRep"},
                                              {Qt::Key_F4, "SpeedButtonDel"},  {Qt::Key_F5, "SpeedButtonLimit"},
                                              {Qt::Key_F6, "SpeedButtonSort"}, {Qt::Key_F7, "SpeedButtonList"},
                                              {Qt::Key_F8, "SpeedButtonPrt"},  {Qt::Key_F9, "SpeedButtonCorp"},
                                              {Qt::Key_F12, "BitBtnSaveOk"}};
  for (const auto& [key, name] : keys) xBindKey(this, QKeySequence(key), buttons_[QLatin1String(name)]);
  xBindKey(this, QKeySequence(Qt::Key_Escape),
           QList<QAbstractButton*>{buttons_["BitBtnSaveCancel"], buttons_["BitBtnExit"]});
  connect(grid_, &QTableView::doubleClicked, this, [this] {
    if (buttons_["SpeedButtonList"]->isEnabled()) OpenIssueList();
  });
  connect(edits_["ASDOC01"], &QLineEdit::editingFinished, this, [this] {
    if (StateWord() == Words::kBrowse) return;
    const QString aligned = PartyNo(edits_["ASDOC01"]->text());
    if (aligned != edits_["ASDOC01"]->text()) edits_["ASDOC01"]->setText(aligned);
  });
  connect(edits_["ASDOC12"], &QLineEdit::editingFinished, this, &TFormSGMain::CheckBizNo);
  auto* keeper = WindowStateKeeper::Install(this, kKey, 130, 12);
  keeper->addGrid(grid_, kKey);
  resize(1100, 700);
  EnterBrowse();
}

TFormSGMain::~TFormSGMain() {
  if (FormSGMain == this) FormSGMain = nullptr;
  // The edits lose the focus while the children go; their handlers must not
  // run on a window that is half gone.
  for (TxEdit* e : edits_) e->disconnect(this);
}

TxEdit* TFormSGMain::Edit(const QString& field, int bytes, QWidget* parent) {
  auto* e = new TxEdit(parent);
  e->setObjectName(QStringLiteral("Edit") + field);
  e->setMaxLength(bytes);
  e->setKeyEnter(true);
  e->setKeyArrow(true);
  edits_.insert(field, e);
  return e;
}

void TFormSGMain::BuildLayout() {
  grid_ = NewPickGrid(this);
  AddPickGridPopup(this, grid_, kKey);
  counter_ = new QLabel(this);
  counter_->setObjectName(QStringLiteral("StaticTextRec"));
  auto* navRow = new QHBoxLayout;
  rows_.setGrid(grid_);
  navigator_ = xAddGridNavigator(this, navRow, [this](int step) { rows_.Step(step); });
  const char* hints[] = {"맨처음", "이전", "다음", "마지막"};
  for (int i = 0; i < 4 && i < navigator_.size(); ++i) navigator_[i]->setToolTip(QString::fromUtf8(hints[i]));
  navRow->addStretch();
  navRow->addWidget(counter_);

  group_ = new QGroupBox(this);
  group_->setObjectName(QStringLiteral("GroupBoxInput"));
  auto* form = new QGridLayout(group_);
  bizLabel_ = new QLabel(QStringLiteral("사업번호"), group_);
  bizLabel_->setObjectName(QStringLiteral("LabelBizNo"));
  const struct {
    const char* field;
    const char* label;
    int bytes;
    int row, column;
  } fields[] = {{"ASDOC01", "관리번호", 10, 0, 0}, {"ASDOC12", nullptr, 12, 0, 2}, {"ASDOC04", "대표자명", 16, 1, 0},
                {"ASDOC03", "업 체 명", 32, 1, 2}, {"ASDOC05", "사 업 장", 50, 2, 0}, {"ASDOC06", "", 50, 2, 2},
                {"ASDOC07", "업    태", 32, 3, 0}, {"ASDOC09", "종    목", 32, 3, 2}};
  for (const auto& f : fields) {
    QLabel* label = f.label ? new QLabel(QString::fromUtf8(f.label), group_) : bizLabel_;
    form->addWidget(label, f.row, f.column);
    form->addWidget(Edit(QLatin1String(f.field), f.bytes, group_), f.row, f.column + 1);
  }
  memo_ = new QPlainTextEdit(group_);
  memo_->setObjectName(QStringLiteral("MemoASDOC88"));
  memo_->setTabChangesFocus(true);
  form->addWidget(new QLabel(QStringLiteral("메    모"), group_), 0, 4);
  form->addWidget(memo_, 0, 5, 4, 1);
  form->setColumnStretch(1, 1);
  form->setColumnStretch(3, 1);
  form->setColumnStretch(5, 1);

  QList<QPushButton*> side;
  auto* column = xSideButtonColumn(this,
                                   {{"SpeedButtonAdd", "신규업체[F2]"},
                                    {"SpeedButtonRep", "업체수정[F3]"},
                                    {"SpeedButtonDel", "업체삭제[F4]"},
                                    {"SpeedButtonLimit", "업체찾기[F5]"},
                                    {"SpeedButtonSort", "정렬순서[F6]"},
                                    {"SpeedButtonList", "전체발행내역[F7]"}},
                                   &side);
  for (QPushButton* b : side) buttons_.insert(b->objectName(), b);
  auto* bottom = new QHBoxLayout;
  const std::pair<const char*, const char*> lower[] = {{"SpeedButtonPrt", "세금계산서/거래명세서 발행[F8]"},
                                                       {"SpeedButtonCorp", "업체관리에서 업체자료 가져오기[F9]"},
                                                       {"BitBtnSaveOk", "자료저장[F12]"},
                                                       {"BitBtnSaveCancel", "저장취소[Esc]"},
                                                       {"BitBtnExit", "작업완료[Esc]"}};
  for (const auto& [name, caption] : lower) {
    QPushButton* b = xButton(this, QLatin1String(name), QString::fromUtf8(caption));
    buttons_.insert(b->objectName(), b);
    bottom->addWidget(b);
    if (QLatin1String(name) == QLatin1String("SpeedButtonCorp")) bottom->addStretch();
  }

  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(grid_, 1);
  left->addLayout(navRow);
  left->addWidget(group_);
  top->addLayout(left, 1);
  top->addWidget(column);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top, 1);
  outer->addLayout(bottom);
}

// ---- Showing and closing -------------------------------------------------------------------

void TFormSGMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous() || table_.isOpen()) return;
  DataFolder = xDataPath();
  DbResult r = OpenASDOCTable(DataFolder, table_, true, false);
  if (!r) {
    xMessage(r.message);
    return;
  }
  table_.setOrder(xToInt(xReadString(kKey, QStringLiteral("SORT"), QStringLiteral("1"))) == 2 ? 2 : 1);
  table_.last();
  rows_.Attach(new DatasetGridModel(table_, Columns(), this), [this] { ShowRecord(); });
  Reload(table_.eof() ? 0 : table_.recNo());
  EnterBrowse();
  PaintColumns();
}

void TFormSGMain::closeEvent(QCloseEvent* event) {
  if (table_.isOpen()) {
    xWriteString(kKey, QStringLiteral("SORT"), QString::number(std::max(1, table_.order())));
    rows_.Detach();
    table_.close();
  }
  EnterBrowse();
  QWidget::closeEvent(event);
}

// ---- Display -----------------------------------------------------------------------------------

void TFormSGMain::Reload(quint32 recno) { rows_.Reload(recno); }

QString TFormSGMain::Counter() const { return counter_->text(); }

void TFormSGMain::ShowRecord() {
  const bool none = !table_.isOpen() || table_.eof() || rows_.rowCount() == 0;
  const Buyer b = none ? Buyer{} : ReadBuyer(table_);
  const std::pair<const char*, const QString*> shown[] = {
      {"ASDOC01", &b.no},      {"ASDOC12", &b.bizNo},    {"ASDOC04", &b.owner},   {"ASDOC03", &b.name},
      {"ASDOC05", &b.address1}, {"ASDOC06", &b.address2}, {"ASDOC07", &b.bizType}, {"ASDOC09", &b.bizItem}};
  for (const auto& [field, value] : shown) edits_[QLatin1String(field)]->setText(*value);
  memo_->setPlainText(b.memo);
  counter_->setText(rows_.CounterText());
}

void TFormSGMain::PaintColumns() {
  if (!rows_.model()) return;
  rows_.PaintOrderColumn();
  rows_.model()->SetColumnBackground(2, kThirdColumn);
  ShowRecord();
}

void TFormSGMain::CheckBizNo() {
  const bool valid = xBizNoCheck(edits_["ASDOC12"]->text());
  bizLabel_->setText(valid ? QStringLiteral("사업번호") : QStringLiteral("검증오류"));
  QPalette p = bizLabel_->palette();
  p.setColor(QPalette::WindowText, valid ? Qt::black : Qt::red);
  bizLabel_->setPalette(p);
}

// ---- States ------------------------------------------------------------------------------------

QString TFormSGMain::StateWord() const { return group_->title(); }

void TFormSGMain::EnterBrowse() {
  group_->setTitle(Words::kBrowse);
  grid_->setEnabled(true);
  for (QToolButton* b : navigator_) b->setEnabled(true);
  buttons_["SpeedButtonAdd"]->setEnabled(xCanAdd());
  buttons_["SpeedButtonRep"]->setEnabled(xCanChange());
  buttons_["SpeedButtonDel"]->setEnabled(xCanDelete());
  for (const char* name : {"SpeedButtonLimit", "SpeedButtonSort", "SpeedButtonList", "SpeedButtonPrt", "BitBtnExit"})
    buttons_[QLatin1String(name)]->setEnabled(true);
  buttons_["SpeedButtonCorp"]->setEnabled(xCanAdd() && OpenedFromMenu);
  buttons_["BitBtnSaveOk"]->setEnabled(false);
  buttons_["BitBtnSaveCancel"]->setEnabled(false);
  rows_.setFollowing(true);
  PaperGrids::PaintDetailBox(group_, edits_.values(), false);
  memo_->setReadOnly(true);
  QPalette p = memo_->palette();
  p.setColor(QPalette::Base, palette().color(QPalette::Window));
  p.setColor(QPalette::Text, Qt::blue);
  memo_->setPalette(p);
  grid_->setFocus(Qt::OtherFocusReason);
}

void TFormSGMain::EnterInput(const QString& word) {
  group_->setTitle(word);
  grid_->setEnabled(false);
  for (QToolButton* b : navigator_) b->setEnabled(false);
  for (QPushButton* b : buttons_) b->setEnabled(false);
  buttons_["BitBtnSaveOk"]->setEnabled(true);
  buttons_["BitBtnSaveCancel"]->setEnabled(true);
  rows_.setFollowing(false);
  PaperGrids::PaintDetailBox(group_, edits_.values(), true);
  memo_->setReadOnly(false);
  QPalette p = memo_->palette();
  p.setColor(QPalette::Base, Qt::blue);
  p.setColor(QPalette::Text, Qt::white);
  memo_->setPalette(p);
  bizLabel_->setText(QStringLiteral("사업번호"));
  QPalette l = bizLabel_->palette();
  l.setColor(QPalette::WindowText, Qt::black);
  bizLabel_->setPalette(l);
  edits_["ASDOC01"]->setFocus(Qt::OtherFocusReason);
  edits_["ASDOC01"]->selectAll();
}

// ---- Actions -----------------------------------------------------------------------------------

void TFormSGMain::NewBuyer() {
  if (!table_.isOpen()) return;
  for (TxEdit* e : edits_) e->clear();
  memo_->clear();
  EnterInput(Words::kNew);
}

void TFormSGMain::EditBuyer() {
  if (!table_.isOpen() || rows_.rowCount() == 0) return;
  // The party as stored now, shown and remembered: the save keeps what
  // other PCs save meanwhile in the fields this PC leaves alone.
  const DbResult r = xBeginChange(table_, read_, BuyerDeletedText());
  if (!r) {
    xMessage(r.message);
    Reload(0);
    return;
  }
  ShowRecord();
  EnterInput(Words::kEdit);
}

void TFormSGMain::CancelInput() {
  ShowRecord();
  EnterBrowse();
}

bool TFormSGMain::Save() {
  const QString word = StateWord();
  if (word == Words::kBrowse || !table_.isOpen()) return false;
  const Buyer b{.no = edits_["ASDOC01"]->text(),
                .bizNo = edits_["ASDOC12"]->text(),
                .owner = edits_["ASDOC04"]->text(),
                .name = edits_["ASDOC03"]->text(),
                .address1 = edits_["ASDOC05"]->text(),
                .address2 = edits_["ASDOC06"]->text(),
                .bizType = edits_["ASDOC07"]->text(),
                .bizItem = edits_["ASDOC09"]->text(),
                .memo = memo_->toPlainText()};
  const bool isNew = word == Words::kNew;
  const DbResult r = SaveBuyer(table_, isNew, b, DataFolder, isNew ? nullptr : &read_, xAskMergeSide);
  if (!r) {
    xMessage(r.message);
    if (!isNew && table_.deleted()) {
      // Deleted on another PC meanwhile: nothing was stored, nothing is left to change.
      EnterBrowse();
      Reload(0);
      return false;
    }
    edits_["ASDOC01"]->setFocus(Qt::OtherFocusReason);
    return false;
  }
  const quint32 saved = table_.recNo();
  EnterBrowse();
  Reload(saved);
  return true;
}

void TFormSGMain::DeleteBuyer() {
  if (!table_.isOpen()) return;
  if (rows_.rowCount() == 0 || table_.eof()) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!xMessageYN(QStringLiteral(
          "확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 업체정보와 세금계산서 발행내역까지 모두 삭제됩니다.")))
    return;
  const DbResult r = PaperDocs::DeleteBuyer(table_, DataFolder);
  if (!r) xMessage(r.message);
  Reload(table_.eof() ? 0 : table_.recNo());
}

void TFormSGMain::FindBuyers() {
  if (!table_.isOpen()) return;
  TFormSGFound find(this);
  find.Table = &table_;
  find.exec();
  Reload(table_.eof() ? 0 : table_.recNo());
}

void TFormSGMain::SortBuyers() {
  if (!table_.isOpen()) return;
  TFormSGSort sort(this);
  sort.Table = &table_;
  sort.exec();
  Reload();
  PaintColumns();
}

void TFormSGMain::OpenIssueList() {
  if (!table_.isOpen()) return;
  TFormSGList list(this);
  list.exec();
  Reload();
}

void TFormSGMain::OpenLines() {
  if (!table_.isOpen()) return;
  if (rows_.rowCount() == 0 || table_.eof()) {
    xMessage(QStringLiteral("업체를 먼저 등록하십시오."));
    return;
  }
  const quint32 at = table_.recNo();
  TFormSGItem item(this);
  item.BuyerNo = table_.raw(QStringLiteral("ASDOC01"));
  item.BuyerName = table_.raw(QStringLiteral("ASDOC03"));
  item.BuyerTable = &table_;
  item.exec();
  Reload(at);
}

void TFormSGMain::ImportCompany() {
  if (!OpenedFromMenu || !xCanAdd() || !table_.isOpen()) return;
  CompanyPick pick;
  if (!RunCorpSeek(0, QString(), pick)) return;
  for (TxEdit* e : edits_) e->clear();
  memo_->clear();
  edits_["ASDOC01"]->setText(pick.companyNo);
  edits_["ASDOC04"]->setText(pick.representative);
  edits_["ASDOC03"]->setText(pick.companyName);
  edits_["ASDOC05"]->setText(pick.dmAddress1);
  edits_["ASDOC06"]->setText(pick.dmAddress2);
  EnterInput(Words::kNew);
}
