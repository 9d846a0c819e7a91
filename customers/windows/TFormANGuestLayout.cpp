// The customer window's controls, named as the system names them:
// xEdit<FIELD> for the edits, StaticText<FIELD> for their captions,
// GroupBoxBase / GroupBoxPont / GroupBoxITem for the three groups.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

#include "customers/windows/TFormANGuest.h"
#include "library/ui/Buttons.h"
#include "library/ui/ClickLabel.h"
#include "library/ui/GridLayout.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"

namespace {

// The object name is more than a label for tests or styles: ConnectInputAids finds captions by it.
// A caption with an input aid has to be made with clickable set, as just a ClickLabel has the
// signal that opens the aid.
QLabel* Caption(const QString& field, const QString& text, QWidget* parent, bool clickable = false) {
  QLabel* label = clickable ? new ClickLabel(text, parent) : new QLabel(text, parent);
  label->setObjectName(QStringLiteral("StaticText") + field);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QCheckBox* Box(const QString& name, const QString& text, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  return box;
}

}  // namespace

// Creates an edit and enters it in edits_, through which the rest of the window reaches it by
// field name. A field name may be used once only, since a second insert would replace the first
// edit in the map.
TxEdit* TFormANGuest::Edit(const QString& field, const QString& format, int maxBytes, QWidget* parent) {
  auto* e = new TxEdit(parent);
  e->setObjectName(QStringLiteral("xEdit") + field);
  if (!format.isEmpty()) e->setTextFormat(format);
  // A format fixes the length by itself, so maxBytes is applied to plain edits only; callers with
  // a format pass 0 or a value that has no effect.
  if (maxBytes > 0 && format.isEmpty()) e->setMaxLength(maxBytes);
  // Wide enough for the content plus two characters, with plain edits capped at 40. A maximum of
  // 30 gives 32 digit widths, one of 56 gives 42, and the format 9999.99.99 gives 12.
  const int chars = format.isEmpty() ? std::min(maxBytes, 40) : static_cast<int>(format.size());
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (chars + 2));
  edits_.insert(field, e);
  return e;
}

void TFormANGuest::BuildLayout() {
  setObjectName(QStringLiteral("FormANGuest"));
  setWindowTitle(QStringLiteral(" 고객자료처리"));
  setWindowFlag(Qt::Window, true);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setFont(UiFonts::Fixed(10));

  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  auto* top = new QHBoxLayout;
  top->addWidget(BuildBasicGroup(), 1);
  left->addLayout(top);
  left->addWidget(BuildTotalsGroup());
  // Holds the stretch in this column, so extra height goes to the visit page while the two groups
  // above keep theirs.
  left->addWidget(BuildVisitPage(), 1);

  auto* body = new QHBoxLayout;
  body->addLayout(left, 1);
  body->addWidget(BuildSideButtons());

  // Built in a statement of its own, so the status line exists before the main buttons are created
  // within the call below.
  QWidget* status = BuildStatusLine();
  xLayOutRecordWindow(this, body, status, BuildMainButtons());
  // Has to come last: BindKeys takes its buttons from buttons_, which BuildSideButtons and
  // BuildMainButtons fill. Called earlier it would capture null pointers.
  BindKeys();
}

