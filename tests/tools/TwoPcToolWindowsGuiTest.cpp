// The tool windows that edit shared records, as two PCs use them through
// their own keys (real processes on one data folder): this PC presses F3,
// the other PC presses F3, changes a field and presses F12, then this PC
// changes another field and presses F12. What the other PC saved stays;
// where both changed one field this PC is asked, by the field's name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>

#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "platform/Clock.h"
#include "support/AddressTables.h"
#include "tests/support/TwoPcWindow.h"
#include "tools/address/TFormPostMain.h"
#include "tools/address/TFormZipMain.h"
#include "tools/coin/CoinBook.h"
#include "tools/coin/TFormCoinMain.h"
#include "tools/documents/OwnerDocuments.h"
#include "tools/documents/TFormSLDoc.h"
#include "tools/front/SLFrontLogic.h"
#include "tools/front/TFormSLFront.h"
#include "tools/related/RelatedPersons.h"
#include "tools/related/TFormSLRelMain.h"
#include "tools/schedule/TFormYearData.h"
#include "tools/schedule/YearlyEvents.h"

namespace {

const QString kOwner = QStringLiteral("12345");

// The cash book on the one entry of January 2024.
class CoinWindowEditor : public TwoPcWindowEditor {
 public:
  bool Open() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 1, 5), QTime(9, 0)));  // the month shown
    window_ = std::make_unique<TFormCoinMain>();
    return Show(window_.get());
  }
  QString Stored(const QString& field) override {
    Dataset t;
    if (!CoinBook::OpenMonth(xDataPath(), t, {2024, 1}) || !t.first()) return QStringLiteral("(unreadable)");
    return t.text(field).trimmed();
  }

 private:
  std::unique_ptr<TFormCoinMain> window_;
};

// The related persons of one owner, on the one person.
class RelatedWindowEditor : public TwoPcWindowEditor {
 public:
  bool Open() override {
    window_ = std::make_unique<TFormSLRelMain>();
    window_->OwnerKey = kOwner;
    if (!Show(window_.get())) return false;
    window_->SelectRow(0);
    return true;
  }
  QString Stored(const QString& field) override {
    Dataset t;
    if (!RelatedPersons::Open(xDataPath(), t, kOwner) || t.eof()) return QStringLiteral("(unreadable)");
    return t.text(field).trimmed();
  }

 private:
  std::unique_ptr<TFormSLRelMain> window_;
};

// The consultation log on its one consultation.
class FrontWindowEditor : public TwoPcWindowEditor {
 public:
  bool Open() override {
    window_ = std::make_unique<TFormSLFront>();
    return Show(window_.get());
  }
  bool Change() override { return Press(Qt::Key_F3) && window_->editing(); }
  QString Stored(const QString& field) override {
    Dataset t;
    if (!OpenSLFRONTTable(xDataPath(), t, true, false) || !t.last() || t.eof()) return QStringLiteral("(unreadable)");
    return t.text(field).trimmed();
  }

 protected:
  QWidget* Box(const QString& field) override { return window_->edit(field); }

 private:
  std::unique_ptr<TFormSLFront> window_;
};

// The yearly events on the one event.
class YearlyEventsWindowEditor : public TwoPcWindowEditor {
 public:
  bool Open() override {
    window_ = std::make_unique<TFormYearData>();
    if (!Show(window_.get()) || window_->RowCount() != 1) return false;
    window_->SelectRow(0);
    return true;
  }
  QString Stored(const QString& field) override {
    Dataset t;
    if (!YearlyEvents::Open(xDataPath(), t) || t.eof()) return QStringLiteral("(unreadable)");
    return t.text(field).trimmed();
  }

 private:
  std::unique_ptr<TFormYearData> window_;
};

// An address editor (parcel-number or road-name) on its one address.
template <class Window>
class AddressWindowEditor : public TwoPcWindowEditor {
 public:
  bool Open() override {
    window_ = std::make_unique<Window>();
    if (!Show(window_.get()) || window_->RowCount() != 1) return false;
    window_->SelectRow(0);
    return true;
  }
  QString Stored(const QString& field) override {
    Window probe;
    Dataset& t = probe.Table();
    const DbResult r = std::is_same_v<Window, TFormPostMain> ? OpenPOSTCODETable(xDataPath(), t, true, false)
                                                            : OpenZIPCODETable(xDataPath(), t, true, false);
    if (!r || !t.first() || t.eof()) return QStringLiteral("(unreadable)");
    return t.text(field).trimmed();
  }

 protected:
  QWidget* Box(const QString& field) override {
    return field == QLatin1String("DNAME") ? window_->Edit(QStringLiteral("xEditDName")) : TwoPcWindowEditor::Box(field);
  }

 private:
  std::unique_ptr<Window> window_;
};

