// The classic screen as the player meets it: new and restored games, scoring, winning, losing,
// restart and leave alerts, keys, achievements and the stored values.

#include "ModesFixture.h"

#include "engine/base/ScriptedRandom.h"
#include "services/GSManager.h"

namespace {

using modes_testing::ModesFixture;

// Plays the classic screen from outside: boards written as rows of tile values, moves, button
// presses and raw touches go in, and the score, alerts, panel and stored values are read back. The
// usual path is makeLayer(), setBoard(), a move, then settle(), which lets the slide and the end
// of the turn play out; a check made before it sees the screen mid-turn. Tests of restored games
// save, flush the store and build the layer again under the same key. A second group covers the
// callbacks, the postures and a change of style.
class GameClassicLayerTest : public ModesFixture {};

TEST_F(GameClassicLayerTest, FirstStartStartsANewGameWithTwoTiles) {
    // The key is the prefix of the values this screen stores. Tests use different keys, so that
    // one test's saved game does not turn up in another.
    makeLayer(4, "classicFirst");
    EXPECT_EQ(tileCount(), 2);
    EXPECT_EQ(layer->getUpperLayer()->getScore(), 0);
    EXPECT_TRUE(layer->getIsGameLayerEnabled());
    EXPECT_TRUE(layer->getPlayground()->getIsTileControlEnabled());
    EXPECT_FALSE(layer->getGameOverLayer()->isVisible());
    EXPECT_FALSE(layer->isAlertVisible());
}

TEST_F(GameClassicLayerTest, SavedBoardComesBackWithScoreBestMaxTileAndRotation) {
    makeLayer(4, "classicSaved");
    setBoard({"2 2 _ _", "_ _ _ _", "_ 8 _ _", "_ _ _ 64"});
    // Merges the two 2s into a 4, which gives the score of 4 expected below, while 64 stays the
    // highest tile.
    layer->moveLeft();
    settle();
    layer->getUpperLayer()->setBestScore(900);
    layer->getPlayground()->rotatePlayground(true);
    settle();
    const int score = layer->getUpperLayer()->getScore();
    ASSERT_EQ(score, 4);
    // Counted after the turn, as the turn adds a tile of its own; the restored board must show the
    // same number.
    const int tiles = tileCount();
    ASSERT_FLOAT_EQ(layer->getPlayground()->getRotation(), 90.f);
    layer->disableGameLayer();  // the save point of the screen
    // A stored name is the layer's key followed by the value's name, here "classicSaved" and
    // "Rotation".
    ASSERT_FLOAT_EQ(store()->getFloat("classicSavedRotation"), 90.f);
    // The second store below reads from the writable path, so the values must have been written
    // out before it loads.
    ASSERT_TRUE(store()->flush());

    // What reached the disk, read by a fresh store as the next process would.
    SaveController disk(engine::FileUtils::getInstance().getWritablePath());
    disk.init();
    disk.loadData();
    EXPECT_EQ(disk.getInt("classicSavedScore"), 4);
    EXPECT_EQ(disk.getInt("classicSavedBestScore"), 900);
    EXPECT_EQ(disk.getInt("classicSavedMaxTile"), 64);
    EXPECT_FLOAT_EQ(disk.getFloat("classicSavedRotation"), 90.f);
    const auto diskTurns = disk.getPlaygroundTurns("classicSaved");
    ASSERT_FALSE(diskTurns.empty());
    // The stored turns are replayed into a bare board and compared cell by cell with the live one,
    // so a tile with the right value in the wrong place fails as well.
    Playground* rebuilt = Playground::createPlayground(4, 4);
    ASSERT_NE(rebuilt, nullptr);
    rebuilt->loadPlayground(diskTurns);
    for (unsigned i = 0; i < 16; ++i) {
        const PlaygroundTile* a = rebuilt->getTileFromPlaygroundIndex(i);
        const PlaygroundTile* b = layer->getPlayground()->getTileFromPlaygroundIndex(i);
        // Both cells must be filled or both empty. After this check a filled cell in the rebuilt
        // board guarantees one in the live board, so reading b's level below cannot hit a null
        // pointer.
        ASSERT_EQ(a != nullptr, b != nullptr) << i;
        if (a != nullptr) {
            EXPECT_EQ(a->getCurrentLevel(), b->getCurrentLevel()) << i;
        }
    }

    // The false makes the layer start from what is stored under the key instead of from a new
    // game.
    makeLayer(4, "classicSaved", false);
    EXPECT_EQ(layer->getUpperLayer()->getScore(), 4);
    EXPECT_EQ(layer->getUpperLayer()->getBestScore(), 900);
    EXPECT_EQ(layer->getMaxTile(), 64);
    EXPECT_FLOAT_EQ(layer->getPlayground()->getRotation(), 90.f);
    EXPECT_EQ(tileCount(), tiles);
    EXPECT_EQ(layer->getPlayground()->getMaxTileValue(), 64);
}

// A new game has no turn yet; its save must still replace the previous game's board, or the next
// start brings the old board back under the new game's score of 0.
TEST_F(GameClassicLayerTest, GameRestartedBeforeAnyMoveComesBackAsANewGame) {
    makeLayer(4, "classicRestartSaved");
    setBoard({"2 2 _ _", "_ _ _ _", "_ 64 _ _", "_ _ _ 128"});
    layer->moveLeft();
    settle();
    // Puts the old board with its 64 and 128 into the store, so that there is something the
    // restart has to replace.
    layer->saveStates();
    ASSERT_TRUE(store()->flush());
    layer->restart();  // "Yeah" in the restart alert; no move after it
    settle();
    ASSERT_EQ(tileCount(), 2);
    // No saveStates() is called after the restart, so the new game has to get into the store
    // without the test asking for it.
    ASSERT_TRUE(store()->flush());

    makeLayer(4, "classicRestartSaved", false);  // as after a restart of the app
    EXPECT_EQ(layer->getUpperLayer()->getScore(), 0);
    EXPECT_EQ(tileCount(), 2);
    // The old board held a 64 and a 128, so a highest tile below 64 shows that none of it came
    // back. A matching tile count alone would not prove that.
    EXPECT_LT(layer->getPlayground()->getMaxTileValue(), 64);
    EXPECT_EQ(layer->getMaxTile(), 128);  // the mode's best tile is kept
}

TEST_F(GameClassicLayerTest, TurnScoreFloatsAndBestFollows) {
    makeLayer(4, "classicScore");
    layer->getUpperLayer()->setBestScore(10);
    setBoard({"8 8 4 4", "_ _ _ _", "_ _ _ _", "_ _ _ _"});
    // The two merges give 16 and 8, so the turn is worth 24. That passes the best score of 10,
    // which rises with it, and the floating label shows the sum of the turn, not one number per
    // merge.
    layer->moveLeft();
    settle();
    EXPECT_EQ(layer->getUpperLayer()->getScore(), 24);
    EXPECT_EQ(layer->getUpperLayer()->getBestScore(), 24);
    EXPECT_EQ(layer->getUpperLayer()->getScoreBox()->getDropLabel()->getString(), "+24");
    EXPECT_EQ(layer->getMaxTile(), 16);
}

TEST_F(GameClassicLayerTest, WonAlertShowsOnceAndKeepGoingResumes) {
    makeLayer(4, "classicWon");
    setBoard({"1024 1024 _ _", "_ _ _ _", "_ _ _ _", "2 _ _ _"});
    // 1024 and 1024 make 2048, the tile that wins the game.
    layer->moveLeft();
    settle();
    AlertLayer* won = alert();
    ASSERT_NE(won, nullptr);
    EXPECT_EQ(won->getLocalZOrder(), GameClassicLayer::kWonAlertZOrder);
    // The alert takes the input away from the game below it; the cancel button has to give it
    // back.
    EXPECT_FALSE(layer->getIsGameLayerEnabled());
    EXPECT_EQ(won->getLowerButtons().size(), 2u);
    press(won->getCancelButton());  // "Keep Going"
    settle();
    EXPECT_FALSE(layer->isAlertVisible());
    EXPECT_TRUE(layer->getIsGameLayerEnabled());

    // The game goes on to 4096 without a second alert.
    setBoard({"2048 2048 _ _", "_ _ _ _", "_ _ _ _", "2 _ _ _"});
    // This merge goes past 2048 in a game already won, so the best tile must rise while the screen
    // stays open for moves.
    layer->moveLeft();
    settle();
    EXPECT_EQ(layer->getMaxTile(), 4096);
    EXPECT_FALSE(layer->isAlertVisible());
    EXPECT_TRUE(layer->getIsGameLayerEnabled());
}

TEST_F(GameClassicLayerTest, RestoredGamePastTheTargetDoesNotWinAgain) {
    makeLayer(4, "classicPastTarget");
    setBoard({"4096 _ _ _", "_ _ _ _", "_ _ _ _", "2 _ _ 2"});
    // Placing a 4096 by hand must not bring up an alert or lock the board, or the next move would
    // be ignored and the rest of the test would show nothing.
    ASSERT_TRUE(layer->getIsGameLayerEnabled());
    ASSERT_TRUE(layer->getPlayground()->getIsTileControlEnabled());
    layer->moveLeft();
    settle();
    // The bottom row's 2s merge into a 4, so this score proves that a turn was really played and
    // there is one to save.
    ASSERT_EQ(layer->getUpperLayer()->getScore(), 4);
    layer->saveStates();
    ASSERT_TRUE(store()->flush());             // the save point before the app goes away
    makeLayer(4, "classicPastTarget", false);  // as after a restart of the app
    EXPECT_EQ(layer->getPlayground()->getMaxTileValue(), 4096);
    // The restored board already holds a tile past the target and so counts as won from the start.
    EXPECT_TRUE(layer->getPlayground()->getIsGameWon());
    setBoard({"4096 1024 1024 _", "_ _ _ _", "_ _ _ _", "_ _ _ _"});
    // Makes a fresh 2048 next to the 4096. Reaching the target tile again in a game already won
    // must not raise the alert.
    layer->moveLeft();
    settle();
    EXPECT_FALSE(layer->isAlertVisible());
    EXPECT_TRUE(layer->getIsGameLayerEnabled());
}

TEST_F(GameClassicLayerTest, GamesWonCountsOnlyTheBoardSize) {
    struct Case {
        int size;
        int add4x4;
        int add5x5;
    };
    for (const Case c : {Case{4, 1, 0}, Case{5, 0, 1}}) {
        // The counters belong to the board size, not to the layer's key, so they carry over from
        // one case to the next. Only the differences are compared: in the 5x5 case the 4x4 counter
        // already holds the win of the first case and must not move.
        const int before4 = store()->getInt("GamesWon4x4");
        const int before5 = store()->getInt("GamesWon5x5");
        makeLayer(c.size, "classicWonCount" + std::to_string(c.size));
        std::vector<std::string> rows(static_cast<std::size_t>(c.size),
                                      c.size == 4 ? "_ _ _ _" : "_ _ _ _ _");
        // The winning pair sits in the first row and the other rows stay empty, so one move left
        // wins on either size.
        rows[0] = c.size == 4 ? "1024 1024 _ _" : "1024 1024 _ _ _";
        setBoard(rows);
        layer->moveLeft();
        settle();
        EXPECT_EQ(store()->getInt("GamesWon4x4") - before4, c.add4x4) << c.size;
        EXPECT_EQ(store()->getInt("GamesWon5x5") - before5, c.add5x5) << c.size;
    }
}

TEST_F(GameClassicLayerTest, RestartAlertNopeKeepsTheGameAndYeahRestarts) {
    makeLayer(4, "classicRestart");
    setBoard({"8 8 _ _", "_ _ _ _", "_ _ _ _", "_ _ _ _"});
    layer->moveLeft();
    settle();
    ASSERT_EQ(layer->getUpperLayer()->getScore(), 16);
    // Taken after the turn's new tile has arrived, so that "Nope" can be checked to leave the
    // board exactly as full as it was.
    const int tiles = tileCount();

    press(layer->getRestartButton());
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->getLocalZOrder(), GameClassicLayer::kRestartAlertZOrder);
    EXPECT_FALSE(layer->getIsGameLayerEnabled());
    press(alert()->getCancelButton());  // "Nope"
    settle();
    EXPECT_FALSE(layer->isAlertVisible());
    EXPECT_EQ(layer->getUpperLayer()->getScore(), 16);
    EXPECT_EQ(tileCount(), tiles);
    EXPECT_TRUE(layer->getIsGameLayerEnabled());

