#pragma once
// The scripted first game on a 4x4 board: five steps, each placing known tiles, allowing one swipe
// direction, pointing at the tiles with animated arrows and explaining the rule in a text box.
// Four swipes make a 16; a tap then hands the player to their real game. Back steps one step back.

#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "modes/RootGameLayer.h"
#include "style/TextureStyles.h"
#include "tutorial/TutorialArrow.h"

class BMLabelBox;
class GameButtonsLayer;
class Playground;

class TutorialLayer final : public RootGameLayer {
public:
    using Callback = std::function<void()>;

    static constexpr int kStepBackTag = 7789;  // the step-back pause (debounce of the back key)
    static constexpr int kLastStep = 4;        // the tap-to-start step
    static constexpr const char* kLabelLayoutKey = "updateDestLabel";
    static constexpr float kArrowFadeSeconds = 0.3f;
    static constexpr float kMoveArrowSeconds = 0.4f;

    static TutorialLayer* createTutorial();
    virtual bool initTutorial();
    bool init() override { return initTutorial(); }

    // Where the tutorial goes when it ends, by the exit button, the menu key, back at the first
    // step or the tap at the end (the main scene slides it away).
    void setEndCallback(Callback callback) { m_endCallback = std::move(callback); }

    // --- the script ------------------------------------------------------------------------------
    void nextStep();
    void previousStep();
    void updateStep();
    void addTilesForStep();
    void turnEnded();
    // The tap at the last step: the tutorial was played to its end.
    void endTutorial();
    // Leaves at once (exit button, menu key, back at the first step).
    void skipTutorial();
    void exit(engine::Ref* sender);

    // --- arrows ----------------------------------------------------------------------------------
    void addArrowBetweenPlaygroundPoints(int fromCell, int toCell, TUTORIAL::arrowTypes type, float delay);
    void removeArrows();
    static TEXTURES::TextureName getArrowTextureInfo(TUTORIAL::arrowTypes type);
    void startPlusArrowRepeatAnimation(engine::Node* node);
    void startMoveArrowRepeatAnimation(engine::Node* node);

    // --- layout ----------------------------------------------------------------------------------
    void createPlayground();
    void createButtonsLayer();
    void createLabels();
    void updateTutorialDescriptionLabel();
    // The window changed size: the board, bar and text are laid out again for it in the current
    // posture; the step and its tiles stay.
    void updateScreenSize();

    // --- overrides -------------------------------------------------------------------------------
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;
    void setOrientation(GAME::GameOrientation orientation) override;
    void updateStyle() override;
    void restart() {}

    int getCurrentStep() const { return m_currentStep; }
    bool getIsFinished() const { return m_isFinished; }
    Playground* getPlayground() const { return m_playground; }
    GameButtonsLayer* getButtonsLayer() const { return m_buttonsLayer; }
    BMLabelBox* getDescriptionLabel() const { return m_descriptionLabel; }
    const std::vector<engine::RefPtr<TutorialArrow>>& getArrows() const { return m_arrows; }

    void onExit() override;
    const char* getDescription() const override { return "TutorialLayer"; }

private:
    // Plays an arrow key's slide when the step allows it.
    void playKeyMove(int windowDirection) override;
    // The height between the board's top and the bar's bottom on screen.
    float freeHeightAboveBoard() const;
    void sendTutorialEvent(const char* label);

    int m_currentStep = 0;  // 0 ... 4; below 0 or above 4 ends the tutorial
    engine::Rect m_visibleRect;
    Playground* m_playground = nullptr;                   // weak: child, z-order 3
    GameButtonsLayer* m_buttonsLayer = nullptr;           // weak: child, z-order 2
    BMLabelBox* m_descriptionLabel = nullptr;             // weak: child, z-order 1
    std::vector<engine::RefPtr<TutorialArrow>> m_arrows;  // children of the board while listed
    // The step each touch in progress began at: only a touch that began at the last step ends it,
    // so the lift of the swipe that reached that step is not taken for the tap.
    std::unordered_map<int, int> m_touchStartSteps;
    bool m_isBoardHeldForTap = false;  // the board's input is off at the last step (the tap is ours)
    bool m_isFinished = false;         // ended or skipped; later requests do nothing
    Callback m_endCallback;
};
