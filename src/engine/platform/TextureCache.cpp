#include "engine/platform/TextureCache.h"

#include <cmath>
#include <cstdio>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

std::string TextureCache::keyFor(const std::string& filename) const {
    const std::string path = FileUtils::getInstance().fullPathForFilename(filename);
    return path.empty() ? filename : path;
}

Texture2D* TextureCache::addImage(const std::string& filename) {
    const std::string key = keyFor(filename);
    if (auto found = m_textures.find(key); found != m_textures.end())
        return found->second.get();

    Image image;
    Texture2D* texture = nullptr;
    if (FileUtils::getInstance().isFileExist(key) && image.initWithFile(key)) {
        const int width = image.getWidth(), height = image.getHeight();
        texture = Texture2D::createWithPixels(width, height, image.takeData(), m_contentScaleFactor, key);
    }
    if (texture == nullptr) {
        if (m_reportedFailures.insert(filename).second) {
            std::fprintf(stderr, "TextureCache: cannot load \"%s\"; drawing nothing in its place\n",
                         filename.c_str());
        }
        texture = Texture2D::createEmpty(key);
    }
    m_textures.emplace(key, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    if (auto found = m_textures.find(key); found != m_textures.end())
        return found->second.get();
    if (auto found = m_textures.find(keyFor(key)); found != m_textures.end())
        return found->second.get();
    return nullptr;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (texture == nullptr)
        return;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        it = it->second.get() == texture ? m_textures.erase(it) : std::next(it);
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (m_textures.erase(key) == 0)
        m_textures.erase(keyFor(key));
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
    m_reportedFailures.clear();
}

void TextureCache::setContentScaleFactor(float factor) {
    if (std::isfinite(factor) && factor > 0.f)
        m_contentScaleFactor = factor;
}

}  // namespace engine
