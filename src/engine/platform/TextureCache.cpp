/*
 * Hands out one shared texture per picture, keyed by resolved path. addImage() looks in the cache,
 * then among the textures set aside by the last emptying, then tries the sources in order: texture
 * pack, PNG file, generated picture, and an empty texture when all fail. Each loaded texture
 * carries a pixel source, a function that can fetch its pixels again. packEntryFor() has to run
 * before packPixels(), as it brings the pack and its root up to date.
 */
#include "engine/platform/TextureCache.h"

#include <cmath>
#include <filesystem>

#include "engine/base/Context.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GeneratedFiles.h"
#include "engine/platform/Image.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    return Context::current().get<TextureCache>(
        [] { return std::unique_ptr<TextureCache>(new TextureCache()); });
}

// An unresolved name serves as its own key, so a failed load is found again in the cache under
// that name.
std::string TextureCache::keyFor(const std::string& filename) const {
    const std::string path = FileUtils::getInstance().fullPathForFilename(filename);
    return path.empty() ? filename : path;
}

Texture2D* TextureCache::addImage(const std::string& filename) {
    const std::string key = keyFor(filename);
    if (auto found = m_textures.find(key); found != m_textures.end())
        return found->second.get();

    // Comes before the sources, so a picture that nodes still show is not decoded into a second
    // texture.
    if (Texture2D* revived = reviveRetired(key)) {
        m_textures.emplace(key, revived);
        return revived;
    }

    Image image;
    Texture2D* texture = nullptr;
    int width = 0;
    int height = 0;
    // The pack's table already gives the size, so the pixels can stay packed until the texture
    // needs them; the PNG branch decodes at once.
    if (const TexturePack::Entry* entry = packEntryFor(key)) {
        ++m_fromPack;
        texture = Texture2D::createWithPixelSource(entry->width, entry->height, packPixels(key),
                                                   m_contentScaleFactor, key);
    } else if (FileUtils::getInstance().isFileExist(key) && image.initWithFile(key)) {
        ++m_fromPng;
        width = image.getWidth();
        height = image.getHeight();
        texture = Texture2D::createWithPixels(width, height, image.takeData(), m_contentScaleFactor, key);
        // Captures the path by value and decodes the file anew, so it depends neither on `image`,
        // whose data was taken, nor on the cache. If the file has gone since, it returns no
        // pixels.
        texture->setPixelSource([key] {
            Image again;
            return again.initWithFile(key) ? again.takeData() : std::vector<std::uint8_t>{};
        });
    } else if (std::shared_ptr<GeneratedFiles> maker = GeneratedFiles::installed()) {
        // Also reached by a PNG that exists but does not decode, because the branch above tests
        // both.
        const std::string name = GeneratedFiles::nameUnderRoot(key);
        if (maker->makesFile(name) && maker->picture(name, image)) {
            width = image.getWidth();
            height = image.getHeight();
            texture = Texture2D::createWithPixels(width, height, image.takeData(), m_contentScaleFactor, key);
            texture->setPixelSource([maker, name] {
                Image again;
                return maker->picture(name, again) ? again.takeData() : std::vector<std::uint8_t>{};
            });
        }
    }
    if (texture == nullptr) {
        // removeTexture() leaves the name in this set, so a retry that fails again is not logged
        // until removeAllTextures() has cleared it.
        if (m_reportedFailures.insert(filename).second) {
            Log::warning("texture-cache", "cannot load \"" + filename + "\"; drawing nothing in its place");
        }
        texture = Texture2D::createEmpty(key);
    }
    m_textures.emplace(key, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    // Tried as given first, which spares the path look-up when the caller already has a resolved
    // key.
    if (auto found = m_textures.find(key); found != m_textures.end())
        return found->second.get();
    if (auto found = m_textures.find(keyFor(key)); found != m_textures.end())
        return found->second.get();
    return nullptr;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (texture == nullptr)
        return;
    // Searches the whole map by pointer. The erase may free the texture, so the pointer is
    // compared here but not dereferenced.
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        it = it->second.get() == texture ? m_textures.erase(it) : std::next(it);
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (m_textures.erase(key) == 0)
        m_textures.erase(keyFor(key));
}

void TextureCache::removeAllTextures() {
    dropUnusedRetired();
    // Empty textures are not set aside, so a file that failed to load gets another attempt.
    for (auto& [key, texture] : m_textures) {
        // Only the cache and perhaps this frame's pool hold the others: they go now.
        if (!texture->isEmpty() && texture->getReferenceCount() > 1)
            m_retired.insert_or_assign(key, std::move(texture));
    }
    m_textures.clear();
    m_reportedFailures.clear();
}

Texture2D* TextureCache::reviveRetired(const std::string& key) {
    dropUnusedRetired();
    auto found = m_retired.find(key);
    if (found == m_retired.end())
        return nullptr;
    // Moved out before the erase so the reference survives it. The raw pointer returned stays
    // valid when this local reference goes, because dropUnusedRetired() has just left only
    // textures that someone else holds too.
    const RefPtr<Texture2D> texture = std::move(found->second);
    m_retired.erase(found);
    // Loaded at another scale factor it has the wrong content size, so the file is decoded again
    // (the sizes are computed exactly as when the texture was made).
    const Size expected(static_cast<float>(texture->getPixelsWide()) / m_contentScaleFactor,
                        static_cast<float>(texture->getPixelsHigh()) / m_contentScaleFactor);
    // A picture 200 pixels wide loaded at factor 2 has a content width of 100. At factor 1 the
    // expected width is 200, so the result is null and addImage() loads it again, while nodes keep
    // the old texture.
    const bool sameScale = texture->getContentSize().width == expected.width &&
                           texture->getContentSize().height == expected.height;
    return sameScale ? texture.get() : nullptr;
}

void TextureCache::dropUnusedRetired() {
    // A count of 1 is this list's own reference: no node holds the texture any more.
    for (auto it = m_retired.begin(); it != m_retired.end();)
        it = it->second->getReferenceCount() <= 1 ? m_retired.erase(it) : std::next(it);
}

const TexturePack* TextureCache::getPack() {
    const std::string root = FileUtils::getInstance().getResourceRoot();
    // A failed try is remembered too: the same root then gives null without another look at the
    // disk or another warning.
    if (m_packTried && root == m_packRoot)
        return m_pack.get();
    m_packTried = true;
    m_packRoot = root;
    // Textures made from the old pack own a share of it through their pixel sources, so this does
    // not unmap it under them.
    m_pack.reset();
    if (root.empty())
        return nullptr;
    const std::string path = root + kPackFile;
    std::error_code missing;
    if (!std::filesystem::exists(path, missing))
        return nullptr;  // a root without a pack: every picture is a PNG file
    auto pack = std::make_shared<TexturePack>();
    std::string error;
    if (!pack->open(path, error)) {
        Log::warning("texture-cache", "the texture pack \"" + path + "\" is unusable (" + error +
                                          "); pictures load from their PNG files");
        return nullptr;
    }
    m_pack = std::move(pack);
    return m_pack.get();
}

// getPack() goes first because it refreshes m_packRoot, which the key is compared with. Under the
// root "res/", the key "res/ui/a.png" is looked up as "ui/a.png"; a key outside the root gives
// null.
const TexturePack::Entry* TextureCache::packEntryFor(const std::string& key) {
    const TexturePack* pack = getPack();
    if (pack == nullptr || key.size() <= m_packRoot.size() ||
        key.compare(0, m_packRoot.size(), m_packRoot) != 0)
        return nullptr;
    return pack->find(std::string_view(key).substr(m_packRoot.size()));
}

// Expects a key that packEntryFor() has found, so that m_pack is set and the key starts with the
// root. `logged` is held by pointer because the lambda cannot change its own captures, and its
// copies then share the flag.
Texture2D::PixelSource TextureCache::packPixels(const std::string& key) const {
    // The pack stays mapped while a texture may need its pixels; a damaged entry is logged once
    // and its PNG file read instead.
    return
        [pack = m_pack, key, name = key.substr(m_packRoot.size()), logged = std::make_shared<bool>(false)] {
            std::vector<std::uint8_t> rgba;
            std::string error;
            const TexturePack::Entry* entry = pack->find(name);
            if (entry != nullptr && pack->decode(*entry, rgba, error))
                return rgba;
            if (!*logged) {
                *logged = true;
                Log::warning("texture-cache", "\"" + name + "\" in the texture pack is unusable (" + error +
                                                  "); reading its PNG file");
            }
            Image image;
            return image.initWithFile(key) ? image.takeData() : std::vector<std::uint8_t>{};
        };
}

void TextureCache::setDecodingAhead(bool on) {
    if (on && !m_decodeAhead)
        m_decodeAhead = std::make_unique<DecodeAhead>();
    else if (!on)
        m_decodeAhead.reset();  // its thread ends; what nobody took is freed
}

// Takes m_pack as it stands and opens none, so nothing is queued before addImage() or getPack()
// has opened the pack.
void TextureCache::decodeAhead(const RenderQueue& queue) {
    if (!m_decodeAhead || !m_pack)
        return;
    for (const RenderCommand& command : queue.commands()) {
        const Texture2D* texture = command.texture;
        if (texture == nullptr || texture->hasPixelsInMemory() || texture->arePixelsComing())
            continue;
        // Pictures of the pack are cached under their resolved path below its root.
        const std::string& key = texture->getPath();
        if (key.size() <= m_packRoot.size() || key.compare(0, m_packRoot.size(), m_packRoot) != 0)
            continue;
        std::string name = key.substr(m_packRoot.size());
        if (m_pack->find(name) == nullptr)
            continue;
        // Without a job the walk ends, and the remaining pictures are left to their own pixel
        // sources. The lambda below shares ownership of the job, so the job lives as long as the
        // texture may ask for it.
        std::shared_ptr<DecodeAhead::Job> job = m_decodeAhead->queue(m_pack, std::move(name));
        if (!job)
            return;
        // The cache made the texture; its pixels are only filled in early.
        const_cast<Texture2D*>(texture)->setPixelsComing(
            [job](std::vector<std::uint8_t>& rgba) { return DecodeAhead::take(*job, rgba); });
    }
}

// Zero, negative, infinite and NaN factors leave the old one in place, since reviveRetired()
// divides by it.
void TextureCache::setContentScaleFactor(float factor) {
    if (std::isfinite(factor) && factor > 0.f)
        m_contentScaleFactor = factor;
}

}  // namespace engine
