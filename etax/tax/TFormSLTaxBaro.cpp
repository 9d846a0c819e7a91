/*
 * Sends tax invoices to the Barobill service and looks after the membership, balance, certificate
 * and options that go with it. The constructor builds the tabs; the first showEvent after opening
 * loads the stored member values and opens the tables, and done checks states, saves the options
 * and closes them again. Service calls run inside xWaitCall, which returns false when the user
 * stops the wait; widgets are read before the call and updated after it. The grid draws from
 * sltax_ while sending and state checks work on tables of their own, so the model is reloaded
 * afterwards.
 */
#include "etax/tax/TFormSLTaxBaro.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "etax/tax/TFormSLTaxMain.h"
#include "etax/tax/logic/EtaxMembers.h"
#include "etax/tax/logic/EtaxMembership.h"
#include "etax/tax/logic/TaxExchange.h"
#include "library/data/Openers.h"
#include "library/files/OutsidePrograms.h"
#include "library/report/PrintTemplate.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/GridLayout.h"
#include "library/ui/Message.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WaitCall.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Paths.h"
#include "shell/dialogs/TFormFontChange.h"

TFormSLTaxBaro* FormSLTaxBaro = nullptr;

namespace {

// One key serves the window position, the grid layout and the reset in the popup menu; with
// different keys the reset would miss the layout the keeper stores.
const QString kGridKey = QStringLiteral("SLTaxBaro4");
const QColor kLocked(0xEB, 0xEB, 0xEB);

// Fields and titles are paired by index and the loop runs over the fields, so a column has to be
// added to or moved in both arrays alike. The first one is the column ShowSendList colours yellow.
QList<DatasetGridModel::Column> SendColumns() {
  QList<DatasetGridModel::Column> c;
  const char* const fields[] = {"SLTAX01", "SLTAX02", "SLTAX29", "SLTAX27", "SLTAX21", "SLTAX03", "SLTAX04",
                                "SLTAX05", "SLTAX15", "SLTAX06", "SLTAX13", "SLTAX14", "SLTAX16", "SLTAX17",
                                "SLTAX18", "SLTAX09", "SLTAX10", "SLTAX08", "SLTAX07", "SLTAX19", "SLTAX20",
                                "SLTAX23", "SLTAX24", "SLTAX25", "SLTAX26", "SLTAX28"};
  const char* const titles[] = {"문서번호", "작성일자", "상태", "결과", "구분", "거래처번호", "사업자번호",
                                "상호", "합계", "대표자", "공급가액", "세액", "현금", "수표", "어음", "업태",
                                "종목", "주소2", "주소1", "비고1", "비고2", "결제", "담당자", "휴대폰", "이메일",
                                "연동문서번호"};
  // The text comparison picks SLTAX13 to SLTAX18 for right alignment. It works as a number range
  // because the names have the same length and two digits: "SLTAX09" sorts below "SLTAX13" and
  // "SLTAX19" above "SLTAX18".
  for (size_t i = 0; i < std::size(fields); ++i)
    c.append({QLatin1String(fields[i]), QString::fromUtf8(titles[i]), 90,
              QString::fromLatin1(fields[i]) >= QLatin1String("SLTAX13") && QString::fromLatin1(fields[i]) <= QLatin1String("SLTAX18")
                  ? QLatin1Char('R')
                  : QLatin1Char('L')});
  return c;
}

// One membership edit: object name, caption, maximum length, mask.
struct MemberEdit {
  const char* name;
  const char* caption;
  // Applied only where the mask is empty; a row with a mask gets its text format instead.
  int length;
  const char* mask;
};

// The part of the name after "xEdit" is the key in edits_. FillMemberTab, LockLogin and TypedOf
// look up those keys by literal text and use the pointer unchecked, so renaming or dropping a row
// here means changing them too.
const MemberEdit kMemberEdits[] = {
    {"xEditNO", "사업자등록번호", 12, "999-99-99999"}, {"xEditCOMP", "업 체 명", 24, ""},
    {"xEditNAME", "대표자명", 10, ""},                 {"xEditADDR1", "사업장주소1", 32, ""},
    {"xEditPOST", "우편번호", 7, "999-999"},          {"xEditADDR2", "주소2", 32, ""},
    {"xEditUP", "업    태", 40, ""},                  {"xEditJONG", "종    목", 40, ""},
    {"xEditTEL1", "전화번호", 14, ""},                 {"xEditTEL2", "", 14, ""},
    {"xEditCONTACT", "담당자명", 30, ""},              {"xEditJUMIN", "담당자주민번호", 14, "999999-9999999"},
    {"xEditMOBILE", "담당자휴대폰", 20, ""},           {"xEditEMAIL", "담당자이메일", 40, ""},
    {"xEditID", "아이디", 20, ""},                     {"xEditPW", "패스워드", 20, ""},
};

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QLatin1String(name));
  // A push button in a dialog is auto-default and would react to Enter, which the member edits use
  // for themselves.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TFormSLTaxBaro::TFormSLTaxBaro(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLTaxBaro"));
  setWindowTitle(QStringLiteral(" 전자세금계산서"));
  setFont(UiFonts::Fixed(10));
  resize(1000, 640);
  // The order of the tabs is fixed by number elsewhere: showEvent selects index 0 or 1, and index
  // 5 is the empty page that stands for closing.
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("PageControl1"));
  tabs_->addTab(BuildSendTab(), QStringLiteral(" 1.전자세금계산서 발행"));
  tabs_->addTab(BuildMemberTab(), QStringLiteral(" 2.전자세금계산서 로그인 및 회원가입 "));
  tabs_->addTab(BuildBalanceTab(), QStringLiteral(" 3.조회 및 충전서비스 "));
  tabs_->addTab(BuildCertificateTab(), QStringLiteral(" 4.인증서 및 인감등록 "));
  tabs_->addTab(BuildOptionsTab(), QStringLiteral(" 5.선택사항  "));
  tabs_->addTab(new QWidget(this), QStringLiteral(" 6.종료  "));
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    // Index 5 is the sixth tab; choosing it closes the window through the same path as the exit
    // button.
    if (index == 5) close();
  });
  auto* exit = Button(this, "BitBtnExit", "닫기[Esc]");
  connect(exit, &QPushButton::clicked, this, [this] { close(); });
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(tabs_, 1);
  outer->addWidget(exit, 0, Qt::AlignRight);
  // Has to come after BuildSendTab, which creates grid_.
  WindowStateKeeper* keeper = WindowStateKeeper::Install(this, kGridKey, 190, 280);
  keeper->addGrid(grid_, kGridKey);
}

