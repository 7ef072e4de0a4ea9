#pragma once
// The base of the tournament game screens: what the main scene calls on whichever kind is shown.
// Every operation does nothing here.

#include "modes/RootGameLayer.h"

namespace nextpeer {
class TournamentP2PData;
}

class MultiplayerLayer : public RootGameLayer {
public:
    // A packet from another player, for the header.
    virtual void setIncomingData(nextpeer::TournamentP2PData*) {}
    // The tournament server is closing: the screen tells the player the tournament ends soon.
    virtual void showServerClosing() {}
    // Called once the screen has slid in.
    virtual void startGame() {}
    // The bar's exit button and the back and menu keys.
    virtual void showExitAlert() {}

    const char* getDescription() const override { return "MultiplayerLayer"; }
};
