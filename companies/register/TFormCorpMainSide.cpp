// The company window's side buttons and its entry aids: pick lists, the
// calendar, telephone layout, post-code and address lookup, the road-name
// boxes and the duplicate test while a new company is typed.
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "companies/data/CompanyTables.h"
#include "companies/ledger/TFormSLLstMain.h"
#include "companies/register/TFormCorpDupe.h"
#include "companies/register/TFormCorpMain.h"
#include "companies/register/logic/CorpEntryAids.h"
#include "companies/side/TFormSLCom.h"
#include "companies/side/TFormSLCorpMember.h"
#include "companies/side/TFormSLSaup.h"
#include "library/address/ZipFromAddress.h"
#include "library/dates/Dates.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "platform/Paths.h"
#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"
#include "library/ui/ClickLabel.h"
#include "library/ui/EnterKey.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "messaging/TFormSLMailSend.h"
#include "messaging/TxSMS.h"
#include "companies/register/RunCorpSeek.h"
#include "tools/address/TxZipCode.h"
#include "tools/calls/TFormSLTel.h"
#include "tools/documents/TFormSLDoc.h"
#include "tools/memo/TFormSLMemo.h"
#include "tools/picture/TFormSLImage.h"
#include "tools/related/TFormSLRelMain.h"
#include "tools/serials/TFormSLModelMain.h"
#include "library/ui/WorkWindow.h"

namespace {

// Fields holding mobile and other telephone numbers. eventFilter uses the two lists to choose the
// selection on entry, and formats the fields in either list when they lose the focus.
const QStringList kMobiles{QStringLiteral("SLM12"), QStringLiteral("SLM13")};
const QStringList kPhones{QStringLiteral("SLM27"), QStringLiteral("SLM28"), QStringLiteral("SLM29"),
                          QStringLiteral("SLM34"), QStringLiteral("SLM35"), QStringLiteral("SLM36")};

// The edits of one site: post code, lines 1 and 2, the three telephones.
struct Site {
  // The phones list includes the fax: 27 or 34 is the telephone, 28 or 35 the fax, 29 or 36 the
  // second telephone. An area code from a lookup is therefore offered to all three.
  QString zip, line1, line2;
  QStringList phones;
};
// Gives the field names of one side in the order of the struct's members. They must match the
// edits made by BuildAddressGroup, because the callers look them up in edits_ and use the result
// without a null test.
Site SiteOf(bool head) {
  if (head)
    return {QStringLiteral("SLM31"), QStringLiteral("SLM32"), QStringLiteral("SLM33"),
            {QStringLiteral("SLM34"), QStringLiteral("SLM35"), QStringLiteral("SLM36")}};
  return {QStringLiteral("SLM21"), QStringLiteral("SLM22"), QStringLiteral("SLM23"),
          {QStringLiteral("SLM27"), QStringLiteral("SLM28"), QStringLiteral("SLM29")}};
}

}  // namespace

// ---- Side buttons -----------------------------------------------------------------------------------

void TFormCorpMain::ConnectSideButtons() {
  // Ties button names to methods. The buttons must already be in buttons_, so the layout has to be
  // built first; a name not found there gives a null sender, and Qt makes no connection for it.
  const struct {
    const char* name;
    void (TFormCorpMain::*action)();
  } actions[] = {{"SpeedButtonSAW", &TFormCorpMain::OpenEmployees}, {"SpeedButtonCOM", &TFormCorpMain::OpenDetails},
                 {"SpeedButtonMOD", &TFormCorpMain::OpenSerials},   {"SpeedButtonREL", &TFormCorpMain::OpenRelated},
                 {"SpeedButtonSMS", &TFormCorpMain::SendText},      {"SpeedButtonMAL", &TFormCorpMain::SendMail},
                 {"SpeedButtonDOC", &TFormCorpMain::OpenDocuments}, {"SpeedButtonTEL", &TFormCorpMain::OpenCalls},
                 {"SpeedButtonSAP", &TFormCorpMain::OpenRegistration}};
  for (const auto& a : actions) connect(buttons_[QLatin1String(a.name)], &QPushButton::clicked, this, a.action);
  // Sets the ordinary way to show the list. A replacement has to be assigned after this method has
  // run, or it is overwritten here.
  ShowDupe = [](TFormCorpDupe& dupe) { return dupe.exec(); };
}