TFormSLTaxBaro::~TFormSLTaxBaro() = default;

// ---- Tabs ------------------------------------------------------------------------------------------------

QWidget* TFormSLTaxBaro::BuildSendTab() {
  auto* page = new QWidget(this);
  // The model is tied to the member table before showEvent opens it. It does not follow the table
  // by itself here: the methods that change the order, filter or state of sltax_ call Reload
  // afterwards.
  model_ = new DatasetGridModel(sltax_, SendColumns(), this);
  grid_ = xRecordGrid(page, model_);
  model_->ApplyWidths(grid_);
  sendLabel_ = new QLabel(page);
  sendLabel_->setObjectName(QStringLiteral("LabelSend"));
  countLabel_ = new QLabel(page);
  countLabel_->setObjectName(QStringLiteral("LabelCount"));
  send_ = Button(page, "SpeedButtonSend", "바로빌로 전송[F5]");
  auto* box = Button(page, "SpeedButton2", "연동문서함[F6]");
  auto* sales = Button(page, "SpeedButtonSale", "매출보관함[F7]");
  states_ = Button(page, "SpeedButtonStat", "상태확인[F8]");
  connect(send_, &QPushButton::clicked, this, &TFormSLTaxBaro::Send);
  connect(states_, &QPushButton::clicked, this, &TFormSLTaxBaro::CheckStates);
  // The page travels as an int and is cast back to EtaxMembership::Page in OpenPage.
  connect(box, &QPushButton::clicked, this, [this] { OpenPage(int(EtaxMembership::Page::InteropBox)); });
  connect(sales, &QPushButton::clicked, this, [this] { OpenPage(int(EtaxMembership::Page::SalesBox)); });
  xBindKey(this, QKeySequence(Qt::Key_F5), send_);
  xBindKey(this, QKeySequence(Qt::Key_F6), box);
  xBindKey(this, QKeySequence(Qt::Key_F7), sales);
  xBindKey(this, QKeySequence(Qt::Key_F8), states_);
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("PopupMenuGrid"));
  QAction* cancel = menu->addAction(QStringLiteral("&1. 발행안함 - 현재위치의 자료를 '발행안함'으로  변경합니다"), this,
                                    &TFormSLTaxBaro::MarkNotToSend);
  cancel->setObjectName(QStringLiteral("PopUpCancel"));
  // Marking a document not to be issued changes it.
  connect(menu, &QMenu::aboutToShow, cancel, [cancel] { cancel->setEnabled(xCanChange()); });
  menu->addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                  [this] { TFormFontChange::ChangeGridFont(this, grid_); })
      ->setObjectName(QStringLiteral("PopUpFont"));
  menu->addAction(QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                  [] { xResetGrid(kGridKey); })
      ->setObjectName(QStringLiteral("PopUpReset"));
  connect(grid_, &QWidget::customContextMenuRequested, this, [menu](const QPoint&) { menu->exec(QCursor::pos()); });
  auto* top = new QHBoxLayout;
  top->addWidget(sendLabel_);
  top->addStretch();
  top->addWidget(countLabel_);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {send_, box, sales, states_}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);
  return page;
}

