#pragma once
// The tournament screen's header: one box per player (the local player first, then the opponents
// in the tournament's order), the mode name and a one-line rule. It is the one place where score
// messages are sent and received: the local box holds the local score, opponents' boxes follow
// the packets they send. It is laid out upright; the screen turns it whole in landscape.

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Layer.h"
#include "modes/HeaderCaption.h"
#include "multiplayer/NextpeerPlayer.h"
#include "multiplayer/ScoreMessage.h"
#include "style/LabelStyles.h"
#include "tournament/PlayerScoreBoard.h"
#include "widgets/BMLabel.h"
#include "widgets/BMLabelBox.h"

namespace nextpeer {
class TournamentP2PData;
}

class MultiplayerUpperLayer final : public engine::Layer {
public:
    // With no opponent the lone local box is drawn this much larger.
    static constexpr float kSingleBoardScale = 1.25f;
    // The most of its share of the header's width a box may take.
    static constexpr float kBoxShare = 0.94f;
    static constexpr const char* kLocalPlayerName = "You";

    static MultiplayerUpperLayer* createLayer(const std::vector<nextpeer::NextpeerPlayer>& players,
                                              engine::Size size);
    bool initLayer(const std::vector<nextpeer::NextpeerPlayer>& players, engine::Size size);
    bool init(const std::vector<nextpeer::NextpeerPlayer>& players, engine::Size size) {
        return initLayer(players, size);
    }

    void setModeName(const std::string& name);
    void setModeDescription(const std::string& description);

    void increaseMainPlayerScore(int n);
    int getMainPlayerScore() const;

    // Each send first reports the local score to the service, then pushes the 4 bytes.
    void sendMainPlayerData();
    // Sends the finish value and greys the local box.
    void sendFinishMessage();
    // Sends the quit value; the local box stays as it is.
    void sendQuitMessage();
    void sendMessage(ScoreMessage message);
    // One received packet: ignored unless exactly 4 bytes from a player with a box.
    void setData(nextpeer::TournamentP2PData* packet);

    void enableLayer() { m_isLayerEnabled = true; }
    void disableLayer() { m_isLayerEnabled = false; }
    bool getIsLayerEnabled() const { return m_isLayerEnabled; }
    void setLayerSize(engine::Size size);
    // The stored size in the header's own (unscaled) coordinates.
    engine::Size getLayerSize() const;
    using engine::Node::setScale;
    void setScale(float scale) override;
    void updateStaffs();
    void updateStyle() override;

    const std::vector<engine::RefPtr<PlayerScoreBoard>>& getBoards() const { return m_boards; }
    PlayerScoreBoard* getMainPlayerBoard() const { return m_mainBoard; }
    BMLabel* getModeLabel() const { return m_caption.modeLabel; }
    BMLabelBox* getDescriptionBox() const { return m_caption.descriptionBox; }

    const char* getDescription() const override { return "MultiplayerUpperLayer"; }

private:
    void createPlayersBoards(const std::vector<nextpeer::NextpeerPlayer>& players);
    bool createLabels();
    void updateLayerSize();
    void placePortrait();

    std::vector<engine::RefPtr<PlayerScoreBoard>> m_boards;  // children; the local one first
    PlayerScoreBoard* m_mainBoard = nullptr;                 // weak: m_boards.front()
    // The mode name (z-order 9), its description box (8) and the stored size, whose height
    // follows the boxes upright.
    HeaderCaption m_caption;
    bool m_isLayerEnabled = false;
};