// Like the other Fill methods, this reads the edits rather than the table, so the side window gets
// what is on the screen. The field names must be ones the layout created: on a const hash []
// returns null for an unknown name, and the pointer is used at once.
void TFormCorpMain::FillMemoPad(TFormSLMemo& pad) const {
  pad.MemoFileName = Companies::MemoPath(DataFolder, edits_["SLM05"]->text());
  pad.MemoWidth = memo_->width();
  pad.MemoFontSize = memo_->font().pointSize();
  pad.CursorAtTop = GoMemo;
}

void TFormCorpMain::FillPicture(TFormSLImage& picture) const {
  // The site's mail box decides the address: ticked gives SLM22 and SLM23, otherwise the head
  // office's SLM32 and SLM33 are used, even when neither box is ticked.
  const bool site = siteMail_->isChecked();
  picture.ImageKey = Companies::PictureKey(edits_["SLM05"]->text());
  picture.OwnerName = edits_["SLM01"]->text();
  picture.OwnerAddress1 = edits_[site ? QStringLiteral("SLM22") : QStringLiteral("SLM32")]->text();
  picture.OwnerAddress2 = edits_[site ? QStringLiteral("SLM23") : QStringLiteral("SLM33")]->text();
}

void TFormCorpMain::FillEmployees(TFormSLCorpMember& w) const {
  // Here the head office's box decides, the reverse of FillPicture. With both boxes ticked the
  // employees get the head office's address and the picture the site's; with neither it is the
  // other way round.
  const bool head = headMail_->isChecked();
  // Chooses between the two field numbers: with the head office's box ticked, t(28, 35) reads
  // SLM35, otherwise SLM28.
  auto t = [this, head](int site, int office) { return edits_[QStringLiteral("SLM%1").arg(head ? office : site)]->text(); };
  w.CompanyNo = edits_["SLM05"]->text();
  w.CompanyName = edits_["SLM01"]->text();
  w.PostCode = t(21, 31);
  w.Address1 = t(22, 32);
  w.Address2 = t(23, 33);
  w.Phone = t(27, 34);
  w.Fax = t(28, 35);
}

void TFormCorpMain::FillLedger(TFormSLLstMain& ledger) const {
  ledger.OwnerNo = edits_["SLM05"]->text();
  ledger.OwnerName = edits_["SLM01"]->text();
  ledger.OwnerKind = Companies::kKind;
}

void TFormCorpMain::FillDetails(TFormSLCom& details) const {
  // Details and related persons are keyed in the number-kind form, documents in the kind-number
  // form. The form is part of the key, so the two must not be exchanged for records already
  // stored.
  details.OwnerKey = Companies::OwnerKey(Companies::OwnerForm::kNumberKind, edits_["SLM05"]->text());
  details.OwnerName = edits_["SLM01"]->text();
}

void TFormCorpMain::FillSerials(TFormSLModelMain& serials) const {
  serials.CompanyNo = edits_["SLM05"]->text();
  serials.CompanyName = edits_["SLM01"]->text();
  serials.OnSeekCompany = &RunCorpSeek;
}

void TFormCorpMain::FillRelated(TFormSLRelMain& related) const {
  related.OwnerKey = Companies::OwnerKey(Companies::OwnerForm::kNumberKind, edits_["SLM05"]->text());
}

// Not const like the other Fill methods, because it hands out a pointer to the model's own table.
// The table is not copied, so the model must outlive the use of sms.
void TFormCorpMain::FillText(TxSMS& sms) {
  // The contact person's mobile and name, not the representative's.
  sms.SourceTable = &model_.companies();
  sms.Mode = QStringLiteral("P");
  sms.Name = edits_["SLC18"]->text();
  sms.Phone = edits_["SLM12"]->text();
  sms.MessageText.clear();
}

void TFormCorpMain::FillDocuments(TFormSLDoc& documents) const {
  documents.OwnerKey = Companies::OwnerKey(Companies::OwnerForm::kKindNumber, edits_["SLM05"]->text());
  documents.OwnerName = edits_["SLM01"]->text();
}