QWidget* TFormSLTaxBaro::BuildMemberTab() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout;
  int row = 0;
  for (const MemberEdit& e : kMemberEdits) {
    auto* edit = new TxEdit(page);
    edit->setObjectName(QLatin1String(e.name));
    // Mask and maximum length exclude each other: "xEditNO" gets "999-99-99999" and its 12 is not
    // set, while "xEditCOMP" has no mask and is held to 24 characters.
    if (*e.mask) edit->setTextFormat(QLatin1String(e.mask));
    else edit->setMaxLength(e.length);
    edit->setKeyEnter(true);
    edit->setKeyArrow(true);
    // mid(5) cuts "xEdit", so "xEditADDR1" is kept under "ADDR1"; the hint is looked up by the
    // same short key.
    edits_.insert(QLatin1String(e.name).mid(5), edit);
    edit->setPlaceholderText(EtaxMembers::Hint(QLatin1String(e.name).mid(5)));
    // The stored password is never shown, as in the other password edits.
    if (QLatin1String(e.name) == QLatin1String("xEditPW")) edit->setEchoMode(QLineEdit::Password);
    grid->addWidget(new QLabel(QString::fromUtf8(e.caption), page), row, 0);
    grid->addWidget(edit, row, 1);
    ++row;
  }
  changePw_ = new QCheckBox(QStringLiteral("패스워드 변경"), page);
  changePw_->setObjectName(QStringLiteral("CheckBoxPW"));
  // toggled also fires when FillMemberTab unchecks the box, so the password edit is locked again
  // together with it.
  connect(changePw_, &QCheckBox::toggled, this, &TFormSLTaxBaro::SetPasswordEditable);
  grid->addWidget(changePw_, row++, 1);
  auto* check = Button(page, "SpeedButtonCheck", "가입여부확인");
  join_ = Button(page, "SpeedButtonLoginNew", "신규회원가입");
  auto* change = Button(page, "SpeedButtonLoginRep", "회원정보수정");
  connect(check, &QPushButton::clicked, this, &TFormSLTaxBaro::CheckMembership);
  connect(join_, &QPushButton::clicked, this, &TFormSLTaxBaro::Join);
  connect(change, &QPushButton::clicked, this, &TFormSLTaxBaro::ChangeMember);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {check, join_, change}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(QStringLiteral("바로빌 회원으로 가입하시면 전자세금계산서를 발행할 수 있습니다."), page));
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->addStretch();
  return page;
}

QWidget* TFormSLTaxBaro::BuildBalanceTab() {
  auto* page = new QWidget(this);
  const auto label = [page](const char* name) {
    auto* l = new QLabel(page);
    l->setObjectName(QLatin1String(name));
    return l;
  };
  balance_ = label("LabelBalance");
  taxPrice_ = label("LabelTaxPrice");
  smsPrice_ = label("LabelSmsPrice");
  countTax_ = label("LabelCountTax");
  countSms_ = label("LabelCountSms");
  countBoth_ = label("LabelCountBoth");
  auto* show = Button(page, "SpeedButtonCashShow", "여기를 클릭하면 현재 잔액을 보여줍니다");
  auto* charge = Button(page, "SpeedButtonCashBank", "여기를 클릭하면 잔액을 충전할 수 있습니다");
  home_ = Button(page, "SpeedButtonBaroSite", "여기를 클릭하면 회원전용 홈페이지에 연결합니다 ");
  connect(show, &QPushButton::clicked, this, &TFormSLTaxBaro::ShowBalance);
  connect(charge, &QPushButton::clicked, this, [this] { OpenPage(int(EtaxMembership::Page::CashCharge)); });
  connect(home_, &QPushButton::clicked, this, [this] { OpenPage(int(EtaxMembership::Page::Login)); });
  auto* grid = new QGridLayout;
  // Captions and value labels are paired by row; an empty caption continues the one above it.
  const QStringList captions = {"현재잔액 :", "발행단가 :", "", "가능건수 :", "", ""};
  const QList<QLabel*> values = {balance_, taxPrice_, smsPrice_, countTax_, countSms_, countBoth_};
  for (int i = 0; i < values.size(); ++i) {
    grid->addWidget(new QLabel(captions[i], page), i, 0);
    grid->addWidget(values[i], i, 1);
  }
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(show);
  layout->addLayout(grid);
  layout->addWidget(charge);
  layout->addWidget(home_);
  layout->addStretch();
  return page;
}

