#pragma once
// Decoded textures by file, loaded once and shared: every sprite showing "button.png" uses the same
// Texture2D. The cache retains what it holds until it is emptied. Pictures of the resource root
// come from its texture pack (kPackFile, made at build time) when it holds them, else from their
// PNG files, as downloaded pictures always do.

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/RefPtr.h"
#include "engine/platform/DecodeAhead.h"
#include "engine/platform/TexturePack.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Texture2D.h"

namespace engine {

class TextureCache final {
public:
    static TextureCache& getInstance();

    // The texture of a PNG file (name resolved by FileUtils::fullPathForFilename), cached by the
    // resolved path. A missing or undecodable file gives an EMPTY texture (zero size, draws
    // nothing), cached under the name so the failure is logged once, not every frame. Never null.
    // The cache keeps the texture; callers that hold it beyond the frame retain it.
    Texture2D* addImage(const std::string& filename);
    // The cached texture for a name or resolved path; null when not cached.
    Texture2D* getTextureForKey(const std::string& key) const;

    // Drops the cache's reference (textures still used by nodes stay alive with them). A
    // texture that failed to load is retried on the next addImage.
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Emptying keeps aside, without counting them, the textures that nodes still show: asking
    // for such a file again hands back the same pixels instead of decoding it a second time (a
    // style switch keeps the font pages it still uses). One that nodes let go of is dropped at the
    // next addImage or emptying, and none is reused after the scale factor changed.
    void removeAllTextures();
    std::size_t textureCount() const { return m_textures.size(); }

    // Points per pixel of the loaded pictures: content size = pixels ÷ this factor. The Director
    // sets it when it picks the picture folder (2 for "ImagesVeryBig", say) and should then call
    // removeAllTextures() so that pictures already loaded get the new size.
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return m_contentScaleFactor; }

    // The pack file under the resource root.
    static constexpr const char* kPackFile = "textures.pack";
    // The pack of the current resource root (opened on first use, again when the root changes);
    // null when the root has none or it is unusable (logged once).
    const TexturePack* getPack();
    // How many pictures came from the pack and from PNG files since start (for the benchmarks).
    std::size_t picturesFromPack() const { return m_fromPack; }

    // While on, the pack's pictures that a frame is about to draw without their pixels in memory
    // are decoded on a thread of their own, in draw order, while the frame draws what comes before
    // them (a program turns it on for its first frame). Off drops what was not decoded yet and the
    // pixels nobody took.
    void setDecodingAhead(bool on);
    bool isDecodingAhead() const { return m_decodeAhead != nullptr; }
    void decodeAhead(const RenderQueue& queue);

private:
    TextureCache() = default;
    std::string keyFor(const std::string& filename) const;
    // The texture of `key` set aside by the last emptying if nodes still use it (loaded at the
    // current scale factor), taken out of the set-aside list; else null.
    Texture2D* reviveRetired(const std::string& key);
    void dropUnusedRetired();
    // The pack's entry for the resolved path `key`; null when there is no pack or it lacks one.
    const TexturePack::Entry* packEntryFor(const std::string& key);
    // Decodes the entry of `key` when a texture first needs its pixels (and again after they were
    // released); a damaged entry is logged once and the PNG file of `key` read instead.
    Texture2D::PixelSource packPixels(const std::string& key) const;

    std::unordered_map<std::string, RefPtr<Texture2D>> m_textures;  // key: resolved path, or the
                                                                    // name when it did not resolve
    std::unordered_set<std::string> m_reportedFailures;             // names already logged as missing
    std::unordered_map<std::string, RefPtr<Texture2D>> m_retired;   // set aside by removeAllTextures;
                                                                    // never empty textures
    float m_contentScaleFactor = 1.f;                               // always > 0
    std::shared_ptr<TexturePack> m_pack;                            // null until opened, or unusable;
                                                                    // shared with the textures it made
    std::string m_packRoot;                                         // root m_pack was tried for; "" none
    bool m_packTried = false;                                       // m_packRoot was looked at
    std::size_t m_fromPack = 0;
    std::size_t m_fromPng = 0;
    std::unique_ptr<DecodeAhead> m_decodeAhead;  // null while not decoding ahead
};

}  // namespace engine
