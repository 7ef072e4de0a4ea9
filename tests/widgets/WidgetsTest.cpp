// Labels, buttons, toggles, the alert and the background over the generated fonts and pictures.

#include <gtest/gtest.h>

#include "../style/StyleTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "style/StyleManager.h"
#include "widgets/AlertLayer.h"
#include "widgets/BMLabel.h"
#include "widgets/BMLabelBox.h"
#include "widgets/Background.h"
#include "widgets/ColorLabel.h"
#include "widgets/Helper.h"
#include "widgets/LabelWithBackSprite.h"
#include "widgets/MenuToggle.h"
#include "widgets/SpriteButton.h"

namespace {

using engine::Vec2;

// Checks the widgets one kind at a time through their getters, without drawing a frame. The
// fixture starts in Day with a running scene, and down(), move() and up() play a finger by handing
// touches to the dispatcher. Tests that switch the style call updateStyleOfTree() on widgets that
// already exist, because setStyle() alone does not change them. TearDown returns to Day and
// destroys the director, so no style or scene leaks into the next test.
class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::useGeneratedAssets();
        StyleManager::getInstance()->setStyle(Styles::DAY);
        m_scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
        engine::Director::getInstance()->mainLoop(0.f);
    }
    void TearDown() override {
        StyleManager::getInstance()->setStyle(Styles::DAY);
        engine::Director::destroyInstance();
    }
    static engine::EventDispatcher* dispatcher() {
        return engine::Director::getInstance()->getEventDispatcher();
    }
    // Touch id 0 is used by all three helpers, so a down, its moves and its up belong to one
    // finger.
    static void down(Vec2 at) { dispatcher()->handleTouchesBegin({{0, at}}); }
    static void move(Vec2 at) { dispatcher()->handleTouchesMove({{0, at}}); }
    static void up(Vec2 at) { dispatcher()->handleTouchesEnd({{0, at}}); }

    engine::Scene* m_scene = nullptr;  // weak: the director runs it
};

TEST_F(WidgetsTest, LabelPicksTheSmallestFontNotBelowTheRequest) {
    // A requested size, the font file that should serve it and the size that file was made for.
    struct Case {
        float request;
        const char* file;
        float real;
    };
    // A request of 30 takes the 30 file and 31 already moves up to 50. Text is therefore normally
    // shrunk, 31 / 50 = 0.62, and enlarged only above the largest file: 400 / 300 is about 1.33.
    const Case cases[] = {{25, "fonts/mainFont_30.fnt", 30},
                          {30, "fonts/mainFont_30.fnt", 30},
                          {31, "fonts/mainFont_50.fnt", 50},
                          {5, "fonts/mainFont_10.fnt", 10},
                          {400, "fonts/mainFont_300.fnt", 300}};  // above every size: the largest
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        BMLabel* label = BMLabel::createLabel("2048", c.request, "MainFont");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getFontFile(), c.file);
        EXPECT_EQ(label->getRealSizeOfFont(), c.real);
        EXPECT_FLOAT_EQ(label->getResizedScale(), c.request / c.real);
        // The height follows the requested size and not the file's: a request of 25 gives 40.75
        // although the 30 file is used.
        EXPECT_FLOAT_EQ(label->getHeightInPixel(), c.request * 1.63f);
        // getScale() leaves the resize factor out, so a caller sees 1 whatever file was picked.
        EXPECT_FLOAT_EQ(label->getScale(), 1.f);
        label->setScale(2.f);
        EXPECT_FLOAT_EQ(label->getScale(), 2.f);
        // The base class holds the product of both factors. For a request of 31 and a scale of 2
        // that is 2 * 0.62 = 1.24, so code that reads the base scale gets a different number than
        // getScale().
        EXPECT_FLOAT_EQ(label->engine::LabelBMFont::getScaleX(), 2.f * c.request / c.real);
        EXPECT_TRUE(label->hasFont());
    }
    // An unknown font name does not make creation fail. Callers have to ask hasFont() to find out.
    BMLabel* unknown = BMLabel::createLabel("x", 24, "Arial");
    ASSERT_NE(unknown, nullptr);  // draws nothing, but exists
    EXPECT_FALSE(unknown->hasFont());
    EXPECT_EQ(HELPER::replaceAllSpaces("Keep walking"), "Keep_walking");
}