void TFormCorpMain::FillCalls(TFormSLTel& calls) const {
  calls.OwnerKind = Companies::kKind;
  calls.OwnerNo = edits_["SLM05"]->text();
}

void TFormCorpMain::FillMail(TFormSLMailSend& mail) const {
  mail.Mode = QStringLiteral("P");
  // The mail goes out under the company's name, while a text message carries the contact person's.
  mail.Name = edits_["SLM01"]->text();
  mail.Address = edits_["SLM18"]->text();
}

void TFormCorpMain::FillRegistration(TFormSLSaup& w) const {
  auto t = [this](const char* f) { return edits_[QLatin1String(f)]->text(); };
  w.OwnerNo = t("SLM05");
  w.OwnerKind = Companies::kKind;
  w.CompanyName = t("SLM01");
  w.Representative = t("SLC08");
  // The address is the business site's whichever mail boxes are ticked, unlike in FillPicture and
  // FillEmployees.
  w.Address1 = t("SLM22");
  w.Address2 = t("SLM23");
  w.ContactName = t("SLC18");
  w.Mobile = t("SLM12");
  w.Email = t("SLM40");
}

namespace {

// A side window opens for a company on file, in browse state.
bool CanOpenSide(CorpMainModel& model) {
  // The open test comes first so that eof() is not asked of a closed table. Browse state matters
  // because the Fill methods read the edits, which during input may hold a company that has not
  // been saved.
  return model.isOpen() && model.state() == CorpState::Browse && !model.companies().eof();
}

}  // namespace

void TFormCorpMain::OpenEmployees() {
  // The state is tested before the right, so xRequireRight is not called when there is no company
  // to open the window for. OpenCalls, OpenRegistration, SendText and SendMail ask for no right.
  if (!CanOpenSide(model_) || !xRequireRight(Right::Change)) return;
  TFormSLCorpMember w(this);
  FillEmployees(w);
  w.exec();
  // The dialog has closed by now, and the company is shown again from its record. OpenDetails and
  // OpenDocuments do the same; the other side windows leave the display as it was.
  ShowRecord();
}

void TFormCorpMain::OpenDetails() {
  if (!CanOpenSide(model_) || !xRequireRight(Right::Change)) return;
  TFormSLCom w(this);
  FillDetails(w);
  w.exec();
  ShowRecord();
}

void TFormCorpMain::OpenSerials() {
  if (!CanOpenSide(model_) || !xRequireRight(Right::Change)) return;
  TFormSLModelMain w(this);
  FillSerials(w);
  w.exec();
}

void TFormCorpMain::OpenRelated() {
  if (!CanOpenSide(model_) || !xRequireRight(Right::Change)) return;
  TFormSLRelMain w(this);
  FillRelated(w);
  w.exec();
}

void TFormCorpMain::SendText() {
  if (!CanOpenSide(model_)) return;
  // The sender lives only for this call, and so does its pointer to the model's table.
  TxSMS sms;
  FillText(sms);
  sms.Send();
}

void TFormCorpMain::OpenDocuments() {
  if (!CanOpenSide(model_) || !xRequireRight(Right::Change)) return;
  TFormSLDoc w(this);
  FillDocuments(w);
  w.exec();
  ShowRecord();
}

void TFormCorpMain::OpenCalls() {
  if (!CanOpenSide(model_)) return;
  TFormSLTel w(this);
  FillCalls(w);
  w.exec();
}

void TFormCorpMain::SendMail() {
  if (!CanOpenSide(model_)) return;
  // The mail window is shown modeless, so it cannot be a local like the modal dialogs. The shared
  // work window is used when there is one, otherwise a child made by an earlier click, and only
  // then a new one. Repeated clicks thus refill one window instead of piling up several.
  TFormSLMailSend* mail = xWorkWindow(FormSLMailSend);
  if (!mail) {
    mail = findChild<TFormSLMailSend*>(QString(), Qt::FindDirectChildrenOnly);
    // As a child of this window, the new mail window is freed with it and is found by findChild
    // the next time.
    if (!mail) mail = new TFormSLMailSend(this);
  }
  FillMail(*mail);
  mail->show();
}