QWidget* TFormANGuest::BuildBasicGroup() {
  groupBase_ = new QGroupBox(CustomerSave::kBrowseWord, this);
  groupBase_->setObjectName(QStringLiteral("GroupBoxBase"));
  auto* g = new QGridLayout(groupBase_);
  g->setHorizontalSpacing(6);
  g->setVerticalSpacing(3);
  QWidget* p = groupBase_;
  // Lays out a caption and its control side by side: columns 0, 2 and 4 hold captions and the
  // column to the right the control. With span 3 the control also covers the next pair, so at
  // column 0 it reaches from 1 to 3.
  auto add = [&](int row, int col, QLabel* label, QWidget* w, int span = 1) {
    g->addWidget(label, row, col);
    g->addWidget(w, row, col + 1, 1, span);
  };

  add(0, 0, Caption("SLM05", QStringLiteral("고객번호"), p), Edit("SLM05", QString(), 10, p));
  add(0, 2, Caption("SLM01", QStringLiteral("고객성명"), p), Edit("SLM01", QString(), 30, p));
  add(0, 4, Caption("SLM04", QStringLiteral("*고객분류"), p, true), Edit("SLM04", QString(), 10, p));
  add(1, 0, Caption("SLM07", QStringLiteral("등록일자"), p), Edit("SLM07", QStringLiteral("9999.99.99"), 0, p));
  add(1, 2, Caption("SLM03", QStringLiteral("*성별"), p, true), Edit("SLM03", QString(), 2, p));
  add(1, 4, Caption("ANM01", QStringLiteral("생년월일"), p), Edit("ANM01", QStringLiteral("9999.99.99"), 0, p));
  // Four widgets share the last two grid columns, so they get a row layout of their own instead of
  // add().
  auto* calendarRow = new QHBoxLayout;
  calendarRow->addWidget(Caption("ANM02", QStringLiteral("*양음"), p, true));
  calendarRow->addWidget(Edit("ANM02", QString(), 2, p));
  calendarRow->addWidget(Caption("ANM10", QStringLiteral("나이"), p));
  calendarRow->addWidget(Edit("ANM10", QString(), 3, p));
  g->addLayout(calendarRow, 1, 6, 1, 2);

  // Two numbers stand under one caption. The masks have four places before the hyphen here and
  // three for the mobiles; OnPhoneEntered counts its selection positions by them, so a changed
  // mask needs a change there too.
  auto* phones = new QHBoxLayout;
  phones->addWidget(Edit("SLM27", QStringLiteral("####-#########"), 0, p));
  phones->addWidget(Edit("SLM28", QStringLiteral("####-#########"), 0, p));
  g->addWidget(Caption("SLM27", QStringLiteral("전화번호"), p), 2, 0);
  g->addLayout(phones, 2, 1, 1, 3);
  auto* mobiles = new QHBoxLayout;
  mobiles->addWidget(Edit("SLM12", QStringLiteral("###-##########"), 0, p));
  mobiles->addWidget(Edit("SLM13", QStringLiteral("###-##########"), 0, p));
  g->addWidget(Caption("SLM12", QStringLiteral("휴대폰"), p), 2, 4);
  g->addLayout(mobiles, 2, 5, 1, 3);

  add(3, 0, Caption("SLM18", QStringLiteral("E - Mail"), p), Edit("SLM18", QString(), 34, p), 3);
  add(3, 4, Caption("SLM02", QStringLiteral("소 개 처"), p), Edit("SLM02", QString(), 30, p), 3);

  g->addWidget(Caption("SLM31", QStringLiteral("고객주소"), p), 4, 0);
  auto* address = new QHBoxLayout;
  // A blank 999-999 mask reads as "-", which EnterPressed relies on to tell a missing post code.
  address->addWidget(Edit("SLM31", QStringLiteral("999-999"), 0, p));
  // Line 2 takes what its field holds (40 bytes), not more.
  address->addWidget(Edit("SLM32", QString(), 40, p), 1);
  address->addWidget(Edit("SLM33", QString(), 40, p), 1);
  g->addLayout(address, 4, 1, 1, 7);

  auto* boxes = new QHBoxLayout;
  // A click on this box switches the address fields in OnRoadNameClicked, unlike the other two
  // boxes, which ConnectInputAids leaves unconnected.
  roadName_ = Box(QStringLiteral("CheckBoxSLM80"), QStringLiteral("도로명"), p);
  mail_ = Box(QStringLiteral("CheckBoxSLM39"), QStringLiteral("D.M 발송"), p);
  sms_ = Box(QStringLiteral("CheckBoxSLM49"), QStringLiteral("문자발송"), p);
  boxes->addWidget(roadName_);
  boxes->addWidget(mail_);
  boxes->addWidget(sms_);
  boxes->addStretch();
  g->addLayout(boxes, 5, 1, 1, 7);

  memo_ = new QPlainTextEdit(p);
  memo_->setObjectName(QStringLiteral("MemoANM"));
  // Low enough minimum heights of the memo and the visit list that the whole
  // window fits a 768-pixel screen with a panel; taller screens stretch them.
  memo_->setMinimumHeight(40);
  // Caps the memo, so the height gained on a taller screen goes to the visit list.
  memo_->setMaximumHeight(90);
  g->addWidget(new QLabel(QStringLiteral("메모"), p), 6, 0, Qt::AlignRight | Qt::AlignTop);
  g->addWidget(memo_, 6, 1, 1, 7);
  // The controls of columns 3 and 5 share the extra width when the window grows; the others stay
  // near their minimum.
  g->setColumnStretch(3, 1);
  g->setColumnStretch(5, 1);

  for (const char* f : {"ANM10"}) edits_[QLatin1String(f)]->setReadOnly(true);
  // Read-only stops typing, not setText() or the focus, so PrepareNewNumber can still fill the
  // number and put the focus on it.
  edits_["SLM05"]->setReadOnly(true);
  return groupBase_;
}