    // The same alert has to open a second time after it was declined.
    press(layer->getRestartButton());
    press(alert()->getConfirmButton());  // "Yeah"
    settle();
    EXPECT_FALSE(layer->isAlertVisible());
    EXPECT_EQ(layer->getUpperLayer()->getScore(), 0);
    // The restart clears the score on the screen and in the store, but the best of 16 reached in
    // the old game remains.
    EXPECT_EQ(layer->getUpperLayer()->getBestScore(), 16);
    EXPECT_EQ(tileCount(), 2);
    EXPECT_EQ(store()->getInt("classicRestartScore"), 0);
}

TEST_F(GameClassicLayerTest, RestartButtonClosesItsAlertAndThePanel) {
    makeLayer(4, "classicRestartClose");
    layer->showRestartAlert();
    ASSERT_TRUE(layer->isAlertVisible());
    // showRestartAlert() works as a switch: with its alert open, the second call closes it and
    // gives the game its input back.
    layer->showRestartAlert();  // the button pressed again while its alert is open
    settle();
    EXPECT_FALSE(layer->isAlertVisible());
    EXPECT_TRUE(layer->getIsGameLayerEnabled());

    layer->showGameOver();
    ASSERT_TRUE(layer->getGameOverLayer()->isVisible());
    // With the game over panel showing, the same call only closes the panel. It opens no alert,
    // and the screen is ready without settle().
    layer->showRestartAlert();
    EXPECT_FALSE(layer->getGameOverLayer()->isVisible());
    EXPECT_FALSE(layer->isAlertVisible());
    EXPECT_TRUE(layer->getIsGameLayerEnabled());
}

