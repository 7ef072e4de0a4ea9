/*
 * Plays effects and one music track through the function table in m_mix, opening the device on
 * demand. Both play paths pass through ensureOpen, which has to succeed before m_mix is used, so
 * the other methods test m_open first. Effects go from path to cached chunk to mixer channel, and
 * m_channelEffect remembers which id last started on a channel. After a play or a stop, a single
 * named timer is set to look for quiet; it either sets itself again or closes the device. Chunks
 * and their peaks outlive a close, while the music track does not.
 */
#include "engine/sdl/SdlMixerAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/EffectHeadroom.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/nodes/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/sdl/MixerLibrary.h"

namespace engine {

// Owns one loaded track and frees it on destruction. Copying is deleted because two owners would
// free the same track twice.
struct SdlMixerAudioEngine::Music final {
    explicit Music(Mix_Music* loaded) : track(loaded) {}
    ~Music() { MixerLibrary::get()->FreeMusic(track); }
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;
    Mix_Music* track = nullptr;  // owned, never null
};

namespace {
// Together with the engine as target this names the one quiet timer, so a new look can replace the
// pending one.
const std::string kQuietCheckKey = "audio.quiet";

// Maps 0..1 to the mixer's 0..128, to the nearest step: 0.5 gives 64 and 0.3 (38.4) gives 38.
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
    // alen counts bytes, so it is divided by the sample size; samples of both stereo sides are
    // measured together.
    return EffectHeadroom::peakOf(reinterpret_cast<const int16_t*>(chunk.abuf), chunk.alen / sizeof(int16_t));
}
}  // namespace

SdlMixerAudioEngine::SdlMixerAudioEngine(Scheduler* scheduler) : m_scheduler(scheduler) {}

std::unique_ptr<SdlMixerAudioEngine> SdlMixerAudioEngine::create(std::string& error, Scheduler* scheduler) {
    error.clear();
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<SdlMixerAudioEngine>(new SdlMixerAudioEngine(scheduler));
}

