// The customer window's input states: new, change, the input aids, the
// duplicate warnings, save, cancel and delete.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>

#include "customers/data/CustomerTables.h"
#include "customers/dialogs/TFormSLStatSex.h"
#include "shell/dialogs/TFormSLStatYang.h"
#include "customers/logic/CustomerLookup.h"
#include "customers/windows/TFormANGuest.h"
#include "customers/windows/TFormANGuestDupe.h"
#include "library/address/ZipFromAddress.h"
#include "library/dates/Dates.h"
#include "library/files/TextFiles.h"
#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"
#include "library/ui/MergeAsk.h"
#include "library/text/TextFill.h"
#include "library/ui/ClickLabel.h"
#include "library/settings/Rights.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "tools/address/TxZipCode.h"
#include "tools/memo/MemoPad.h"

namespace {

// Fits the 9999.99.99 mask of the date edits: month and day are zero-padded, so 5 March 2024 gives
// "2024.03.05".
QString Today() { return Clock::Today().toString(QStringLiteral("yyyy.MM.dd")); }

// The edits that share the telephone handling: a duplicate check on Enter, layout on leaving and a
// selection on entering. OnPhoneEntered treats SLM27 and SLM28 apart from the other two, because
// their masks have four places before the hyphen instead of three.
const char* const kPhoneFields[] = {"SLM27", "SLM28", "SLM12", "SLM13"};

QString CancelQuestion() {
  return QStringLiteral("확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다");
}

QString DeleteQuestion() {
  return QStringLiteral(
      "확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 고객신상과 포인트 적립,공제사항등\r과거의 거래내역도 같이 "
      "삭제됩니다.\r\r고객에게 제공되었던 제품의 재고수량은\r변동이 없는점에 유의 바랍니다.\r");
}

}  // namespace

// ---- Wiring ----------------------------------------------------------------------------------

void TFormANGuest::ConnectInputAids() {
  // Needs the controls of BuildLayout to exist. The filter sees Enter and focus changes before the
  // control handles them, which is what lets EnterPressed swallow a key.
  for (TxEdit* e : edits_) e->installEventFilter(this);
  memo_->installEventFilter(this);
  // Finds a caption by the object name that Caption() gave it. The fields asked for here must have
  // been built as clickable: for a plain QLabel the search gives null and the click would not be
  // connected.
  auto label = [this](const char* field) { return findChild<ClickLabel*>(QStringLiteral("StaticText") + QLatin1String(field)); };
  connect(label("SLM04"), &ClickLabel::clicked, this, &TFormANGuest::OnPickClass);
  connect(label("ANS23"), &ClickLabel::clicked, this, &TFormANGuest::OnPickStaff);
  connect(label("SLM03"), &ClickLabel::clicked, this, &TFormANGuest::OnPickSex);
  connect(label("ANM02"), &ClickLabel::clicked, this, &TFormANGuest::OnPickCalendar);
  for (const char* f : {"ANS02", "ANS03", "ANS04"}) {
    TxEdit* e = edits_[QLatin1String(f)];
    connect(label(f), &ClickLabel::clicked, this, [this, e] { OnPickDate(e); });
  }
  // clicked is sent for a user's click but not for setChecked(). With toggled, the mark that
  // OnPickDate sets would run OnReceivedClicked and replace the picked date by today's.
  connect(received_, &QCheckBox::clicked, this, &TFormANGuest::OnReceivedClicked);
  connect(paid_, &QCheckBox::clicked, this, &TFormANGuest::OnPaidClicked);
  // Ticking one eye clears the other, while unticking touches nothing else, so both may be off but
  // a click does not leave both on.
  connect(rightEye_, &QCheckBox::clicked, this, [this](bool on) {
    if (on) leftEye_->setChecked(false);
  });
  connect(leftEye_, &QCheckBox::clicked, this, [this](bool on) {
    if (on) rightEye_->setChecked(false);
  });
  connect(roadName_, &QCheckBox::clicked, this, &TFormANGuest::OnRoadNameClicked);
}

