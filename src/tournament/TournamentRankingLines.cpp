#include "tournament/TournamentRankingLines.h"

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
                                  const std::vector<nextpeer::TournamentStanding>& standings) {
    for (const auto& shown : m_lines)
        shown->removeFromParent();
    m_lines.clear();
    m_title->setString(title);
    int place = 1;
    for (const auto& standing : standings) {
        ColorLabel* label = ColorLabel::createLabel(
            standing.isLocal ? LABELS::VALUE_ROW_VALUE : LABELS::VALUE_ROW_CAPTION, line(place++, standing));
        if (label == nullptr)
            continue;
        m_lobby->addChild(label, 2);
        m_lines.emplace_back(label);
    }
}

void TournamentRankingLines::layout(const TournamentLobbyCard& card, float titleShare, float step,
                                    float lineScale) const {
    m_title->setPosition(0.f, card.at(titleShare));
    card.fit(m_title, 0.9f);
    float share = titleShare;
    for (const auto& label : m_lines) {
        share -= step;
        label->setPosition(0.f, card.at(share));
        card.fit(label.get(), 0.85f, lineScale);
    }
}

void TournamentRankingLines::updateStyle() {
    HELPER::updateLabelStyleWithStyleName(LABELS::ALERT_TITLE, m_title, false);
}
