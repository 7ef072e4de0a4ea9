/*
 * Passes the scene's calls on to whichever lobby is shown, asking both lobby classes anew each
 * time, so no lobby pointer is kept here.
 */
#include "shell/TournamentLobbies.h"

#include "tournament/NetworkLobbyLayer.h"
#include "tournament/TournamentLobbyLayer.h"

void TournamentLobbies::closeShown() {
    if (TournamentLobbyLayer* lobby = TournamentLobbyLayer::getShown())
        lobby->close();
    // Not an else: the two kinds are checked independently, and each one shown is closed.
    if (NetworkLobbyLayer* lobby = NetworkLobbyLayer::getShown())
        lobby->close();
}

void TournamentLobbies::updateScreenSize() {
    if (TournamentLobbyLayer* lobby = TournamentLobbyLayer::getShown())
        lobby->updateScreenSize();
    if (NetworkLobbyLayer* lobby = NetworkLobbyLayer::getShown())
        lobby->updateScreenSize();
}

bool TournamentLobbies::isShown() {
    return TournamentLobbyLayer::getShown() != nullptr || NetworkLobbyLayer::getShown() != nullptr;
}
