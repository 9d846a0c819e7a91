// The membership and account actions against the fake e-tax service: the
// checks of the member data, the membership check, joining and changing
// (with what is stored and what never is), balance, prices and counts,
// the certificate expiry and the member pages.
#include <gtest/gtest.h>

#include "EtaxPeer.h"
#include "etax/tax/logic/EtaxMembership.h"
#include "library/files/OutsidePrograms.h"

namespace {

using etax_test::EtaxPeer;

// A complete set that passes every check, so a test changes only the field it is about.
EtaxMembers::Values Typed() {
  EtaxMembers::Values v;
  v.no = "123-45-67890";
  v.comp = "밝은안경";
  v.name = "김대표";
  v.post = "123-456";
  v.addr1 = "서울 중구 명동";
  v.addr2 = "12-3";
  v.up = "소매업";
  v.jong = "안경";
  v.tel1 = "02-555-1234";
  v.contact = "이담당";
  v.mobile = "010-1234-5678";
  v.email = "shop@example.com";
  v.id = "shop1";
  v.pw = "pass1";
  return v;
}
// Passed beside the Values and not inside them, which keeps it apart from the data that are
// stored.
const QString kJumin = QStringLiteral("800101-1234567");

TEST(EtaxMembership, MemberDataAreCheckedInOrderByTheirBytes) {
  // The cases also fix the limits: a company name of one syllable is refused and two pass, a
  // postcode of six characters is refused and "123-456" passes, and a password of three is refused
  // while "pass1" passes. In the case with both number and name wrong, the message names the
  // number, which is checked first.
  struct Case {
    std::function<void(EtaxMembers::Values&)> change;
    QString jumin;
    QString message;
  } cases[] = {
      {[](EtaxMembers::Values&) {}, kJumin, ""},
      {[](EtaxMembers::Values& v) { v.comp = "밝"; }, kJumin, "오류: 업체명"},
      {[](EtaxMembers::Values& v) { v.comp = "밝은"; }, kJumin, ""},
      {[](EtaxMembers::Values& v) { v.post = "123-45"; }, kJumin, "오류: 우편번호"},
      {[](EtaxMembers::Values& v) { v.no = " 12 "; v.comp = ""; }, kJumin, "오류: 사업자등록번호"},
      {[](EtaxMembers::Values&) {}, "  ", "오류: 담당자주민번호"},
      {[](EtaxMembers::Values& v) { v.pw = "abc"; }, kJumin, "오류: 패스워드"},
  };
  for (const Case& c : cases) {
    EtaxMembers::Values v = Typed();
    c.change(v);
    // An empty message means that the data are valid.
    EXPECT_EQ(EtaxMembership::ValidateMember(v, c.jumin), c.message);
  }
}

TEST(EtaxMembership, TheMembershipCheckNamesEachAnswer) {
  TempDataFolder folder;
  EtaxPeer peer(folder);
  // The answers are handed out one per call in this order, which ties each to the expected text
  // with the same index.
  peer.results("CheckCorpIsMember", {"1", "-1", "-2", "0"});
  const QStringList expected = {
      "이미 가입하셨습니다. 가입자정보를 모두 기입하고나 나서 [ 회원정보수정 ]을 하시면 됩니다", "휴/폐업 상태입니다",
      "가입하셨다가 탈퇴하셨습니다",
      "가입하지 않으셨습니다. 가입자정보를 모두 기입하고 나서 [ 신규회원가입 ]을 하시면 됩니다(0)"};
  for (int i = 0; i < expected.size(); ++i) {
    // Starts as true so that the refusing answers have to clear it.
    bool allowed = true;
    EXPECT_EQ(EtaxMembership::CheckMembership(Typed(), &allowed), expected[i]);
    // Only the answer 0, not yet a member, opens the way to joining.
    EXPECT_EQ(allowed, i == 3);
  }
  // The business number is typed with dashes and sent as digits only.
  EXPECT_EQ(EtaxPeer::Value(peer.calls()[0].body, "CheckCorpNum"), "1234567890");
}

TEST(EtaxMembership, JoiningSendsTheDataAndStoresThemWithoutTheResidentNumber) {
  TempDataFolder folder;
  EtaxPeer peer(folder);
  peer.result("RegistCorp", "-10");
  // Join asks for this text after the negative result and shows it behind the code as "-10 : ...".
  peer.result("GetErrString", "이미 가입된 사업자입니다.");
  QString message;
  EXPECT_FALSE(EtaxMembership::Join(folder.data(), Typed(), kJumin, &message));
  EXPECT_EQ(message, "-10 : 이미 가입된 사업자입니다.");
  // The typed data are kept after a refusal, but mode becomes "OK" only once the service has
  // accepted them.
  EXPECT_NE(EtaxMembers::Load(folder.data()).mode, "OK");
  EXPECT_EQ(EtaxMembers::Load(folder.data()).comp, "밝은안경") << "a refused registration still keeps the typed data";

  peer.result("RegistCorp", "1");
  EXPECT_TRUE(EtaxMembership::Join(folder.data(), Typed(), kJumin, &message));
  EXPECT_EQ(message, "정상적으로 회원가입이 되었습니다");
  const EtaxMembers::Values stored = EtaxMembers::Load(folder.data());
  EXPECT_EQ(stored.mode, "OK");
  EXPECT_EQ(stored.pw, "pass1");
  const QByteArray shared = folder.program().read("DATA/LOG/SLETAX.INI");
  // The digits are the second half of kJumin. The typed business number has dashes, so it does not
  // contain this run by itself.
  EXPECT_FALSE(shared.contains("1234567")) << "no resident number";
  // Load() returned the password just above, so it is kept somewhere other than in this shared
  // file.
  EXPECT_FALSE(shared.contains("PW="));
  const auto calls = peer.calls();
  // An accepted registration asks for no error text, so RegistCorp is the last call.
  const QByteArray regist = calls.last().body;
  EXPECT_EQ(EtaxPeer::Children(regist, "RegistCorp"),
            QStringList({"CERTKEY", "CorpNum", "CorpName", "CEOName", "BizType", "BizClass", "PostNum", "Addr1", "Addr2",
                         "MemberName", "JuminNum", "ID", "PWD", "Grade", "TEL", "HP", "Email"}));
  // The dash is taken out of this number, while the postcode below keeps its own.
  EXPECT_EQ(EtaxPeer::Value(regist, "JuminNum"), "8001011234567");
  EXPECT_EQ(EtaxPeer::Value(regist, "PostNum"), "123-456");
  EXPECT_EQ(EtaxPeer::Value(regist, "Grade"), "담당자");
  // Data that fail their check are neither sent nor stored.
  EtaxMembers::Values bad = Typed();
  bad.comp = "밝";
  // Counted before the attempt, so that an unchanged count proves the check came before any
  // request.
  const int before = peer.calls().size();
  EXPECT_FALSE(EtaxMembership::Join(folder.data(), bad, kJumin, &message));
  EXPECT_EQ(message, "오류: 업체명");
  EXPECT_EQ(peer.calls().size(), before);
  EXPECT_EQ(EtaxMembers::Load(folder.data()).comp, "밝은안경");
}

TEST(EtaxMembership, AChangeStopsAtTheFirstRefusal) {
  TempDataFolder folder;
  EtaxPeer peer(folder);
  peer.result("UpdateCorpInfo", "1");
  peer.result("UpdateUserInfo", "-5");
  peer.result("GetErrString", "담당자 정보가 올바르지 않습니다.");
  peer.result("UpdateUserPWD", "1");
  QString message;
  EXPECT_FALSE(EtaxMembership::Change(folder.data(), Typed(), kJumin, true, &message));
  EXPECT_EQ(message, "-5 : 담당자 정보가 올바르지 않습니다.");
  QStringList actions;
  for (const auto& r : peer.calls()) actions << EtaxPeer::Action(r).mid(etax_test::kNamespace.size());
  // UpdateUserPWD had a successful answer waiting and was still not called. The company update
  // made before the refusal is not taken back.
  EXPECT_EQ(actions, QStringList({"UpdateCorpInfo", "UpdateUserInfo", "GetErrString"}));

  // Only the refusing answer is replaced; the other results stay in force, and the second Change
  // runs through all its steps again.
  peer.result("UpdateUserInfo", "1");
  EXPECT_TRUE(EtaxMembership::Change(folder.data(), Typed(), kJumin, true, &message));
  EXPECT_EQ(message, "정상적으로 회원정보가 변경되었습니다");
  // The password goes last, after the company and user data.
  EXPECT_EQ(EtaxPeer::Value(peer.calls().last().body, "newPWD"), "pass1");
  EXPECT_EQ(EtaxMembers::Load(folder.data()).mode, "OK");
}

TEST(EtaxMembership, BalancePricesAndCounts) {
  TempDataFolder folder;
  EtaxPeer peer(folder);
  peer.result("GetBalanceCostAmount", "10000");
  // The first price asked for is the tax invoice's, the second the text message's.
  peer.results("GetChargeUnitCost", {"100", "20"});
  EtaxMembership::Balance b = EtaxMembership::ReadBalance(folder.data());
  EXPECT_EQ(b.balance, "   10,000 ( 원 )");  // the mask "9,999,999"
  EXPECT_EQ(b.taxPrice, "100 ( 세금계산서 )");
  EXPECT_EQ(b.smsPrice, "20 ( 문자메시지 )");
  // The counts are the balance divided by the price, right-aligned to the nine characters of the
  // mask: 10000 / 100 = 100, and 10000 / 20 = 500 for text messages.
  EXPECT_EQ(b.countTax, "      100 ( 세금계산서만 전송시 )");
  EXPECT_EQ(b.countSms, "      500 ( 문자메시지만 전송시 )");
  // 10000 / (100 + 20) = 83.3, cut to whole pairs.
  EXPECT_EQ(b.countBoth, "       83 ( 세금계산서+문자메시지 동시전송시 )");
}

TEST(EtaxMembership, AFailedTextPriceLeavesTheCombinedCountOut) {
  TempDataFolder folder;
  EtaxPeer peer(folder);
  peer.result("GetBalanceCostAmount", "10000");
  // A negative price is an error code and must not be used as a divisor; both counts that need it
  // stay empty, and the tax invoice count is still given.
  peer.results("GetChargeUnitCost", {"100", "-7"});
  peer.result("GetErrString", "단가 조회 실패");
  const EtaxMembership::Balance b = EtaxMembership::ReadBalance(folder.data());
  EXPECT_EQ(b.smsPrice, "-7 : 단가 조회 실패");
  EXPECT_EQ(b.countTax, "      100 ( 세금계산서만 전송시 )");
  EXPECT_TRUE(b.countSms.isEmpty());
  EXPECT_TRUE(b.countBoth.isEmpty());
}

TEST(EtaxMembership, CertificateAndMemberPages) {
  TempDataFolder folder;
  EtaxPeer peer(folder);
  LauncherCapture launcher;
  peer.result("GetCertificateExpireDate", "  -31100 ");
  // The code is recognised in spite of the blanks around it, while a date is shown just as it
  // came, trailing blank included.
  EXPECT_EQ(EtaxMembership::CertificateText(folder.data()), "등록된 인증서가 없습니다");
  peer.result("GetCertificateExpireDate", "2025-12-31 ");
  EXPECT_EQ(EtaxMembership::CertificateText(folder.data()), "2025-12-31 ");

  QString message;
  peer.result("GetBaroBillURL", "https://www.baroservice.test/box?k=1");
  EXPECT_TRUE(EtaxMembership::OpenPage(folder.data(), EtaxMembership::Page::InteropBox, &message));
  ASSERT_EQ(launcher.requests().size(), 1);
  EXPECT_EQ(launcher.requests()[0].url.toString(), "https://www.baroservice.test/box?k=1");
  EXPECT_EQ(EtaxPeer::Value(peer.calls().last().body, "TOGO"), "INTEROPBOX");
  // The service sends its page address and its error codes in the same result. Two other schemes
  // and a negative code each have to end in a message.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "-31000"}) {
    peer.result("GetLoginURL", bad);
    EXPECT_FALSE(EtaxMembership::OpenPage(folder.data(), EtaxMembership::Page::Login, &message)) << bad;
    EXPECT_FALSE(message.isEmpty());
  }
  // Still the one request from the first page: none of the three refused results reached the
  // launcher.
  EXPECT_EQ(launcher.requests().size(), 1);
}

}  // namespace
