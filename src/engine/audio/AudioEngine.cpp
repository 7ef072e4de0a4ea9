/*
 * Keeps the current backend in a function-local static, which is created silent on first use.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/SilentAudioEngine.h"

namespace engine {

namespace {
std::unique_ptr<AudioEngine>& currentEngine() {
    static std::unique_ptr<AudioEngine> engine = std::make_unique<SilentAudioEngine>();
    return engine;
}
}  // namespace

AudioEngine& AudioEngine::getInstance() {
    return *currentEngine();
}

// Destroys the old backend, so a reference obtained earlier from getInstance must not be used
// afterwards.
void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    currentEngine() = engine ? std::move(engine) : std::make_unique<SilentAudioEngine>();
}

}  // namespace engine
