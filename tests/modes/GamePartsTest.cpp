// The parts of a game screen on their own: score box and header, the button bar, and the plain
// and stars game-over panels.

#include <cstdint>
#include <set>

#include "ModesFixture.h"
#include "core/Config.h"
#include "engine/network/HttpClient.h"
#include "modes/GameButtonsLayer.h"
#include "modes/GameOverLayerWithStars.h"
#include "modes/GameScoreLayer.h"
#include "modes/GameUpperLayer.h"
#include "promo/NativeBanner.h"

namespace {

using modes_testing::ModesFixture;

// Adds nothing to the base fixture; it gives the header and button bar tests their own suite name.
// Each test builds the part it needs, and most attach it to m_scene so that frames() can drive it.
class GamePartsTest : public ModesFixture {};

// --- header --------------------------------------------------------------------------------------

TEST_F(GamePartsTest, HeaderBestFollowsTheScoreUpwardsOnly) {
    GameUpperLayer* header = GameUpperLayer::createLayer({500.f, 0.f});
    ASSERT_NE(header, nullptr);
    m_scene->addChild(header);
    header->setBestScore(100);
    // 150 passes the old best of 100, so the best is pulled up with it. The later drop to 130 must
    // leave the best at 150.
    header->setScore(150);
    EXPECT_EQ(header->getScore(), 150);
    EXPECT_EQ(header->getBestScore(), 150);
    header->decreaseScore(20);
    EXPECT_EQ(header->getScore(), 130);
    EXPECT_EQ(header->getBestScore(), 150);
    EXPECT_EQ(header->getScoreBox()->getDropLabel()->getString(), "-20");
    // A zero change still shows a float, with a plus sign, rather than being skipped.
    header->increaseScore(0);
    EXPECT_EQ(header->getScoreBox()->getDropLabel()->getString(), "+0");
    EXPECT_TRUE(header->getScoreBox()->getDropLabel()->isVisible());
    frames(40);
    EXPECT_FALSE(header->getScoreBox()->getDropLabel()->isVisible());  // floated away
}

// The "+N" rises over the window from the box's top edge, drawn at its style's opacity in every
// style: on the box it was one light colour on another.
TEST_F(GamePartsTest, ScoreFloatRisesAboveTheBoxAtItsStylesOpacity) {
    for (const Styles::names style : {Styles::DAY, Styles::NIGHT, Styles::WINTER, Styles::BOX}) {
        SCOPED_TRACE(style);
        // The style is switched before the header is created, so each pass builds a fresh header
        // under the style being tested.
        StyleManager::getInstance()->setStyle(style);
        GameUpperLayer* header = GameUpperLayer::createLayer({500.f, 0.f});
        ASSERT_NE(header, nullptr);
        m_scene->addChild(header);
        GameScoreLayer* box = header->getScoreBox();
        header->increaseScore(24);
        // The float only moves upwards, so its position after a single frame is close to the
        // lowest it will have.
        frames(1);
        // Treats the background's position as its centre: a box centred at y 50 and 40 high has
        // its top at 70. The label's lower edge is worked out the same way below, and half a unit
        // of slack absorbs rounding.
        const float boxTop =
            box->getBackground()->getPositionY() + box->getBackground()->getContentSize().height / 2.f;
        const ColorLabel* drop = box->getDropLabel();
        EXPECT_GE(drop->getPositionY() - drop->getContentSize().height / 2.f, boxTop - 0.5f);
        const float opacity =
            StyleManager::getInstance()->getLabelStyleInfo(LABELS::SCORE_BOX_VALUE_FADED).opacity;
        // The style keeps opacity as a float while the label holds a byte, so the expected value
        // is cut the same way: 127.5 would become 127.
        EXPECT_EQ(drop->getOpacity(), static_cast<std::uint8_t>(opacity));
        header->removeFromParent();
    }
    // The style manager is shared by the whole process, so the last style of the loop would
    // otherwise carry over into later tests.
    StyleManager::getInstance()->setStyle(Styles::DAY);
}

// The store keeps scores as int: a header at the top must save what it shows, never a wrapped value.
TEST_F(GamePartsTest, ScoreStopsAtTheLargestStorableValue) {
    GameUpperLayer* header = GameUpperLayer::createLayer({500.f, 0.f});
    ASSERT_NE(header, nullptr);
    m_scene->addChild(header);
    header->setBestScore(INT_MAX);
    header->setScore(INT_MAX - 4);
    // The plain sum would be INT_MAX + 12, so the score has to stop at INT_MAX and take the best
    // with it.
    header->increaseScore(16);
    EXPECT_EQ(header->getScore(), INT_MAX);
    EXPECT_EQ(header->getBestScore(), INT_MAX);
    // The hardest case for the limit: in 32-bit unsigned arithmetic INT_MAX + UINT_MAX wraps to
    // INT_MAX - 1, which looks like a valid score. Checking only whether the sum exceeds INT_MAX
    // would miss it.
    header->increaseScore(UINT_MAX);
    EXPECT_EQ(header->getScore(), INT_MAX);
}

TEST_F(GamePartsTest, HeaderBoxesNeverOverlapInEitherPosture) {
    for (const auto orientation : {GAME::GO_PORTRAIT, GAME::GO_LANDSCAPE}) {
        GameUpperLayer* header = GameUpperLayer::createLayer({500.f, 300.f});
        ASSERT_NE(header, nullptr);
        m_scene->addChild(header);
        header->setModeName(LOCALITYC::HEADER_CLASSIC);
        header->setDescriptionName(LOCALITYC::HEADER_CLASSIC_DESCRIPTION);
        header->setOrientation(orientation);
        header->updateStaffs();
        // Seven digits make the score wide, so the boxes are compared under a demanding value and
        // not at zero.
        header->setScore(1234567);
        const engine::Rect best = header->getBestBox()->getBackground()->getBoundingBox();
        const engine::Rect score = header->getScoreBox()->getBackground()->getBoundingBox();
        // A box turned a quarter (landscape) covers its card's height along x.
        const bool turned = GAME::isLandscape(orientation);
        // Builds the area a box covers around the box's own position, taking only the size from
        // the background's rectangle, whose origin is relative to the box. When turned, width and
        // height swap: a 100 by 60 card at x 200 covers 170 to 230 along x and 100 units along y.
        const auto place = [turned](GameScoreLayer* box, engine::Rect r) {
            const float w = turned ? r.size.height : r.size.width;
            const float h = turned ? r.size.width : r.size.height;
            return engine::Rect(box->getPositionX() - w / 2.f, box->getPositionY() - h / 2.f, w, h);
        };
        const engine::Rect b = place(header->getBestBox(), best);
        const engine::Rect s = place(header->getScoreBox(), score);
        EXPECT_FALSE(b.intersectsRect(s)) << orientation;
        header->removeFromParent();
    }
}

TEST_F(GamePartsTest, SevenDigitScoreShrinksToFitTheCard) {
    GameScoreLayer* box = GameScoreLayer::createScoreLayer();
    ASSERT_NE(box, nullptr);
    m_scene->addChild(box);
    // The value may use 88% of the card's width, which leaves 6% free on either side when it is
    // centred.
    const float limit = 0.88f * box->getBackground()->getContentSize().width;
    box->setScore(7);
    // Measured before the long value is set, as the reference for the full-size text height. The
    // long score must keep all its digits and fit by getting smaller, so its height may not exceed
    // this.
    const float oneDigit = box->getScoreLabel()->getContentSize().height;
    box->setScore(8888888);
    EXPECT_EQ(box->getScoreLabel()->getString(), "8888888");
    EXPECT_LE(box->getScoreLabel()->getContentSize().width, limit);
    EXPECT_LE(box->getScoreLabel()->getContentSize().height, oneDigit);
}

// The largest scores stay clear of the box's drawn border in every style (BOX's hand-drawn frame
// touched the last digit of a nine-digit score).
TEST_F(GamePartsTest, NineDigitScoresKeepClearOfTheBoxBorderInEveryStyle) {
    for (const Styles::names style : {Styles::DAY, Styles::NIGHT, Styles::WINTER, Styles::BOX}) {
        SCOPED_TRACE(style);
        StyleManager::getInstance()->setStyle(style);
        GameUpperLayer* header = GameUpperLayer::createLayer({500.f, 0.f});
        ASSERT_NE(header, nullptr);
        m_scene->addChild(header);
        // Both boxes are checked because each scales its own label; the width rule is the same 88%
        // as for a single box.
        for (GameScoreLayer* box : {header->getScoreBox(), header->getBestBox()}) {
            box->setScore(987654321);
            EXPECT_LE(box->getScoreLabel()->getContentSize().width,
                      0.88f * box->getBackground()->getContentSize().width);
        }
        header->removeFromParent();
    }
    StyleManager::getInstance()->setStyle(Styles::DAY);
}

TEST_F(GamePartsTest, ScoreBoxTitleIsCutToTheCard) {
    GameScoreLayer* box = GameScoreLayer::createScoreLayer();
    ASSERT_NE(box, nullptr);
    box->setTitle("A VERY VERY VERY LONG TITLE FOR A SMALL CARD");
    EXPECT_LE(box->getTitleLabel()->getContentSize().width,
              0.88f * box->getBackground()->getContentSize().width);
    // An empty title would pass both the width check and the prefix check, so it is ruled out
    // separately.
    EXPECT_FALSE(box->getTitle().empty());
    // rfind with position 0 can match only at the start, so this asks whether the shown title is a
    // prefix of the full one: characters may be dropped from the end but not replaced.
    EXPECT_EQ(std::string("A VERY VERY VERY LONG TITLE FOR A SMALL CARD").rfind(box->getTitle(), 0), 0u);
}

TEST_F(GamePartsTest, HeaderSameOrientationTwiceLaysOutOnce) {
    GameUpperLayer* header = GameUpperLayer::createLayer({500.f, 0.f});
    ASSERT_NE(header, nullptr);
    m_scene->addChild(header);
    header->setOrientation(GAME::GO_PORTRAIT);
    // Setting the orientation leaves the description's appearance scheduled under this key; the
    // two frames below let it run.
    EXPECT_TRUE(header->isScheduled(GameUpperLayer::kDescriptionScheduleKey));
    frames(2);
    EXPECT_TRUE(header->getDescriptionBox()->isVisible());
    header->setOrientation(GAME::GO_PORTRAIT);
    // The repeated call must neither leave the key scheduled nor hide the description that is
    // already showing.
    EXPECT_FALSE(header->isScheduled(GameUpperLayer::kDescriptionScheduleKey));
    EXPECT_TRUE(header->getDescriptionBox()->isVisible());
}

// --- button bar ----------------------------------------------------------------------------------

TEST_F(GamePartsTest, BarPacksGroupsFromBothEdges) {
    GameButtonsLayer* bar = GameButtonsLayer::createLayer({600.f, 0.f});
    ASSERT_NE(bar, nullptr);
    m_scene->addChild(bar);
    // The last argument picks the group: false packs from the right edge, true from the left.
    // Within the left group, buttons follow the order in which they were added.
    SpriteButton* menu = bar->addButton(GAME_BUTTON_MENU, nullptr, false);
    SpriteButton* tutorial = bar->addButton(GAME_BUTTON_TUTORIAL, nullptr, true);
    SpriteButton* exit = bar->addButton(GAME_BUTTON_EXIT, nullptr, true);
    ASSERT_TRUE(menu && tutorial && exit);
    const float wm = menu->getContentSize().width;
    const float wt = tutorial->getContentSize().width;
    const float we = exit->getContentSize().width;
    EXPECT_FLOAT_EQ(menu->getPositionX(), 600.f - wm / 2.f);
    EXPECT_FLOAT_EQ(tutorial->getPositionX(), wt / 2.f);
    // The step from one button to the next is 1.2 times the new button's width. With both buttons
    // 100 wide, the tutorial is centred at 50 and the exit at 50 + 120 = 170, leaving a gap of 20.
    EXPECT_NEAR(exit->getPositionX(), wt / 2.f + we * 1.2f, 1e-3);
    EXPECT_FLOAT_EQ(menu->getPositionY(), menu->getContentSize().height / 2.f);
    // The layer was created with zero height, so its height has to come from the buttons.
    EXPECT_GT(bar->getContentSize().height, 0.f);

    // Positions are in the bar's own units, so doubling the scale halves the usable width: 600 / 2
    // = 300, and the right edge still lands on 600 once scaled.
    bar->setScale(2.f);  // the same layer width on screen
    EXPECT_FLOAT_EQ(menu->getPositionX(), 300.f - wm / 2.f);
    bar->setScale(1.f);
    bar->setScaleX(2.f);  // only one axis, without the landscape flag: nothing moves
    EXPECT_FLOAT_EQ(menu->getPositionX(), 600.f - wm / 2.f);
    // With the flag set, scaling x alone is enough for a new layout, and the menu button returns
    // to the position it had under the uniform scale.
    bar->setIsNeedUpdateScale(true);
    bar->setScaleX(2.f);
    EXPECT_FLOAT_EQ(menu->getPositionX(), 300.f - wm / 2.f);

    // The menu button belongs to the right group and the exit button to the left, so both groups
    // have to be reached.
    bar->disableLayer();
    EXPECT_FALSE(menu->getIsEnabled());
    EXPECT_FALSE(exit->getIsEnabled());
    bar->enableLayer();
    EXPECT_TRUE(tutorial->getIsEnabled());
}

TEST_F(GamePartsTest, BarTexturesPerButtonType) {
    EXPECT_EQ(GameButtonsLayer::getTextureInfo(GAME_BUTTON_MENU), TEXTURES::MENU_BUTTON);
    EXPECT_EQ(GameButtonsLayer::getDisabledTextureInfo(GAME_BUTTON_EXIT), TEXTURES::EXIT_BUTTON_DISABLED);
    // 9 stands for a value outside the known types: the lookup must fall back to the tutorial
    // texture and not fail.
    EXPECT_EQ(GameButtonsLayer::getTextureInfo(static_cast<GameButtonType>(9)), TEXTURES::TUTORIAL_BUTTON);
}

// --- game-over panel -----------------------------------------------------------------------------

class GameOverPanelTest : public ModesFixture {
protected:
    // Builds a panel with the chosen lower buttons, attaches it and leaves it hidden, ready for
    // show(). Hiding matters because show() does nothing on a panel that is already shown. The
    // main button's callback counts into m_mainPresses.
    GameOverLayer* makePanel(bool left, bool central, bool right) {
        GameOverLayer* panel = GameOverLayer::createLayer([this] { ++m_mainPresses; });
        // ASSERT_NE cannot be used here, since it returns without a value and this method returns
        // a pointer.
        EXPECT_NE(panel, nullptr);
        if (left)
            panel->addLowerLeftButton(LOCALITYC::SHARE_BUTTON, nullptr);
        if (central)
            panel->addLowerCentralButton(LOCALITYC::FACEBOOK, nullptr);
        if (right)
            panel->addLowerRightButton(LOCALITYC::RATE_BUTTON, nullptr);
        m_scene->addChild(panel);
        panel->setLowerButtonsDelay(0.5f);
        panel->hide();
        return panel;
    }
    static int visibleButtons(const std::vector<engine::RefPtr<engine::Menu>>& list) {
        int n = 0;
        for (const auto& menu : list)
            n += menu->isVisible() ? 1 : 0;
        return n;
    }
    // Sums the three groups, so a test can compare one number per set: 0 when nothing rose, 3 when
    // all did.
    static int visibleLowerButtons(GameOverLayer* panel) {
        return visibleButtons(panel->getLowerLeftButtons()) +
               visibleButtons(panel->getLowerCentralButtons()) +
               visibleButtons(panel->getLowerRightButtons());
    }
    // Shared by all panels a test makes, since each main button callback increments the same
    // counter.
    int m_mainPresses = 0;
};

TEST_F(GameOverPanelTest, LowerButtonsRiseOnlyInTheSupportedSets) {
    struct Case {
        bool left, central, right;
        int shown;
    };
    // The set rises as a whole or not at all: central with left gives 0, not 2, because the right
    // button is absent.
    const Case cases[] = {
        {false, true, false, 1},  // central alone
        {true, true, false, 0},   // central and left, no right
        {true, false, true, 0},   // no central
        {true, true, true, 3},
    };
    for (const Case& c : cases) {
        GameOverLayer* panel = makePanel(c.left, c.central, c.right);
        panel->show();
        frames(20);  // within the lower-buttons delay
        EXPECT_EQ(visibleLowerButtons(panel), 0);
        // Long enough for the half-second delay and the rise itself to finish, so the final
        // position and full opacity can be checked below.
        frames(60);
        EXPECT_EQ(visibleLowerButtons(panel), c.shown) << c.left << c.central << c.right;
        if (c.central && c.shown > 0) {
            const engine::Menu* central = panel->getLowerCentralButtons().front().get();
            EXPECT_NEAR(central->getPositionY(), panel->getLowerCentralButtonPosition().y, 1e-3);
            EXPECT_EQ(central->getOpacity(), 255);
        }
        panel->removeFromParent();
    }
}

TEST_F(GameOverPanelTest, MainButtonDelayAndNativeBanner) {
    GameOverLayer* immediate = makePanel(false, true, false);
    immediate->createNativeBanner();
    // With no delay the main button is there as soon as show() returns, and the banner is not
    // shown at all.
    immediate->setMainButtonButtonDelay(0.f);
    immediate->show();
    EXPECT_TRUE(immediate->getMainButton()->isVisible());
    EXPECT_EQ(immediate->getNativeBannerShowCount(), 0);

    GameOverLayer* delayed = makePanel(false, true, false);
    delayed->createNativeBanner();
    delayed->setMainButtonButtonDelay(1.f);
    delayed->show();
    EXPECT_FALSE(delayed->getMainButton()->isVisible());
    // The banner is shown from show() itself, while the main button is still hidden, and not when
    // the delay ends.
    EXPECT_EQ(delayed->getNativeBannerShowCount(), 1);
    frames(75);
    EXPECT_TRUE(delayed->getMainButton()->isVisible());
    delayed->show();  // already shown: nothing runs again
    EXPECT_EQ(delayed->getNativeBannerShowCount(), 1);

    // Pressing the main button runs the callback and also hides the panel. The count is 1 because
    // the first panel's button was never pressed.
    press(delayed->getMainButton());
    EXPECT_EQ(m_mainPresses, 1);
    EXPECT_FALSE(delayed->isVisible());
}

// The banner slot holds a house banner sized to the card; with no banner server (the default)
// nothing is requested, even when the panel is allowed to ask, and the banner stays hidden.
TEST_F(GameOverPanelTest, TheBannerSlotHoldsAHouseBannerThatStaysHiddenWithoutAServer) {
    for (const char* ask : {"0", "1"}) {
        SCOPED_TRACE(ask);
        // Set before the panel exists, so the value is in force both when the banner is created
        // and when the panel is shown.
        ASSERT_TRUE(Config::getInstance().set("BANNER_ON_GAME_OVER", ask));
        GameOverLayer* panel = makePanel(false, true, false);
        panel->createNativeBanner();
        // The cast checks the concrete type behind the panel's banner pointer and gives access to
        // the banner's own state.
        auto* banner = dynamic_cast<NativeBanner*>(panel->getNativeBanner());
        ASSERT_NE(banner, nullptr);
        const engine::Size card = panel->getBackground()->getContentSize();
        // The banner takes 90% of the card's width and 15% of its height: 360 by 45 on a 400 by
        // 300 card.
        EXPECT_FLOAT_EQ(banner->getBannerSize().width, card.width * 0.9f);
        EXPECT_FLOAT_EQ(banner->getBannerSize().height, card.height * 0.15f);
        EXPECT_EQ(banner->getParent(), panel->getBackground());
        EXPECT_EQ(banner->getLocalZOrder(), 10);
        EXPECT_FLOAT_EQ(banner->getEaseInOutRate(), 2.f);
        panel->setMainButtonButtonDelay(1.f);  // the banner comes with the delayed main button
        panel->show();
        frames(90);
        // The count records that the panel told the banner to show. It reaches 1 even though the
        // banner has no picture, is not ready and never becomes visible.
        EXPECT_EQ(panel->getNativeBannerShowCount(), 1);
        EXPECT_FALSE(banner->getIsBannerReady());
        EXPECT_FALSE(banner->getIsBannerVisible());
        EXPECT_EQ(banner->getSprite(), nullptr);
        EXPECT_EQ(engine::HttpClient::getInstance().pendingCount(), 0u);
        panel->removeFromParent();
    }
    // The configuration is a singleton, so the changed setting would otherwise reach later tests.
    Config::getInstance().reset();
}

TEST_F(GameOverPanelTest, ScoreLineReadsAsOneCentredLine) {
    GameOverLayer* panel = makePanel(false, false, false);
    panel->setLowerText("Your score", 1234, "points");
    BMLabel* text = panel->getLowerTextLabel();
    BMLabel* number = panel->getLowerNumberLabel();
    BMLabel* second = panel->getSecondLowerTextLabel();
    // The spaces around the number belong to its string, so the gaps between the words are part of
    // the label's width and the three labels can touch edge to edge.
    EXPECT_EQ(number->getString(), " 1234 ");
    const float a = text->getScaledSize().width;
    const float b = number->getScaledSize().width;
    const float c = second->getScaledSize().width;
    // Each label's right edge must meet the next one's left edge. With scaled widths 100, 50 and
    // 60 on a card 400 wide, the line starts at 95, the centres are 145, 220 and 275, and it ends
    // at 305.
    EXPECT_NEAR(text->getPositionX() + a / 2.f, number->getPositionX() - b / 2.f, 1e-2);
    EXPECT_NEAR(number->getPositionX() + b / 2.f, second->getPositionX() - c / 2.f, 1e-2);
    // Halfway between the outer edges of the whole line, not the centre of the number: (95 + 305)
    // / 2 = 200 in the same example.
    const float middle = (text->getPositionX() - a / 2.f + second->getPositionX() + c / 2.f) / 2.f;
    EXPECT_NEAR(middle, panel->getBackground()->getContentSize().width / 2.f, 1e-2);
    EXPECT_FLOAT_EQ(text->getPositionY(), number->getPositionY());

    // The short form must hide the number and second text left over from the call before, and keep
    // only the first label.
    panel->setLowerText("Time is out");
    EXPECT_FALSE(number->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(text->isVisible());
}

TEST_F(GameOverPanelTest, StarsPanelMarks) {
    // One mark to set and what the panel must make of it. titles is a set because a mark can have
    // several titles, and whichever one the panel picks is accepted.
    struct Case {
        int mark;
        bool hasNext;
        int expected;
        bool nextVisible;
        std::set<std::string> titles;
    };
    // Marks are held to 0 to 3, so 7 acts as 3 and -1 as 0. The next-level button needs both an
    // earned star and a next level: mark 0 hides it although a level follows, and mark 3 hides it
    // when none does.
    const Case cases[] = {
        {0, true, 0, false, {"Too Bad", "No Way", "Game Over"}},
        {2, true, 2, true, {"Nice One"}},
        {3, false, 3, false, {"Exellent", "Perfect"}},
        {7, false, 3, false, {"Exellent", "Perfect"}},
        {-1, true, 0, false, {"Too Bad", "No Way", "Game Over"}},
    };
    for (const Case& c : cases) {
        int next = 0;
        GameOverLayerWithStars* panel =
            GameOverLayerWithStars::createLayerWithStars([] {}, [&next] { ++next; });
        ASSERT_NE(panel, nullptr);
        m_scene->addChild(panel);
        panel->setMarkDelay(1.f);
        panel->setMainButtonButtonDelay(0.f);
        panel->hide();
        // The mark is set while the panel is hidden; show() then starts the delayed stars for it.
        panel->setMark(c.mark, c.hasNext);
        panel->show();
        // Runs past the one-second mark delay and the staggered stars, so the checks below see the
        // settled panel.
        frames(150);
        EXPECT_EQ(panel->getMark(), c.expected) << c.mark;
        EXPECT_EQ(panel->getNextLevelButton()->isVisible(), c.nextVisible) << c.mark;
        EXPECT_TRUE(c.titles.count(panel->getTitleLabel()->getString()))
            << panel->getTitleLabel()->getString();
        const engine::Size card = panel->getBackground()->getContentSize();
        if (c.nextVisible) {
            // Two buttons share the row at a quarter and three quarters of the width, 100 and 300
            // on a card 400 wide. A lone main button goes back to the middle.
            EXPECT_FLOAT_EQ(panel->getMainButton()->getPositionX(), card.width * 0.25f);
            EXPECT_FLOAT_EQ(panel->getNextLevelButton()->getPositionX(), card.width * 0.75f);
            press(panel->getNextLevelButton());
            EXPECT_EQ(next, 1);
        } else {
            EXPECT_FLOAT_EQ(panel->getMainButton()->getPositionX(), card.width / 2.f);
            EXPECT_FLOAT_EQ(panel->getMainButton()->getPositionY(), card.height / 3.3f);
        }
        // Each place has an upper star for earned and a lower one for missing, and exactly one of
        // them shows. With mark 2, upper stars 0 and 1 and lower star 2 are visible.
        for (int i = 0; i < GameOverLayerWithStars::kStarCount; ++i) {
            const bool earned = i < c.expected;
            EXPECT_EQ(panel->getUpperStar(i)->isVisible(), earned) << c.mark << " star " << i;
            EXPECT_EQ(panel->getUpperStar(i)->isStarCollected(), earned);
            EXPECT_EQ(panel->getLowerStar(i)->isVisible(), !earned) << c.mark << " star " << i;
        }
        panel->removeFromParent();
    }
}

TEST_F(GameOverPanelTest, EarnedStarsPopInLeftToRight) {
    GameOverLayerWithStars* panel = GameOverLayerWithStars::createLayerWithStars([] {}, [] {});
    ASSERT_NE(panel, nullptr);
    m_scene->addChild(panel);
    panel->setMarkDelay(1.f);
    panel->hide();
    panel->setMark(2, true);
    panel->show();
    // t - f/2 = 1 - 0.185: the first star shows at about 0.815 s, the second 0.2 s later.
    frames(52);
    EXPECT_TRUE(panel->getUpperStar(0)->isVisible());
    EXPECT_FALSE(panel->getUpperStar(1)->isVisible());
    // Moves past the second star's start at 0.815 + 0.2 = 1.015 s. The earlier wait had to end
    // between the two starts to prove they do not appear together.
    frames(12);
    EXPECT_TRUE(panel->getUpperStar(1)->isVisible());
}

TEST(ScrollItemStarTest, DisabledStarKeepsItsCollectedFlag) {
    // This test has no fixture, so it has to set up the textures itself before creating the star.
    test_support::useGeneratedAssets();
    ScrollItemStar* star = ScrollItemStar::createStar(TEXTURES::BIG_STAR_FULL, TEXTURES::BIG_STAR_EMPTY,
                                                      TEXTURES::BIG_STAR_EMPTY);
    ASSERT_NE(star, nullptr);
    // No parent holds the star, so the test keeps its own reference until the matching release()
    // at the end.
    star->retain();
    star->collect();
    star->disable();
    star->uncollect();  // ignored while disabled
    EXPECT_TRUE(star->isStarCollected());
    // The flag is checked again after enabling, so an uncollect() that was merely postponed while
    // disabled would be noticed.
    star->enable();
    EXPECT_TRUE(star->isStarCollected());
    star->setOpacity(128);
    EXPECT_EQ(star->getOpacity(), 128);
    star->release();
}

}  // namespace
