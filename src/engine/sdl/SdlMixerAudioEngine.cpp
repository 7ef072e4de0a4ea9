#include "engine/sdl/SdlMixerAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/EffectHeadroom.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

struct SdlMixerAudioEngine::Music final {
    explicit Music(Mix_Music* loaded) : track(loaded) {}
    ~Music() { Mix_FreeMusic(track); }
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;
    Mix_Music* track = nullptr;  // owned, never null
};

namespace {
int mixVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

// Loaded chunks are in the device's format; the device is opened 16-bit signed. A format this
// cannot read counts as full scale, which only makes the effects quieter.
float chunkPeak(const Mix_Chunk& chunk) {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || format != AUDIO_S16SYS || chunk.abuf == nullptr)
        return 1.f;
    return EffectHeadroom::peakOf(reinterpret_cast<const int16_t*>(chunk.abuf), chunk.alen / sizeof(int16_t));
}
}  // namespace

std::unique_ptr<SdlMixerAudioEngine> SdlMixerAudioEngine::create(std::string& error) {
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<SdlMixerAudioEngine>(new SdlMixerAudioEngine());
}

SdlMixerAudioEngine::~SdlMixerAudioEngine() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    m_music.reset();
    for (auto& [path, chunk] : m_chunks) {
        if (chunk != nullptr)
            Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
}

std::string SdlMixerAudioEngine::resolve(const std::string& path) {
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    if (full.empty() && m_reported.insert(path).second)
        Log::warning("audio", "sound '" + path + "' not found");
    return full;
}

Mix_Chunk* SdlMixerAudioEngine::chunkFor(const std::string& path) {
    if (auto it = m_chunks.find(path); it != m_chunks.end())
        return it->second;
    Mix_Chunk* chunk = nullptr;
    const std::string full = resolve(path);
    if (!full.empty()) {
        chunk = Mix_LoadWAV(full.c_str());
        if (chunk == nullptr && m_reported.insert(path).second) {
            Log::warning("audio", "sound '" + path + "' not loaded: " + Mix_GetError());
        }
        if (chunk != nullptr)
            m_peaks[chunk] = chunkPeak(*chunk);
    }
    m_chunks[path] = chunk;
    return chunk;
}

void SdlMixerAudioEngine::preloadEffect(const std::string& path) {
    chunkFor(path);
}

void SdlMixerAudioEngine::unloadEffect(const std::string& path) {
    auto it = m_chunks.find(path);
    if (it == m_chunks.end())
        return;
    if (it->second != nullptr) {
        for (int channel = 0; channel < kChannels; ++channel) {
            if (Mix_GetChunk(channel) == it->second)
                Mix_HaltChannel(channel);
        }
        m_peaks.erase(it->second);
        Mix_FreeChunk(it->second);
    }
    m_chunks.erase(it);
}

unsigned SdlMixerAudioEngine::playEffect(const std::string& path, bool loop) {
    Mix_Chunk* chunk = chunkFor(path);
    if (chunk == nullptr)
        return 0;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels)
        return 0;  // every channel busy
    balanceChannels();
    const unsigned id = m_nextEffectId++;
    if (m_nextEffectId == 0)
        m_nextEffectId = 1;
    m_channelEffect[static_cast<std::size_t>(channel)] = id;
    return id;
}

void SdlMixerAudioEngine::balanceChannels() {
    std::vector<float> peaks;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (Mix_Playing(channel) == 0)
            continue;
        const auto found = m_peaks.find(Mix_GetChunk(channel));
        peaks.push_back(found != m_peaks.end() ? found->second : 1.f);
    }
    // Rounded down: SDL_mixer's 0..128 steps must not land above the gain.
    const float gain = EffectHeadroom::gain(m_effectsVolume, peaks);
    const int volume = static_cast<int>(std::floor(gain * MIX_MAX_VOLUME));
    for (int channel = 0; channel < kChannels; ++channel)
        if (Mix_Playing(channel) != 0)
            Mix_Volume(channel, volume);
}

void SdlMixerAudioEngine::stopEffect(unsigned effectId) {
    if (effectId == 0)
        return;
    for (int channel = 0; channel < kChannels; ++channel) {
        // A finished channel may have been reused by a newer effect: the id tells them apart.
        if (m_channelEffect[static_cast<std::size_t>(channel)] == effectId) {
            Mix_HaltChannel(channel);
            m_channelEffect[static_cast<std::size_t>(channel)] = 0;
        }
    }
}

void SdlMixerAudioEngine::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(m_channelEffect.begin(), m_channelEffect.end(), 0u);
}

void SdlMixerAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    stopBackgroundMusic();
    const std::string full = resolve(path);
    if (full.empty())
        return;
    Mix_Music* track = Mix_LoadMUS(full.c_str());
    if (track == nullptr) {
        if (m_reported.insert(path).second)
            Log::warning("audio", "music '" + path + "' not loaded: " + Mix_GetError());
        return;
    }
    m_music = std::make_unique<Music>(track);
    Mix_VolumeMusic(mixVolume(m_musicVolume));
    Mix_PlayMusic(m_music->track, loop ? -1 : 1);
}

void SdlMixerAudioEngine::stopBackgroundMusic() {
    Mix_HaltMusic();
    m_music.reset();
}

void SdlMixerAudioEngine::pauseBackgroundMusic() {
    Mix_PauseMusic();
}
void SdlMixerAudioEngine::resumeBackgroundMusic() {
    Mix_ResumeMusic();
}

bool SdlMixerAudioEngine::isBackgroundMusicPlaying() const {
    return m_music != nullptr && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlMixerAudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(std::isfinite(volume) ? volume : 0.f, 0.f, 1.f);
    balanceChannels();
}

void SdlMixerAudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = std::clamp(std::isfinite(volume) ? volume : 0.f, 0.f, 1.f);
    Mix_VolumeMusic(mixVolume(m_musicVolume));
}

}  // namespace engine
