/*
 * Fills a dialog supplied by the caller with three radio buttons, a confirm button and a cancel
 * button, and hands back pointers to the radio buttons and the confirm button. Build itself checks
 * no radio button and attaches no action to a click on confirm; it only wires cancel and the F12
 * key. The widgets belong to the dialog, so the pointers in Parts are good only while it lives.
 */
#include "shell/dialogs/ChoicePicker.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "library/ui/ModalDialog.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

namespace ChoicePicker {

Parts Build(ModalDialog* dialog, const QString& name, const QString& caption, const QString& first,
            const QString& second, const QString& third, const QString& formKey) {
  dialog->setObjectName(name);
  dialog->setWindowTitle(caption);
  dialog->setFont(UiFonts::Fixed(10));
  Parts p;
  auto* group = new QGroupBox(dialog);
  group->setObjectName(QStringLiteral("GroupBox1"));
  // The common parent makes the three radio buttons exclude one another.
  p.first = new QRadioButton(first, group);
  p.second = new QRadioButton(second, group);
  p.third = new QRadioButton(third, group);
  p.first->setObjectName(QStringLiteral("RadioButton1"));
  p.second->setObjectName(QStringLiteral("RadioButton2"));
  p.third->setObjectName(QStringLiteral("RadioButton3"));
  auto* radios = new QHBoxLayout(group);
  radios->addWidget(p.first);
  radios->addWidget(p.second);
  radios->addWidget(p.third);
  p.ok = new QPushButton(QStringLiteral("선택[F12]"), dialog);
  p.ok->setObjectName(QStringLiteral("BitBtnOk"));
  p.ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), dialog);
  cancel->setObjectName(QStringLiteral("BitBtnCancel"));
  // Without this the cancel button would become the default on getting the focus, and Enter would
  // cancel instead of confirming.
  cancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(p.ok);
  buttons->addWidget(cancel);
  auto* outer = new QVBoxLayout(dialog);
  outer->addWidget(group);
  outer->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->done(ModalResult::Cancel); });
  xBindKey(dialog, QKeySequence(Qt::Key_F12), p.ok);
  // A small dialog with a fixed border: only its place is kept.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  WindowStateKeeper::Install(dialog, formKey, 200, 200)->setSizeable(0);
  return p;
}

}  // namespace ChoicePicker
