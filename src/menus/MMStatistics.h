#pragma once
// The Statistics page: the player's records from the save store on three panels (best scores,
// highest tiles, other figures) chosen with a toggle, 4x4 figures in the left column and 5x5 in
// the right, and a row of lower buttons (leaderboards, achievements). Every opening starts on the
// best scores and refills the panel it shows. The mouse wheel turns its panels over, round.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scrollable.h"
#include "menus/GameLayerNames.h"
#include "menus/MMLayer.h"
#include "style/StringNames.h"
#include "widgets/LabelButton.h"
#include "widgets/MenuToggle.h"
#include "widgets/MenuValue.h"

class MMStatistics final : public MMLayer, public engine::Scrollable {
public:
    enum Panel : unsigned {
        BEST_SCORE_PANEL = 0,
        MAX_TILE_PANEL = 1,
        OTHER_STATS_PANEL = 2,
        PANEL_COUNT = 3
    };

    static MMStatistics* createMenuLayer(const engine::Size& size);
    using MMLayer::init;
    bool init(const engine::Size& size) { return initMenuLayer(size); }

    void createLayers();
    // Starts on the best scores, then shows the page.
    void show() override;
    void hideAllLayers();
    // Hides every panel, then refills and shows panel `index` when it is one.
    void setLayerAtIndex(unsigned index);
    void updateLayerAtIndex(unsigned index);
    void switchStatistic();

    void updateBestScoreLayer();
    void updateMaxTileLayer();
    void updateOtherStatsLayer();
    // "<stars> of 45": the marks of the fifteen highscore levels, each counted as 0..3.
    std::string getHighscoreChallengesStarSTR() const;

    void addLowerButton(LOCALITYC::StringName text, std::function<void(engine::Ref*)> action);
    void updateStyle() override;
    void onExit() override;

    MenuToggle* getPanelToggle() const { return m_toggle; }
    // Onwards (positive) or back through the panels, round, as the toggle would show them.
    bool scrollBy(int steps) override;
    engine::Node* getPanel(unsigned index) const {
        return index < PANEL_COUNT ? m_panels[index].get() : nullptr;
    }
    // Rows by screen (GAME::GameLayerNames).
    MenuValue* getBestScoreRow(int name) const {
        return GAME::isGameLayerName(name) ? m_bestScores[name] : nullptr;
    }
    MenuValue* getMaxTileRow(int name) const {
        return GAME::isGameLayerName(name) ? m_maxTiles[name] : nullptr;
    }
    // Index 0 for 4x4, 1 for 5x5.
    MenuValue* getGamesWonRow(int size) const { return size == 0 || size == 1 ? m_gamesWon[size] : nullptr; }
    MenuValue* getSurvivalTimeRow(int size) const {
        return size == 0 || size == 1 ? m_survivalTimes[size] : nullptr;
    }
    MenuValue* getOnlineMatchesRow() const { return m_onlineMatches; }
    MenuValue* getStarsRow() const { return m_stars; }
    const std::vector<engine::RefPtr<LabelButton>>& getLowerButtons() const { return m_lowerButtons; }

    const char* getDescription() const override { return "MMStatistics"; }

protected:
    bool initMenuLayer(const engine::Size& size) override;

private:
    // A row on `panel` in column 0 (4x4) or 1 (5x5), line 0 at the top.
    // Draws a lower button smaller when its text is wider than its share of the card.
    static void fitLowerButton(LabelButton* button, float widest);
    // Side by side along the bottom, each narrowed to its share of the card.
    void placeLowerButtons();
    MenuValue* addRow(engine::Node* panel, LOCALITYC::StringName title, int column, int line,
                      bool aloneOnItsLine = false);

    MenuToggle* m_toggle = nullptr;                                  // weak: child, z 1
    std::array<engine::RefPtr<engine::Node>, PANEL_COUNT> m_panels;  // children too
    std::vector<engine::RefPtr<LabelButton>> m_lowerButtons;         // children too; released when leaving
    // Weak: children of the panels.
    std::array<MenuValue*, GAME::kGameLayerCount> m_bestScores{};
    std::array<MenuValue*, GAME::kGameLayerCount> m_maxTiles{};
    std::array<MenuValue*, 2> m_gamesWon{};
    std::array<MenuValue*, 2> m_survivalTimes{};
    MenuValue* m_onlineMatches = nullptr;
    MenuValue* m_stars = nullptr;
};
