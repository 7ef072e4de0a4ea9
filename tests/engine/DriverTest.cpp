/*
 * Runs small text scripts through the driver against a live Director with a 400 x 800 window, and
 * checks what reaches the application, the nodes and the disk. A script is parsed into commands, a
 * Driver runs them frame by frame, and the listeners, the recording application and the screenshot
 * host note what arrives. The Director's frame counter ties each event to the frame it came in.
 * SetUp has to build the director, scene and listeners before a script runs, and TearDown destroys
 * the director so that the next test starts with a new one.
 */
#include "engine/runtime/Driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include "engine/base/RapidJson.h"

#include "engine/base/Application.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Scrollable.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/SceneDump.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

// Records what the driver does to the application and to the input listeners.
class RecordingApplication final : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    void applicationScreenSizeChanged(int, int) override {}
    // The posture goes into the same list as the other calls, so one comparison checks both the
    // values and their order.
    void applicationDevicePostureChanged(int posture) override {
        calls.push_back("posture " + std::to_string(posture));
    }
    std::vector<std::string> calls;
};

// Writes no file: it notes the path asked for and refuses "fail.png", which lets a test make a
// screenshot fail at a chosen line.
class CountingHost final : public DriverHost {
public:
    bool writeScreenshot(const std::string& path, std::string& error) override {
        // Noted before the refusal, so a failed attempt is in the list too.
        paths.push_back(path);
        if (path == "fail.png") {
            error = "disk full";
            return false;
        }
        return true;
    }
    std::vector<std::string> paths;
};

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director* director = Director::getInstance();
        // The expected places in the tests rest on this size: the centre is (200, 400) and a
        // quarter of the width is 100.
        director->setFrameSize(Size(400, 800));
        scene = Scene::create();
        director->runWithScene(scene);
        auto* touches = EventListenerTouchAllAtOnce::create();
        // Makes one handler per phase letter. Each handler adds an entry for every touch in the
        // list, with the frame count read at delivery, so tests can tell in which frame an event
        // came.
        auto record = [this](char phase) {
            return [this, phase](const std::vector<Touch*>& list, Event*) {
                for (Touch* t : list)
                    seen.push_back(
                        {phase, t->getId(), t->getLocation(), Director::getInstance()->getTotalFrames()});
            };
        };
        touches->onTouchesBegan = record('b');
        touches->onTouchesMoved = record('m');
        touches->onTouchesEnded = record('e');
        // Fixed priority ties the listener to no node, so it hears touches whatever the test puts
        // in the scene.
        director->getEventDispatcher()->addEventListenerWithFixedPriority(touches, 1);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode code, Event*) { keysPressed.push_back(code); };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 2);
    }
    // Runs before the fixture's members are destroyed; the listeners hold a pointer to the fixture
    // and write into those members.
    void TearDown() override { Director::destroyInstance(); }
    static Director* director() { return Director::getInstance(); }

    // Gives -1 for a script that doesn't parse, 0 for one that ran through, and otherwise the line
    // of the command that failed. Each call makes a new Driver but keeps the director, application
    // and host, so a test can run several scripts in a row on the same scene.
    int run(const std::string& script, std::string& error) {
        int line = 0;
        auto commands = DriverScript::parse(script, error, line);
        if (!commands)
            return -1;
        Driver driver(app, host);
        return driver.run(*commands, error);
    }

    struct Seen {
        char phase;
        int id;
        Vec2 location;
        std::uint64_t frame;
    };
    RecordingApplication app;
    CountingHost host;
    Scene* scene = nullptr;
    std::vector<Seen> seen;
    std::vector<KeyCode> keysPressed;
};

// At 60 frames a second, 0.5 s is 30 frames; two more are asked for and a wait of 0 adds none,
// which makes 32. The frame time stays 1/60 s however fast the test really runs.
TEST_F(DriverTest, WaitRunsWholeFramesOfTheVirtualClock) {
    std::string error;
    const auto before = director()->getTotalFrames();
    ASSERT_EQ(run("wait 0.5\nframes 2\nwait 0\n", error), 0) << error;
    EXPECT_EQ(director()->getTotalFrames() - before, 32u);
    EXPECT_NEAR(director()->getDeltaTime(), 1.0 / 60.0, 1e-7);
}