QWidget* TFormSLTaxBaro::BuildCertificateTab() {
  auto* page = new QWidget(this);
  // Stays empty until the user asks for the expiry date; opening the tab does not call the
  // service.
  certificate_ = new QLabel(page);
  certificate_->setObjectName(QStringLiteral("LabelCertificate"));
  auto* show = Button(page, "SpeedButtonCredShow", "여기를 클릭하면 만료일을 보여줍니다");
  auto* regist = Button(page, "SpeedButtonCredSave", "여기를 클릭하면 공인인증서를 등록합니다");
  auto* seal = Button(page, "SpeedButtonSeal", "여기를 클릭하면 인감을 등록합니다");
  connect(show, &QPushButton::clicked, this, &TFormSLTaxBaro::ShowCertificate);
  connect(regist, &QPushButton::clicked, this, [this] { OpenPage(int(EtaxMembership::Page::CertificateRegist)); });
  connect(seal, &QPushButton::clicked, this, [this] { OpenPage(int(EtaxMembership::Page::SealRegist)); });
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("인증서 만료일 :"), page));
  row->addWidget(certificate_, 1);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(show);
  layout->addLayout(row);
  layout->addWidget(regist);
  layout->addWidget(seal);
  layout->addStretch();
  return page;
}

QWidget* TFormSLTaxBaro::BuildOptionsTab() {
  auto* page = new QWidget(this);
  // Toggling these boxes stores nothing. FillMemberTab sets them from the stored values and done
  // writes them back when the window closes, so FillMemberTab in between puts back the stored
  // state.
  optEtc1_ = new QCheckBox(QStringLiteral("1. 기타사항1을 전자세금계산서의 비고란에 인쇄합니다"), page);
  optEtc1_->setObjectName(QStringLiteral("CheckBoxETC1"));
  optEtc2_ = new QCheckBox(QStringLiteral("2. 기타사항2를 전자세금계산서의 비고란에 인쇄합니다"), page);
  optEtc2_->setObjectName(QStringLiteral("CheckBoxETC2"));
  optFile_ = new QCheckBox(QStringLiteral("3.거래명세서를 첨부하여 전자세금계산서를 전송합니다"), page);
  optFile_->setObjectName(QStringLiteral("CheckBoxFILE"));
  auto* layout = new QVBoxLayout(page);
  for (QCheckBox* c : {optEtc1_, optEtc2_, optFile_}) layout->addWidget(c);
  layout->addStretch();
  return page;
}

// ---- Showing and closing -------------------------------------------------------------------------------

void TFormSLTaxBaro::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  // A window can get further show events while it is open, for instance when it is restored.
  // Without this guard they would open the tables again and overwrite what was typed in the member
  // tab. done clears the flag, so the next opening loads afresh.
  if (opened_) return;
  opened_ = true;
  dataFolder_ = xDataPath();
  // Needs dataFolder_ from the line above and has to run before the template check, which reads
  // the box it sets.
  FillMemberTab();
  if (optFile_->isChecked()) {
    // The statement goes with every invoice: its template must be there.
    const QString path = xPrintFormPath(QStringLiteral("SLPRT#T5.TXT"));
    QStringList lines;
    if (!xLoadPrintForm(path, lines, 60))
      xMessage(QStringLiteral("거래명세서 양식이 누락되었습니다:  ") + QFileInfo(path).fileName());
  }
  QDir().mkpath(Paths::Join(Paths::ProgramFolder(), QStringLiteral("DOC")));
  // Each step runs only if the one before succeeded, so r carries the first failure. The window
  // opens even then; ShowSendList, Send and CheckStates return at once while sltax_ is not open.
  DbResult r = OpenSLTAXTable(dataFolder_, sltax_, false, false);
  if (r) r = OpenSLTAXBTable(dataFolder_, sltaxb_, false, false);
  if (r) r = sltaxb_.setOrder(QStringLiteral("SLTAXB01"));
  if (!r) xMessage(r.message);
  ShowSendList();
  // In member mode the window serves for the membership alone: sending and state checks are off
  // and the second tab comes up first.
  send_->setEnabled(!MemberMode);
  states_->setEnabled(!MemberMode);
  tabs_->setCurrentIndex(MemberMode ? 1 : 0);
}