QWidget* TFormANGuest::BuildTotalsGroup() {
  groupTotals_ = new QGroupBox(QStringLiteral(" 거래관리에서 자동으로 계산되어지는 항목입니다 "), this);
  groupTotals_->setObjectName(QStringLiteral("GroupBoxPont"));
  auto* h = new QHBoxLayout(groupTotals_);
  QWidget* p = groupTotals_;
  // Wide formats: a total is never shown cut.
  const struct {
    const char* field;
    const char* caption;
    const char* format;
  } totals[] = {{"ANM03", "누적포인트", "999,999,999,999"}, {"ANM04", "잔여포인트", "999,999,999,999"},
                {"ANM07", " 미 수 금", "999,999,999,999"},  {"ANM05", " 판매횟수", "99,999"},
                {"ANM06", " 총판매액", "999,999,999,999"},  {"ANM08", " 최근거래", ""}};
  // An empty format marks a plain text field. In this table that is ANM08, the one edit for which
  // the length 10 passed to Edit() takes effect.
  for (const auto& t : totals) {
    h->addWidget(Caption(QLatin1String(t.field), QString::fromUtf8(t.caption), p));
    TxEdit* e = Edit(QLatin1String(t.field), QString::fromLatin1(t.format), 10, p);
    // As wide as the format's characters and no wider: the row of six totals
    // sets the window's width, which must fit a 1280-pixel screen.
    const int chars = *t.format ? static_cast<int>(strlen(t.format)) : 10;
    // Replaces the minimum that Edit() set, which allows two characters more. For 99,999 that is
    // six digit widths and 8 pixels instead of eight digit widths.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 8);
    e->setReadOnly(true);
    // Read-only alone would still let Tab and clicks stop here; the totals are not inputs, so they
    // are taken out of the focus order.
    e->setFocusPolicy(Qt::NoFocus);
    h->addWidget(e, 1);
  }
  return groupTotals_;
}

