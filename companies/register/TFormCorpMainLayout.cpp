// The company window's controls, named as the system names them:
// xEdit<FIELD> for the edits, StaticText<FIELD> for their captions,
// GroupBoxBase / GroupBoxAdd1 / GroupBoxAdd2 for the three groups.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "companies/register/TFormCorpMain.h"
#include "library/ui/Buttons.h"
#include "library/ui/ClickLabel.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"

namespace {

QCheckBox* Box(const QString& name, const QString& text, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  return box;
}

// The phone, mobile and date layouts also fix character positions that the entry aids count on. In
// ####-######### the dash is at index 4 and the number starts at 5; in ###-########## the dash is
// at index 3. Both are 14 characters long. A change here needs the same change in the selections
// that eventFilter sets.
const QString kPhoneMask = QStringLiteral("####-#########");
const QString kMobileMask = QStringLiteral("###-##########");
const QString kDateMask = QStringLiteral("9999.99.99");

}  // namespace

// Makes one edit and files it in edits_ under its field name, the way the rest of the window
// reaches it. The object name must stay "xEdit" plus the field, because eventFilter cuts off those
// five characters to get the field back. A mask takes precedence: maxBytes is applied only when
// format is empty.
TxEdit* TFormCorpMain::Edit(const QString& field, const QString& format, int maxBytes, QWidget* parent) {
  auto* e = new TxEdit(parent);
  e->setObjectName(QStringLiteral("xEdit") + field);
  if (!format.isEmpty()) e->setTextFormat(format);
  if (maxBytes > 0 && format.isEmpty()) e->setMaxLength(maxBytes);
  // The width follows the mask's length, or the byte limit up to 36, plus two digits of room. A
  // limit of 50 gives 36 + 2 = 38 digit widths, and a 14-character telephone mask gives 16.
  const int chars = format.isEmpty() ? std::min(maxBytes, 36) : static_cast<int>(format.size());
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (chars + 2));
  // A second edit for the same field would replace the first in the hash, leaving a control on the
  // window that nothing reads or fills.
  edits_.insert(field, e);
  return e;
}

// A leading "*" in the text decides the type of the label. InstallEntryAids connects a pick list
// only where it finds a ClickLabel, so dropping the star from a caption also takes away its click.
QLabel* TFormCorpMain::Caption(const QString& field, const QString& text, QWidget* parent) {
  QLabel* label = text.startsWith(QLatin1Char('*')) ? new ClickLabel(text, parent) : new QLabel(text, parent);
  label->setObjectName(QStringLiteral("StaticText") + field);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  labels_.insert(field, label);
  return label;
}

// Builds the window from top to bottom and ends with the keys. The side and main buttons must
// exist by then, because BindKeys looks them up in buttons_ by name.
void TFormCorpMain::BuildLayout() {
  setObjectName(QStringLiteral("FormCorpMain"));
  setWindowTitle(QStringLiteral(" 업체 자료관리"));
  setWindowFlag(Qt::Window, true);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setFont(UiFonts::Fixed(10));

  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  left->addWidget(BuildBaseGroup());
  auto* addresses = new QHBoxLayout;
  addresses->addWidget(BuildAddressGroup(false), 1);
  addresses->addWidget(BuildAddressGroup(true), 1);
  left->addLayout(addresses);

  auto* right = new QVBoxLayout;
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("Memo1"));
  memo_->setMinimumWidth(260);
  right->addWidget(memo_, 1);

  auto* body = new QHBoxLayout;
  body->addLayout(left, 3);
  body->addLayout(right, 1);
  body->addWidget(BuildSideButtons());

  QWidget* status = BuildStatusLine();
  // The status line is made in a statement of its own and so comes before the button row. C++
  // leaves the order in which arguments are evaluated open, and Qt takes its default tab order
  // from the order of creation.
  xLayOutRecordWindow(this, body, status, BuildMainButtons());
  BindKeys();
}