void TFormSLTaxBaro::done(int result) {
  // The closing work belongs to one opening. Clearing the flag before it keeps a second call of
  // done from repeating it.
  if (opened_) {
    opened_ = false;
    const EtaxMembers::Values stored = EtaxMembers::Load(dataFolder_);
    // Has to run while sltax_ is open, since CheckStates opens its own table from it. Without a
    // completed membership (mode "OK") the service is not asked.
    if (stored.mode == QLatin1String("OK") && sltax_.isOpen()) CheckStates();
    // Carries just the three check boxes. Member data typed but not submitted is not handed over
    // for saving when the window closes.
    EtaxMembers::Values options;
    options.file = optFile_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    options.etc1 = optEtc1_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    options.etc2 = optEtc2_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    QString error;
    if (!EtaxMembers::SaveOptions(dataFolder_, options, &error)) xMessage(error);
    sltax_.close();
    sltaxb_.close();
    // After the tables are closed, so that the grid lets go of the rows it showed.
    model_->Reload();
    if (FormSLTaxMain && FormSLTaxMain->isVisible()) {
      // The list window is refreshed last, when the states checked above and the options are
      // written.
      FormSLTaxMain->RefreshList();
      FormSLTaxMain->activateWindow();
    }
  }
  ModalDialog::done(result);
}

// Puts the member tab back to what is stored, dropping what was typed, and sets the buttons to
// match. A member (mode "OK") cannot join again and has the login locked, with the password box as
// the way to open the password; a non-member can type both and join.
void TFormSLTaxBaro::FillMemberTab() {
  const EtaxMembers::Values v = EtaxMembers::Load(dataFolder_);
  const bool member = v.mode == QLatin1String("OK");
  home_->setEnabled(member);
  optEtc1_->setChecked(v.etc1 == QLatin1String("Y"));
  optEtc2_->setChecked(v.etc2 == QLatin1String("Y"));
  optFile_->setChecked(v.file == QLatin1String("Y"));
  const QList<QPair<QString, QString>> values = {
      {"NO", v.no},     {"COMP", v.comp},   {"NAME", v.name},       {"ADDR1", v.addr1}, {"POST", v.post},
      {"ADDR2", v.addr2}, {"UP", v.up},     {"JONG", v.jong},       {"TEL1", v.tel1},   {"TEL2", v.tel2},
      {"CONTACT", v.contact}, {"JUMIN", QString()}, {"MOBILE", v.mobile}, {"EMAIL", v.email}, {"ID", v.id},
      {"PW", v.pw}};
  // The list has to name existing keys of edits_. JUMIN is set to an empty text, so the resident
  // number is typed anew for each request that needs it.
  for (const auto& [key, value] : values) edits_[key]->setText(value);
  join_->setEnabled(!member);
  LockLogin(member);
  changePw_->setEnabled(member);
  // Last, because unchecking a checked box runs SetPasswordEditable(false) and has to leave the
  // password locked after LockLogin.
  changePw_->setChecked(false);
}

namespace {

// An edit of the login: white, editable and in the tab order, or grey,
// read-only and out of it.
void SetEditable(TxEdit* e, bool editable) {
  e->setReadOnly(!editable);
  e->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
  // palette() hands out a constant reference, so the colour is changed in a copy and takes effect
  // with setPalette.
  QPalette p = e->palette();
  p.setColor(QPalette::Base, editable ? QColor(Qt::white) : kLocked);
  e->setPalette(p);
}

}  // namespace

void TFormSLTaxBaro::LockLogin(bool locked) {
  // `locked` is the opposite of what SetEditable takes, hence the negation.
  for (const char* key : {"ID", "PW"}) SetEditable(edits_[QLatin1String(key)], !locked);
}