QWidget* TFormANGuest::BuildVisitPage() {
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  // Created without a parent: addTab() at the end hands the page to the tab widget, which then
  // owns it.
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheetLatest"));
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(4, 4, 4, 4);

  groupVisit_ = new QGroupBox(page);
  groupVisit_->setObjectName(QStringLiteral("GroupBoxITem"));
  QWidget* p = groupVisit_;
  auto* g = new QGridLayout(groupVisit_);
  g->setHorizontalSpacing(6);
  g->setVerticalSpacing(3);
  // The same pairing of caption and control as in the basic group, on this group's own grid.
  auto add = [&](int row, int col, QLabel* label, QWidget* w, int span = 1) {
    g->addWidget(label, row, col);
    g->addWidget(w, row, col + 1, 1, span);
  };
  // The date captions are clickable because ConnectInputAids ties each to OnPickDate for the edit
  // beside it.
  add(0, 0, Caption("ANS02", QStringLiteral("*접수일자"), p, true), Edit("ANS02", QStringLiteral("9999.99.99"), 0, p));
  add(0, 2, Caption("ANS03", QStringLiteral("*찾는날짜"), p, true), Edit("ANS03", QStringLiteral("9999.99.99"), 0, p));
  add(0, 4, Caption("ANS04", QStringLiteral("*찾은날짜"), p, true), Edit("ANS04", QStringLiteral("9999.99.99"), 0, p));
  received_ = Box(QStringLiteral("CheckBoxANS04"), QStringLiteral("수령"), p);
  g->addWidget(received_, 0, 6);
  add(1, 0, Caption("ANS11", QStringLiteral("제 품 명"), p), Edit("ANS11", QString(), 56, p), 3);
  add(1, 4, Caption("ANS24", QStringLiteral("기타사항"), p), Edit("ANS24", QString(), 32, p), 3);
  payment_ = new QComboBox(p);
  payment_->setObjectName(QStringLiteral("ComboBoxANS16"));
  // The list is a help and not a limit: another payment method can be typed, up to the four
  // characters set below. As a combo box it is not in edits_, so ShowFieldProblem has a case of
  // its own for it.
  payment_->setEditable(true);
  payment_->addItems(VisitRules::PaymentMethods());
  payment_->lineEdit()->setMaxLength(4);
  add(2, 0, Caption("ANS16", QStringLiteral("결제방법"), p), payment_);
  add(2, 2, Caption("ANS12", QStringLiteral("합계"), p), Edit("ANS12", QStringLiteral("9,999,999"), 0, p));
  add(2, 4, Caption("ANS13", QStringLiteral("할인"), p), Edit("ANS13", QStringLiteral("9,999,999"), 0, p));
  // A click on this box locks or frees the amounts through SetAmountsLocked.
  paid_ = Box(QStringLiteral("CheckBoxANS17"), QStringLiteral("완납"), p);
  paid_->setToolTip(QStringLiteral("완납이면 금액변경이 불가능합니다"));
  g->addWidget(paid_, 2, 6);
  add(3, 0, Caption("ANS14", QStringLiteral("선금"), p), Edit("ANS14", QStringLiteral("9,999,999"), 0, p));
  add(3, 2, Caption("ANS15", QStringLiteral("잔금"), p), Edit("ANS15", QStringLiteral("9,999,999"), 0, p));
  add(3, 4, Caption("ANS23", QStringLiteral("*담당안경사"), p, true), Edit("ANS23", QString(), 10, p));
  add(4, 0, Caption("ANS21", QStringLiteral("적립포인트"), p), Edit("ANS21", QStringLiteral("99,999,999"), 0, p));
  add(4, 2, Caption("ANS22", QStringLiteral("공제포인트"), p), Edit("ANS22", QStringLiteral("99,999,999"), 0, p));
  // The balance is worked out by OnAmountLeft from ANS12, ANS13 and ANS14, so it can be neither
  // typed in nor reached with Tab.
  edits_["ANS15"]->setReadOnly(true);
  edits_["ANS15"]->setFocusPolicy(Qt::NoFocus);

  // The prescription: spectacles and contact lenses, right eye over left,
  // with the dominant-eye marks in the first column.
  auto* rx = new QGridLayout;
  rx->setHorizontalSpacing(3);
  rx->setVerticalSpacing(2);
  // One row for each prescription column: code names the title label and its entry in labels_,
  // field is the middle part of the two edit names, caption is what the user reads. The A_ fields
  // belong to the spectacles and the C_ fields to the contact lenses.
  const struct {
    const char* code;
    const char* field;
    const char* caption;
  } columns[] = {{"ASP", "A_SP", "SPH"},  {"ACY", "A_CY", "CYL"},    {"AAX", "A_AX", "AXIS"}, {"APR", "A_PR", "PRISM"},
                 {"ABA", "A_BA", "BASE"}, {"AAD", "A_AD", "ADD"},    {"APD", "A_PD", "P.D"},  {"CSP", "C_SP", "C/L SPH"},
                 {"CCY", "C_CY", "CYL"},  {"CAX", "C_AX", "AXIS"},  {"CBA", "C_BA", "BASE"}};
  auto* eyeTitle = new QLabel(QStringLiteral("우위안"), p);
  eyeTitle->setObjectName(QStringLiteral("StaticTextAAN"));
  eyeTitle->setAlignment(Qt::AlignCenter);
  // The title is kept by its code along with the column titles below, so it can be reached later
  // without a search by object name.
  labels_.insert(QStringLiteral("AAN"), eyeTitle);
  rx->addWidget(eyeTitle, 0, 0);
  rightEye_ = Box(QStringLiteral("CheckBoxANS_A_R"), QStringLiteral("O.D"), p);
  leftEye_ = Box(QStringLiteral("CheckBoxANS_A_L"), QStringLiteral("O.S"), p);
  rx->addWidget(rightEye_, 1, 0);
  rx->addWidget(leftEye_, 2, 0);
  // Column 0 holds the eye marks, so the eleven prescription columns take 1 to 11.
  int col = 1;
  for (const auto& c : columns) {
    auto* title = new QLabel(QString::fromUtf8(c.caption), p);
    title->setObjectName(QStringLiteral("StaticText") + QLatin1String(c.code));
    title->setAlignment(Qt::AlignCenter);
    labels_.insert(QLatin1String(c.code), title);
    rx->addWidget(title, 0, col);
    for (int eye = 0; eye < 2; ++eye) {
      // For "A_SP" the two passes give ANS_A_SP_R in grid row 1 and ANS_A_SP_L in row 2, level
      // with the O.D and O.S boxes.
      const QString field = QStringLiteral("ANS_%1_%2").arg(QLatin1String(c.field), eye == 0 ? "R" : "L");
      TxEdit* e = Edit(field, QString(), VisitRules::PrescriptionWidth(field), p);
      // A common width of seven digits replaces the one Edit() derived from the length, so the
      // columns come out even whatever their fields hold.
      e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 7);
      rx->addWidget(e, 1 + eye, col);
    }
    ++col;
  }
  // Nested in one cell that spans the eight outer columns, so the narrow prescription columns do
  // not disturb the alignment of the rows above.
  g->addLayout(rx, 5, 0, 1, 8);
  g->setColumnStretch(3, 1);
  g->setColumnStretch(5, 1);
  v->addWidget(groupVisit_);

  // The visit history.
  grid_ = new QTableView(page);
  grid_->setObjectName(QStringLiteral("DBGridANS"));
  // Starts without rows; its 8 columns have to agree with the table below and with the two loops
  // that run to 8.
  gridModel_ = new QStandardItemModel(0, 8, grid_);
  const struct {
    const char* field;
    const char* title;
    int width;
    char align;
  } cols[] = {{"ANS02", "접수일자", 90, 'L'}, {"ANS03", "찾는날짜", 90, 'L'}, {"ANS04", "찾은날짜", 90, 'L'},
              {"ANS11", "제 품 명", 220, 'L'}, {"ANS12", "합계", 90, 'R'},     {"ANS13", "할인", 80, 'R'},
              {"ANS14", "선금", 90, 'R'},     {"ANS15", "잔금", 90, 'R'}};
  for (int i = 0; i < 8; ++i) {
    gridModel_->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(cols[i].title));
    // Each header section carries the field name and the alignment beside its title, so code that
    // works on the grid can tell a column by its field and not by its position.
    gridModel_->setHeaderData(i, Qt::Horizontal, QLatin1String(cols[i].field), GridRoles::FieldName);
    gridModel_->setHeaderData(i, Qt::Horizontal, QString(QLatin1Char(cols[i].align)), GridRoles::Alignment);
  }
  grid_->setModel(gridModel_);
  // Set after setModel(), because the header has no sections to size until the model is attached.
  for (int i = 0; i < 8; ++i) grid_->setColumnWidth(i, cols[i].width);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
  grid_->verticalHeader()->hide();
  // The view shows no menu of its own; a right click just sends customContextMenuRequested for the
  // window to answer.
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  grid_->setMinimumHeight(60);
  v->addWidget(grid_, 1);

  pages_->addTab(page, QStringLiteral("  최근접수내역  "));
  return pages_;
}