// Decides what Enter does in an input state. True swallows the key, because an aid has been opened
// and the focus is settled here or by that aid; false lets the key go on to the edit, which moves
// to the next input. The pick lists open just for an empty field, so a filled one is passed with a
// single Enter.
bool TFormANGuest::EnterPressed(QObject* watched) {
  const EntryState state = State();
  if (state == EntryState::Browse) return false;
  auto is = [&](const char* f) { return watched == edits_.value(QLatin1String(f)); };
  auto emptyText = [&](const char* f) { return xIsEmpty(edits_[QLatin1String(f)]->text()); };
  if (is("SLM01") && state == EntryState::New && !edits_["SLM01"]->text().trimmed().isEmpty()) {
    CheckNameDuplicate();
    return false;  // the focus moves on as usual
  }
  // A taken number is only warned about: the code falls through to the final return false and
  // Enter still moves on.
  for (const char* f : kPhoneFields)
    if (is(f) && state == EntryState::New) CheckPhoneDuplicate(edits_[QLatin1String(f)]);
  // A pick list, chosen from or not, leaves Enter to move on to the next
  // input, so an empty list field never holds the focus.
  if (is("SLM04") && emptyText("SLM04")) {
    OnPickClass();
    return false;
  }
  if (is("ANS23") && emptyText("ANS23")) {
    OnPickStaff();
    return false;
  }
  // True keeps the focus here once the picker closes. After a choice the field is no longer empty,
  // so the next Enter passes on.
  if (is("SLM03") && emptyText("SLM03")) {
    OnPickSex();
    return true;
  }
  // OnPickCalendar moves the focus itself after a choice; letting the key through as well would
  // skip an input.
  if (is("ANM02") && emptyText("ANM02")) {
    OnPickCalendar();
    return true;
  }
  // A masked date without digits still holds its separators, so it is compared with kEmptyDateText
  // instead of being tested with emptyText.
  for (const char* f : {"ANS02", "ANS03", "ANS04"})
    if (is(f) && edits_[QLatin1String(f)]->text() == kEmptyDateText) {
      OnPickDate(edits_[QLatin1String(f)]);
      return true;
    }
  if (is("SLM32")) {
    // A typed address with a post code only moves on.
    const QString zip = edits_["SLM31"]->text().trimmed();
    // Without digits the 999-999 mask leaves a lone "-", which counts as no post code here. An
    // address typed without a code is therefore looked up, and so is an empty address line.
    if (!emptyText("SLM32") && zip != QLatin1String("-") && !zip.isEmpty()) return false;
    LookUpAddress(false);
    return true;
  }
  // From the post code the search runs by code, and just while the address line is empty, so Enter
  // in passing does not replace an address already there.
  if (is("SLM31") && emptyText("SLM32")) {
    LookUpAddress(true);
    return true;
  }
  return false;
}