TEST_F(GameClassicLayerTest, TapOutsideDismissesTheAlertAndThePanel) {
    makeLayer(4, "classicTap");
    layer->showRestartAlert();
    ASSERT_TRUE(layer->isAlertVisible());
    // The alert lies over the middle of the board, so the board's position serves as a point
    // inside it. A full tap there must leave the alert open.
    const engine::Vec2 inside = layer->getPlayground()->getPosition();
    dispatcher()->handleTouchesBegin({{0, inside}});
    dispatcher()->handleTouchesEnd({{0, inside}});
    EXPECT_TRUE(layer->isAlertVisible());
    const engine::Vec2 outside{5.f, 5.f};
    // A drag from the alert let go outside it is no tap.
    dispatcher()->handleTouchesBegin({{0, inside}});
    dispatcher()->handleTouchesMove({{0, outside}});
    dispatcher()->handleTouchesEnd({{0, outside}});
    settle();
    EXPECT_TRUE(layer->isAlertVisible());
    // Now both the press and the lift are outside, which is what counts as a dismissing tap.
    dispatcher()->handleTouchesBegin({{0, outside}});
    dispatcher()->handleTouchesEnd({{0, outside}});
    settle();
    EXPECT_FALSE(layer->isAlertVisible());
    EXPECT_TRUE(layer->getIsGameLayerEnabled());

    layer->showGameOver();
    // The panel follows the same rule as the alert and is gone right after the lift, with no
    // settle() in between.
    dispatcher()->handleTouchesBegin({{0, outside}});
    dispatcher()->handleTouchesEnd({{0, outside}});
    EXPECT_FALSE(layer->getGameOverLayer()->isVisible());
    EXPECT_TRUE(layer->getIsGameLayerEnabled());
}