// The last number of a touch command is the touch's id. Each command takes a frame of its own:
// down arrives in frame before + 1, move in before + 2 and up in before + 3.
TEST_F(DriverTest, TouchesAndKeysArriveInTheNextFrame) {
    std::string error;
    const auto before = director()->getTotalFrames();
    ASSERT_EQ(run("touch down 10 20 2\ntouch move 15 25 2\ntouch up 15 25 2\nkey left\nkey back\n", error),
              0);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].phase, 'b');
    EXPECT_EQ(seen[0].id, 2);
    EXPECT_EQ(seen[0].location, Vec2(10, 20));
    EXPECT_EQ(seen[0].frame, before + 1);
    EXPECT_EQ(seen[2].phase, 'e');
    EXPECT_EQ(seen[2].frame, before + 3);
    EXPECT_EQ(keysPressed, (std::vector<KeyCode>{KeyCode::LEFT_ARROW, KeyCode::BACK}));
}

// A quarter of 400 is 100, so a swipe left from (200, 400) ends at (100, 400). Up and down go the
// same 100 points, taken from the width and not the height, and up adds to y.
TEST_F(DriverTest, SwipeDragsAQuarterOfTheWidthFromTheCentre) {
    const struct {
        const char* direction;
        Vec2 end;
    } cases[] = {{"left", {100, 400}}, {"right", {300, 400}}, {"up", {200, 500}}, {"down", {200, 300}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        seen.clear();
        std::string error;
        ASSERT_EQ(run(std::string("swipe ") + c.direction, error), 0) << error;
        ASSERT_GE(seen.size(), 3u);
        EXPECT_EQ(seen.front().phase, 'b');
        EXPECT_EQ(seen.front().location, Vec2(200, 400));
        EXPECT_EQ(seen.back().phase, 'e');
        EXPECT_TRUE(seen.back().location.fuzzyEquals(c.end, 1e-3f));
        // Every step is its own frame and a few points long.
        for (std::size_t i = 1; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].frame, seen[i - 1].frame + 1);
            // The small margin allows for float rounding in the step's length.
            EXPECT_LE(seen[i].location.distance(seen[i - 1].location), Driver::kSwipeStepPoints + 1e-3f);
        }
    }
}

TEST_F(DriverTest, LifecycleAndPostureReachTheApplication) {
    std::string error;
    ASSERT_EQ(run("background\nforeground\nposture 3\n", error), 0);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground", "posture 3"}));
}

