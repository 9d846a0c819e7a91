/*
 * Runs the mail window: a grid of addresses and names beside a subject and a body, sent by SMTP or
 * handed to the user's mail program. Showing the window reads the account and kept text, sets the
 * buttons by the user's rights and fills the grid from SourceTable or from a single person. The
 * grid model holds the rows that sending, export and the mail program work on, so an open cell
 * editor must first be committed with CommitEdit. The account is held in `account_` and read again
 * after the settings dialog closes with Ok. Closing the window stores its check boxes and, if
 * asked, the text.
 */
#include "messaging/TFormSLMailSend.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>
#include <utility>

#include "library/data/Dataset.h"
#include "library/files/OutsidePrograms.h"
#include "library/files/TextFiles.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/sheet/SheetFileFilter.h"
#include "library/sheet/SheetReader.h"
#include "library/sheet/XlsxWriter.h"
#include "library/text/TextConvert.h"
#include "library/ui/Buttons.h"
#include "library/ui/EnterKey.h"
#include "library/ui/Message.h"
#include "library/ui/WaitCall.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/WindowStateKeeper.h"
#include "library/ui/WorkWindow.h"
#include "messaging/TFormSLMailHelp.h"
#include "messaging/TFormSLMailMessage.h"
#include "messaging/mail/LowerCaseEdit.h"
#include "messaging/mail/MailGridModel.h"
#include "messaging/mail/MailTexts.h"
#include "platform/Paths.h"

TFormSLMailSend* FormSLMailSend = nullptr;

// The members are set before show(), because showEvent calls Fill, which reads them. In mode "A"
// Name and Address hold field names of the source table, not values.
void xMailToRecords(Dataset* source, const QString& nameField, const QString& addressField) {
  if (!xWorkWindow(FormSLMailSend)) {
    xMessage(QStringLiteral("메일 보내기 창을 열 수 없습니다."));
    return;
  }
  FormSLMailSend->SourceTable = source;
  FormSLMailSend->Mode = QStringLiteral("A");
  FormSLMailSend->Name = nameField;
  FormSLMailSend->Address = addressField;
  FormSLMailSend->show();
}

namespace {

// Section for the two check boxes and the kept subject; the window position is installed under the
// same text.
const QString kSection = QStringLiteral("SLMailSend");

// Holds the body kept between two openings. It is written on closing and read on showing, both
// times only if the keep box is ticked.
QString KeptBodyFile() { return xLocalSettingsFile(QStringLiteral("SLMAIL.TXT")); }

// The editors of the grid: Korean input for names, Latin for addresses;
// Enter writes the cell and goes on to edit the next one (`onEnter`: the
// view's own "next item" would land on the number column, which takes no
// typing).
class MailCellDelegate : public QStyledItemDelegate {
 public:
  MailCellDelegate(QObject* parent, std::function<void()> onEnter)
      : QStyledItemDelegate(parent), onEnter_(std::move(onEnter)) {}
  // The order matters: commitData writes the text to the model while the editor still exists,
  // closeEditor then ends it with NoHint so that the view does not move by itself, and the
  // callback opens the next editor last. Returning true stops the base class from handling the
  // same Enter again.
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && xIsEnterPress(event)) {
      emit commitData(editor);
      emit closeEditor(editor, QAbstractItemDelegate::NoHint);
      if (onEnter_) onEnter_();
      return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }
  // Column 2 holds the names. The base class may return no editor, hence the null check.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor)
      editor->setInputMethodHints(index.column() == 2 ? Qt::ImhNone : Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
    return editor;
  }

 private:
  std::function<void()> onEnter_;
};

// The memo shows a stored body with its own line ends.
QString MemoText(QString body) {
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return body;
}

}  // namespace

