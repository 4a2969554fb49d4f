// What the entry screen shows: the notice page's variant, copyright line and
// age badge, the channel's official image and protocol text, and the
// protocol page's placeholders.

#include <string>
#include <vector>

#include "StartScreenFixture.h"

namespace KAV::test {
namespace {

class EntryScreenTest : public StartScreenTest {
protected:
    engine::SceneObject* NoticeChild(const std::string& name) { return notice->Find(name); }
    // Badges are addressed by position: 0 is for age 8, 1 for age 12 and 2 for age 16. Reordering
    // the children of the age object would make the screen show the wrong one.
    engine::SceneObject* Badge(std::size_t i) { return ui->age->Child(i); }
    std::string ProtocolText() { return ui->text_protocol->text; }
};

TEST_F(EntryScreenTest, AgeSixteenShowsOnlyTheThirdBadge) {
    // The asset must be chosen before Start, which builds the screen from it.
    asset = StartTextsAsset("著作权人：甲", "登记号：1", ADFrame::Age::Age_16);
    Start(PlatformMessage::PLATFORM_VIVO);
    EXPECT_FALSE(Badge(0)->ActiveSelf());
    EXPECT_FALSE(Badge(1)->ActiveSelf());
    EXPECT_TRUE(Badge(2)->ActiveSelf());
}

TEST_F(EntryScreenTest, EachAgeShowsItsOwnBadgeOnly) {
    for (const auto& [age, shown] : std::vector<std::pair<ADFrame::Age, std::size_t>>{
             {ADFrame::Age::Age_8, 0}, {ADFrame::Age::Age_12, 1}, {ADFrame::Age::Age_16, 2}}) {
        SCOPED_TRACE(std::string(ADFrame::ToString(age)));
        asset = StartTextsAsset("著作权人：甲", "登记号：1", age);
        // Loading scene 0 again builds a fresh entry screen from the asset just set, and ui then
        // refers to the new one. The step after it lets the screen start before its badges are
        // read.
        ASSERT_TRUE(te->Scenes().LoadNow(0));
        te.Step();
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(Badge(i)->ActiveSelf(), i == shown) << "badge " << i;
    }
}

TEST_F(EntryScreenTest, TheCopyrightAndRegistrationLinesComeFromTheParameterAsset) {
    asset = StartTextsAsset("著作权人：星光工作室", "登记号：2026SR0416001");
    Start(PlatformMessage::PLATFORM_VIVO);
    EXPECT_EQ(ui->comp, "著作权人：星光工作室");
    EXPECT_EQ(ui->versionNum, "登记号：2026SR0416001");
    EXPECT_TRUE(ui->adviseComp->ActiveSelf());
    EXPECT_EQ(ui->adviseComp->GetComponent<engine::Text>()->text, "著作权人：星光工作室");
    ASSERT_TRUE(ui->adviseNUM);
    EXPECT_EQ(ui->adviseNUM.Get(), ui->adviseComp->Child(0));
    EXPECT_EQ(ui->adviseNUM->GetComponent<engine::Text>()->text, "登记号：2026SR0416001");
}

// The registration number is given and still does not show. Its own flag is not what hides it, so
// the check goes through the hierarchy, and its text keeps the authored prefix with no number
// added.
TEST_F(EntryScreenTest, AnEmptyCopyrightHidesTheWholeLineWithTheRegistration) {
    asset = StartTextsAsset("", "登记号：2026SR0416001");
    Start(PlatformMessage::PLATFORM_VIVO);
    EXPECT_FALSE(ui->adviseComp->ActiveSelf());
    EXPECT_FALSE(ui->adviseComp->Child(0)->ActiveInHierarchy());
    EXPECT_EQ(ui->adviseComp->Child(0)->GetComponent<engine::Text>()->text, "登记号：")
        << "the hidden registration line is left as authored";
}

TEST_F(EntryScreenTest, TheAssetIsLoadedByNameWhenUnassigned) {
    // With the reference empty the screen falls back to the resource name, so the asset has to be
    // registered there before Start.
    asset = nullptr;
    engine::Resources::Add<ADFrame::AdParamScriptObject>(
        ADFrame::AdParamScriptObject::kResourceName,
        StartTextsAsset("著作权人：按名加载", "登记号：9", ADFrame::Age::Age_8));
    Start(PlatformMessage::PLATFORM_VIVO);
    EXPECT_EQ(ui->comp, "著作权人：按名加载");
    EXPECT_EQ(ui->ageIndex, ADFrame::Age::Age_8);
    EXPECT_TRUE(Badge(0)->ActiveSelf());
}

TEST_F(EntryScreenTest, WithoutTheAssetTheErrorIsLoggedAndTheCopyrightLineHides) {
    asset = nullptr;
    Start(PlatformMessage::PLATFORM_VIVO);
    EXPECT_TRUE(te.Log().Has("广告参数SO没找到"));
    EXPECT_FALSE(ui->adviseComp->ActiveSelf()) << "no copyright text to show";
    // A missing asset costs the texts but does not stop the start: the same command goes out as in
    // a complete VIVO start.
    EXPECT_EQ(activity.Ids(), std::vector<int>{201}) << "the start chain still runs";
}

// The first placeholder occurs twice in the authored text and the second once. All three must be
// filled, the company at both ends and the contact in between.
TEST_F(EntryScreenTest, TheProtocolPlaceholdersAreReplacedByTheCompanyAndTheContact) {
    Start(PlatformMessage::PLATFORM_EDITOR);
    EXPECT_EQ(ProtocolText(), "本协议由星河公司提供。客服：800123。星河公司保留解释权。");
}

// The channel is VIVO as in other tests and only the server type differs. That alone keeps the raw
// placeholders, the generic notice and the hidden channel image.
TEST_F(EntryScreenTest, ADevelopmentServerLeavesThePlaceholdersAndVariantsAlone) {
    Start(PlatformMessage::PLATFORM_VIVO, "dev_server");
    EXPECT_EQ(ProtocolText(), "本协议由@Pararm1提供。客服：@Pararm2。@Pararm1保留解释权。");
    EXPECT_TRUE(NoticeChild("Generic")->ActiveSelf());
    EXPECT_FALSE(NoticeChild("vivoImage")->ActiveSelf());
}

// Per channel: the notice variant shown, the official image and the
// protocol text that show, and whether the generic protocol text stays.
struct ChannelLook {
    // Passed to Start, and also used to name the test case.
    int channel;
    std::string variant;
    std::string image;     // "" for none
    std::string protocol;  // "" for none
};

class ChannelLookTest : public StartScreenTest,
                        public ::testing::WithParamInterface<ChannelLook> {};

// Each name is compared with every sibling, so the test proves both that the right one is on and
// that the others are off. An empty string equals no name and so demands that all are off. Channel
// 4, for instance, keeps the Generic notice but shows ohayooImage and ohayoopro, which turns the
// generic protocol text off.
TEST_P(ChannelLookTest, ShowsTheChannelsVariantImageAndProtocolText) {
    const ChannelLook& look = GetParam();
    Start(look.channel);
    for (const char* variant : {"Generic", "VIVO", "HUAWEI"})
        EXPECT_EQ(notice->Find(variant)->ActiveSelf(), variant == look.variant) << variant;
    for (const char* image : kOfficialImages)
        EXPECT_EQ(notice->Find(image)->ActiveSelf(), image == look.image) << image;
    engine::SceneObject& content = ui->rt_content->Object();
    for (const char* text : kProtocols)
        EXPECT_EQ(content.Find(text)->ActiveSelf(), text == look.protocol) << text;
    EXPECT_EQ(ui->text_protocol->Object().ActiveSelf(), look.protocol.empty())
        << "the generic protocol text gives way to the channel's";
}

INSTANTIATE_TEST_SUITE_P(Channels, ChannelLookTest,
                         ::testing::Values(ChannelLook{0, "Generic", "", ""},
                                           ChannelLook{1, "Generic", "oppoImage", "oppopro"},
                                           ChannelLook{2, "VIVO", "vivoImage", "vivopro"},
                                           ChannelLook{3, "HUAWEI", "hwImage", "huaweipro"},
                                           ChannelLook{4, "Generic", "ohayooImage", "ohayoopro"},
                                           ChannelLook{5, "Generic", "xiaomiImage", "xiaomipro"},
                                           ChannelLook{6, "Generic", "", ""}),
                         [](const ::testing::TestParamInfo<ChannelLook>& info) {
                             // Names the cases after the channel, such as Channel3, instead of the
                             // row's index. The names must be unique, so a channel may have one
                             // row only.
                             return "Channel" + std::to_string(info.param.channel);
                         });

TEST_F(EntryScreenTest, TheProtocolPageIsForReadingOnlyOnceConsentIsRecorded) {
    Start(PlatformMessage::PLATFORM_VIVO);
    // The rest of the test rests on this: with consent recorded the page offers a close button in
    // place of the agree and refuse bar.
    EXPECT_EQ(te->Prefs().GetInt("IsAgree"), 1);
    EXPECT_FALSE(protocol->ActiveSelf());
    EXPECT_FALSE(ui->pag_btn->ActiveSelf()) << "no agree / refuse bar";
    EXPECT_TRUE(ui->btn_close->Object().ActiveSelf());
    EXPECT_EQ(ui->rt_mask->OffsetMin(), glm::vec2(20.0f, 10.0f));
}

TEST_F(EntryScreenTest, CloseHidesTheProtocolPageAndScrollsItsTextBackToTheTop) {
    Start(PlatformMessage::PLATFORM_VIVO);
    // The page starts hidden, so it is opened by hand and scrolled down by 640. Closing must reset
    // the scroll, or the next reader would begin in the middle of the text.
    protocol->SetActive(true);
    ui->rt_content->anchoredPosition = {0.0f, 640.0f};
    ui->btn_close->Click();
    EXPECT_FALSE(protocol->ActiveSelf());
    EXPECT_EQ(ui->rt_content->anchoredPosition, glm::vec2(0.0f, 0.0f));
}

TEST_F(EntryScreenTest, TheAgreeAndRefuseButtonsOfTheProtocolPageAreNotWired) {
    Start(PlatformMessage::PLATFORM_VIVO);
    // The start has already sent commands, so the list is kept and compared afterwards instead of
    // being expected empty.
    const std::vector<int> sent = activity.Ids();
    ui->btn_ok->Click();
    ui->btn_no->Click();
    EXPECT_FALSE(te->QuitRequested());
    EXPECT_EQ(activity.Ids(), sent);
}

// The handler itself works when called directly. The test above shows that a click on btn_no does
// not reach it.
TEST_F(EntryScreenTest, OnClickBtnNOQuitsTheGame) {
    Start(PlatformMessage::PLATFORM_VIVO);
    ui->OnClickBtnNO();
    EXPECT_TRUE(te->QuitRequested());
}

}  // namespace
}  // namespace KAV::test