QWidget* TFormANGuest::BuildSideButtons() {
  // xSideButtonColumn adds to sideButtons_, so the old size marks where the new buttons begin.
  // Just these are entered in buttons_ below, where BindKeys looks for SpeedButtonPrint.
  const qsizetype first = sideButtons_.size();
  QWidget* side = xSideButtonColumn(
      this,
      {
        {"SpeedButtonSMS", "개별문자"}, {"SpeedButtonMemo", "메모장"}, {"SpeedButtonFam", "가족사항"}, {"SpeedButtonPic", "그림참조"},
        {"SpeedButtonDays", "기념관리"}, {"SpeedButtonSet", "환경설정"}, {"SpeedButtonRel", "관계인자료"},
        {"SpeedButtonDoc", "문서파일"}, {"SpeedButtonTel", "수신내역"}, {"SpeedButtonMail", "e-메일전송"},
        {"SpeedButtonPrint", "출력[F9]"}
      },
      &sideButtons_);
  for (qsizetype i = first; i < sideButtons_.size(); ++i)
    buttons_.insert(sideButtons_[i]->objectName(), sideButtons_[i]);
  return side;
}

QWidget* TFormANGuest::BuildStatusLine() {
  auto* status = new QWidget(this);
  status->setObjectName(QStringLiteral("PanelStatus"));
  auto* h = new QHBoxLayout(status);
  h->setContentsMargins(0, 0, 0, 0);
  position_ = new QLabel(status);
  position_->setObjectName(QStringLiteral("LabelPosition"));
  position_->setMinimumWidth(160);
  auto* orderTitle = new QLabel(QStringLiteral("정렬순서"), status);
  orderTitle->setObjectName(QStringLiteral("LabelOrderTitle"));
  orderName_ = new QLabel(status);
  orderName_->setObjectName(QStringLiteral("LabelOrder"));
  orderName_->setMinimumWidth(100);
  h->addWidget(position_);
  h->addWidget(orderTitle);
  h->addWidget(orderName_);
  h->addStretch();
  // The navigator passes the index of the pressed button to Navigate. PageUp and PageDown in
  // BindKeys use the same numbers, 1 and 2, so the order of the buttons matters there as well.
  xStatusNavigator(status, h, QStringLiteral("DBNavigator1"), true, [this](int i) { Navigate(i); }, &navigator_);
  return status;
}

