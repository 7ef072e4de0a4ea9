/*
 * Keeps a title and a row of ranking labels as children of a lobby node, which draws them.
 * addTitle has to succeed first, because show and layout use the stored lobby and title unchecked.
 * show then builds new labels without placing them, so layout must follow each show.
 */
#include "tournament/TournamentRankingLines.h"

#include <algorithm>

#include "widgets/Helper.h"

std::string TournamentRankingLines::titleOf(bool survival) {
    return survival ? "Last survival tournament" : "Last classic tournament";
}

std::string TournamentRankingLines::line(int place, const nextpeer::TournamentStanding& standing) {
    const std::string result = standing.hasQuit ? "gave up" : std::to_string(standing.score);
    return std::to_string(place) + ". " + standing.name + "  " + result;
}

bool TournamentRankingLines::addTitle(engine::Node* lobby) {
    m_lobby = lobby;
    m_title = ColorLabel::createLabel(LABELS::ALERT_TITLE, "");
    if (m_title == nullptr)
        return false;
    lobby->addChild(m_title, 2);
    return true;
}

void TournamentRankingLines::show(const std::string& title,
                                  const std::vector<nextpeer::TournamentStanding>& standings,
                                  std::size_t maxLines) {
    // Clearing the list alone would only drop our references: the lobby would go on drawing the
    // old lines.
    for (const auto& shown : m_lines)
        shown->removeFromParent();
    m_lines.clear();
    m_title->setString(title);
    // The places shown: the best ones, the local player's kept in the last line.
    std::vector<std::size_t> places;
    // Nothing is sorted here: the standings must arrive best first, as the index becomes the
    // place.
    for (std::size_t i = 0; i < standings.size() && places.size() < maxLines; ++i)
        places.push_back(i);
    const auto local =
        std::find_if(standings.begin(), standings.end(), [](const auto& s) { return s.isLocal; });
    const auto at = static_cast<std::size_t>(local - standings.begin());
    // With 4 lines and the local player at index 6, places 0, 1, 2, 3 become 0, 1, 2, 6, and the
    // last line reads "7.". With no lines allowed there is no back() to replace.
    if (local != standings.end() && !places.empty() && at >= places.size())
        places.back() = at;
    for (const std::size_t place : places) {
        const nextpeer::TournamentStanding& standing = standings[place];
        ColorLabel* label =
            ColorLabel::createLabel(standing.isLocal ? LABELS::VALUE_ROW_VALUE : LABELS::VALUE_ROW_CAPTION,
                                    line(static_cast<int>(place) + 1, standing));
        // A skipped line leaves no gap, since layout steps once per stored label; the others keep
        // their true place numbers.
        if (label == nullptr)
            continue;
        m_lobby->addChild(label, 2);
        m_lines.emplace_back(label);
    }
}

void TournamentRankingLines::layout(const TournamentLobbyCard& card, float titleShare, float step,
                                    float lineScale, float titleScale) const {
    // A line keeps to its band of the card's height too: a short wide card packs them close.
    const float band = step * card.getSize().height * 0.9f;
    // Only ever shrinks: with step 0.1 on a card 300 high the band is 27, so a label 36 high at
    // scale 1 drops to 0.75.
    const auto keepToBand = [band](engine::Node* node) {
        const float height = node->getContentSize().height * node->getScale();
        if (height > band && height > 0.f)
            node->setScale(node->getScale() * band / height);
    };
    m_title->setPosition(0.f, card.at(titleShare));
    card.fit(m_title, 0.9f, titleScale);
    keepToBand(m_title);
    float share = titleShare;
    for (const auto& label : m_lines) {
        share -= step;
        label->setPosition(0.f, card.at(share));
        card.fit(label.get(), 0.85f, lineScale);
        keepToBand(label.get());
    }
}

void TournamentRankingLines::restyle() {
    HELPER::updateLabelStyleWithStyleName(LABELS::ALERT_TITLE, m_title, false);
}