const TwoPcWindowCase kCases[] = {
    {"cash book", TwoPc::Make<CoinWindowEditor>, {"SLB02", "안경닦이2"}, {"SLB03", "B비고"}, "비고",
     "이 자료는 다른 곳에서 삭제되었습니다."},
    {"related persons", TwoPc::Make<RelatedWindowEditor>, {"SLREL06", "이 PC"}, {"SLREL04", "B관계"}, "고객정보",
     "이 자료는 다른 곳에서 삭제되었습니다."},
    {"consultation log", TwoPc::Make<FrontWindowEditor>, {"SLFRONT11", "이 PC 메모"}, {"SLFRONT06", "B상담"}, "상담제목",
     "이 상담자료는 다른 곳에서 삭제되었습니다."},
    {"yearly events", TwoPc::Make<YearlyEventsWindowEditor>, {"SLMS06", "이 PC"}, {"SLMS08", "B참고"}, "참고사항",
     "이 연중행사는 다른 곳에서 삭제되었습니다."},
    {"parcel-number addresses", TwoPc::Make<AddressWindowEditor<TFormPostMain>>, {"BUNJI", "7-7"}, {"DONG", "B동"},
     "읍,면,동,리,건물명", "이 주소는 다른 곳에서 삭제되었습니다."},
    {"road-name addresses", TwoPc::Make<AddressWindowEditor<TFormZipMain>>, {"DR", "이 PC 배달처"}, {"DNAME", "B로"}, "도로명",
     "이 주소는 다른 곳에서 삭제되었습니다."},
};
const bool kOtherPc = TwoPc::RegisterOtherPc(kCases);

class TwoPcToolWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pcs_.ok()) << pcs_.error().toStdString();
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 1, 5), QTime(9, 0)));
    pcs_.Become(0);
    Dataset front;
    ASSERT_TRUE(OpenSLFRONTTable(pcs_.data(), front, true, false));
    RecordMerge none;
    SLFrontEntry e;
    e.texts = {{"SLFRONT01", "2024.01.05"}, {"SLFRONT02", "10:00"}, {"SLFRONT04", "김하나"},
               {"SLFRONT06", "렌즈 문의"}, {"SLFRONT11", "원래메모"}};
    ASSERT_TRUE(xSLFrontSave(front, e, true, none));
    Dataset coin;
    ASSERT_TRUE(CoinBook::OpenMonth(pcs_.data(), coin, {2024, 1}));
    CoinBook::Entry entry;
    entry.day = "05";
    entry.description = "안경닦이";
    entry.remark = "원래비고";
    entry.income = 3000;
    ASSERT_TRUE(CoinBook::SaveEntry(coin, true, entry));
    Dataset related;
    ASSERT_TRUE(RelatedPersons::Open(pcs_.data(), related, kOwner));
    ASSERT_TRUE(RelatedPersons::Save(related, true, kOwner,
                                     {{"SLREL03", "김둘"}, {"SLREL02", "2024.01.05"}, {"SLREL04", "원래관계"}}));
    Dataset events;
    ASSERT_TRUE(YearlyEvents::Open(pcs_.data(), events));
    ASSERT_TRUE(YearlyEvents::Save(events, true, {"03.01", "양", "삼일절", "원래비고", "원래참고"}));
    // The address tables lie in the program folder, which both PCs share.
    const QString zip = pcs_.program(0) + QStringLiteral("ZIPCODE");
    MakeAddressTableIn(zip, "ZIPCODE.DBF",
                       {RoadRow("06236", "서울", "강남구", "역삼동", "테헤란로", "역삼동", "", "02", "강남구 역삼동 테헤란로")});
    MakeAddressTableIn(zip, "POSTCODE.DBF", {LotRow("135-080", "서울", "강남구", "역삼동", "1-5", "02", "서울 강남구 역삼동 1-5")});
    ASSERT_TRUE(QFile::link(zip, pcs_.program(1) + QStringLiteral("ZIPCODE")));
  }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }
  PcGroup pcs_{2, 5000};
};

// Each window's boxes at F3 hold the record as stored then, so the fields
// this PC leaves alone never count as its changes.
TEST_F(TwoPcToolWindows, TheLaterSaveKeepsWhatTheOtherPcSaved) {
  for (const TwoPcWindowCase& c : kCases) ExpectTwoPcWindowChangesMerge(pcs_, c);
}

TEST_F(TwoPcToolWindows, ASaveOntoARecordDeletedMeanwhileSaysSoAndStoresNothing) {
  for (const TwoPcWindowCase& c : kCases) ExpectSaveOntoDeletedRefused(pcs_, c);
}

// ---- The documents list ---------------------------------------------------------------------

const QString kDocOwner = QStringLiteral("M") + kOwner;

