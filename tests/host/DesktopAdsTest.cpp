/*
 * Sends banner and native ad messages straight to DesktopPlatform and checks what it then has on
 * show, what it logs and what its script commands return. A message id is the channel times 100
 * plus the event, so 203 is event 3 of channel 2. A test calls Start before it touches the
 * platform, since settings are passed in at construction. BannerStrip and NativeCard, which lay
 * out the items to draw, are tested on their own without the platform.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ad_frame/ADMgr.h"
#include "engine/core/Screen.h"
#include "engine/data/MessageDelivery.h"
#include "engine/testing/TestEngine.h"
#include "host/BannerStrip.h"
#include "host/DesktopPlatform.h"
#include "host/NativeCard.h"
#include "platform/PlatformMessage.h"

namespace KAV::Host {
namespace {

using ADFrame::NativeType;

// The banner and native commands as the desktop platform layer shows them.
class DesktopAdsTest : public ::testing::Test {
protected:
    // ADMgr keeps static state that outlives a test, so it is cleared before and after each one.
    void SetUp() override { ADFrame::ADMgr::ResetStatics(); }
    void TearDown() override {
        // The platform was built on a reference to the delivery module, so it must go before the
        // module is removed.
        platform.reset();
        te->RemoveModule<engine::MessageDelivery>();
        ADFrame::ADMgr::ResetStatics();
        PlatformMessage::ResetReceived();
    }
    void Start(HostSettings settings = {}) {
        delivery = &te.GetEngine().AddModule<engine::MessageDelivery>();
        platform = std::make_unique<DesktopPlatform>(te.GetEngine(), *delivery, settings);
    }
    // Lets a test call the command handlers directly. They return an empty string on success and
    // the reason as text on failure.
    static ScriptCommand Command(std::string verb, std::vector<std::string> args = {}) {
        return ScriptCommand{1, std::move(verb), std::move(args)};
    }

    engine::TestEngine te;
    engine::MessageDelivery* delivery = nullptr;
    std::unique_ptr<DesktopPlatform> platform;
};

TEST_F(DesktopAdsTest, ABannerCommandPutsTheStripUpAndSendsNoAnswer) {
    Start();
    EXPECT_EQ(platform->ExpectBannerCommand(Command("expect-banner")), "no banner is on show");
    platform->SendGameMessageToPlatform(203, std::nullopt);
    ASSERT_TRUE(platform->BannerOnShow());
    EXPECT_EQ(platform->BannerOnShow()->iMsgId, 203);
    EXPECT_EQ(platform->PendingAnswerCount(), 0u) << "banners have no answer";
    EXPECT_EQ(platform->ExpectBannerCommand(Command("expect-banner")), "");
    EXPECT_TRUE(te.Log().Has("desktop platform: banner 203 on show"));
}

TEST_F(DesktopAdsTest, TheAnswerCodesOfTheSettingsDecideWhetherAnAdLoads) {
    HostSettings settings;
    // Codes are keyed by event, not by message id: 203 looks up event 3 and gets 0, 210 looks up
    // event 10 and gets -1. Neither ad is shown. Event 4 has no entry, so 304 further down still
    // loads.
    settings.answerCodes = {{3, 0}, {10, -1}};
    Start(settings);
    platform->SendGameMessageToPlatform(203, std::nullopt);
    platform->SendGameMessageToPlatform(210, std::nullopt);
    EXPECT_FALSE(platform->BannerOnShow());
    EXPECT_FALSE(platform->NativeOnShow());
    EXPECT_TRUE(te.Log().Has("desktop platform: banner 203 not shown (code 0)"));
    EXPECT_TRUE(te.Log().Has("desktop platform: native 210 not shown (code -1)"));
    platform->SendGameMessageToPlatform(304, std::nullopt);  // HUAWEI's native: event 4
    EXPECT_TRUE(platform->NativeOnShow());
}

TEST_F(DesktopAdsTest, TheNativeCardNamesThePlacementAskedForLastAndClosesOnce) {
    Start();
    struct Case {
        int id;
        bool native;
    };
    // Both parts of the id matter: event 4 is a native ad on channels 1, 4, 5 and 6 but not on
    // channel 2, where event 10 is.
    for (const Case& c : std::vector<Case>{
             {210, true}, {204, false}, {104, true}, {404, true}, {504, true}, {604, true}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(DesktopPlatform::IsNative(c.id / 100, c.id % 100), c.native);
    }
    platform->SendGameMessageToPlatform(210, std::nullopt);
    ASSERT_TRUE(platform->NativeOnShow());
    // SetUp cleared the ADMgr statics and no placement has been asked for since, so the card
    // reports Other.
    EXPECT_EQ(platform->NativeOnShow()->kind, NativeType::Other);
    EXPECT_EQ(platform->ExpectNativeCommand(Command("expect-native", {"Other"})), "");
    // A mismatch only returns its reason and leaves the card up, which is why the close that
    // follows still succeeds.
    EXPECT_EQ(platform->ExpectNativeCommand(Command("expect-native", {"Pause"})),
              "the native ad on show is Other, not Pause");
    EXPECT_EQ(platform->CloseNativeCommand(Command("close-native")), "");
    EXPECT_FALSE(platform->NativeOnShow());
    EXPECT_EQ(platform->CloseNativeCommand(Command("close-native")),
              "no native ad is on show to close");
}

TEST(BannerStripTest, TheStripRunsAlongTheBottomAndSaysItIsAnAd) {
    BannerStrip strip;
    const auto& items = strip.Items(203);
    // Screen y grows upwards, so a minimum of 0 is the bottom edge. The strip must stay under a
    // fifth of the height: on a screen 1080 high, below 216.
    EXPECT_FLOAT_EQ(items[0].rect.min.y, 0.0f);
    EXPECT_FLOAT_EQ(items[0].rect.max.x, static_cast<float>(engine::Screen::Width()));
    EXPECT_LT(items[0].rect.max.y, engine::Screen::Height() * 0.2f);
    EXPECT_EQ(items[2].text, "广告");
    EXPECT_NE(items[3].text.find("203"), std::string::npos);
    // Compares addresses, not contents: asking again for the same id must return the same
    // container.
    EXPECT_EQ(&strip.Items(203), &items) << "the same banner reuses its items";
    // The close button sits inside the strip, clear of its text, and says so.
    const engine::ScreenRect close = BannerStrip::CloseRect();
    EXPECT_EQ(items[4].rect, close);
    EXPECT_EQ(items[5].text, "×");
    EXPECT_TRUE(BannerStrip::Rect().Contains(close.min));
    // The message text may end exactly at the button's left edge but not run under it.
    EXPECT_LE(items[3].rect.max.x, close.min.x);
}

TEST_F(DesktopAdsTest, ThePlayerClosesTheBannerAndTheNextCommandShowsOneAgain) {
    Start();
    EXPECT_EQ(platform->CloseBannerCommand(Command("close-banner")),
              "no banner is on show to close");
    platform->SendGameMessageToPlatform(203, std::nullopt);
    // An argument the command does not take is refused before anything changes, so the banner is
    // still there for the next line to close.
    EXPECT_EQ(platform->CloseBannerCommand(Command("close-banner", {"now"})),
              "expected \"close-banner\"");
    EXPECT_EQ(platform->CloseBannerCommand(Command("close-banner")), "");
    EXPECT_FALSE(platform->BannerOnShow());
    EXPECT_TRUE(te.Log().Has("desktop platform: banner 203 closed"));
    // Closing is not remembered against the id: the same 203 puts the banner up again.
    platform->SendGameMessageToPlatform(203, std::nullopt);
    EXPECT_TRUE(platform->BannerOnShow());
}

TEST(NativeCardTest, TheCardNamesItsPlacementAndOnlyItsCloseButtonCloses) {
    NativeCard card;
    // The id stays 210 while the kind changes, so a card that reused its items by id alone would
    // keep showing the first kind's text.
    for (const NativeType kind : {NativeType::Other, NativeType::Pause, NativeType::Result}) {
        const auto& items = card.Items(210, kind);
        EXPECT_EQ(items[1].text, NativeCard::KindText(kind));
        EXPECT_NE(items[1].text.find(ADFrame::ToString(kind)), std::string::npos);
    }
    const auto& items = card.Items(210, NativeType::Pause);
    const engine::ScreenRect close = items[5].rect;
    EXPECT_EQ(items[6].text, "关闭");
    EXPECT_TRUE(card.HitsClose(close.Center()));
    // A press on another part of the card, or in the screen's corner, must not count as closing
    // it.
    EXPECT_FALSE(card.HitsClose(items[2].rect.Center()));
    EXPECT_FALSE(card.HitsClose({0.0f, 0.0f}));
}

}  // namespace
}  // namespace KAV::Host