QWidget* TFormANGuest::BuildMainButtons() {
  // The buttons are entered in buttons_ by name during this call. The connections below use
  // operator[], which gives null for a name that is missing, so the names have to match exactly.
  QWidget* row = xMainButtonRow(this,
                                 {{"BitBtnNew", "신규고객[F2]"}, {"BitBtnEdit", "자료수정[F3]"},
                                  {"BitBtnDelete", "고객삭제[F4]"}, {"BitBtnSeek", "고객검색[F5]"},
                                  {"BitBtnSort", "정렬[F6]"}, {"BitBtnAll", "전체[F7]"},
                                  {"BitBtnSales", "접수관리[F10]"}, {"BitBtnSaveOk", "저장[F12]"},
                                  {"BitBtnSaveCancel", "취소[Esc]"}, {"BitBtnClose", "완료[Esc]"}},
                                 &buttons_);
  connect(buttons_["BitBtnNew"], &QPushButton::clicked, this, &TFormANGuest::NewCustomer);
  connect(buttons_["BitBtnEdit"], &QPushButton::clicked, this, &TFormANGuest::ChangeCustomer);
  connect(buttons_["BitBtnDelete"], &QPushButton::clicked, this, &TFormANGuest::DeleteCustomer);
  connect(buttons_["BitBtnSeek"], &QPushButton::clicked, this, &TFormANGuest::SeekCustomer);
  connect(buttons_["BitBtnSort"], &QPushButton::clicked, this, &TFormANGuest::SortCustomers);
  connect(buttons_["BitBtnAll"], &QPushButton::clicked, this, &TFormANGuest::BrowseAll);
  connect(buttons_["BitBtnSales"], &QPushButton::clicked, this, &TFormANGuest::OpenVisits);
  connect(buttons_["BitBtnSaveOk"], &QPushButton::clicked, this, [this] { Save(); });
  connect(buttons_["BitBtnSaveCancel"], &QPushButton::clicked, this, &TFormANGuest::CancelEntry);
  // Goes through QWidget::close(), so the window receives its close event just as it does from the
  // title bar.
  connect(buttons_["BitBtnClose"], &QPushButton::clicked, this, &QWidget::close);
  return row;
}