// Lays out the company's own fields in a grid of three caption-and-edit pairs per row: captions in
// columns 0, 2 and 4, edits in 1, 3 and 5. A wide edit spans over the pairs to its right, so those
// cells must stay free in its row.
QWidget* TFormCorpMain::BuildBaseGroup() {
  groupBase_ = new QGroupBox(CorpWords::kBrowse, this);
  groupBase_->setObjectName(QStringLiteral("GroupBoxBase"));
  auto* g = new QGridLayout(groupBase_);
  g->setHorizontalSpacing(6);
  g->setVerticalSpacing(3);
  QWidget* p = groupBase_;
  // Puts the caption at col and the edit at col + 1. The span counts the edit's columns only: the
  // company name at column 0 with span 3 covers columns 1 to 3, which leaves 4 and 5 for the next
  // pair.
  auto add = [&](int row, int col, const char* field, const char* caption, QWidget* w, int span = 1) {
    g->addWidget(Caption(QLatin1String(field), QString::fromUtf8(caption), p), row, col);
    g->addWidget(w, row, col + 1, 1, span);
  };

  // The number stands outside the group's edits: typed only in "입력".
  auto* number = Edit(QStringLiteral("SLM05"), QString(), 10, this);
  number->setReadOnly(true);
  number->setFocusPolicy(Qt::NoFocus);
  add(0, 0, "SLM05", "관리번호", number);
  add(0, 2, "SLM07", "*구분일자", Edit("SLM07", kDateMask, 0, p));
  add(0, 4, "SLM04", "*고객분류", Edit("SLM04", QString(), 10, p));
  add(1, 0, "SLM01", "업 체 명", Edit("SLM01", QString(), 30, p), 3);
  add(1, 4, "SLC06", "CD", Edit("SLC06", QString(), 2, p));
  add(2, 0, "SLC08", "대표자명", Edit("SLC08", QString(), 18, p));
  add(2, 2, "SLM13", "휴대폰번호", Edit("SLM13", kMobileMask, 0, p));
  add(3, 0, "SLC18", "담당자명", Edit("SLC18", QString(), 18, p));
  add(3, 2, "SLM12", "휴대폰번호", Edit("SLM12", kMobileMask, 0, p));
  // PickPosition cuts its choice to the same length of 10, so the two numbers belong together.
  add(3, 4, "SLC19", "*직    책", Edit("SLC19", QString(), 10, p));
  add(4, 0, "SLM18", "E-Mail", Edit("SLM18", QString(), 34, p), 3);
  add(5, 0, "SLM40", "HomePage", Edit("SLM40", QString(), 34, p), 3);
  add(6, 0, "SLC09", "개업일자", Edit("SLC09", kDateMask, 0, p));
  add(6, 2, "SLC12", "년매출액", Edit("SLC12", QString(), 18, p));
  add(6, 4, "SLC13", "종업원수", Edit("SLC13", QString(), 18, p));
  add(7, 0, "SLC20", "비고 - 1", Edit("SLC20", QString(), 40, p), 5);
  add(8, 0, "SLC14", "비고 - 2", Edit("SLC14", QString(), 40, p), 5);
  add(9, 0, "SLC15", "비고 - 3", Edit("SLC15", QString(), 40, p), 5);
  add(10, 0, "SLC41", "기타 - 1", Edit("SLC41", QString(), 30, p), 3);
  add(11, 0, "SLC43", "기타 - 2", Edit("SLC43", QString(), 30, p), 3);
  add(12, 0, "SLC42", "기타 - 3", Edit("SLC42", QString(), 30, p), 3);
  add(13, 0, "SLC44", "기타 - 4", Edit("SLC44", QString(), 30, p), 3);
  sms_ = Box(QStringLiteral("CheckBoxSMS49"), QStringLiteral("문자발송"), p);
  // Rows 10 to 13 hold edits that end at column 3, so column 5 is free here for the box, which has
  // no caption label of its own.
  g->addWidget(sms_, 10, 5);
  // Extra width goes to the second and third edit columns; the captions and the first edit column
  // keep their natural width.
  g->setColumnStretch(3, 1);
  g->setColumnStretch(5, 1);
  return groupBase_;
}

