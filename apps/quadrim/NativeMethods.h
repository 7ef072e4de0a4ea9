#pragma once
// The entry points the host calls into the game, as plain functions. The game-service lifecycle
// forwards are services/GPGSNativeMethods.h; this adds the device posture.

// The posture 0..3 the device reports, from any thread: it reaches the main scene on the game
// thread at the next frame step. Other values only re-apply the last reported posture.
void nativeSetOrientation(int orientation);