void TFormANGuest::BindKeys() {
  // The window sees these keys before its controls; each presses its
  // button only while the button is enabled.
  const struct {
    int key;
    const char* button;
  } keys[] = {{Qt::Key_F2, "BitBtnNew"},   {Qt::Key_F3, "BitBtnEdit"},       {Qt::Key_F4, "BitBtnDelete"},
              {Qt::Key_F5, "BitBtnSeek"},  {Qt::Key_F6, "BitBtnSort"},       {Qt::Key_F7, "BitBtnAll"},
              {Qt::Key_F9, "SpeedButtonPrint"}, {Qt::Key_F10, "BitBtnSales"}, {Qt::Key_F12, "BitBtnSaveOk"}};
  for (const auto& k : keys) {
    auto* s = new QShortcut(QKeySequence(k.key), this);
    s->setContext(Qt::WindowShortcut);
    // Looked up once and captured, so the button has to exist by now and live as long as the
    // shortcut; both are children within this window.
    QPushButton* b = buttons_.value(QLatin1String(k.button));
    connect(s, &QShortcut::activated, this, [b] {
      // The test for visibility matters because click() works on a hidden button too: it would
      // start an action the user is not being offered.
      if (b->isVisible() && b->isEnabled()) b->click();
    });
  }
  // Esc: the first enabled of "취소[Esc]" and "완료[Esc]".
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  esc->setContext(Qt::WindowShortcut);
  connect(esc, &QShortcut::activated, this, [this] {
    // The order decides the meaning of Esc: while cancelling is possible it leaves the entry, and
    // the window is closed only when it is not.
    for (const char* name : {"BitBtnSaveCancel", "BitBtnClose"}) {
      QPushButton* b = buttons_.value(QLatin1String(name));
      if (b->isEnabled()) {
        b->click();
        // Ends after one click. Cancelling returns the window to browse state and can enable the
        // close button, and a loop that went on would then close the window with the same key
        // press.
        return;
      }
    }
  });
  auto* pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
  pageUp->setContext(Qt::WindowShortcut);
  connect(pageUp, &QShortcut::activated, this, [this] {
    // Paging during an entry would move the table to another customer under the values being
    // typed, so the key does nothing then.
    if (State() == EntryState::Browse) Navigate(1);
  });
  auto* pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
  pageDown->setContext(Qt::WindowShortcut);
  connect(pageDown, &QShortcut::activated, this, [this] {
    if (State() == EntryState::Browse) Navigate(2);
  });
  auto* memoKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_M), this);
  memoKey->setContext(Qt::WindowShortcut);
  connect(memoKey, &QShortcut::activated, this, [this] {
    // GoToMemo may insert a line into the memo, so it is kept to the input states and a customer
    // who is only being viewed stays unchanged.
    if (State() != EntryState::Browse) GoToMemo();
  });
}
