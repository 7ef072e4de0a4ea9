#include "engine/sdl/SdlMixerAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/EffectHeadroom.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/sdl/MixerLibrary.h"

namespace engine {

struct SdlMixerAudioEngine::Music final {
    explicit Music(Mix_Music* loaded) : track(loaded) {}
    ~Music() { MixerLibrary::get()->FreeMusic(track); }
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
float chunkPeak(const MixerLibrary& mix, const Mix_Chunk& chunk) {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (mix.QuerySpec(&frequency, &format, &channels) == 0 || format != AUDIO_S16SYS || chunk.abuf == nullptr)
        return 1.f;
    return EffectHeadroom::peakOf(reinterpret_cast<const int16_t*>(chunk.abuf), chunk.alen / sizeof(int16_t));
}
}  // namespace

std::unique_ptr<SdlMixerAudioEngine> SdlMixerAudioEngine::create(std::string& error) {
    error.clear();
    return std::unique_ptr<SdlMixerAudioEngine>(new SdlMixerAudioEngine());
}

bool SdlMixerAudioEngine::ensureOpen() {
    if (m_open || m_openFailed)
        return m_open;
    // Opened at the first sound: until then no audio thread runs and no device is held.
    m_mix = MixerLibrary::get();
    if (m_mix == nullptr) {
        m_openFailed = true;  // logged by the loader
        return false;
    }
    std::string error;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
    } else {
        m_mix->Init(MIX_INIT_OGG);
        if (m_mix->OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            error = SDL_GetError();
            m_mix->Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (!error.empty()) {
        m_openFailed = true;
        Log::warning("audio", "no sound (" + error + "): playing silently");
        return false;
    }
    m_open = true;
    m_mix->AllocateChannels(kChannels);
    m_mix->Volume(-1, mixVolume(m_effectsVolume));
    m_mix->VolumeMusic(mixVolume(m_musicVolume));
    return true;
}

SdlMixerAudioEngine::~SdlMixerAudioEngine() {
    if (!m_open)
        return;
    m_mix->HaltChannel(-1);
    m_mix->HaltMusic();
    m_music.reset();
    for (auto& [path, chunk] : m_chunks) {
        if (chunk != nullptr)
            m_mix->FreeChunk(chunk);
    }
    m_mix->CloseAudio();
    m_mix->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlMixerAudioEngine::resolve(const std::string& path) {
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    if (full.empty() && m_reported.insert(path).second)
        Log::warning("audio", "sound '" + path + "' not found");
    return full;
}

Mix_Chunk* SdlMixerAudioEngine::chunkFor(const std::string& path) {
    if (!ensureOpen())
        return nullptr;
    if (auto it = m_chunks.find(path); it != m_chunks.end())
        return it->second;
    Mix_Chunk* chunk = nullptr;
    const std::string full = resolve(path);
    if (!full.empty()) {
        chunk = m_mix->LoadWAV(full.c_str());
        if (chunk == nullptr && m_reported.insert(path).second) {
            Log::warning("audio", "sound '" + path + "' not loaded: " + SDL_GetError());
        }
        if (chunk != nullptr)
            m_peaks[chunk] = chunkPeak(*m_mix, *chunk);
    }
    m_chunks[path] = chunk;
    return chunk;
}

void SdlMixerAudioEngine::preloadEffect(const std::string& path) {
    // Loading needs the device's format; before the first sound the file is read when it plays.
    if (m_open)
        chunkFor(path);
}

void SdlMixerAudioEngine::unloadEffect(const std::string& path) {
    auto it = m_chunks.find(path);
    if (it == m_chunks.end())
        return;
    if (it->second != nullptr) {
        for (int channel = 0; channel < kChannels; ++channel) {
            if (m_mix->GetChunk(channel) == it->second)
                m_mix->HaltChannel(channel);
        }
        m_peaks.erase(it->second);
        m_mix->FreeChunk(it->second);
    }
    m_chunks.erase(it);
}

unsigned SdlMixerAudioEngine::playEffect(const std::string& path, bool loop) {
    Mix_Chunk* chunk = chunkFor(path);
    if (chunk == nullptr)
        return 0;
    const int channel = m_mix->PlayChannel(-1, chunk, loop ? -1 : 0);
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
        if (m_mix->Playing(channel) == 0)
            continue;
        const auto found = m_peaks.find(m_mix->GetChunk(channel));
        peaks.push_back(found != m_peaks.end() ? found->second : 1.f);
    }
    // Rounded down: SDL_mixer's 0..128 steps must not land above the gain.
    const float gain = EffectHeadroom::gain(m_effectsVolume, peaks);
    const int volume = static_cast<int>(std::floor(gain * MIX_MAX_VOLUME));
    for (int channel = 0; channel < kChannels; ++channel)
        if (m_mix->Playing(channel) != 0)
            m_mix->Volume(channel, volume);
}

void SdlMixerAudioEngine::stopEffect(unsigned effectId) {
    if (effectId == 0)
        return;
    for (int channel = 0; channel < kChannels; ++channel) {
        // A finished channel may have been reused by a newer effect: the id tells them apart.
        if (m_channelEffect[static_cast<std::size_t>(channel)] == effectId) {
            m_mix->HaltChannel(channel);
            m_channelEffect[static_cast<std::size_t>(channel)] = 0;
        }
    }
}

void SdlMixerAudioEngine::stopAllEffects() {
    if (m_open)
        m_mix->HaltChannel(-1);
    std::fill(m_channelEffect.begin(), m_channelEffect.end(), 0u);
}

void SdlMixerAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    stopBackgroundMusic();
    if (!ensureOpen())
        return;
    const std::string full = resolve(path);
    if (full.empty())
        return;
    Mix_Music* track = m_mix->LoadMUS(full.c_str());
    if (track == nullptr) {
        if (m_reported.insert(path).second)
            Log::warning("audio", "music '" + path + "' not loaded: " + SDL_GetError());
        return;
    }
    m_music = std::make_unique<Music>(track);
    m_mix->VolumeMusic(mixVolume(m_musicVolume));
    m_mix->PlayMusic(m_music->track, loop ? -1 : 1);
}

void SdlMixerAudioEngine::stopBackgroundMusic() {
    if (m_open)
        m_mix->HaltMusic();
    m_music.reset();
}

void SdlMixerAudioEngine::pauseBackgroundMusic() {
    if (m_open)
        m_mix->PauseMusic();
}
void SdlMixerAudioEngine::resumeBackgroundMusic() {
    if (m_open)
        m_mix->ResumeMusic();
}

bool SdlMixerAudioEngine::isBackgroundMusicPlaying() const {
    return m_open && m_music != nullptr && m_mix->PlayingMusic() != 0 && m_mix->PausedMusic() == 0;
}

void SdlMixerAudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(std::isfinite(volume) ? volume : 0.f, 0.f, 1.f);
    if (m_open)
        balanceChannels();
}

void SdlMixerAudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = std::clamp(std::isfinite(volume) ? volume : 0.f, 0.f, 1.f);
    if (m_open)
        m_mix->VolumeMusic(mixVolume(m_musicVolume));
}

}  // namespace engine
