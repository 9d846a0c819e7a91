#include "companies/paper/TFormSGList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "companies/paper/PaperDocs.h"
#include "companies/paper/PaperPrints.h"
#include "companies/paper/TFormSGListChange.h"
#include "companies/paper/TFormSGSort.h"
#include "companies/paper/TFormSLScope02.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/text/TextConvert.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/GridNavigator.h"
#include "library/ui/Message.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/PickGrid.h"

namespace {

const QString kKey = QStringLiteral("SGList");

QList<DatasetGridModel::Column> Columns() {
  return PaperGrids::LineColumns({"LST01", "Doc03", "LST02", "LST10", "LST11", "LST12", "LST13", "LST14", "LST15",
                                  "LST16", "LST17", "LST18", "LST19", "LST20"});
}

}  // namespace

// The line grid with the buyer's number, name and representative of each
// row, looked up once per buyer number.
class SGListModel : public DatasetGridModel {
 public:
  SGListModel(Dataset& lines, Dataset& buyers, QObject* parent)
      : DatasetGridModel(lines, Columns(), parent), buyers_(buyers) {}

  struct Party {
    QString no, name, owner;
  };

  Party PartyOf(const QString& lineBuyerNo) const {
    const QString key = PaperDocs::PartyNo(lineBuyerNo);
    const auto it = cache_.constFind(key);
    if (it != cache_.constEnd()) return *it;
    Party p;
    bool found = false;
    const quint32 at = buyers_.eof() ? 0 : buyers_.recNo();
    if (buyers_.seek(key, &found) && found && !buyers_.eof() && buyers_.raw(QStringLiteral("ASDOC01")) == key) {
      p.no = buyers_.raw(QStringLiteral("ASDOC01"));
      p.name = buyers_.text(QStringLiteral("ASDOC03")).trimmed();
      p.owner = buyers_.text(QStringLiteral("ASDOC04")).trimmed();
    }
    if (at) buyers_.go(at);
    cache_.insert(key, p);
    return p;
  }

  void Forget() { cache_.clear(); }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.isValid() && columns()[index.column()].field == QLatin1String("Doc03")) {
      const QString no = DatasetGridModel::data(this->index(index.row(), 0), Qt::DisplayRole).toString();
      return PartyOf(no).name;
    }
    return DatasetGridModel::data(index, role);
  }

 private:
  Dataset& buyers_;
  mutable QHash<QString, Party> cache_;
};

TFormSGList::TFormSGList(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSGList"));
  setWindowTitle(QStringLiteral(" 전체발행내역"));
  setFont(UiFonts::Fixed(10));
  grid_ = NewPickGrid(this);
  AddPickGridPopup(this, grid_, kKey);
  counter_ = new QLabel(this);
  counter_->setObjectName(QStringLiteral("StaticTextRec"));
  auto* navRow = new QHBoxLayout;
  rows_.setGrid(grid_);
  xAddGridNavigator(this, navRow, [this](int step) {
    if (step == GridStep::kRefresh && model_) model_->Forget();
    rows_.Step(step);
  });
  navRow->addWidget(counter_);
  navRow->addStretch();
  auto* buttonRow = new QHBoxLayout;
  const struct {
    const char* name;
    const char* caption;
    int key;
    void (TFormSGList::*action)();
  } buttons[] = {{"SpeedButtonDel", "자료삭제[F4]", Qt::Key_F4, &TFormSGList::DeleteLine},
                 {"SpeedButtonSort", "정렬순서[F6]", Qt::Key_F6, &TFormSGList::SortLines},
                 {"SpeedButtonDoc", "문서번호정리[F7]", Qt::Key_F7, &TFormSGList::TidyNumbers},
                 {"SpeedButtonList", "기간별 발행내역서[F8]", Qt::Key_F8, &TFormSGList::PrintByDate},
                 {"SpeedButtonCorp", "업체소계별 발행내역[F9]", Qt::Key_F9, &TFormSGList::PrintByBuyer}};
  for (const auto& b : buttons) {
    QPushButton* button = xButton(this, QLatin1String(b.name), QString::fromUtf8(b.caption));
    buttons_.insert(button->objectName(), button);
    buttonRow->addWidget(button);
    connect(button, &QPushButton::clicked, this, b.action);
    xBindKey(this, QKeySequence(b.key), button);
  }
  buttonRow->addStretch();
  QPushButton* exit = xButton(this, QStringLiteral("BitBtnExit"), QStringLiteral("확인[Esc]"));
  buttonRow->addWidget(exit);
  connect(exit, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(grid_, 1);
  outer->addLayout(navRow);
  outer->addLayout(buttonRow);
  auto* keeper = WindowStateKeeper::Install(this, kKey, 170, 130);
  keeper->addGrid(grid_, kKey);
  resize(1150, 640);
}

TFormSGList::~TFormSGList() { rows_.Detach(); }

void TFormSGList::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  if (event->spontaneous() || lines_.isOpen()) return;
  const QString folder = xDataPath();
  DbResult r = OpenASDOCTable(folder, buyers_, true, false);
  if (r) r = OpenASDOCLSTTable(folder, lines_, true, false);
  if (!r) {
    xMessage(r.message);
    return;
  }
  buyers_.setOrder(QStringLiteral("ASDOC01"));
  lines_.setOrder(xToInt(xReadString(kKey, QStringLiteral("SORT"), QStringLiteral("1"))) == 2 ? 2 : 1);
  lines_.last();
  model_ = new SGListModel(lines_, buyers_, this);
  rows_.Attach(model_, [this] { ShowCounter(); });
  buttons_["SpeedButtonDel"]->setEnabled(xCanDelete());
  buttons_["SpeedButtonList"]->setEnabled(xCanPrint());
  buttons_["SpeedButtonCorp"]->setEnabled(xCanPrint());
  rows_.Reload(lines_.eof() ? 0 : lines_.recNo());
  PaintColumns();
}

