#pragma once
// The base of the challenge game screens: a game screen that knows the least mark completing a
// level, can start its level again and asks before the player leaves.

#include "modes/RootGameLayer.h"

class ChallengeLayer : public RootGameLayer {
public:
    virtual void restart() {}
    virtual void showExitAlert() {}

    const char* getDescription() const override { return "ChallengeLayer"; }

protected:
    int m_minimumMarkForCompleteLevel = 1;  // the same for every challenge
};