TEST_F(WidgetsTest, BoxWrapsWordsIntoLines) {
    // The box widths below are measured with the same font and size instead of being written as
    // numbers, so the cases still fit when the font's metrics change.
    BMLabel* probe = BMLabel::createLabel("aaa bbb ", 30, "MainFont");
    const float twoWords = probe->getScaledSize().width;
    probe->setString("aaa bbb ccc");
    const float threeWords = probe->getScaledSize().width;
    probe->setString("aaa ");  // a word keeps its trailing space when it is measured
    const float oneWord = probe->getScaledSize().width;
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // The first width lies halfway between two and three words, so the third has to wrap. The
    // second has room for all of them, and the third for one word with its space. Empty text still
    // makes one empty line.
    const Case cases[] = {
        {"aaa bbb ccc", (twoWords + threeWords) / 2.f, {"aaa bbb ", "ccc"}},
        {"aaa bbb ccc", threeWords + 5.f, {"aaa bbb ccc"}},
        {"aaa bbb ccc", oneWord + 2.f, {"aaa ", "bbb ", "ccc"}},
        {"aaa", oneWord / 2.f, {"", "aaa"}},  // a word wider than the box stands alone
        {"", 100.f, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.width);
        BMLabelBox* box = BMLabelBox::createBox(c.text, 30, "MainFont", {c.width, 200.f});
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getLineTexts(), c.lines);
    }
    // Words are cut after each space, so the second of two spaces becomes a word of its own and no
    // character is lost.
    BMLabelBox* box = BMLabelBox::createBox("a  b", 30, "MainFont", {500.f, 200.f});
    EXPECT_EQ(box->getWords(), (std::vector<std::string>{"a ", " ", "b"}));
    // Top alignment puts the first line's top at the box's top; clipping puts lines in the clip.
    box->setString("aaa bbb ccc");
    // This pointer is read again after setAlignment(), so realigning has to move the existing
    // lines and not rebuild them.
    const BMLabel* first = box->getLines()[0].get();
    // Positions are line centres, so half the height is added to get the top edge. The box is 200
    // high with its origin at the bottom.
    EXPECT_NEAR(first->getPositionY() + first->getScaledSize().height / 2.f, 200.f, 0.01f);
    box->setAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::BOTTOM);
    // The first line can touch the bottom only if it is also the last, so this counts on the text
    // fitting one line of the 500-point box.
    EXPECT_NEAR(first->getPositionY() - first->getScaledSize().height / 2.f, 0.f, 0.01f);
    EXPECT_NEAR(first->getPositionX() - first->getScaledSize().width / 2.f, 0.f, 0.01f);
    box->setClipping(true);
    ASSERT_NE(box->getClippingNode(), nullptr);
    // Clipping moves the lines under the clipping node. They are fetched anew here instead of
    // going through the earlier pointer.
    EXPECT_EQ(box->getLines()[0]->getParent(), box->getClippingNode());
    box->setClipping(false);
    EXPECT_EQ(box->getClippingNode(), nullptr);
}

