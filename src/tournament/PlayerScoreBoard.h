#pragma once
// One player's box in the tournament header: a score box titled with the player's name, the
// player's id, and whether the player finished or quit (either greys the box; it keeps its score).

#include <string>

#include "engine/nodes/Node.h"
#include "modes/GameScoreLayer.h"
#include "style/TextureStyles.h"

class PlayerScoreBoard final : public engine::Node {
public:
    static PlayerScoreBoard* createBoard(const std::string& name, const std::string& id);
    bool initBoard(const std::string& name, const std::string& id);
    bool init(const std::string& name, const std::string& id) { return initBoard(name, id); }

    std::string getPlayerName() const { return m_scoreBox->getTitle(); }
    void setPlayerName(const std::string& name) { m_scoreBox->setTitle(name); }
    const std::string& getPlayerId() const { return m_playerId; }
    void setPlayerId(const std::string& id) { m_playerId = id; }
    unsigned getPlayerScore() const { return m_scoreBox->getScore(); }
    // Taken as given, without the box's increase animation.
    void setPlayerScore(unsigned score) { m_scoreBox->setScore(score); }
    // With the box's own increase animation.
    void increasePlayerScore(unsigned n) { m_scoreBox->increaseScore(n); }
    void setIsFinished(bool finished);
    void setIsQuitted(bool quitted);
    bool getIsFinished() const { return m_isFinished; }
    bool getIsQuitted() const { return m_isQuitted; }
    void setBackgroundStyle(TEXTURES::TextureName background);
    TEXTURES::TextureName getBackgroundStyle() const { return m_backgroundStyle; }
    // The box's size times the node's scale.
    engine::Size getBoardSize() const;
    void updateStyle() override;

    GameScoreLayer* getScoreBox() const { return m_scoreBox; }
    const char* getDescription() const override { return "PlayerScoreBoard"; }

private:
    void applyDisabledLook() { m_scoreBox->setIsDisabled(m_isFinished || m_isQuitted); }

    GameScoreLayer* m_scoreBox = nullptr;  // weak: child
    std::string m_playerId;                // empty when the service names no local player
    TEXTURES::TextureName m_backgroundStyle = TEXTURES::PLAYER_BOX;
    bool m_isFinished = false;  // the finish value came (or, locally, was sent)
    bool m_isQuitted = false;   // the quit value came
};