// Opens the password alone; the ID of a member stays locked while the password is changed.
void TFormSLTaxBaro::SetPasswordEditable(bool editable) { SetEditable(edits_[QStringLiteral("PW")], editable); }

// ---- Send tab ---------------------------------------------------------------------------------------------

void TFormSLTaxBaro::ShowSendList() {
  if (!sltax_.isOpen()) return;
  // Order and filter are set again on each call, because CheckStates leaves sltax_ with a
  // different filter.
  sltax_.setOrder(QStringLiteral("SLTAX01"));
  // Send builds its filter from the same four values, so what is listed here is what goes out. A
  // failed filter is reported and the list is still redrawn.
  const DbResult r = sltax_.setQuery(TaxExchange::SendListFilter(SelectMark, MarkedCount, ScopeFilter, ScopeCount));
  if (!r) xMessage(r.message);
  sendLabel_->setText(QStringLiteral("전송대상은 다음과 같습니다"));
  model_->Reload();
  // Read after Reload, otherwise the count would be that of the former list.
  countLabel_->setText(QString::number(model_->rowCount()));
  model_->SetColumnBackground(0, QColor(Qt::yellow));
  if (model_->rowCount() > 0) xSelectGridRow(grid_, 0);
}

QString TFormSLTaxBaro::SendLabel() const { return sendLabel_->text(); }

int TFormSLTaxBaro::SendListCount() const { return model_->rowCount(); }

void TFormSLTaxBaro::Send() {
  // Repeats the state of the button, so a call that does not come through it is refused as well.
  if (MemberMode || !sltax_.isOpen()) return;
  TaxExchange::SendSummary s;
  // The send goes off the window's thread over tables of its own, so the
  // list keeps drawing from the window's; the wait window can stop it.
  Dataset sltax, sltaxb;
  DbResult r = sltax.openSameTable(sltax_);
  if (r) {
    // The new table gets the order and filter of the send list itself and does not depend on what
    // sltax_ shows, which after a state check is the registered documents.
    sltax.setOrder(QStringLiteral("SLTAX01"));
    r = sltax.setQuery(TaxExchange::SendListFilter(SelectMark, MarkedCount, ScopeFilter, ScopeCount));
  }
  if (r) r = sltaxb.openSameTable(sltaxb_);
  if (!r) {
    xMessage(r.message);
    return;
  }
  TaxExchange::Exchange exchange(dataFolder_, TaxSet);
  // `whole` is false when the user stopped the wait. The summary is used either way, because
  // documents may have gone out before the stop.
  const bool whole = xWaitCall(this, QStringLiteral("전자세금계산서를 전송하는 중입니다."),
                               [&](WaitProgress&) { s = exchange.SendAll(sltax, sltaxb); });
  model_->Reload();
  // Documents another PC held or had sent meanwhile are named too.
  sendLabel_->setText(TaxExchange::SendResultText(s));
  // A cancel is reported ahead of a stop by the exchange. With s.unknown at 1, one document went
  // out without an answer and the text says it will be asked about first next time; with 0 it says
  // the rest was not sent.
  if (!whole)
    xMessage(s.unknown > 0 ? QStringLiteral("전송을 취소하였습니다. 응답을 받지 못한 문서는 '전송결과미확인'으로 남아 "
                                            "다음 전송 때 바로빌에서 먼저 확인합니다.")
                           : QStringLiteral("전송을 취소하였습니다. 남은 문서는 보내지 않았습니다."));
  else if (!s.stopMessage.isEmpty())
    xMessage(QStringLiteral("전송을 멈추었습니다.\r\r%1").arg(s.stopMessage));
}

void TFormSLTaxBaro::CheckStates() {
  if (!sltax_.isOpen()) return;
  QString error;
  Dataset sltax;
  // A table of its own, as in Send, because the check runs off the window's thread while the grid
  // draws from sltax_.
  const DbResult r = sltax.openSameTable(sltax_);
  if (!r) {
    xMessage(r.message);
    return;
  }
  TaxExchange::Exchange exchange(dataFolder_, TaxSet);
  // A stopped check replaces whatever error the exchange had set, so one message appears at the
  // end.
  if (!xWaitCall(this, QStringLiteral("전자세금계산서의 상태를 확인하는 중입니다."),
                 [&](WaitProgress&) { exchange.CheckStates(sltax, &error); }))
    error = QStringLiteral("상태 확인을 취소하였습니다.");
  // The list shows the registered documents, as the check read them.
  sltax_.setOrder(0);
  // Replaces the send list on the screen until ShowSendList runs again. A later Send is not
  // affected, as it filters its own table.
  sltax_.setQuery(QStringLiteral("SLTAX29=\"연동완료\""));
  model_->Reload();
  countLabel_->setText(QString::number(model_->rowCount()));
  // The states may have changed in the list window's documents too, so it is redrawn before the
  // message box holds up the user.
  if (FormSLTaxMain && FormSLTaxMain->isVisible()) FormSLTaxMain->RefreshList();
  if (!error.isEmpty()) xMessage(error);
}