void TFormCorpMain::OpenRegistration() {
  if (!CanOpenSide(model_)) return;
  TFormSLSaup w(this);
  FillRegistration(w);
  w.exec();
}

// ---- Entry aids ---------------------------------------------------------------------------------------

void TFormCorpMain::InstallEntryAids() {
  // Needs edits_ to be complete, since an edit added later would get neither the Enter aids nor
  // the telephone formatting.
  for (auto it = edits_.begin(); it != edits_.end(); ++it) it.value()->installEventFilter(this);
  const std::pair<const char*, void (TFormCorpMain::*)()> labels[] = {
      {"SLM07", &TFormCorpMain::PickDate}, {"SLM04", &TFormCorpMain::PickClass}, {"SLC19", &TFormCorpMain::PickPosition}};
  // The cast succeeds only for captions made with a leading "*"; a field whose caption is a plain
  // label is passed over without a message.
  for (const auto& [field, pick] : labels)
    if (auto* label = qobject_cast<ClickLabel*>(labels_.value(QLatin1String(field))))
      connect(label, &ClickLabel::clicked, this, [this, pick] {
        // The state is tested at the click, so the labels can stay connected in browse state
        // without changing an edit there.
        if (model_.state() != CorpState::Browse) (this->*pick)();
      });
  // clicked fires for the user's action only, not for setChecked. ApplyZip ticks the box from
  // code, and with toggled that would start RoadBoxClicked in the middle of filling in the
  // address.
  connect(siteRoad_, &QCheckBox::clicked, this, [this] { RoadBoxClicked(false); });
  connect(headRoad_, &QCheckBox::clicked, this, [this] { RoadBoxClicked(true); });
}

void TFormCorpMain::PickDate() {
  QString date;
  // When no date is picked the edit keeps its text; the two pick lists below behave in the same
  // way.
  if (xPickDate(date)) edits_["SLM07"]->setText(date);
}

void TFormCorpMain::PickClass() {
  TxTable table;
  if (table.Execute(QStringLiteral("SLM04"), this)) edits_["SLM04"]->setText(table.Value);
}

void TFormCorpMain::PickPosition() {
  TxTable table;
  // The list's name, SLM26, differs from the field it fills, SLC19. The value is cut to ten
  // characters to suit the limit of 10 given to that edit in the layout.
  if (table.Execute(QStringLiteral("SLM26"), this)) edits_["SLC19"]->setText(table.Value.left(10));
}

// Replaces the address of one side as a whole, so that the post code, both lines and the road-name
// box all describe the same result. The box is ticked for Kind 1 and cleared for any other kind.
void TFormCorpMain::ApplyZip(const TxZipCode& zip, bool head) {
  const Site s = SiteOf(head);
  (head ? headRoad_ : siteRoad_)->setChecked(zip.Kind == 1);
  edits_[s.zip]->setText(zip.ZipCode);
  edits_[s.line1]->setText(zip.Address1);
  edits_[s.line2]->setText(zip.Address2);
  // Each number is rebuilt from its present text and the area code found, so what was typed is
  // passed on to WithAreaCode and not simply overwritten.
  for (const QString& f : s.phones) edits_[f]->setText(CorpEntryAids::WithAreaCode(edits_[f]->text(), zip.DDD));
}

void TFormCorpMain::LookUpZip(bool head) {
  const Site s = SiteOf(head);
  if (!edits_[s.line1]->text().trimmed().isEmpty()) return;
  TxZipCode zip;
  if (zip.SeekByZip(edits_[s.zip]->text(), edits_[s.line1]->text(), RoadBox(head)->isChecked(), edits_[s.line2]->text()))
    ApplyZip(zip, head);
  TxEdit* line1 = edits_[s.line1];
  line1->setFocus(Qt::OtherFocusReason);
  // The selection starts behind the last character, so none of the address just filled in is
  // marked.
  line1->setSelection(line1->text().size(), 1);
}