// The wheel reaches what scrolls in the next frame, at the centre unless a place is given.
TEST_F(DriverTest, WheelTurnsReachWhatScrolls) {
    // Keeps the steps of each turn it gets, so a list with exactly one entry shows that the turn
    // reached this node once and that the other command's turn went elsewhere.
    struct Wheeled final : Node, Scrollable {
        bool init() override { return Node::init(); }
        bool scrollBy(int steps) override {
            turns.push_back(steps);
            return true;
        }
        std::vector<int> turns;
    };
    auto* list = makeAutoreleased<Wheeled>();
    list->setContentSize(Size(100, 100));  // the lower-left corner of the window
    scene->addChild(list);
    auto* other = makeAutoreleased<Wheeled>();
    other->setContentSize(Size(100, 100));
    other->setPosition(200, 400);  // the window's centre
    scene->addChild(other);
    std::string error;
    const auto before = director()->getTotalFrames();
    // The first turn is aimed at (50, 50), inside the 100 x 100 node in the corner; the second
    // names no place and goes to the centre. One frame each makes two.
    ASSERT_EQ(run("wheel 2 50 50\nwheel -1\n", error), 0) << error;
    EXPECT_EQ(director()->getTotalFrames() - before, 2u);
    EXPECT_EQ(list->turns, std::vector<int>{2});
    EXPECT_EQ(other->turns, std::vector<int>{-1});
    int line = 0;
    // Refused while parsing, before anything runs: no count, a count of 0, one coordinate without
    // the other, words for numbers, and a count as large as 500.
    for (const char* bad :
         {"wheel\n", "wheel 0\n", "wheel 1 2\n", "wheel x\n", "wheel 1 a b\n", "wheel 500\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DriverScript::parse(bad, error, line));
    }
}

TEST_F(DriverTest, AFailingCommandStopsTheScriptAndNamesItsLine) {
    std::string error;
    EXPECT_EQ(run("screenshot a.png\n\nscreenshot fail.png\nscreenshot never.png\n", error), 3);
    EXPECT_EQ(error, "line 3: disk full");
    EXPECT_EQ(host.paths, (std::vector<std::string>{"a.png", "fail.png"}));
    EXPECT_EQ(run("dump /nonexistent-folder/x/scene.json\n", error), 1);
    EXPECT_NE(error.find("scene dump"), std::string::npos);
}

TEST_F(DriverTest, StopsWhenTheApplicationEnds) {
    // Ends the application after about three frames, while "wait 1" alone would take 60. The count
    // below 10 shows that the wait was cut short, and the result 0 that ending this way is no
    // failure.
    scene->scheduleOnce([](float) { Director::getInstance()->end(); }, 0.05f, "quit");
    std::string error;
    ASSERT_EQ(run("wait 1\nscreenshot after.png\n", error), 0);
    EXPECT_TRUE(host.paths.empty());
    EXPECT_LT(director()->getTotalFrames(), 10u);
}

TEST_F(DriverTest, WaitUntilPacesFramesToRealTimeUntilTheLabelShowsOrTheLimitPasses) {
    LabelBMFont* label = LabelBMFont::create();
    label->setString("Ready");
    label->setContentSize(Size(40, 10));
    label->setPosition(Vec2(100, 100));
    label->setVisible(false);
    scene->addChild(label);
    // Shown after 0.25 s of the virtual clock.
    director()->getScheduler()->schedule([label](float) { label->setVisible(true); }, label, 0.f, 1u, 0.25f,
                                         false, "show");
    using Clock = std::chrono::steady_clock;
    std::string error;
    // The steady clock isn't moved by changes to the system time, so the measured spans hold.
    Clock::time_point start = Clock::now();
    const auto before = director()->getTotalFrames();
    ASSERT_EQ(run("wait-until 5 Ready\n", error), 0) << error;
    const auto frames = director()->getTotalFrames() - before;
    // 0.25 s of virtual time is 15 frames; the two extra leave room for the frame in which the
    // timer starts and the one in which the label is noticed.
    EXPECT_GE(frames, 15u);
    EXPECT_LE(frames, 17u);
    // The frames kept to real time: 15 of them took about a quarter of a second.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(200));

    // Already met: no frame runs.
    const auto shown = director()->getTotalFrames();
    ASSERT_EQ(run("wait-until 5 Ready\n", error), 0) << error;
    EXPECT_EQ(director()->getTotalFrames(), shown);

    start = Clock::now();
    EXPECT_EQ(run("wait 0\nwait-while 0.2 Ready\n", error), 2);
    EXPECT_NE(error.find("'Ready' still shown after"), std::string::npos) << error;
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(200));
    // A generous upper bound: the command has to give up near its limit, but a slow machine
    // mustn't fail the test.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));

    // wait-real runs for its time whatever is shown, about one frame per 1/60 s.
    start = Clock::now();
    const auto paced = director()->getTotalFrames();
    ASSERT_EQ(run("wait-real 0.2\n", error), 0) << error;
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(200));
    // 0.2 s is 12 frames at 60 a second; 11 to 14 allows for uneven pacing.
    EXPECT_GE(director()->getTotalFrames() - paced, 11u);
    EXPECT_LE(director()->getTotalFrames() - paced, 14u);

    label->setVisible(false);
    ASSERT_EQ(run("wait-while 5 Ready\n", error), 0) << error;
    EXPECT_EQ(run("wait-until 0.1 Ready\n", error), 1);
    EXPECT_NE(error.find("'Ready' not shown after"), std::string::npos) << error;
}