void TFormSLTaxBaro::MarkNotToSend() {
  const int row = grid_->currentIndex().row();
  // The right is checked here although the menu entry is greyed without it, and last, so that it
  // is not asked for when there is no row to change.
  if (!sltax_.isOpen() || row < 0 || !xRequireRight(Right::Change)) return;
  // The grid row is not the record number; RecNoAt translates it under the present order and
  // filter.
  sltax_.go(model_->RecNoAt(row));
  // Lock, write, unlock and commit form a chain in which the first failure skips the rest. cancel
  // then drops the half-made change before the message is shown.
  DbResult r = sltax_.lockRecord();
  if (r) r = sltax_.setText(QStringLiteral("SLTAX29"), QStringLiteral("발행안함"));
  if (r) r = sltax_.unlockRecord();
  if (r) r = sltax_.commit();
  if (!r) {
    sltax_.cancel();
    xMessage(r.message);
  }
  // Runs after a failure as well, and moves the selection back to the first row.
  ShowSendList();
}

// ---- Membership and account -------------------------------------------------------------------------------

namespace {

// Copies the edits into plain values on the window's thread, since the service calls run elsewhere
// and must not touch widgets. The resident number has no place here and is passed beside it; mode
// and the three options stay unset.
EtaxMembers::Values TypedOf(const QMap<QString, TxEdit*>& e) {
  EtaxMembers::Values v;
  v.no = e["NO"]->text();
  v.comp = e["COMP"]->text();
  v.name = e["NAME"]->text();
  v.post = e["POST"]->text();
  v.addr1 = e["ADDR1"]->text();
  v.addr2 = e["ADDR2"]->text();
  v.up = e["UP"]->text();
  v.jong = e["JONG"]->text();
  v.tel1 = e["TEL1"]->text();
  v.tel2 = e["TEL2"]->text();
  v.contact = e["CONTACT"]->text();
  v.mobile = e["MOBILE"]->text();
  v.email = e["EMAIL"]->text();
  v.id = e["ID"]->text();
  v.pw = e["PW"]->text();
  return v;
}

}  // namespace

void TFormSLTaxBaro::CheckMembership() {
  bool allowed = false;
  QString message;
  const EtaxMembers::Values typed = TypedOf(edits_);
  if (!xWaitCall(this, QStringLiteral("회원 가입 여부를 확인하는 중입니다."),
                 [&](WaitProgress&) { message = EtaxMembership::CheckMembership(typed, &allowed); })) {
    // A stopped check counts as not allowed, whatever had been answered by then.
    allowed = false;
    message = QStringLiteral("확인을 취소하였습니다.");
  }
  // A positive answer opens the join button and the login edits; otherwise both stay as they were.
  if (allowed) {
    join_->setEnabled(true);
    LockLogin(false);
  }
  xMessage(message);
}

void TFormSLTaxBaro::Join() {
  QString message;
  bool sent = false;
  {
    const EtaxMembers::Values typed = TypedOf(edits_);
    const QString jumin = edits_["JUMIN"]->text();
    // Tells whether the entries pass the check (an empty text means no objection), not whether the
    // service accepted them; its answer comes in `message`. With rejected entries or a cancel the
    // form keeps what was typed, so it can be corrected and sent again.
    sent = EtaxMembership::ValidateMember(typed, jumin).isEmpty();
    if (!xWaitCall(this, QStringLiteral("회원 가입을 신청하는 중입니다."),
                   [&](WaitProgress&) { EtaxMembership::Join(dataFolder_, typed, jumin, &message); })) {
      sent = false;
      message = QStringLiteral("회원 가입 신청을 취소하였습니다.");
    }
  }
  xMessage(message);
  if (sent) FillMemberTab();
}