void TFormCorpMain::LookUpAddress(bool head) {
  const Site s = SiteOf(head);
  const QString zip = edits_[s.zip]->text().trimmed();
  // A filled post code ("-" is the empty mask) and line 1: nothing to look up.
  if (!edits_[s.line1]->text().trimmed().isEmpty() && zip != QLatin1String("-")) {
    focusNextChild();
    return;
  }
  TxZipCode lookup;
  if (lookup.SeekByAddress(edits_[s.line1]->text(), edits_[s.line2]->text(), RoadBox(head)->isChecked()))
    ApplyZip(lookup, head);
  TxEdit* line2 = edits_[s.line2];
  line2->setFocus(Qt::OtherFocusReason);
  line2->setSelection(0, 1);
}

// Switches one side between its two forms of address. During a change the record can supply both
// forms; for a new company stored, other and flag stay empty, and OnRoadBox has only the shown
// lines to go by.
void TFormCorpMain::RoadBoxClicked(bool head) {
  const Site s = SiteOf(head);
  QCheckBox* box = RoadBox(head);
  CorpEntryAids::AddressLines stored, other;
  QString flag;
  Dataset& t = model_.companies();
  if (model_.isOpen() && !t.eof() && model_.state() == CorpState::Change) {
    const int base = head ? 91 : 81;
    flag = t.text(head ? QStringLiteral("SLM90") : QStringLiteral("SLM80"));
    stored = {t.text(s.zip), t.text(s.line1), t.text(s.line2)};
    other = {t.text(QStringLiteral("SLM%1").arg(base)), t.text(QStringLiteral("SLM%1").arg(base + 1)),
             t.text(QStringLiteral("SLM%1").arg(base + 2))};
  }
  const CorpEntryAids::AddressLines shown{edits_[s.zip]->text(), edits_[s.line1]->text(), edits_[s.line2]->text()};
  // The click has already changed the box, so isChecked() is the form the user wants now, while
  // flag is the one on record.
  const CorpEntryAids::RoadSwitch sw = CorpEntryAids::OnRoadBox(StateWord(), box->isChecked(), flag, stored, other, shown);
  auto put = [&](const CorpEntryAids::AddressLines& lines) {
    edits_[s.zip]->setText(lines.zip);
    edits_[s.line1]->setText(lines.line1);
    edits_[s.line2]->setText(lines.line2);
  };
  // In browse state nothing is written to the edits and the focus stays where it is.
  if (StateWord() == CorpWords::kBrowse) return;
  bool found = false;
  if (sw.lookUp) {
    ZipAddress road;
    // The search text is both lines joined by one blank: "A" and "B" become "A B".
    found = xZipFromAddress(Paths::ProgramFolder(), shown.line1.trimmed() + QLatin1Char(' ') + shown.line2.trimmed(), &road);
    if (found) put({road.zipCode, road.roadAddress1, road.roadAddress2});
  }
  // The lines proposed by OnRoadBox are the fallback: they are used when no lookup was wanted or
  // it found nothing, and only if a change is called for.
  if (!found && sw.change) put(sw.lines);
  // focusNextChild counts from the control that has the focus, so the box takes it first and the
  // cursor then lands on the control after it.
  box->setFocus(Qt::OtherFocusReason);
  focusNextChild();
}

bool TFormCorpMain::CheckDuplicate(const QString& typed) {
  if (!model_.isOpen()) return false;
  QString text = typed;
  // Blanks and dashes are removed so that different spellings compare alike: "02-123 4567" becomes
  // "021234567".
  text.remove(QLatin1Char(' '));
  text.remove(QLatin1Char('-'));
  // The count runs on a second handle, so the window's order, set and
  // record stay as they are.
  Dataset probe;
  // Each step runs only if the one before succeeded, so r keeps the first failure and its message
  // is the one shown.
  DbResult r = probe.openSameTable(model_.companies());
  if (r) r = probe.setQuery(TFormCorpDupe::Condition(text));
  if (r) r = probe.first();
  if (!r) {
    xMessage(r.message);
    return false;
  }
  // The answer is kept before the probe is closed, because eof() is about the open set. The probe
  // is closed before the list appears.
  const bool any = !probe.eof();
  probe.close();
  if (!any) return false;
  TFormCorpDupe dupe(this);
  dupe.DupeText = text;
  const int result = ShowDupe ? ShowDupe(dupe) : dupe.exec();
  // Zero means that no record was picked. An Ok without a pick therefore leaves both the entry and
  // the window's record alone.
  const quint32 picked = dupe.RecordNo;
  if (result == ModalResult::Ok && picked > 0) {
    // The user picked an existing company: go there, and the cancel
    // question decides whether the entry is dropped.
    model_.companies().go(picked);
    CancelEntry();
  }
  return true;
}

