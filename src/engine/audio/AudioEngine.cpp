/*
 * Keeps the audio backend in the current Context rather than in a static here, with a silent one
 * as fallback.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/SilentAudioEngine.h"
#include "engine/base/Context.h"

namespace engine {

namespace {
std::unique_ptr<AudioEngine> silent() {
    return std::make_unique<SilentAudioEngine>();
}
}  // namespace

AudioEngine& AudioEngine::getInstance() {
    // Hands over the function itself, uncalled, as the fallback's maker.
    return Context::current().get<AudioEngine>(silent);
}

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    Context::current().put<AudioEngine>(engine ? std::move(engine) : silent());
}

}  // namespace engine