void TFormSLTaxBaro::ChangeMember() {
  QString message;
  bool ok = false;
  {
    const EtaxMembers::Values typed = TypedOf(edits_);
    const QString jumin = edits_["JUMIN"]->text();
    // Read before the call, because the worker must not ask the check box itself.
    const bool pw = changePw_->isChecked();
    if (!xWaitCall(this, QStringLiteral("회원 정보를 변경하는 중입니다."),
                   [&](WaitProgress&) { ok = EtaxMembership::Change(dataFolder_, typed, jumin, pw, &message); })) {
      ok = false;
      message = QStringLiteral("회원 정보 변경을 취소하였습니다.");
    }
  }
  xMessage(message);
  // Success reloads the stored values, which also locks the password again and empties the
  // resident number. After a failure or a cancel the typed values stay for another try.
  if (ok) FillMemberTab();
}

void TFormSLTaxBaro::ShowBalance() {
  EtaxMembership::Balance b;
  // A cancel leaves the figures of the previous query on the screen.
  if (!xWaitCall(this, QStringLiteral("잔액을 조회하는 중입니다."),
                 [&](WaitProgress&) { b = EtaxMembership::ReadBalance(dataFolder_); }))
    return;
  balance_->setText(b.balance);
  taxPrice_->setText(b.taxPrice);
  smsPrice_->setText(b.smsPrice);
  // The balance and prices are overwritten even with an empty text, but a count that did not come
  // back keeps its label. After a partly failed query a count can therefore be older than the
  // balance above it.
  if (!b.countTax.isEmpty()) countTax_->setText(b.countTax);
  if (!b.countSms.isEmpty()) countSms_->setText(b.countSms);
  if (!b.countBoth.isEmpty()) countBoth_->setText(b.countBoth);
}

void TFormSLTaxBaro::ShowCertificate() {
  QString text;
  if (!xWaitCall(this, QStringLiteral("인증서를 확인하는 중입니다."),
                 [&](WaitProgress&) { text = EtaxMembership::CertificateText(dataFolder_); }))
    return;
  // Reached only when the wait ran to its end; a cancel keeps the earlier text.
  certificate_->setText(text);
}

void TFormSLTaxBaro::OpenPage(int page) {
  // The service gives the page's address (logged in) off the window's
  // thread; the browser is started here.
  QString message;
  QUrl url;
  if (!xWaitCall(this, QStringLiteral("전자세금계산서 서비스에 화면을 요청하는 중입니다."), [&](WaitProgress&) {
        url = EtaxMembership::PageAddress(dataFolder_, EtaxMembership::Page(page), &message);
      }))
    return;
  // Without an address the browser is not started. The user sees the service's reason if there is
  // one; with neither address nor reason the call ends silently.
  if (url.isEmpty()) {
    if (!message.isEmpty()) xMessage(message);
    return;
  }
  xLauncher()->openUrl(url);
}

// ---- The list window's link cancel ---------------------------------------------------------------------------

bool TFormSLTaxBaro::DeleteInvoice(const QString& dataFolder, const QString& key, bool askFirst, QString* result) {
  // Returns true only when the service accepted the cancel. `result` must not be null: it receives
  // the text to keep with the document, or is emptied when the stored one should stand.
  TaxExchange::Exchange exchange(dataFolder, TaxSet);
  TaxExchange::Outcome o;
  const bool whole = xWaitCall(QApplication::activeWindow(), QStringLiteral("전자세금계산서의 연동을 취소하는 중입니다."),
                               [&](WaitProgress&) { o = exchange.Delete(key, askFirst); });
  // Tested before `whole`, because the user can stop the wait after the request has left. Then
  // whole is false and o.unknown true, and the message below, that nothing was sent, would be
  // wrong.
  if (o.unknown) {
    // Gone out without a clean answer: recorded as unknown, to be asked
    // about before it is sent again.
    *result = o.result;
    return false;
  }
  // Here the request had not left yet: whole false with o.unknown false means the document is
  // untouched, so the result is emptied.
  if (!whole) {
    xMessage(QStringLiteral("연동 취소 요청을 취소하였습니다. 보내기 전에 멈추어 문서는 그대로 남습니다."));
    result->clear();
    return false;
  }
  if (o.transport) {
    // Nothing usable came back from the service: the document keeps its
    // stored result and the user is told why.
    xMessage(o.result);
    result->clear();
    return false;
  }
  *result = o.result;
  // A refusal by the service also ends here: false, with its reason in `result`, unlike the cases
  // above that empty it.
  return o.accepted;
}