// The documents window of one owner, opened (the change begins) and saved
// with F12. An action is "attach <file>" (a new file picked for the first
// empty slot), "off <stored name>" (its slot's "삭제") or "describe <stored
// name> <text>".
class DocumentsWindow {
 public:
  bool Open() {
    window_ = std::make_unique<TFormSLDoc>();
    window_->OwnerKey = kDocOwner;
    window_->OwnerName = QStringLiteral("김둘");
    window_->show();
    return MakeActive(window_.get());
  }
  bool Act(const QStringList& action) {
    const QString what = action.value(0), target = action.value(1);
    const int slot = SlotOf(what == QLatin1String("attach") ? QString() : target);
    if (slot < 0) return false;
    if (what == QLatin1String("attach")) {
      const QString source = QDir(xDataPath()).filePath(QStringLiteral("../SOURCE/") + target);
      QDir().mkpath(QFileInfo(source).absolutePath());
      QFile f(source);
      if (!f.open(QIODevice::WriteOnly) || f.write("doc") != 3) return false;
      f.close();
      window_->PickFile = [source](const QString&) { return source; };
      Click(QStringLiteral("BitBtnAttach%1").arg(slot + 1));
    } else if (what == QLatin1String("off")) {
      Click(QStringLiteral("BitBtnDelete%1").arg(slot + 1));
    } else {
      window_->DescriptionEdit(slot)->setText(action.value(2));
    }
    return true;
  }
  // F12; the notices shown. Questions naming documents both changed get
  // `answer`, and are kept in *asked.
  QString Save(MergeSide answer, QStringList* asked) {
    return TwoPc::Answering(
        [this] {
          MakeActive(window_.get());
          QTest::keyClick(window_.get(), Qt::Key_F12);
        },
        [&](const QStringList& captions) {
          *asked << captions;
          return answer;
        });
  }

 private:
  // The slot showing `storedName` ("": the first empty one); -1 none.
  int SlotOf(const QString& storedName) const {
    for (int i = 0; i < OwnerDocuments::kSlots; ++i)
      if (window_->FileEdit(i)->text().trimmed().endsWith(storedName) &&
          (!storedName.isEmpty() || window_->FileEdit(i)->text().trimmed().isEmpty()))
        return i;
    return -1;
  }
  void Click(const QString& button) { window_->findChild<QPushButton*>(button)->click(); }

  std::unique_ptr<TFormSLDoc> window_;
};

const bool kDocumentsWork = xRegisterPcWork(QStringLiteral("documents"), [](const QStringList& action) {
  DocumentsWindow w;
  if (!w.Open() || !w.Act(action)) return 2;
  QStringList asked;
  return w.Save(MergeSide::Mine, &asked).isEmpty() && asked.isEmpty() ? 0 : 3;
});

// The owner's documents as stored: "description|stored name" each.
QStringList StoredDocuments() {
  Dataset t;
  OwnerDocuments::Slots entries;
  if (!OwnerDocuments::Open(xDataPath(), t) || !OwnerDocuments::Load(t, kDocOwner, &entries)) return {"(unreadable)"};
  QStringList out;
  for (const OwnerDocuments::Slot& e : entries)
    if (!e.fileName.isEmpty()) out << e.description + QLatin1Char('|') + e.fileName;
  return out;
}

// Both PCs open one owner's documents; the other PC changes them and saves,
// then this PC changes them and saves: each PC's change stays, and only a
// document both changed is asked about.
TEST_F(TwoPcToolWindows, DocumentsBothPcsChangedKeepEachPcsChange) {
  const struct {
    const char* what;
    QStringList theirs, mine;
    QStringList stored;
    QString asked;
  } cases[] = {
      {"each attaches one", {"attach", "b.txt"}, {"attach", "a.txt"},
       {"설명X|x.txt", "설명Y|y.txt", "b|김둘_b.txt", "a|김둘_a.txt"}, ""},
      {"one describes, the other takes off", {"describe", "x.txt", "B설명"}, {"off", "y.txt"}, {"B설명|x.txt"}, ""},
      {"both describe one", {"describe", "x.txt", "B설명"}, {"describe", "x.txt", "A설명"},
       {"B설명|x.txt", "설명Y|y.txt"}, "문서 x.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pcs_.Become(0);
    Dataset t;
    ASSERT_TRUE(OwnerDocuments::Open(pcs_.data(), t));
    ASSERT_TRUE(OwnerDocuments::Save(t, kDocOwner, {{"설명X", "x.txt"}, {"설명Y", "y.txt"}}));
    t.close();
    DocumentsWindow mine;
    ASSERT_TRUE(mine.Open());
    ASSERT_EQ(xRunPcWork(pcs_, 1, QStringLiteral("documents"), c.theirs), 0);
    ASSERT_TRUE(mine.Act(c.mine));
    QStringList asked;
    const QString shown = mine.Save(MergeSide::Theirs, &asked);
    EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    EXPECT_EQ(asked.join(",").toStdString(), c.asked.toStdString());
    EXPECT_EQ(StoredDocuments().join(" / ").toStdString(), c.stored.join(" / ").toStdString());
  }
}

}  // namespace