TEST_F(WidgetsTest, ColorLabelSplitsItsTextByRanges) {
    // A copy: the range added below does not change the style the manager hands out.
    LABELS::LabelStyleInfo style = StyleManager::getInstance()->getLabelStyleInfo(LABELS::ALERT_TITLE);
    // The range covers the first four letters of "Restart?". The other four form a second piece in
    // the label's own colour.
    style.colorRanges = {{0, 4, {255, 0, 0, 255}}};
    ColorLabel* label = ColorLabel::createLabel(LABELS::ALERT_TITLE, "Restart?");
    label->updateStringWithStyle(style);
    ASSERT_EQ(label->getPieces().size(), 2u);
    EXPECT_EQ(label->getPieces()[0]->getString(), "Rest");
    EXPECT_EQ(label->getPieces()[0]->getColor(), (engine::Color3B{255, 0, 0}));
    EXPECT_EQ(label->getPieces()[1]->getString(), "art?");
    EXPECT_EQ(label->getPieces()[1]->getColor(), (engine::Color3B{119, 110, 101}));
    // One row: the second piece starts where the first ends.
    const auto& a = label->getPieces()[0];
    const auto& b = label->getPieces()[1];
    // Positions are centres, so the first piece's right edge is its x plus half its width, and the
    // second's left edge is its x minus half.
    EXPECT_NEAR(a->getPositionX() + a->getScaledSize().width / 2.f,
                b->getPositionX() - b->getScaledSize().width / 2.f, 0.01f);
    EXPECT_EQ(a->getPositionY(), b->getPositionY());

    struct Case {
        LABELS::LabelName role;
        std::vector<std::pair<std::string, engine::Color3B>> pieces;
    };
    StyleManager::getInstance()->setStyle(Styles::WINTER);
    // Text outside the ranges gets its own pieces, such as the two spaces and "rim". When the last
    // range runs to the end of the text, as with "Game", an empty piece follows, so the title has
    // six pieces and not five.
    const Case cases[] = {
        {LABELS::WON_GAME_TITLE,
         {{"Won", {40, 110, 35}},
          {" ", {255, 255, 255}},
          {"the", {130, 95, 0}},
          {" ", {255, 255, 255}},
          {"Game", {0, 100, 120}},
          {"", {255, 255, 255}}}},
        {LABELS::HEADER_LOGO,
         {{"Q", {80, 185, 70}},
          {"u", {230, 180, 45}},
          {"a", {2, 190, 210}},
          {"d", {240, 130, 100}},
          {"rim", {119, 110, 101}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        ColorLabel* winter =
            ColorLabel::createLabel(c.role, StyleManager::getInstance()->getLabelStyleInfo(c.role).text);
        // Stops here when the counts differ, because the loop below uses one index for both lists.
        ASSERT_EQ(winter->getPieces().size(), c.pieces.size());
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(winter->getPieces()[i]->getString(), c.pieces[i].first) << i;
            EXPECT_EQ(winter->getPieces()[i]->getColor(), c.pieces[i].second) << i;
        }
    }
}

TEST_F(WidgetsTest, BackSpritesFollowTheStyle) {
    LabelWithBackSprite* label = LabelWithBackSprite::createLabel(LABELS::MAIN_MENU_BUTTON);
    EXPECT_EQ(label->getBackSprite(), nullptr);  // Day names no back texture
    StyleManager::getInstance()->setStyle(Styles::WINTER);
    // The back sprite is added or removed by this call and not by setStyle(), so a pointer from
    // getBackSprite() should not be kept across it.
    label->updateStyleOfTree();
    ASSERT_NE(label->getBackSprite(), nullptr);
    // Just the file name is searched for, so the folder the picture was loaded from does not
    // matter.
    EXPECT_NE(label->getBackSprite()->getTexture()->getPath().find("menuButtonsBack_RDStyle.png"),
              std::string::npos);
    StyleManager::getInstance()->setStyle(Styles::DAY);
    label->updateStyleOfTree();
    EXPECT_EQ(label->getBackSprite(), nullptr);
}

TEST_F(WidgetsTest, SpriteButtonFiresOnReleaseInsideOnly) {
    int fired = 0;
    SpriteButton* button = SpriteButton::createButton(TEXTURES::MENU_BUTTON, TEXTURES::MENU_BUTTON_DISABLED,
                                                      [&](engine::Ref*) { ++fired; });
    ASSERT_NE(button, nullptr);
    button->setPosition(100.f, 100.f);  // a 64-point picture: 68..132
    m_scene->addChild(button);
    EXPECT_EQ(button->getTouchSize(), (engine::Size{64.f, 64.f}));
    // One finger event and whether the button should look pressed right after it.
    struct Step {
        char kind;  // d(own) m(ove) u(p)
        Vec2 at;
        bool selected;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int fires;
    };
    // The button covers 68 to 132, so x = 200 is outside and (110, 90) inside. Dragging back in
    // selects it again, because the button still holds the touch. A touch that begins at 140 is
    // never claimed, so moving it in later does nothing.
    const Case cases[] = {
        {"press", {{'d', {100, 100}, true}, {'u', {100, 100}, false}}, 1},
        {"drag out", {{'d', {100, 100}, true}, {'m', {200, 100}, false}, {'u', {200, 100}, false}}, 0},
        {"drag back in",
         {{'d', {100, 100}, true}, {'m', {200, 100}, false}, {'m', {110, 90}, true}, {'u', {110, 90}, false}},
         1},
        {"begins outside", {{'d', {140, 100}, false}, {'m', {100, 100}, false}, {'u', {100, 100}, false}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One button serves all the cases, so the count starts over for each.
        fired = 0;
        for (const Step& step : c.steps) {
            if (step.kind == 'd')
                down(step.at);
            else if (step.kind == 'm')
                move(step.at);
            else
                up(step.at);
            // Checked after each event and not just at the end, which also catches a wrong look in
            // the middle of a drag.
            EXPECT_EQ(button->getIsSelected(), step.selected);
        }
        EXPECT_EQ(fired, c.fires);
    }
    // A disabled button claims nothing: the touch reaches the listener below.
    bool below = false;
    auto* under = engine::EventListenerTouchOneByOne::create();
    // The assignment is also the return value: it records the touch and claims it.
    under->onTouchBegan = [&](engine::Touch*, engine::Event*) { return below = true; };
    // A positive fixed priority comes after the listeners bound to scene nodes, so the button is
    // asked first and this listener gets what it leaves.
    dispatcher()->addEventListenerWithFixedPriority(under, 1);
    button->setButtonEnabled(false);
    EXPECT_TRUE(button->getDisabledSprite()->isVisible());
    EXPECT_FALSE(button->getNormalSprite()->isVisible());
    down({100, 100});
    up({100, 100});
    EXPECT_TRUE(below);
    EXPECT_EQ(fired, 0);
    // The flag is still true from the disabled press. Without the reset, the check for a swallowed
    // touch would fail.
    below = false;
    button->setButtonEnabled(true);
    down({100, 100});
    up({100, 100});
    EXPECT_FALSE(below);  // swallowed
    EXPECT_EQ(fired, 1);
}

// The toggle starts at item 0. Each switch moves to the next item, wraps after the third and calls
// the callback once.
TEST_F(WidgetsTest, ToggleCyclesAndClampsItsIndex) {
    int calls = 0;
    MenuToggle* toggle = MenuToggle::createToggleWithCallback(
        LABELS::TOGGLE_CAPTION, LABELS::TOGGLE_VALUE, [&](engine::Ref*) { ++calls; },
        LOCALITYC::ANIMATION_TITLE,
        {LOCALITYC::ANIMATION_SLOW, LOCALITYC::ANIMATION_MEDIUM, LOCALITYC::ANIMATION_FAST});
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getItemsCount(), 3);
    const int expected[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        // The button now showing is passed as the sender, as it would be by a tap on it.
        toggle->switchItem(toggle->getButton(toggle->getSelecteedIndex()));
        EXPECT_EQ(toggle->getSelecteedIndex(), expected[i]);
        EXPECT_EQ(calls, i + 1);
        // Exactly one of the three buttons may be visible, the one at the selected index.
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(toggle->getButton(b)->isVisible(), b == expected[i]);
    }
    // The index was 1 before this, so the 0 below shows that too large a value goes to the first
    // item. It is neither ignored nor cut down to the last one.
    toggle->setSelectedIdex(5);
    EXPECT_EQ(toggle->getSelecteedIndex(), 0);
    EXPECT_TRUE(toggle->getButton(0)->isVisible());
    toggle->setSelectedIdex(-2);
    EXPECT_EQ(toggle->getSelecteedIndex(), 0);
    EXPECT_EQ(calls, 4);                           // setting the index calls nothing
    toggle->setStyleForItem(7, LABELS::FALLBACK);  // out of range: nothing
    toggle->setStyleForItem(-1, LABELS::FALLBACK);
    // Also shows that the two calls with a bad index did not fall through to item 0.
    EXPECT_EQ(toggle->getButton(0)->getNormalStyle(), LABELS::TOGGLE_VALUE);
    // A button with one style shows that style when disabled.
    EXPECT_EQ(toggle->getButton(0)->getDisabledStyle(), LABELS::TOGGLE_VALUE);
}

TEST_F(WidgetsTest, AlertClosesByItsFlagsAndLaysOutLowerButtons) {
    const engine::Size card{440.f, 440.f};
    int confirms = 0, cancels = 0;
    // Makes a fresh two-button alert in the scene, since closing one removes it. The counters are
    // shared by all alerts made here.
    auto make = [&] {
        AlertLayer* alert = AlertLayer::createLayer(
            card, LABELS::ALERT_TITLE, LOCALITYC::RESTART_TITLE, LABELS::ALERT_CONFIRM_BUTTON,
            LOCALITYC::RESTART_YES, LABELS::ALERT_CANCEL_BUTTON, LOCALITYC::RESTART_NO,
            [&](engine::Ref*) { ++confirms; }, [&](engine::Ref*) { ++cancels; });
        m_scene->addChild(alert, 99);
        return alert;
    };
    AlertLayer* alert = make();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getTag(), 99999);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(alert->getIsNeedToCloseAfterConfirm());
    // Positions count from the card's centre, which is why half the card, 220, is taken off: 110 -
    // 220 = -110 across and about 157.1 - 220 = -62.9 up.
    EXPECT_EQ(alert->getConfirmButton()->getPosition(), Vec2(440.f * 0.25f - 220.f, 440.f / 2.8f - 220.f));
    alert->show();
    // The second call has to be harmless: a second fade running beside the first would be counted
    // below.
    alert->show();
    EXPECT_EQ(alert->getBackground()->getNumberOfRunningActions(), 1u);  // one fade
    EXPECT_EQ(alert->getBackground()->getOpacity(), 0);
    // Twenty frames of 1/60 make a third of a second, enough for the fade to end. It ends at the
    // opacity of the style's panel, 248, and not at 255.
    for (int i = 0; i < 20; ++i)
        engine::Director::getInstance()->mainLoop(1.f / 60.f);
    EXPECT_EQ(alert->getBackground()->getOpacity(), 248);  // Day's panel opacity

    alert->setIsNeedToCloseAfterConfirm(false);
    // With the flag off, confirming runs the callback but leaves the alert in the scene.
    alert->okClicked(alert);
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(alert->getParent(), m_scene);  // stays
    // The flag covers confirming only, so cancelling still closes. After this the alert is out of
    // the scene, and `alert` is not used again until make() gives it a new one.
    alert->cancel();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(m_scene->getChildByTag(99999), nullptr);  // closed

    alert = make();
    for (LOCALITYC::StringName text : {LOCALITYC::RATE_US, LOCALITYC::SHARE, LOCALITYC::FACEBOOK})
        alert->addLowerButton(LABELS::GAME_OVER_LOWER_BUTTON, text, nullptr);
    const float width = alert->getBackground()->getContentSize().width;
    ASSERT_EQ(alert->getLowerButtons().size(), 3u);
    // Three buttons divide the width into four equal parts: on a picture 440 wide they stand at
    // 110, 220 and 330. They sit at an eighth of the height, and their depths rise from 69 in the
    // order they were added.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(alert->getLowerButtons()[i]->getPositionX(),
                        width * 0.25f * static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(alert->getLowerButtons()[i]->getPositionY(),
                        alert->getBackground()->getContentSize().height * 0.125f);
        EXPECT_EQ(alert->getLowerButtons()[i]->getLocalZOrder(), 69 + i);
    }
    AlertLayer* single = AlertLayer::createLayer(card, LABELS::PAUSE_TITLE, LOCALITYC::GAME_PAUSED,
                                                 LABELS::PAUSE_BUTTON, LOCALITYC::RESUME, nullptr);
    ASSERT_NE(single, nullptr);
    // An alert with one button keeps it as the cancel button and has no confirm button, so callers
    // must check for null. It stands at the height of a pair but in the middle, x = 0.
    EXPECT_EQ(single->getConfirmButton(), nullptr);
    EXPECT_EQ(single->getCancelButton()->getPosition(), Vec2(0.f, 440.f / 2.8f - 220.f));
}

TEST_F(WidgetsTest, BackgroundTakesEachStylesColourAndKeepsItsOpacity) {
    Background* background = Background::createBackground({640.f, 960.f});
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getBackgroundSize(), (engine::Size{640.f, 960.f}));
    // Set once before the loop, so it has to survive all four restyles. A style's colour may
    // replace the background's colour but not its opacity.
    background->setOpacity(128);
    const engine::Color3B colours[] = {{250, 248, 239}, {47, 37, 27}, {200, 215, 240}, {240, 220, 200}};
    // The index doubles as the style's value, so the colours have to stand in the enumerators'
    // order: Day, Night, Winter, Box.
    for (int style = 0; style < 4; ++style) {
        StyleManager::getInstance()->setStyle(static_cast<Styles::names>(style));
        background->updateStyleOfTree();
        EXPECT_EQ(background->getColor(), colours[style]) << style;
        EXPECT_EQ(background->getOpacity(), 128);
    }
}

}  // namespace