// The lift that brings up the panel (a dead board) or that follows the won alert is not a tap
// outside them: only a touch that began while they showed may dismiss them.
TEST_F(GameClassicLayerTest, LiftThatEndsTheGameDoesNotDismissWhatItBroughtUp) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        bool panel;  // a lost game's panel; otherwise the won alert
    };
    // On the dead board 2s and 4s alternate, so no cell is free and no neighbours match; the swipe
    // moves nothing and the loss shows at the lift. On the other board the swipe itself makes
    // 2048, and the alert appears while the finger is still down.
    const Case cases[] = {
        {"dead board", {"2 4 2 4", "4 2 4 2", "2 4 2 4", "4 2 4 2"}, true},
        {"won by the swipe", {"1024 1024 _ _", "_ _ _ _", "_ _ _ _", "2 _ _ _"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeLayer(4, std::string("classicLift") + (c.panel ? "Lost" : "Won"));
        setBoard(c.board);
        const engine::Vec2 centre = layer->getPlayground()->getPosition();
        // Near the left edge at the height of the board's centre, so the drag is a pure swipe to
        // the left.
        const engine::Vec2 lift{5.f, centre.y};
        // The lift must fall outside the panel. Inside it, the panel would stay open anyway and
        // the test would prove nothing.
        ASSERT_FALSE(RootGameLayer::getRect(layer->getGameOverLayer()).containsPoint(lift));
        dispatcher()->handleTouchesBegin({{0, centre}});
        // Ten equal steps take the finger from the centre to the lift point. With a centre at x
        // 240, each step would be 23.5 and the tenth would land on 5.
        for (int i = 1; i <= 10; ++i)
            dispatcher()->handleTouchesMove({{0, {centre.x - (centre.x - lift.x) * 0.1f * i, centre.y}}});
        settle();  // the finger stays down while the turn plays out
        dispatcher()->handleTouchesEnd({{0, lift}});
        settle();
        // A lambda, because the state is read twice: once after the swipe's own lift and once
        // after the later tap.
        const auto shown = [&] {
            return c.panel ? layer->getGameOverLayer()->isVisible() : layer->isAlertVisible();
        };
        EXPECT_TRUE(shown());
        EXPECT_FALSE(layer->getIsGameLayerEnabled());

        // A later tap outside dismisses it and the game layer takes input again.
        dispatcher()->handleTouchesBegin({{0, lift}});
        dispatcher()->handleTouchesEnd({{0, lift}});
        settle();
        EXPECT_FALSE(shown());
        EXPECT_TRUE(layer->getIsGameLayerEnabled());
    }
}

TEST_F(GameClassicLayerTest, AKeyMoveThatLocksTheBoardReportsTheLossOnceItSettles) {
    // A key has no lift: the move that leaves nothing to move ends the game by itself, once its
    // slide has played, without waiting for another key.
    makeLayer(4, "classicKeys");
    // One move left: the left merge of the bottom row; afterwards nothing can move.
    setBoard({"2 4 2 4", "4 2 4 2", "2 4 2 4", "8 8 2 4"});
    // The new tile: a 2 (first draw 0) on the freed bottom-right cell (index 3).
    engine::Random::set(std::make_unique<engine::ScriptedRandom>(std::vector<std::uint32_t>{0, 3}));
    // The bottom row becomes 16 2 4 and the new 2 fills its last cell. Under 2 4 2 4 the row 16 2
    // 4 2 matches nothing above or beside it, so the board is locked.
    layer->moveLeft();
    EXPECT_FALSE(layer->getGameOverLayer()->isVisible()) << "not while the slide still plays";
    // The board already knows that the game is over while the panel is still hidden: the loss is
    // settled with the move, and only its report waits for the slide.
    ASSERT_TRUE(layer->getPlayground()->checkForGameOver());
    settle();
    EXPECT_TRUE(layer->getGameOverLayer()->isVisible());
    EXPECT_FALSE(layer->getIsGameLayerEnabled());
    // The panel shows the final score, 16 from the merge of the two 8s, with a space on either
    // side.
    EXPECT_EQ(layer->getGameOverLayer()->getLowerNumberLabel()->getString(), " 16 ");
    // Keys on the covered screen do nothing more.
    layer->moveUp();
    EXPECT_TRUE(layer->getGameOverLayer()->isVisible());
    // The panel's main button starts a new game directly, without a restart alert in between.
    press(layer->getGameOverLayer()->getMainButton());  // "Try Again"
    settle();
    EXPECT_FALSE(layer->getGameOverLayer()->isVisible());
    EXPECT_EQ(tileCount(), 2);
    EXPECT_EQ(layer->getUpperLayer()->getScore(), 0);
    // A move that leaves the board open shows nothing.
    setBoard({"_ _ _ _", "_ _ _ _", "_ _ _ _", "2 _ _ 4"});
    // The two tiles slide together but do not merge, and the board has plenty of free cells, so
    // the check after the slide must find the game still open.
    layer->moveLeft();
    settle();
    EXPECT_FALSE(layer->getGameOverLayer()->isVisible());
    EXPECT_TRUE(layer->getIsGameLayerEnabled());
}

TEST_F(GameClassicLayerTest, ScoreOver1000UnlocksAboveButNotAtExactly1000) {
    using GAME_SERVICES::SCORE_OVER_1000;
    GSManager* services = GSManager::getInstance();
    // The services object is shared by the whole process, so an achievement unlocked earlier would
    // make the checks below meaningless.
    ASSERT_FALSE(services->isAchievementUnlock(SCORE_OVER_1000));
    makeLayer(4, "classicOver1000");
    // The score is set by hand and gameOver() called directly, so no board has to be played up to
    // the limit.
    layer->getUpperLayer()->setScore(1000);
    layer->gameOver();
    EXPECT_FALSE(services->isAchievementUnlock(SCORE_OVER_1000));
    // Ends the first game over, so that the second score is reported from a new game and not from
    // a screen already closed.
    layer->restart();
    // A merge always adds a multiple of 4, so 1004 is the first score above 1000 that play can
    // reach.
    layer->getUpperLayer()->setScore(1004);
    layer->gameOver();
    EXPECT_TRUE(services->isAchievementUnlock(SCORE_OVER_1000));
}

TEST_F(GameClassicLayerTest, LeaveAlertNopeResumesAndYeahExits) {
    makeLayer(4, "classicLeave");
    int exits = 0;
    layer->setExitCallback([&exits] { ++exits; });
    layer->showExit();
    ASSERT_NE(alert(), nullptr);
    // "Nope" closes the alert without calling the exit callback and returns the input at once,
    // with no settle() needed.
    press(alert()->getCancelButton());
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(layer->getIsGameLayerEnabled());
    layer->showExit();
    press(alert()->getConfirmButton());
    // Exactly one exit after two alerts: only the confirmed one may leave the screen.
    EXPECT_EQ(exits, 1);
}

TEST_F(GameClassicLayerTest, DamagedRotationSnapsToAQuarterTurn) {
    // 47 is just past the middle between 0 and 90, so the nearest quarter turn is 90. An unsnapped
    // value would leave the board standing at a slant.
    store()->setFloat(47.f, "classicDamagedRotation");
    makeLayer(4, "classicDamaged", false);
    EXPECT_FLOAT_EQ(layer->getPlayground()->getRotation(), 90.f);
}

}  // namespace