void TFormSGList::done(int result) {
  if (lines_.isOpen()) {
    xWriteString(kKey, QStringLiteral("SORT"), QString::number(std::max(1, lines_.order())));
    rows_.Detach();
    model_ = nullptr;
    lines_.close();
    buyers_.close();
  }
  ModalDialog::done(result);
}

int TFormSGList::RowCount() const { return model_ ? model_->rowCount() : 0; }

QString TFormSGList::Cell(int row, const QString& field) const {
  if (!model_) return QString();
  const int column = model_->ColumnOf(field);
  return column < 0 ? QString() : model_->data(model_->index(row, column), Qt::DisplayRole).toString();
}

QString TFormSGList::Counter() const { return counter_->text(); }

void TFormSGList::ShowCounter() {
  counter_->setText(rows_.CounterText());
  grid_->setFocus(Qt::OtherFocusReason);
}

void TFormSGList::PaintColumns() {
  rows_.PaintOrderColumn();
  ShowCounter();
}

void TFormSGList::DeleteLine() {
  if (!lines_.isOpen()) return;
  if (RowCount() == 0 || lines_.eof()) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  const QString name = model_->PartyOf(lines_.raw(QStringLiteral("LST01"))).name;
  if (!xMessageYN(PaperDocs::LineDeleteQuestion(lines_, name))) return;
  const quint32 at = lines_.recNo();
  DbResult r = lines_.lockRecord();
  if (r) r = lines_.deleteRecord();
  if (r) r = lines_.unlockRecord();
  if (r) r = lines_.commit();
  if (!r) xMessage(r.message);
  lines_.go(at);
  lines_.next();
  if (lines_.eof()) lines_.last();
  rows_.Reload();
}

void TFormSGList::SortLines() {
  if (!lines_.isOpen()) return;
  TFormSGListSort sort(this);
  sort.Table = &lines_;
  sort.exec();
  rows_.Reload();
  PaintColumns();
}

void TFormSGList::TidyNumbers() {
  if (!lines_.isOpen()) return;
  TFormSGListChange change(this);
  change.Table = &lines_;
  grid_->setUpdatesEnabled(false);
  change.exec();
  grid_->setUpdatesEnabled(true);
  rows_.Reload();
}

void TFormSGList::PrintByDate() { PrintList(false); }
void TFormSGList::PrintByBuyer() { PrintList(true); }

void TFormSGList::PrintList(bool byBuyer) {
  if (!lines_.isOpen() || !xCanPrint()) return;
  int kind = 0;
  QString from, to, name, subtotals = QStringLiteral("2");
  if (byBuyer) {
    TFormSLScope03 scope(this);
    scope.exec();
    kind = scope.ScopeKind;
    from = scope.FromDate;
    to = scope.ToDate;
    name = scope.CompanyName;
  } else {
    TFormSLScope02 scope(this);
    scope.exec();
    kind = scope.ScopeKind;
    from = scope.FromDate;
    to = scope.ToDate;
    name = scope.CompanyName;
    subtotals = scope.SubtotalMode;
  }
  if (kind == 0) return;
  QString buyerNo;
  if (!name.isEmpty()) PaperDocs::BuyerNoByName(buyers_, name, &buyerNo);
  const int order = lines_.order();
  const quint32 at = lines_.eof() ? 0 : lines_.recNo();
  lines_.setOrder(QLatin1String(byBuyer ? "LST01" : "LST02"));
  const DbResult r = lines_.setQuery(PaperDocs::IssueSelection(kind, from, to, buyerNo));
  if (!r) {
    xMessage(r.message);
  } else {
    lines_.first();
    PaperPrints::IssueListJob job;
    job.byBuyer = byBuyer;
    job.title = PaperDocs::IssueTitle(byBuyer, kind, from, to);
    job.subtotalMode = subtotals;
    job.allBuyers = name.isEmpty();
    job.buyers = &buyers_;
    job.lines = &lines_;
    PaperPrints::Print(job);
  }
  lines_.setOrder(order);
  lines_.clearQuery();
  rows_.Reload(at);
}