TFormSLMailSend::TFormSLMailSend(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormSLMailSend"));
  setWindowTitle(QStringLiteral(" 이메일 보내기"));
  auto* layout = new QVBoxLayout(this);

  auto* bar = new QHBoxLayout;
  help_ = xButton(this, "SpeedButtonHelp", QStringLiteral("환경설정"));
  auto* load = xButton(this, "SpeedButtonLoad", QStringLiteral("메일양식 가져오기"));
  save_ = xButton(this, "SpeedButtonSave", QStringLiteral("메일양식 저장하기"));
  send_ = xButton(this, "SpeedButtonSend", QStringLiteral("SMTP 메일전송"));
  auto* look = xButton(this, "SpeedButtonLook", QStringLiteral("아웃룩(OutLook) 방식"));
  auto* import = xButton(this, "SpeedButtonImport", QStringLiteral("엑셀에서 메일주소 가져오기"));
  auto* exportButton = xButton(this, "SpeedButtonExport", QStringLiteral("엑셀로 메일주소 저장하기"));
  auto* exit = xButton(this, "BitBtnExit", QStringLiteral("닫기[Esc]"));
  connect(help_, &QPushButton::clicked, this, &TFormSLMailSend::OpenSettings);
  connect(load, &QPushButton::clicked, this, &TFormSLMailSend::LoadText);
  connect(save_, &QPushButton::clicked, this, &TFormSLMailSend::SaveText);
  connect(send_, &QPushButton::clicked, this, &TFormSLMailSend::SendMail);
  connect(look, &QPushButton::clicked, this, &TFormSLMailSend::OpenMailProgram);
  connect(import, &QPushButton::clicked, this, &TFormSLMailSend::ImportSheet);
  connect(exportButton, &QPushButton::clicked, this, &TFormSLMailSend::ExportSheet);
  connect(exit, &QPushButton::clicked, this, &QWidget::close);
  for (QPushButton* b : {help_, load, save_, send_, look, import, exportButton}) bar->addWidget(b);
  bar->addStretch(1);
  bar->addWidget(exit);
  layout->addLayout(bar);
  xBindKey(this, QKeySequence(Qt::Key_Escape), exit);

  auto* body = new QHBoxLayout;
  model_ = new MailGridModel(this);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("MyGrid"));
  grid_->setModel(model_);
  // The delegate is a child of the grid, which is a child of this window, so the captured `this`
  // outlives the callback.
  grid_->setItemDelegate(new MailCellDelegate(grid_, [this] { EditNextCell(); }));
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(18);
  grid_->setColumnWidth(0, 40);
  grid_->setColumnWidth(1, 270);
  grid_->setColumnWidth(2, 140);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                         QAbstractItemView::EditKeyPressed);
  // Catches Enter while no cell is being edited; the delegate's own filter handles it inside an
  // editor.
  grid_->installEventFilter(this);
  // A view gets its selection model with setModel, so this connection has to come after it. The
  // hints are set on the grid as well as on the editors, since typing on a cell starts in the grid
  // and opens the editor from there.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& at) {
    grid_->setInputMethodHints(at.column() == 2 ? Qt::ImhNone : Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
  });
  // The three column widths plus 24, 474 pixels in all, so the columns are not cut off when the
  // window is narrowed.
  grid_->setMinimumWidth(40 + 270 + 140 + 24);
  body->addWidget(grid_);

  auto* right = new QVBoxLayout;
  auto* subjectRow = new QHBoxLayout;
  subjectRow->addWidget(new QLabel(QStringLiteral("제목"), this));
  subject_ = new LowerCaseEdit(this);
  subject_->setObjectName(QStringLiteral("xEditTitle"));
  subjectRow->addWidget(subject_, 1);
  right->addLayout(subjectRow);
  body_ = new QPlainTextEdit(this);
  body_->setObjectName(QStringLiteral("MemoMail"));  // opens empty: what is typed is what goes
  right->addWidget(body_, 1);
  keep_ = new QCheckBox(QStringLiteral("창을 닫더라도 보낼 내용을 남겨둡니다"), this);
  keep_->setObjectName(QStringLiteral("CheckBoxSave"));
  closeAfter_ = new QCheckBox(QStringLiteral("전송을 성공하면 창을 자동으로 닫습니다"), this);
  closeAfter_->setObjectName(QStringLiteral("CheckBoxDown"));
  right->addWidget(keep_);
  right->addWidget(closeAfter_);
  body->addLayout(right, 1);
  layout->addLayout(body, 1);

  WindowStateKeeper::Install(this, QStringLiteral("SLMailSend"), 200, 200);
  resize(1000, 600);
}