// Builds the business site's group or the head office's from the same code, and stores the group
// and its two boxes in the members of that side. The field numbers must agree with SiteOf in
// TFormCorpMainSide.cpp, which the lookups use to find these edits again.
QGroupBox* TFormCorpMain::BuildAddressGroup(bool head) {
  auto* box = new QGroupBox(head ? QStringLiteral("본사주소") : QStringLiteral("사업부주소"), this);
  box->setObjectName(head ? QStringLiteral("GroupBoxAdd2") : QStringLiteral("GroupBoxAdd1"));
  (head ? groupHead_ : groupSite_) = box;
  auto* g = new QGridLayout(box);
  g->setHorizontalSpacing(6);
  g->setVerticalSpacing(3);
  // Picks the field number for the side being built: f(29, 36) is SLM29 for the site and SLM36 for
  // the head office. Both numbers are passed because the distance is not constant; it is 10 for
  // the post code (21, 31) but 7 for the telephone (27, 34).
  auto f = [head](int site, int office) { return QStringLiteral("SLM%1").arg(head ? office : site); };

  g->addWidget(Caption(f(21, 31), QStringLiteral("우편번호"), box), 0, 0);
  g->addWidget(Edit(f(21, 31), QStringLiteral("###-###"), 0, box), 0, 1);
  QCheckBox* mail = Box(head ? QStringLiteral("CheckBoxDM31") : QStringLiteral("CheckBoxDM21"), QStringLiteral("D.M 발송"), box);
  QCheckBox* road = Box(head ? QStringLiteral("CheckBoxSLM90") : QStringLiteral("CheckBoxSLM80"), QStringLiteral("도로명"), box);
  (head ? headMail_ : siteMail_) = mail;
  (head ? headRoad_ : siteRoad_) = road;
  g->addWidget(road, 0, 2);
  g->addWidget(mail, 0, 3);
  g->addWidget(Caption(f(22, 32), QStringLiteral("주    소"), box), 1, 0);
  g->addWidget(Edit(f(22, 32), QString(), 40, box), 1, 1, 1, 3);
  g->addWidget(Caption(f(23, 33), QStringLiteral("상세주소"), box), 2, 0);
  g->addWidget(Edit(f(23, 33), QString(), 50, box), 2, 1, 1, 3);
  g->addWidget(Caption(f(27, 34), QStringLiteral("전화번호"), box), 3, 0);
  g->addWidget(Edit(f(27, 34), kPhoneMask, 0, box), 3, 1);
  // The second telephone shares the caption of the first and takes columns 2 and 3 of the row, so
  // labels_ has no entry for SLM29 or SLM36.
  g->addWidget(Edit(f(29, 36), kPhoneMask, 0, box), 3, 2, 1, 2);
  g->addWidget(Caption(f(28, 35), QStringLiteral("팩스번호"), box), 4, 0);
  g->addWidget(Edit(f(28, 35), kPhoneMask, 0, box), 4, 1);
  g->setColumnStretch(3, 1);
  return box;
}

QWidget* TFormCorpMain::BuildSideButtons() {
  // The length of the list before the call marks where this column's buttons begin, so the loop
  // below files just the ones added by it. They go into buttons_ under their object names, which
  // ConnectSideButtons and other lookups use as keys.
  const qsizetype first = sideButtons_.size();
  QWidget* side = xSideButtonColumn(
      this,
      {
        {"SpeedButtonMEM", "메 모 장"}, {"SpeedButtonIMG", "그림참조"}, {"SpeedButtonSAW", "사원정보"}, {"SpeedButtonLST", "거래내역"},
        {"SpeedButtonCOM", "기타내역"}, {"SpeedButtonMOD", "일련번호"}, {"SpeedButtonREL", "관계인자료"}, {"SpeedButtonSMS", "개별문자"},
        {"SpeedButtonMAL", "e-메일전송"}, {"SpeedButtonDOC", "문서파일"}, {"SpeedButtonTEL", "수신내역"},
        {"SpeedButtonSAP", "사업자정보"}, {"SpeedButtonASD", "A/S현황"}, {"SpeedButtonSET", "환경설정"}
      },
      &sideButtons_);
  for (qsizetype i = first; i < sideButtons_.size(); ++i)
    buttons_.insert(sideButtons_[i]->objectName(), sideButtons_[i]);
  return side;
}

