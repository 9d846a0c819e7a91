// The user guide against the programs: every menu path it gives ("환경정보
// → 서버지정") is one the main menu has, under the right top menu; it names
// the settings sections and keys where the message services' and the mail
// server's addresses go, and the program folder's settings a new PC needs
// carried over.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolBar>

#include <gtest/gtest.h>

#include "apps/orvane/mainwindow/MainMenu.h"

namespace {

QString GuideText() {
  QFile f(QStringLiteral(ORVANE_SOURCE_DIR "/docs/guide.md"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  // Line breaks of the text are blanks.
  return QString::fromUtf8(f.readAll()).replace(QRegularExpression(QStringLiteral("\\s*\\n\\s*")), QStringLiteral(" "));
}

// A caption as a person reads it: no "&", no padding.
QString PlainCaption(QString caption) { return caption.remove(QLatin1Char('&')).simplified(); }

// The top menus by their plain title ("환경정보") with their entries.
QMap<QString, QStringList> MenusByTitle(QMenuBar& bar) {
  QToolBar tools;
  BuildMainMenu(&bar, &tools);
  QMap<QString, QStringList> menus;
  for (QAction* top : bar.actions()) {
    if (!top->menu()) continue;
    const QString title = PlainCaption(top->text()).section(QLatin1Char('('), 0, 0).trimmed();
    for (QAction* entry : top->menu()->actions())
      if (!entry->isSeparator()) menus[title] << PlainCaption(entry->text());
  }
  return menus;
}

}  // namespace

TEST(UserGuide, EveryMenuPathIsOneTheMainMenuHas) {
  QMenuBar bar;
  const QMap<QString, QStringList> menus = MenusByTitle(bar);
  ASSERT_TRUE(menus.contains(QStringLiteral("환경정보")));
  const QString guide = GuideText();
  // "<left> → <right>": the right side up to its end (a colon, a semicolon,
  // a bracket or a comma), quotes and the numbering's "&" aside.
  static const QRegularExpression path(QStringLiteral("([^\\s(\"]+) → \"?([^\":;,()]+)"));
  int checked = 0;
  for (auto m = path.globalMatch(guide); m.hasNext();) {
    const auto match = m.next();
    const QString left = match.captured(1), right = match.captured(2).trimmed();
    // The top menu whose entry the right side names.
    QString owner;
    for (auto it = menus.cbegin(); it != menus.cend() && owner.isEmpty(); ++it)
      for (const QString& entry : it.value())
        if (!right.isEmpty() && entry.startsWith(right)) owner = it.key();
    if (menus.contains(left)) {
      EXPECT_FALSE(owner.isEmpty()) << "no entry \"" << right.toStdString() << "\" under " << left.toStdString();
      ++checked;
    }
    if (!owner.isEmpty()) EXPECT_EQ(left, owner) << "\"" << right.toStdString() << "\" lies under " << owner.toStdString();
  }
  EXPECT_GE(checked, 6);
}

TEST(UserGuide, ItNamesWhereTheServiceAddressesAndAccountsAreSet) {
  const QString guide = GuideText();
  for (const char* text : {"LOG/SLSERVICE.INI", "[MUNJANE]", "[MSOFT]", "[SUREM]", "[NAMOO]", "WEBHOST", "GROUPHOST",
                           "[MAIL]", "SMTPHOST", "[SMS]", "[Mail]", "`Site`", "`Addr`"})
    EXPECT_TRUE(guide.contains(QString::fromUtf8(text))) << text;
}

TEST(UserGuide, ItSaysWhichSettingsANewPcNeedsCarriedOver) {
  const QString guide = GuideText();
  const qsizetype at = guide.indexOf(QStringLiteral("## Moving to a new PC"));
  ASSERT_GE(at, 0);
  const QString section = guide.mid(at, guide.indexOf(QStringLiteral("## "), at + 3) - at);
  for (const char* file : {"SGMAIN.INI", "SLTYPE.INI", "SLUSER.INI", "SLPORT.INI", "SLCALLER.INI", "SLSERVICE.INI",
                           "`LOG`", "`ZIPCODE`", "서버지정"})
    EXPECT_TRUE(section.contains(QString::fromUtf8(file))) << file;
}