// RunDialog, when set, takes the place of exec(), and its return value is used as the dialog's
// result.
int TFormSLMailSend::Run(QDialog& dialog) { return RunDialog ? RunDialog(dialog) : dialog.exec(); }

void TFormSLMailSend::ReadMailSettings() { account_ = ReadMailAccount(MailDefaults::Window); }

// Disabling the buttons is not the sole check: OpenSettings, SaveText and SendMail test the same
// rights again, as they can be called without a button.
void TFormSLMailSend::SetButtonRights() {
  help_->setEnabled(xIsAdmin());
  save_->setEnabled(xCanChange());
  send_->setEnabled(xCanPrint());
}

void TFormSLMailSend::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system, for example on restoring a minimised window.
  // Going on would refill the grid and lose the rows typed so far.
  if (event->spontaneous()) return;
  ReadMailSettings();
  keep_->setChecked(xReadString(kSection, QStringLiteral("MailSave"), QStringLiteral("N")) == QLatin1String("Y"));
  closeAfter_->setChecked(xReadString(kSection, QStringLiteral("MailDown"), QStringLiteral("N")) == QLatin1String("Y"));
  // The lines are joined with the same line feed that closeEvent splits at, so the text comes back
  // with its line breaks. Without a kept file the body is left as it is.
  if (keep_->isChecked()) {
    bool exists = false;
    const QStringList lines = xReadLines(KeptBodyFile(), &exists);
    if (exists) body_->setPlainText(lines.join(QLatin1Char('\n')));
    subject_->setText(xReadString(kSection, QStringLiteral("Title"), QStringLiteral("제목은?")).trimmed());
  }
  SetButtonRights();
  Fill();
}