QWidget* TFormCorpMain::BuildStatusLine() {
  auto* status = new QWidget(this);
  status->setObjectName(QStringLiteral("PanelStatus"));
  auto* h = new QHBoxLayout(status);
  h->setContentsMargins(0, 0, 0, 0);
  counter_ = new QLabel(status);
  counter_->setObjectName(QStringLiteral("StaticTextRec"));
  counter_->setMinimumWidth(160);
  sortTitle_ = new QLabel(QStringLiteral("정렬순서"), status);
  sortTitle_->setObjectName(QStringLiteral("StaticTextSORT"));
  sortName_ = new QLabel(status);
  sortName_->setObjectName(QStringLiteral("StaticTextLAST"));
  sortName_->setMinimumWidth(110);
  h->addWidget(counter_);
  h->addWidget(sortTitle_);
  h->addWidget(sortName_);
  // The stretch pushes the navigator to the right edge, away from the counter and the sort labels.
  h->addStretch();
  xStatusNavigator(
      status, h, QStringLiteral("DBNavigatorMaster"), false,
      [this](int i) { Navigate(static_cast<CorpMainModel::Step>(i)); }, &navigator_);
  return status;
}

// The first string of each pair becomes the key in buttons_, and BindKeys repeats these names. The
// key shown in brackets in a caption is plain text, so a changed key has to be changed in both
// places.
QWidget* TFormCorpMain::BuildMainButtons() {
  return xMainButtonRow(this,
                        {{"SpeedButtonNew", "신규등록[F2]"}, {"SpeedButtonRep", "자료수정[F3]"},
                         {"SpeedButtonDel", "삭제[F4]"}, {"SpeedButtonSeek", "자료검색[F5]"},
                         {"SpeedButtonSort", "정렬[F6]"}, {"SpeedButtonAll", "전체[F7]"},
                         {"SpeedButtonPRT", "출력[F9]"}, {"BitBtnSaveOk", "저장[F12]"},
                         {"BitBtnSaveCancel", "취소[Esc]"}, {"BitBtnExit", "완료[Esc]"}},
                        &buttons_);
}

void TFormCorpMain::BindKeys() {
  // The window sees these keys before its controls; each presses its button
  // only while the button is enabled.
  const struct {
    int key;
    const char* button;
  } keys[] = {{Qt::Key_F2, "SpeedButtonNew"},  {Qt::Key_F3, "SpeedButtonRep"},  {Qt::Key_F4, "SpeedButtonDel"},
              {Qt::Key_F5, "SpeedButtonSeek"}, {Qt::Key_F6, "SpeedButtonSort"}, {Qt::Key_F7, "SpeedButtonAll"},
              {Qt::Key_F9, "SpeedButtonPRT"},  {Qt::Key_F12, "BitBtnSaveOk"}};
  // value() returns null for a name that is not in the hash, so a misspelt button name here shows
  // up only when the program runs, not when it is compiled.
  for (const auto& k : keys) xBindKey(this, QKeySequence(k.key), buttons_.value(QLatin1String(k.button)));
  // Esc: "취소[Esc]" while it is enabled, else "완료[Esc]".
  xBindKey(this, QKeySequence(Qt::Key_Escape), {buttons_["BitBtnSaveCancel"], buttons_["BitBtnExit"]});
  // Page Up / Page Down move while "신규등록[F2]" is enabled (browse state
  // with the add right).
  for (const auto& [key, step] : {std::pair{Qt::Key_PageUp, CorpMainModel::Step::Prior},
                                  std::pair{Qt::Key_PageDown, CorpMainModel::Step::Next}}) {
    // The shortcut is a child of the window and is freed with it. The window context lets it work
    // from whichever control of this window has the focus, but not from another window.
    auto* s = new QShortcut(QKeySequence(key), this);
    s->setContext(Qt::WindowShortcut);
    // The step is copied into a plain local because a structured binding cannot be captured by a
    // lambda before C++20. It is captured by value, as the loop's variables are gone by the time
    // the key is pressed.
    const CorpMainModel::Step to = step;
    connect(s, &QShortcut::activated, this, [this, to] {
      // The button is asked at the moment of the key press, so a change of state or rights takes
      // effect without binding the keys again.
      if (buttons_["SpeedButtonNew"]->isEnabled()) Navigate(to);
    });
  }
  auto* memoKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_M), this);
  memoKey->setContext(Qt::WindowShortcut);
  connect(memoKey, &QShortcut::activated, this, [this] {
    // An enabled save button stands for input state here; in browse state Alt+M does nothing.
    if (buttons_["BitBtnSaveOk"]->isEnabled()) GoToMemo();
  });
}