void TFormCorpMain::EnterPressed(const QString& field) {
  const CorpState state = model_.state();
  if (state == CorpState::Browse) return;
  TxEdit* edit = edits_.value(field);
  if (!edit) return;
  // The text is taken before any pick list opens. A value picked from a list is therefore not
  // tested for duplicates by the same Enter; the test sees the empty text and is skipped.
  const QString text = edit->text();
  // An untouched date still holds the dots of its mask, so they are removed before the test;
  // otherwise the calendar would not open for an empty date.
  if (field == QLatin1String("SLM07") && xIsEmpty(xReplaceAll(text, QStringLiteral("."), QString()))) PickDate();
  else if (field == QLatin1String("SLM04") && xIsEmpty(text)) PickClass();
  else if (field == QLatin1String("SLC19") && xIsEmpty(text)) PickPosition();
  if (state == CorpState::New && !xIsEmpty(text)) {
    // The test is looked up by the edit's object name, with its "xEdit" prefix, not by the bare
    // field. An empty key means that the field has no duplicate test.
    const QString key = CorpEntryAids::DupeKeyOf(edit->objectName());
    if (!key.isEmpty() && settings_.dup.value(key, true)) CheckDuplicate(text);
  }
}

// Sees the events of the edits before they do. Returning true swallows an event, which is how the
// lookups keep Enter from moving the focus a second time. In browse state, and for anything that
// is not one of the named edits, events pass through untouched.
bool TFormCorpMain::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<TxEdit*>(watched);
  if (!edit || !edit->objectName().startsWith(QLatin1String("xEdit")) || model_.state() == CorpState::Browse)
    return QWidget::eventFilter(watched, event);
  // Drops the five letters of the prefix: "xEditSLM21" becomes "SLM21".
  const QString field = edit->objectName().mid(5);
  if (xIsEnterPress(event)) {
    if (field == QLatin1String("SLM21") || field == QLatin1String("SLM31")) {
      LookUpZip(field == QLatin1String("SLM31"));
      return !edit->hasFocus();
    }
    if (field == QLatin1String("SLM22") || field == QLatin1String("SLM32")) {
      LookUpAddress(field == QLatin1String("SLM32"));
      return true;
    }
    EnterPressed(field);
    // A duplicate test that dropped the entry leaves nothing to move on in.
    return model_.state() == CorpState::Browse;
  }
  if (event->type() == QEvent::FocusIn) {
    // The selection is made once the edit has taken the focus.
    QPointer<TxEdit> guard(edit);
    // A zero timer runs only after the focus event has been dealt with, so this selection comes
    // last. The edit could be gone by then, hence the guarded pointer; the field name is copied
    // into the lambda.
    QTimer::singleShot(0, this, [guard, field] {
      if (!guard) return;
      const QString text = guard->text();
      // For a mobile the selection covers index 2 to the end of the 14-character mask, 2 + 12 =
      // 14, so the first two digits stay when typing starts. For a telephone it starts at 5, just
      // behind the dash, which keeps the area code; a text starting with a blank is left
      // unselected. In the detail line an address beginning with "(" gets that character marked.
      if (kMobiles.contains(field)) guard->setSelection(2, 12);
      else if (kPhones.contains(field) && !text.startsWith(QLatin1Char(' '))) guard->setSelection(5, 10);
      else if ((field == QLatin1String("SLM23") || field == QLatin1String("SLM33")) &&
               text.trimmed().startsWith(QLatin1Char('(')))
        guard->setSelection(text.indexOf(QLatin1Char('(')), 1);
    });
  }
  // A number is put into its standard layout when its edit is left, before the edit handles the
  // event itself. The event is then passed on, as swallowing it would keep the edit from noticing
  // that it lost the focus.
  if (event->type() == QEvent::FocusOut && (kMobiles.contains(field) || kPhones.contains(field)))
    edit->setText(xPhoneFormat(edit->text()));
  return QWidget::eventFilter(watched, event);
}