// Mode "A" collects rows from the table and "P" makes one row out of Address and Name, which then
// hold the values themselves. Another mode, or "A" without a table, starts with no rows.
void TFormSLMailSend::Fill() {
  QList<MailRow> rows;
  if (Mode == QLatin1String("A") && SourceTable) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The callback lets the window repaint during a long collection. User input is held back, so
    // no click or key can start another action while the table is being read.
    rows = CollectMailRows(*SourceTable, Name, Address,
                           [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    QApplication::restoreOverrideCursor();
  } else if (Mode == QLatin1String("P")) {
    rows.append({Address, Name});
  }
  // MailGridRows decides the number of rows from the number collected. Rows added by the resize
  // are blank ones for typing.
  rows.resize(MailGridRows(static_cast<int>(rows.size())));
  model_->setRows(rows);
  // Starts on the address, since column 0 is the number column and takes no typing.
  grid_->setCurrentIndex(model_->index(0, 1));
  grid_->setFocus();
}

// The two check boxes are stored in either state, the text only when it is to be kept. If the body
// cannot be saved, the || skips the subject, so one message is shown. A failure does not keep the
// window open.
void TFormSLMailSend::closeEvent(QCloseEvent* event) {
  xWriteString(kSection, QStringLiteral("MailSave"), keep_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
  xWriteString(kSection, QStringLiteral("MailDown"), closeAfter_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
  if (keep_->isChecked()) {
    QString error;
    if (!xSaveLines(body_->toPlainText().split(QLatin1Char('\n')), KeptBodyFile(), &error) ||
        !xWriteString(kSection, QStringLiteral("Title"), subject_->text(), &error))
      xMessage(error);
  }
  QWidget::closeEvent(event);
}

void TFormSLMailSend::EditNextCell() {
  // The name after the address, then the next row's address; its editor
  // opens at once, so what is typed next goes into it.
  const QModelIndex at = grid_->currentIndex();
  if (!at.isValid()) return;
  // Columns 0 and 1 go one to the right, column 2 to the address of the next row. From row 4,
  // column 2 the next cell is row 5, column 1. On the last row std::min holds the row, so the move
  // goes back to that row's own address.
  const QModelIndex next = at.column() < 2 ? model_->index(at.row(), std::max(at.column() + 1, 1))
                                           : model_->index(std::min(at.row() + 1, model_->rowCount() - 1), 1);
  grid_->setCurrentIndex(next);
  grid_->edit(next);
}

bool TFormSLMailSend::eventFilter(QObject* watched, QEvent* event) {
  // Enter on a cell that is not being edited moves on the same way.
  if (watched == grid_ && xIsEnterPress(event)) {
    EditNextCell();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

QList<MailRow> TFormSLMailSend::Rows() const { return model_->rows(); }

// The account is read again after Ok alone, as the other ways of closing leave the stored values
// as they were.
void TFormSLMailSend::OpenSettings() {
  if (!xIsAdmin()) return;
  TFormSLMailHelp dialog(this);
  if (Run(dialog) == ModalResult::Ok) ReadMailSettings();
}

// Replaces both subject and body, without asking. A picker closed without a choice leaves them
// untouched.
void TFormSLMailSend::LoadText() {
  TFormSLMailMessage picker(this);
  if (Run(picker) != ModalResult::Ok) return;
  subject_->setText(picker.ChosenTitle);
  body_->setPlainText(MemoText(picker.ChosenBody));
}

// A body that xIsEmpty finds empty is refused before anything is stored. The subject is not
// checked here.
void TFormSLMailSend::SaveText() {
  if (!xCanChange()) return;
  if (xIsEmpty(body_->toPlainText())) {
    xMessage(QStringLiteral("메모창의 내용이 비워있으므로 저장이 안됩니다."));
    return;
  }
  const DbResult r = StoreMailText(xDataPath(), subject_->text(), MailBody(body_->toPlainText()));
  if (!r.ok) xMessage(r.message);
}

// Returns what was sent, failed or is unknown; without the print right it returns an empty MailRun
// and sends nothing. Rows, subject and body are copied first, so the sending thread reads no
// widget for them.
MailRun TFormSLMailSend::SendMail() {
  if (!xCanPrint()) return {};
  CommitEdit();
  // The mails go off the window's thread; the wait window shows the row in
  // hand and stops the send (the rest are not sent; the row in hand may
  // have gone, and then counts as unknown).
  const QList<MailRow> rows = Rows();
  const QString subject = subject_->text();
  const QString body = body_->toPlainText();
  MailRun run;
  int last = 0;
  const bool whole = xWaitCall(this, QStringLiteral("메일을 보내는 중입니다."), [&](WaitProgress& progress) {
    // The callback counts rows from 1, the list from 0: for row 3 it shows rows[2]. `last` stays 0
    // if no row was reached, and the scroll after the wait is then skipped.
    run = SendMailRows(rows, subject, body, account_, [&](int row) {
      last = row;
      progress.say(QStringLiteral("%1번째 줄: %2").arg(row).arg(rows.value(row - 1).address.trimmed()));
    });
  });
  if (last > 0) grid_->scrollTo(model_->index(last - 1, 1));
  // A cancelled send is reported from the counts gathered so far and returns here, so the window
  // stays open whatever the check box says.
  if (!whole) {
    QString text = QStringLiteral("메일 보내기를 취소하였습니다.\r보낸 메일 %1통, 취소되거나 보내지 못한 메일 %2통")
                       .arg(run.successes)
                       .arg(run.failures);
    if (run.unknowns > 0)
      text += QStringLiteral("\r메일서버가 받았는지 알 수 없는 메일 %1통 (다시 보내기 전에 받는 분께 확인하세요)").arg(run.unknowns);
    xMessage(text);
    return run;
  }
  if (!run.started) {
    xMessage(run.message);
    return run;
  }
  // One failed or unknown mail is enough to open the error file in place of the summary.
  if (run.failures > 0 || run.unknowns > 0)
    xShellOpen(run.errorFile);
  else
    xMessage(run.summaryText());
  // Closes only after a send without failures or unknowns that delivered something: 9 successes
  // and 1 unknown keep the window open, and so does a run with 0 successes.
  if (closeAfter_->isChecked() && run.failures == 0 && run.unknowns == 0 && run.successes > 0) close();
  return run;
}

void TFormSLMailSend::CommitEdit() {
  // Taking the focus from a cell's editor writes what was typed into the grid.
  QWidget* focus = QApplication::focusWidget();
  // Cell editors are descendants of the grid, which is how one is told from the subject and body
  // edits. If the grid itself has the focus, no editor holds it and there is nothing to commit.
  if (focus && focus != grid_ && grid_->isAncestorOf(focus)) grid_->setFocus();
}

// The rows come from the model, so a cell still being edited is committed first. From the account
// just the address is used.
void TFormSLMailSend::OpenMailProgram() {
  CommitEdit();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  xLauncher()->openUrl(MailtoUrl(MailtoLink(account_.addr, subject_->text(), body_->toPlainText(), Rows())));
  QApplication::restoreOverrideCursor();
}

void TFormSLMailSend::ExportSheet() {
  CommitEdit();
  const QString folder = Paths::Resolve(Paths::Join(Paths::ProgramFolder(), QStringLiteral("DOC")));
  QDir().mkpath(folder);
  // The proposed name is built from today's date.
  const QString proposed = Paths::Join(folder, MailExportName(QDate::currentDate()));
  const QString path = AskSaveFile ? AskSaveFile(proposed)
                                   : QFileDialog::getSaveFileName(this, QString(), proposed, xSheetSaveFilter(),
                                                                  nullptr, QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty()) return;
  // The file dialog's own overwrite question is switched off, so this is the one that gets asked.
  // It also covers a path that came from AskSaveFile.
  if (QFileInfo::exists(path) &&
      !xMessageYN(QStringLiteral("파일 %1 이미 존재합니다. 덮어쓰시겠습니까  ?").arg(QDir::toNativeSeparators(path))))
    return;
  // Lets the window repaint where the closed dialogs were before the write blocks it, with user
  // input still held back.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const SheetOutcome out = WriteXlsx(path, MailSheet(Rows()));
  QApplication::restoreOverrideCursor();
  if (!out.ok) {
    QApplication::beep();
    xMessage(QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다.\r") + out.message);
    return;
  }
  if (xMessageYN(QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r") + QDir::toNativeSeparators(path) +
                 QStringLiteral(" 엑셀파일을 지금 열어보겠습니끼 ?")))
    xShellOpen(path);
}

void TFormSLMailSend::ImportSheet() {
  const QString folder = Paths::Resolve(Paths::Join(Paths::ProgramFolder(), QStringLiteral("DOC")));
  const QString path = AskOpenFile ? AskOpenFile(folder)
                                   : QFileDialog::getOpenFileName(this, QString(), folder,
                                                                  xSheetOpenFilter());
  if (path.isEmpty()) return;
  SheetRows sheet;
  // The sheet is read in full before the grid is touched, so a file that cannot be read leaves the
  // present rows in place.
  const SheetOutcome out = ReadFirstSheet(path, &sheet, 3);
  if (!out.ok) {
    xMessage(QStringLiteral("엑셀(Excel)이 설치되어있지 않거나 파일을 열수 없습니다.\r") + out.message);
    return;
  }
  QList<MailRow> rows = MailRowsOfSheet(sheet);
  // The imported rows replace the whole grid. An empty result becomes one blank row, so that there
  // is a cell to select below and to type in.
  if (rows.isEmpty()) rows.append(MailRow{});
  model_->setRows(rows);
  grid_->verticalHeader()->setDefaultSectionSize(16);
  grid_->setWordWrap(true);
  grid_->setCurrentIndex(model_->index(0, 1));
}