namespace {

using modes_testing::ModesFixture;

class GameLayerCallbacksTest : public ModesFixture {};

TEST_F(GameLayerCallbacksTest, BarAndLogoReachTheirCallbacksOnlyWhenGiven) {
    makeLayer(4, "classicCallbacks");
    GameButtonsLayer* bar = layer->getButtonsLayer();
    // The sizes are asserted first because front() on an empty list is undefined behaviour.
    ASSERT_EQ(bar->getRightButtons().size(), 1u);
    ASSERT_EQ(bar->getLeftButtons().size(), 1u);
    // Nothing set yet: the buttons do nothing.
    bar->getRightButtons().front()->activate();
    bar->getLeftButtons().front()->activate();
    layer->getUpperLayer()->logoClicked(nullptr);

    int menu = 0, modes = 0, tutorial = 0;
    layer->setMenuCallback([&menu] { ++menu; });
    layer->setModesCallback([&modes] { ++modes; });
    layer->setTutorialCallback([&tutorial] { ++tutorial; });
    bar->getRightButtons().front()->activate();  // menu
    bar->getLeftButtons().front()->activate();   // tutorial
    layer->getUpperLayer()->logoClicked(nullptr);
    // Each counter stands at 1, so the presses made before the callbacks were set have not been
    // kept and delivered later.
    EXPECT_EQ(menu, 1);
    EXPECT_EQ(tutorial, 1);
    EXPECT_EQ(modes, 1);
    // A covered screen's logo does not react.
    layer->disableGameLayer();
    layer->getUpperLayer()->logoClicked(nullptr);
    // Still 1 after the second click on the logo: the callback is set, but a disabled layer must
    // not pass the click on.
    EXPECT_EQ(modes, 1);
}

TEST_F(GameLayerCallbacksTest, AlertsAndPanelsTurnOnlyInLandscape) {
    makeLayer(4, "classicTurns");
    // Both landscape postures give the same 90 degrees; the flipped one is not turned the other
    // way. The angle alone therefore cannot tell them apart, which is why the stored posture is
    // checked too.
    const std::pair<GAME::GameOrientation, float> cases[] = {{GAME::GO_PORTRAIT, 0.f},
                                                             {GAME::GO_PORTRAIT_FLIPPED, 0.f},
                                                             {GAME::GO_LANDSCAPE_FLIPPED, 90.f},
                                                             {GAME::GO_LANDSCAPE, 90.f}};
    for (const auto& [orientation, rotation] : cases) {
        layer->setOrientation(orientation);
        EXPECT_FLOAT_EQ(layer->getRotationForOrientation(), rotation) << orientation;
        EXPECT_EQ(layer->getLayerOrientation(), orientation);
    }
}

TEST_F(GameLayerCallbacksTest, StyleSwitchKeepsTheGameAndTheLayout) {
    makeLayer(4, "classicRestyle");
    setBoard({"8 8 _ _", "_ _ _ _", "_ _ _ _", "_ _ _ _"});
    layer->moveLeft();
    settle();
    // Position of the board before any change of style; each style must leave it exactly there.
    const engine::Vec2 board = layer->getPlayground()->getPosition();
    const engine::Vec2 restart = layer->getRestartButton()->getPosition();
    for (const Styles::names style : {Styles::NIGHT, Styles::WINTER, Styles::BOX, Styles::DAY}) {
        // The style is set on the shared manager first and then applied to the screen. In the
        // reverse order the tree would be restyled with the previous style.
        StyleManager::getInstance()->setStyle(style);
        layer->updateStyleOfTree();
        EXPECT_EQ(layer->getUpperLayer()->getScore(), 16) << style;
        // The label's text is checked besides the score itself, since restyling could lose the
        // text while the number stays right.
        EXPECT_EQ(layer->getUpperLayer()->getScoreBox()->getScoreLabel()->getString(), "16");
        EXPECT_EQ(layer->getPlayground()->getPosition(), board);
        // The button may shift by up to 40 units in height between styles, unlike the board, whose
        // position has to match exactly.
        EXPECT_NEAR(layer->getRestartButton()->getPositionY(), restart.y, 40.f);
    }
}

}  // namespace