bool SdlMixerAudioEngine::ensureOpen() {
    // After a first failure no further attempt is made; a device merely closed by quiet passes on
    // and is opened again.
    if (m_open || m_openFailed)
        return m_open;
    std::string error;
    if (!m_started) {
        // Opened at the first sound: until then no audio thread runs and no device is held.
        m_mix = MixerLibrary::get();
        if (m_mix == nullptr) {
            m_openFailed = true;  // logged by the loader
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
        } else {
            // Runs once per engine, not once per opening; the destructor's Quit and
            // SDL_QuitSubSystem undo it, guarded by m_started.
            m_mix->Init(MIX_INIT_OGG);
            m_started = true;
        }
    }
    // The buffer is 1024 sample frames, about 23 ms at 44100 Hz, well inside the quarter second of
    // kQuietBeforeClose.
    if (m_started && m_mix->OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
        error = SDL_GetError();
    if (!error.empty()) {
        if (m_openCount == 0) {
            m_openFailed = true;
            Log::warning("audio", "no sound (" + error + "): playing silently");
        } else if (m_reported.insert("").second) {
            // The device went away while closed: each later sound tries it again.
            Log::warning("audio", "the audio device did not open again (" + error + ")");
        }
        return false;
    }
    m_open = true;
    ++m_openCount;
    Log::debug("audio", "the audio device opened");
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // The device may grant something other than what was asked, so the real format is read back;
    // the cache check and secondsOf depend on it.
    m_mix->QuerySpec(&frequency, &format, &channels);
    if (m_frequency != 0 && (frequency != m_frequency || format != m_format || channels != m_channels))
        freeChunks();  // made for another device format: loaded again as they play
    m_frequency = frequency;
    m_format = format;
    m_channels = channels;
    m_mix->AllocateChannels(kChannels);
    // The volumes are set again at each opening, which also applies changes made while the device
    // was closed.
    m_mix->Volume(-1, mixVolume(m_effectsVolume));
    m_mix->VolumeMusic(mixVolume(m_musicVolume));
    return true;
}

void SdlMixerAudioEngine::closeDevice() {
    if (!m_open)
        return;
    m_mix->HaltChannel(-1);
    m_mix->HaltMusic();
    // The track is freed while the mixer is still open, before CloseAudio.
    m_music.reset();
    m_mix->CloseAudio();  // the loaded chunks stay, in the device's format
    m_open = false;
    Log::debug("audio", "the audio device closed: nothing plays");
    std::fill(m_channelEffect.begin(), m_channelEffect.end(), 0u);
}

void SdlMixerAudioEngine::freeChunks() {
    for (auto& [path, chunk] : m_chunks) {
        if (chunk != nullptr)
            m_mix->FreeChunk(chunk);
    }
    m_chunks.clear();
    m_peaks.clear();
}

SdlMixerAudioEngine::~SdlMixerAudioEngine() {
    // The timer's callback captures this, so it must be gone before the engine is.
    if (Scheduler* timers = scheduler())
        timers->unscheduleAllForTarget(this);
    // Without a start no chunk or track can have been loaded, so there is nothing to free.
    if (!m_started)
        return;
    closeDevice();
    freeChunks();
    m_mix->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Scheduler* SdlMixerAudioEngine::scheduler() const {
    if (m_scheduler != nullptr)
        return m_scheduler;
    Director* director = Director::getInstanceIfExists();
    return director != nullptr ? director->getScheduler() : nullptr;
}

bool SdlMixerAudioEngine::isQuiet() const {
    // Paused music counts as playing: closing the device would lose its place.
    return m_mix->Playing(-1) == 0 && (m_music == nullptr || m_mix->PlayingMusic() == 0);
}

void SdlMixerAudioEngine::checkQuietIn(float seconds) {
    Scheduler* timers = scheduler();
    if (timers == nullptr || !m_open || m_keepsDeviceOpen)
        return;  // without a frame clock the device stays open, as before the quiet checks
    // Only the latest look stands, even if it comes sooner than the one it replaces. A 5 s effect
    // sets a look at 5.25 s; a 0.1 s effect started at 1 s moves it to about 1.35 s. That look
    // finds the long effect busy and repeats each second until about 5.35 s, where quiet is seen,
    // and the device closes near 5.6 s.
    timers->unschedule(kQuietCheckKey, this);
    timers->schedule([this](float) { checkQuiet(); }, this, 0.f, 1, seconds, false, kQuietCheckKey);
}

void SdlMixerAudioEngine::checkQuiet() {
    if (!m_open)
        return;
    // A one-shot effect of 1 s is first looked at after 1.25 s with m_confirmQuiet false, so its
    // margin has already passed and the device closes at once. Only a look that found sound makes
    // the next quiet one wait again.
    if (!isQuiet()) {
        m_confirmQuiet = true;
        checkQuietIn(kBusyRecheck);
    } else if (m_confirmQuiet) {
        // The sound ended somewhere since the last look: its end may still be in the device.
        m_confirmQuiet = false;
        checkQuietIn(kQuietBeforeClose);
    } else {
        closeDevice();
    }
}

void SdlMixerAudioEngine::closeIfQuiet() {
    if (!m_open || m_keepsDeviceOpen || !isQuiet())
        return;
    if (Scheduler* timers = scheduler())
        timers->unschedule(kQuietCheckKey, this);
    closeDevice();
}

float SdlMixerAudioEngine::secondsOf(const Mix_Chunk& chunk) const {
    // Bytes in one sample frame: 2 channels of 16 bits make 4, so 176400 bytes at 44100 Hz last 1
    // s.
    const int frameBytes = m_channels * static_cast<int>(SDL_AUDIO_BITSIZE(m_format) / 8);
    if (m_frequency <= 0 || frameBytes <= 0)
        return 0.f;
    return static_cast<float>(chunk.alen) / static_cast<float>(frameBytes) / static_cast<float>(m_frequency);
}

std::string SdlMixerAudioEngine::resolve(const std::string& path) {
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    // The set is shared with the load failures below, so a path is warned about once whichever way
    // it fails.
    if (full.empty() && m_reported.insert(path).second)
        Log::warning("audio", "sound '" + path + "' not found");
    return full;
}

Mix_Chunk* SdlMixerAudioEngine::chunkFor(const std::string& path) {
    // Must come before the cache lookup: loading converts to the open device's format, and a
    // reopening in another format empties the cache.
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
    // A failure is cached as null too, so the file is not read again on each play; unloadEffect or
    // a change of device format clears the entry.
    m_chunks[path] = chunk;
    return chunk;
}

void SdlMixerAudioEngine::preloadEffect(const std::string& path) {
    // Loading needs an open device; while there is none the file is read when it plays.
    if (m_open)
        chunkFor(path);
}

void SdlMixerAudioEngine::unloadEffect(const std::string& path) {
    auto it = m_chunks.find(path);
    if (it == m_chunks.end())
        return;
    if (it->second != nullptr) {
        // Channels still reading this chunk's samples are halted before the memory is freed.
        for (int channel = 0; m_open && channel < kChannels; ++channel) {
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
    // The mixer picks a free channel for -1; the last argument counts extra repeats, so 0 plays
    // once and -1 loops without end.
    const int channel = m_mix->PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels)
        return 0;  // every channel busy
    // Done after the start so that the new effect's peak is counted with those already playing.
    balanceChannels();
    m_confirmQuiet = false;
    // A loop has no end to wait for, so it is polled; a one-shot is looked at just after it should
    // have ended.
    checkQuietIn(loop ? kBusyRecheck : secondsOf(*chunk) + kQuietBeforeClose);
    const unsigned id = m_nextEffectId++;
    // Zero means no effect, so the counter skips it when it wraps round.
    if (m_nextEffectId == 0)
        m_nextEffectId = 1;
    m_channelEffect[static_cast<std::size_t>(channel)] = id;
    return id;
}

// Runs when an effect starts or the volume changes, not when one ends, so the remaining effects
// keep their lowered level until then.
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
    // A gain of 0.7 is 89.6 steps and becomes 89.
    const int volume = static_cast<int>(std::floor(gain * MIX_MAX_VOLUME));
    for (int channel = 0; channel < kChannels; ++channel)
        if (m_mix->Playing(channel) != 0)
            m_mix->Volume(channel, volume);
}

void SdlMixerAudioEngine::stopEffect(unsigned effectId) {
    // Zero marks an unused slot in m_channelEffect, so it would otherwise match the idle channels.
    if (effectId == 0)
        return;
    for (int channel = 0; channel < kChannels; ++channel) {
        // A finished channel may have been reused by a newer effect: the id tells them apart.
        if (m_channelEffect[static_cast<std::size_t>(channel)] == effectId) {
            if (m_open)
                m_mix->HaltChannel(channel);
            m_channelEffect[static_cast<std::size_t>(channel)] = 0;
            checkQuietIn(kQuietBeforeClose);
        }
    }
}

void SdlMixerAudioEngine::stopAllEffects() {
    if (m_open) {
        m_mix->HaltChannel(-1);
        checkQuietIn(kQuietBeforeClose);
    }
    std::fill(m_channelEffect.begin(), m_channelEffect.end(), 0u);
}

void SdlMixerAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    // The old track is stopped and freed first, so it is gone even if the new file cannot be found
    // or loaded.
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
    // Music counts plays rather than repeats, so once is 1 here where PlayChannel takes 0.
    m_mix->PlayMusic(m_music->track, loop ? -1 : 1);
    m_confirmQuiet = false;
    checkQuietIn(kBusyRecheck);
}

void SdlMixerAudioEngine::stopBackgroundMusic() {
    if (m_open) {
        m_mix->HaltMusic();
        checkQuietIn(kQuietBeforeClose);
    }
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
    // PlayingMusic also reports a paused track, hence the separate pause test.
    return m_open && m_music != nullptr && m_mix->PlayingMusic() != 0 && m_mix->PausedMusic() == 0;
}

void SdlMixerAudioEngine::setEffectsVolume(float volume) {
    // The finite test comes first because clamp would let NaN through; NaN and infinity both
    // become 0, while 1.5 becomes 1.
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
