#pragma once
// The ranking both lobbies show under their buttons: a title ("Last classic tournament", or a
// line saying none was played yet) and one line per player, best first ("1. Ada  2048", "gave up"
// for a player who quit), the local player's in the value style.

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "multiplayer/TournamentStanding.h"
#include "tournament/TournamentLobbyCard.h"
#include "widgets/ColorLabel.h"

class TournamentRankingLines final {
public:
    // The title's words for a ranking of that kind.
    static std::string titleOf(bool survival);
    static std::string line(int place, const nextpeer::TournamentStanding& standing);

    // Adds the title (z-order 2) to `lobby`, empty; false when it cannot be made.
    bool addTitle(engine::Node* lobby);
    // Replaces the lines; `title` above them. More standings than `maxLines` show the best ones and
    // the local player's own line last, with its place.
    void show(const std::string& title, const std::vector<nextpeer::TournamentStanding>& standings,
              std::size_t maxLines = 4);
    // The title at `titleShare` of the card's height (at most `titleScale`), each line `step` lower.
    void layout(const TournamentLobbyCard& card, float titleShare, float step, float lineScale,
                float titleScale = 1.f) const;
    void restyle();  // the title and lines in the style now in force

    ColorLabel* getTitle() const { return m_title; }
    const std::vector<engine::RefPtr<ColorLabel>>& getLines() const { return m_lines; }

private:
    engine::Node* m_lobby = nullptr;                  // weak: the lobby that keeps this as a member
    ColorLabel* m_title = nullptr;                    // weak: child of the lobby
    std::vector<engine::RefPtr<ColorLabel>> m_lines;  // children of the lobby, z-order 2
};