// Keys are decided at once, since the return value is what stops them. The work for focus changes
// is queued instead: it rewrites text or moves the caret, and has to run after the control has
// finished its own handling of the event.
bool TFormANGuest::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // The memo keeps Enter for its line breaks.
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier &&
          watched != memo_)
        return EnterPressed(watched);
      break;
    }
    case QEvent::FocusOut: {
      if (State() == EntryState::Browse) break;
      if (watched == edits_.value(QStringLiteral("SLM05"))) {
        QMetaObject::invokeMethod(this, &TFormANGuest::OnNumberLeft, Qt::QueuedConnection);
      } else if (watched == edits_.value(QStringLiteral("ANS12")) || watched == edits_.value(QStringLiteral("ANS13")) ||
                 watched == edits_.value(QStringLiteral("ANS14"))) {
        QMetaObject::invokeMethod(this, &TFormANGuest::OnAmountLeft, Qt::QueuedConnection);
      } else {
        for (const char* f : kPhoneFields)
          if (watched == edits_.value(QLatin1String(f))) {
            TxEdit* e = edits_[QLatin1String(f)];
            // The edit is captured because the queued call could not tell otherwise which one was
            // left. With the window as context, a call still waiting is dropped when the window is
            // destroyed.
            QMetaObject::invokeMethod(this, [this, e] { OnPhoneLeft(e); }, Qt::QueuedConnection);
          }
      }
      break;
    }
    case QEvent::FocusIn: {
      if (State() == EntryState::Browse) break;
      // An empty masked field is typed from its first position, wherever
      // the click put the caret.
      if (auto* e = qobject_cast<TxEdit*>(watched);
          e && e->mode() == EditFormat::Mode::Mask && !e->text().contains(QRegularExpression(QStringLiteral("[0-9]"))))
        QMetaObject::invokeMethod(this, [e] { if (e->hasFocus()) e->setCursorPosition(0); }, Qt::QueuedConnection);
      for (const char* f : kPhoneFields)
        if (watched == edits_.value(QLatin1String(f))) {
          TxEdit* e = edits_[QLatin1String(f)];
          // A mouse click places the caret after FocusIn, so a selection made right here would be
          // lost to it.
          QMetaObject::invokeMethod(this, [this, e] { OnPhoneEntered(e); }, Qt::QueuedConnection);
        }
      if (watched == edits_.value(QStringLiteral("SLM33")))
        QMetaObject::invokeMethod(this, &TFormANGuest::OnAddress2Entered, Qt::QueuedConnection);
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- New and change ---------------------------------------------------------------------------

void TFormANGuest::ClearCustomer() {
  // VisitRecNo is handed to CustomerSave::Save, so the visit shown before must not carry over into
  // the blank card.
  VisitRecNo = 0;
  for (const char* f : {"ANM01", "SLM01", "SLM02", "SLM03", "SLM04", "SLM05", "SLM07", "SLM13", "SLM18", "SLM27",
                        "SLM28", "SLM31", "SLM32", "SLM33", "ANM08"})
    edits_[QLatin1String(f)]->setText(QString());
  // Filled rather than emptied, so Enter on ANM02 moves on without opening the calendar picker.
  edits_["ANM02"]->setText(QStringLiteral("양"));
  for (const char* f : {"ANM03", "ANM04", "ANM05", "ANM06", "ANM07"}) edits_[QLatin1String(f)]->setText(QStringLiteral("0"));
  edits_["ANM10"]->setText(QStringLiteral("  0"));
  // The first two digits stand ready: OnPhoneEntered selects from position 2, so typing goes on
  // behind "01".
  edits_["SLM12"]->setText(QStringLiteral("01"));
  memo_->clear();
  sms_->setChecked(true);
  ClearVisit();
}

void TFormANGuest::PrepareNewNumber() {
  QString number;
  const DbResult r = Customers::NextNumber(tables_.customers, &number);
  // A failure is reported but does not end the entry; the number field then gets whatever was
  // obtained, possibly nothing.
  if (!r) xMessage(r.message);
  edits_["SLM05"]->setText(number);
  edits_["SLM05"]->setFocus(Qt::OtherFocusReason);
}

void TFormANGuest::NewCustomer() {
  // The right is asked for last, so a request in the wrong state ends before xRequireRight is
  // called.
  if (!tablesOpen_ || State() != EntryState::Browse || !xRequireRight(Right::Add)) return;
  ClearPhoneMarks();
  EnterInputState(CustomerSave::kNewWord);
  ClearCustomer();
  ColourForInput();
  PrepareNewNumber();
  // The visits are rescoped to NULL in place of a customer number before the grid is refilled, so
  // the former customer's history does not stay beside the blank card.
  tables_.ScopeVisits(QStringLiteral("NULL"));
  FillVisitGrid();
  // Has to follow ClearCustomer, which empties SLM07.
  edits_["SLM07"]->setText(Today());
}

void TFormANGuest::ChangeCustomer() {
  if (!tablesOpen_ || State() != EntryState::Browse || !xRequireRight(Right::Change)) return;
  if (tables_.customers.eof()) {
    xMessage(QStringLiteral("수정할 고객이 없습니다."));
    return;
  }
  // Another PC may have deleted the customer since it was shown.
  const DbResult r = CustomerSave::ReadForChange(tables_.customers);
  // On failure the card is shown afresh and the window stays in browse state, so no change starts
  // from a record that could not be read.
  if (!r) {
    xMessage(r.message);
    ShowCustomer();
    return;
  }
  // The card is changed from the customer as stored now, so that a change
  // another PC saved since the customer was shown is not written back over.
  ShowCustomer();
  // Both baselines are taken after the fresh ShowCustomer and before any typing. Save later passes
  // changeRead_ to CustomerSave::Save and memoBase_ to xMemoPadChangeWrites, so taking them
  // earlier would describe the card as it was before the record was read again.
  CustomerSave::Remember(tables_, VisitRecNo, &changeRead_);
  memoBase_ = memo_->toPlainText();
  ClearPhoneMarks();
  EnterInputState(CustomerSave::kChangeWord);
  ColourForInput();
  edits_["SLM07"]->setFocus(Qt::OtherFocusReason);
}

// ---- Input aids ---------------------------------------------------------------------------------

void TFormANGuest::OnNumberLeft() {
  TxEdit* e = edits_["SLM05"];
  bool ok = false;
  const QString form = Customers::NumberForm(e->text(), &ok);
  // A text that NumberForm cannot lay out stays as typed.
  if (ok) e->setText(form);
}

void TFormANGuest::OnPickClass() {
  // The caption is wired to this slot whatever the state, so the picker itself refuses while
  // browsing.
  if (State() == EntryState::Browse) return;
  TxTable table;
  if (table.Execute(QStringLiteral("SLM04"), this)) edits_["SLM04"]->setText(table.Value);
}

void TFormANGuest::OnPickStaff() {
  if (State() == EntryState::Browse) return;
  TxTable table;
  if (table.Execute(QStringLiteral("ASM19"), this)) edits_["ANS23"]->setText(table.Value);
}

void TFormANGuest::OnPickSex() {
  if (State() == EntryState::Browse) return;
  TFormSLStatSex picker(this);
  if (picker.exec() == ModalResult::Ok) edits_["SLM03"]->setText(picker.Choice);
}

void TFormANGuest::OnPickCalendar() {
  if (State() == EntryState::Browse) return;
  TFormSLStatYang picker(this);
  if (picker.exec() == ModalResult::Ok) {
    edits_["ANM02"]->setText(picker.Choice);
    // The focus moves on after a choice only; a cancelled picker leaves it on ANM02.
    edits_["ANM02"]->nextInFocusChain()->setFocus(Qt::TabFocusReason);
  }
}

void TFormANGuest::OnPickDate(TxEdit* edit) {
  if (State() == EntryState::Browse) return;
  QString date;
  if (xPickDate(date)) edit->setText(date);
  // Keeps the received mark in step with the picked-up date. It also runs after a cancel, where it
  // restates the mark from the unchanged text.
  if (edit == edits_["ANS04"]) received_->setChecked(VisitRules::PickedUp(edit->text()));
}

void TFormANGuest::OnReceivedClicked(bool checked) {
  // Ticking stamps today's date over what the field held; clearing the tick leaves the date alone.
  if (checked) edits_["ANS04"]->setText(Today());
}

void TFormANGuest::OnAmountLeft() {
  // ANS15 cannot be typed in, so this is how an edited total, discount or deposit reaches it.
  const qint64 balance = VisitRules::Balance(xToInt64(edits_["ANS12"]->text()), xToInt64(edits_["ANS13"]->text()),
                                             xToInt64(edits_["ANS14"]->text()));
  edits_["ANS15"]->setText(QString::number(balance));
}

void TFormANGuest::OnPaidClicked(bool checked) { SetAmountsLocked(checked); }

void TFormANGuest::OnPhoneLeft(TxEdit* edit) {
  // The call was queued, so by now the entry may have ended or the focus may have come back to the
  // edit; in both cases the text is left alone.
  if (State() == EntryState::Browse || edit->hasFocus()) return;
  LayOutPhone(edit);
}

void TFormANGuest::LayOutPhone(TxEdit* edit) {
  const QString text = edit->text();
  // A telephone mask without digits leaves just its hyphen, which is not a number to lay out.
  if (xIsEmpty(text) || text.trimmed() == QLatin1String("-")) return;
  edit->setText(xPhoneFormat(text));
}

void TFormANGuest::OnPhoneEntered(TxEdit* edit) {
  if (!edit->hasFocus()) return;
  if (edit == edits_["SLM27"] || edit == edits_["SLM28"]) {
    // Position 5 lies behind the four area code places and the hyphen, so typing replaces the
    // local number and keeps the code. A text that starts with a blank has no code to keep and
    // gets no selection.
    if (!edit->text().isEmpty() && edit->text().at(0) != QLatin1Char(' ')) edit->setSelection(5, 10);
  } else {
    // The mask ###-########## has 14 places: the first two stay and the other 12 are selected, so
    // in "010-1234-5678" typing starts at the second "0".
    edit->setSelection(2, 12);
  }
}

void TFormANGuest::OnAddress2Entered() {
  TxEdit* e = edits_["SLM33"];
  if (e->hasFocus() && e->text().trimmed().startsWith(QLatin1Char('('))) e->setSelection(0, 1);
}

void TFormANGuest::GoToMemo() {
  memo_->setFocus(Qt::ShortcutFocusReason);
  QTextCursor c = memo_->textCursor();
  if (MemoAtTop) {
    c.movePosition(QTextCursor::Start);
    // A line is added only when the first one holds text, so pressing the key repeatedly does not
    // pile up blank lines. A memo "abc" becomes an empty line followed by "abc", with the caret on
    // the empty one.
    if (!memo_->document()->firstBlock().text().trimmed().isEmpty()) {
      c.insertText(QStringLiteral("\n"));
      c.movePosition(QTextCursor::Start);
    }
  } else {
    c.movePosition(QTextCursor::End);
    if (!memo_->document()->lastBlock().text().trimmed().isEmpty()) c.insertText(QStringLiteral("\n"));
    c.movePosition(QTextCursor::StartOfBlock);
  }
  // textCursor() returns a copy: the inserted text is already in the document, but the visible
  // caret moves only when the copy is set back.
  memo_->setTextCursor(c);
}

// ---- Road-name address ----------------------------------------------------------------------

void TFormANGuest::OnRoadNameClicked(bool checked) {
  const EntryState state = State();
  if (state == EntryState::Browse) return;
  Dataset& anm = tables_.customers;
  // When the stored customer has SLM80 "Y", SLM31 to SLM33 hold the road-name address and SLM81 to
  // SLM83 the other one. Both ways of switching are then answered from the record, without a
  // conversion, and typed text is replaced.
  const bool storedRoad = state == EntryState::Change && anm.text(QStringLiteral("SLM80")) == QLatin1String("Y");
  auto fill = [this](const QString& zip, const QString& a1, const QString& a2) {
    edits_["SLM31"]->setText(zip);
    edits_["SLM32"]->setText(a1.trimmed());
    edits_["SLM33"]->setText(a2.trimmed());
  };
  if (storedRoad) {
    if (checked)
      fill(anm.text(QStringLiteral("SLM31")), anm.text(QStringLiteral("SLM32")), anm.text(QStringLiteral("SLM33")));
    else
      fill(anm.text(QStringLiteral("SLM81")), anm.text(QStringLiteral("SLM82")), anm.text(QStringLiteral("SLM83")));
  } else if (checked && !edits_["SLM32"]->text().trimmed().isEmpty()) {
    // Converts the address as typed, both lines joined by a blank. Without a result and without an
    // error text the fields and the tick stay as they are.
    ZipAddress road;
    QString error;
    if (xZipFromAddress(Paths::ProgramFolder(),
                        edits_["SLM32"]->text().trimmed() + QStringLiteral(" ") + edits_["SLM33"]->text().trimmed(),
                        &road, &error))
      fill(road.zipCode, road.roadAddress1, road.roadAddress2);
    else if (!error.isEmpty())
      xMessage(error);  // the province table could not be opened
  } else if (state == EntryState::Change) {
    // Reached in a change when the stored address is not a road-name one and the box is cleared,
    // or is ticked over an empty address line: the stored address comes back. A new customer has
    // none, so there the fields stay.
    fill(anm.text(QStringLiteral("SLM31")), anm.text(QStringLiteral("SLM32")), anm.text(QStringLiteral("SLM33")));
  }
  // Moves on only if the box itself has the focus, so another input is not left by surprise.
  if (roadName_->hasFocus()) focusNextChild();
}

void TFormANGuest::LookUpAddress(bool byZip) {
  TxZipCode zip;
  const bool road = roadName_->isChecked();
  const QString a1 = edits_["SLM32"]->text().trimmed();
  const QString a2 = edits_["SLM33"]->text().trimmed();
  const bool found = byZip ? zip.SeekByZip(edits_["SLM31"]->text(), a1, road, a2) : zip.SeekByAddress(a1, a2, road);
  // Nothing has been written to the card yet, so a search without a result leaves the address and
  // telephones as typed.
  if (!found) return;
  // setChecked() does not send clicked, so OnRoadNameClicked does not run and overwrite the
  // address filled in next.
  roadName_->setChecked(zip.Kind == 1);
  edits_["SLM31"]->setText(zip.ZipCode);
  edits_["SLM32"]->setText(zip.Address1);
  edits_["SLM33"]->setText(zip.Address2);
  for (const char* f : {"SLM27", "SLM28"}) {
    TxEdit* e = edits_[QLatin1String(f)];
    // Puts the area code of the found address in front and keeps the local part. The mobile
    // numbers, which do not depend on the address, are left out of the loop.
    e->setText(zip.DDD + QStringLiteral("-") + xCopyPadded(e->text(), 6, 0));
  }
  // After a search by code the caret goes to the end of the first address line, to complete it;
  // after a search by address, to the second line.
  if (byZip) {
    edits_["SLM32"]->setFocus(Qt::OtherFocusReason);
    edits_["SLM32"]->end(false);
  } else {
    edits_["SLM33"]->setFocus(Qt::OtherFocusReason);
    edits_["SLM33"]->setSelection(0, 1);
  }
}

// ---- Duplicate warnings (new customers) ----------------------------------------------------------

void TFormANGuest::CheckNameDuplicate() {
  QString name = edits_["SLM01"]->text();
  // Blanks are dropped for the search only, so "가 나" is looked up as "가나" while the edit keeps its
  // spacing.
  name.remove(QLatin1Char(' '));
  bool exists = false;
  const DbResult r = CustomerLookup::NameExists(tables_.customers, name, &exists);
  if (!r) {
    xMessage(r.message);
    return;
  }
  if (!exists) return;
  TFormANGuestDupe dupe(this);
  dupe.SearchText = name;
  const bool moveThere = dupe.exec() == ModalResult::Ok;
  activateWindow();  // the card keeps its keys (F12, Esc) after the list
  if (!moveThere) return;
  // The user wants the existing customer: leave the entry (with its
  // question) and show that customer.
  const quint32 chosen = dupe.ChosenRecNo;
  CancelEntry();
  // CancelEntry asks first. A user who answers no is still in the entry, and the table must not
  // move to another record beneath it. A ChosenRecNo of 0 is the default and names no customer.
  if (State() == EntryState::Browse && chosen != 0) {
    tables_.customers.go(chosen);
    ShowCustomer();
  }
}

void TFormANGuest::CheckPhoneDuplicate(TxEdit* edit) {
  if (!CustomerLookup::PhoneWorthChecking(edit->text())) return;
  bool found = false;
  CustomerCard other;
  const DbResult r = CustomerLookup::FindPhone(tables_.customers, edit->text(), &found, &other);
  if (!r)
    xMessage(r.message);
  else if (found)
    xMessage(CustomerLookup::PhoneTakenMessage(other));
}

// ---- Save, cancel, delete -------------------------------------------------------------------------

void TFormANGuest::ShowFieldProblem(const QString& field, const QString& message) {
  // The message comes before the focus: it is modal, and a focus set earlier would be taken away
  // by it.
  xMessage(message);
  // The memo and the payment box are not in edits_, so they are picked by name. A field that is
  // unknown or empty gives null, and the focus stays where it is.
  QWidget* target = field == QLatin1String("MEMO") ? static_cast<QWidget*>(memo_)
                    : field == QLatin1String("ANS16") ? static_cast<QWidget*>(payment_)
                                                       : edits_.value(field);
  if (target) target->setFocus(Qt::OtherFocusReason);
}

bool TFormANGuest::Save() {
  // Each return of false leaves the entry open with what was typed. True means the customer is
  // stored, even when the memo then failed.
  const EntryState state = State();
  if (state == EntryState::Browse || !tablesOpen_) return false;
  // The focus handlers may not have run yet: F12 leaves no field, and their calls are queued. The
  // number and the balance are therefore brought up to date here before they are read.
  OnNumberLeft();
  OnAmountLeft();
  // F12 saves without leaving the field: a telephone still being typed is
  // laid out as leaving it would.
  for (const char* f : kPhoneFields)
    if (edits_[QLatin1String(f)]->hasFocus()) LayOutPhone(edits_[QLatin1String(f)]);
  QString badAmount;
  const VisitValues visit = VisitFromEdits(&badAmount);
  if (!badAmount.isEmpty()) {
    ShowFieldProblem(badAmount, QStringLiteral("%1 금액이 너무 커서 저장할 수 없습니다.").arg(CustomerCards::FieldCaption(badAmount)));
    return false;
  }
  const CustomerCard card = CardFromEdits();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const CustomerSave::Outcome o = CustomerSave::Save(
      tables_, state, card, visit, VisitRecNo, memo_->toPlainText(),
      [](const QString& question) {
        // Override cursors form a stack: the arrow is laid over the wait cursor for the question
        // and taken off again, so each set needs its restore.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const bool yes = xMessageYN(question);
        QApplication::restoreOverrideCursor();
        return yes;
      },
      &changeRead_, xAskMergeSide);
  QApplication::restoreOverrideCursor();
  // A cancelled save ends without a message; other failures name the field to go to.
  if (o.cancelled) return false;
  if (!o.ok) {
    ShowFieldProblem(o.field, o.message);
    return false;
  }
  edits_["SLM05"]->setText(o.number);
  // The memo pad: a change writes the box only when it was changed here,
  // over what other PCs noted meanwhile. An empty memo box writes nothing
  // (an existing memo pad stays).
  const QString typedMemo = memo_->toPlainText();
  const QString memoFile = Customers::MemoPath(DataFolder, o.number);
  bool memoSaved = true;
  // A new customer skips the comparison, because memoBase_ is set by ChangeCustomer alone and
  // would belong to an earlier change.
  if (state == EntryState::New || xMemoPadChangeWrites(memoBase_, typedMemo, memoFile, xAskTextMergeSide))
    if (!typedMemo.isEmpty()) memoSaved = xSaveMemo(memo_, memoFile);
  if (!o.message.isEmpty()) xMessage(o.message);
  EnterBrowseState();
  ShowCustomer();
  ColourForBrowse();
  RefreshOtherWindows();
  if (!memoSaved) {
    // The customer is saved, the memo not (the save said why): the card
    // stays open for change with what was typed, for another F12.
    ChangeCustomer();
    // ChangeCustomer can end in browse state, for instance when the record can no longer be read;
    // the typed memo is then not put into the card. Otherwise it has just taken a new memoBase_,
    // so the restored text counts as a change on the next save.
    if (State() != EntryState::Browse) memo_->setPlainText(typedMemo);
  }
  return true;
}

void TFormANGuest::CancelEntry() {
  if (State() == EntryState::Browse) return;
  if (!xMessageYN(CancelQuestion())) return;
  // Nothing is written on this path: ShowCustomer replaces the typed values with those of the
  // table's current customer.
  EnterBrowseState();
  ShowCustomer();
  ColourForBrowse();
}

void TFormANGuest::DeleteCustomer() {
  if (!tablesOpen_ || State() != EntryState::Browse || !xRequireRight(Right::Delete)) return;
  if (tables_.customers.eof()) {
    xMessage(QStringLiteral("삭제할 고객이 없습니다."));
    return;
  }
  if (!xMessageYN(DeleteQuestion())) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const CustomerSave::Outcome o = CustomerSave::Delete(tables_);
  QApplication::restoreOverrideCursor();
  if (!o.message.isEmpty()) xMessage(o.message);
  reachable_.Forget();
  // Runs whether or not the delete succeeded, so the card shows the customer the table now stands
  // on.
  ShowCustomer();
  activateWindow();
  RefreshOtherWindows();
}