TEST_F(DriverTest, TapPressesTheFrontMostShownLabelWithThatText) {
    // Three labels read "Modes": one hidden by its parent, one under the other; only the front one,
    // scaled and moved by its parent, takes the tap.
    Node* hiddenParent = Node::create();
    // The label below it keeps its own visible flag, and z 9 would put it in front of the others.
    // It has to be passed over because its parent is hidden.
    hiddenParent->setVisible(false);
    scene->addChild(hiddenParent, 9);
    auto makeLabel = [](Node* parent, Vec2 at, int z) {
        LabelBMFont* label = LabelBMFont::create();
        label->setString("Modes");
        label->setContentSize(Size(40, 10));
        label->setPosition(at);
        parent->addChild(label, z);
        return label;
    };
    makeLabel(hiddenParent, Vec2(300, 300), 0);
    makeLabel(scene, Vec2(50, 50), 1);
    Node* front = Node::create();
    front->setPosition(100, 200);
    front->setScale(2.f);
    scene->addChild(front, 3);
    // The parent's scale and place give 100 + 2 * 10 = 120 and 200 + 2 * 20 = 240.
    makeLabel(front, Vec2(10, 20), 0);  // centre at world (120, 240)

    std::string error;
    const auto before = director()->getTotalFrames();
    // A tap is a touch down and a touch up at the same place, in two frames running.
    ASSERT_EQ(run("tap Modes\n", error), 0) << error;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, 'b');
    EXPECT_EQ(seen[1].phase, 'e');
    EXPECT_TRUE(seen[0].location.fuzzyEquals(Vec2(120, 240), 1e-3f));
    EXPECT_EQ(seen[1].location, seen[0].location);
    EXPECT_EQ(seen[0].frame, before + 1);
    EXPECT_EQ(seen[1].frame, before + 2);

    EXPECT_EQ(run("tap Settings\n", error), 1);
    EXPECT_NE(error.find("no visible label reads 'Settings'"), std::string::npos) << error;
    // Moves the front label's centre to x = 1000 + 2 * 10 = 1020, past the window's 400. The label
    // at (50, 50) is still inside, yet the tap fails: the front-most label is chosen first and its
    // place checked after, with no fallback to the one behind.
    front->setPosition(1000, 200);
    EXPECT_EQ(run("wait 0\ntap Modes\n", error), 2);
    EXPECT_NE(error.find("outside the window"), std::string::npos) << error;
}

TEST_F(DriverTest, DumpWritesTheTreeInDrawOrderWithWorldGeometry) {
    // Four pixels of four bytes each, for the 2 x 2 texture.
    std::vector<std::uint8_t> px(16, 255);
    Sprite* sprite = Sprite::createWithTexture(Texture2D::createWithPixels(2, 2, px, 1.f, "tile.png"));
    ASSERT_NE(sprite, nullptr);
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2.f);
    parent->setTag(7);
    scene->addChild(parent, 5);
    sprite->setPosition(10, 10);  // anchor at its centre: world (120, 70), 4 x 4 points
    sprite->setOpacity(128);
    parent->addChild(sprite);
    LabelBMFont* label = LabelBMFont::create();
    // The quotes have to be escaped in the dump, or the JSON wouldn't parse back to the same text.
    label->setString("Score \"1\"");
    label->setVisible(false);
    scene->addChild(label, -1);
    parent->setName("board");

    test_support::TempFolder folder;
    std::string error;
    // The path is put together from the folder, and the file is read back through FileUtils and
    // parsed, so the test checks the written file and not a string in memory.
    ASSERT_EQ(run("wait 0.1\ndump " + folder.path() + "scene.json\n", error), 0) << error;
    const std::string json = FileUtils::getInstance().getStringFromFile(folder.path() + "scene.json");
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << json;
    EXPECT_EQ(doc["winSize"][0].GetDouble(), 400.0);
    EXPECT_TRUE(doc["overlay"].IsNull());
    const auto& children = doc["scene"]["children"];
    // The hidden label is counted too: a dump lists invisible nodes and marks them so.
    ASSERT_EQ(children.Size(), 2u);
    EXPECT_STREQ(children[0]["class"].GetString(), "LabelBMFont");  // z -1 draws first
    EXPECT_STREQ(children[0]["text"].GetString(), "Score \"1\"");
    EXPECT_FALSE(children[0]["visible"].GetBool());
    const auto& node = children[1];
    EXPECT_EQ(node["tag"].GetInt(), 7);
    EXPECT_EQ(node["z"].GetInt(), 5);
    EXPECT_STREQ(node["name"].GetString(), "board");
    const auto& s = node["children"][0];
    EXPECT_STREQ(s["class"].GetString(), "Sprite");
    EXPECT_STREQ(s["texture"].GetString(), "tile.png");
    EXPECT_DOUBLE_EQ(s["position"][0].GetDouble(), 120.0);
    EXPECT_DOUBLE_EQ(s["position"][1].GetDouble(), 70.0);
    // The sprite's 2 points doubled by its parent make 4, so its left edge is 120 - 4 / 2 = 118.
    // Entries 0 and 2 of the box are the left edge and the width.
    EXPECT_DOUBLE_EQ(s["boundingBox"][0].GetDouble(), 118.0);
    EXPECT_DOUBLE_EQ(s["boundingBox"][2].GetDouble(), 4.0);
    EXPECT_EQ(s["opacity"].GetInt(), 128);
    EXPECT_TRUE(s["visible"].GetBool());
}

}  // namespace
}  // namespace engine
