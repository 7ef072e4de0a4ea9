#include "board/PlaygroundTile.h"

#include <algorithm>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/nodes/Sprite.h"
#include "style/TextureManager.h"

namespace {
constexpr const char* kTileTexture = "tileBackground.png";
}

PlaygroundTile* PlaygroundTile::createTile(const engine::Size& size) {
    return engine::makeAutoreleased<PlaygroundTile>(size);
}

PlaygroundTile* PlaygroundTile::createTileWithDelay(const engine::Size& size, float delay) {
    return engine::makeAutoreleased<PlaygroundTile>(size, delay);
}

bool PlaygroundTile::initTile(const engine::Size& size) {
    if (!engine::Layer::init())
        return false;
    m_currentLevel = 1;
    m_displayedLevel = 1;
    m_previousLevel = -1;
    m_previousPlaygroundIndex = -1;
    m_lastAction = TILE_CREATED;
    m_tileSize = size;

    // The style's loaded picture when a style is loaded (no file lookup per tile), else the file.
    const auto* style = TextureManager::getInstance()->getTextureStyleInfo(
        static_cast<TEXTURES::TextureName>(getTextureStyleForLevel(1)));
    m_background = style != nullptr && style->texture != nullptr
                       ? engine::Sprite::createWithTexture(style->texture.get())
                       : engine::Sprite::create(kTileTexture);
    if (m_background == nullptr)
        return false;
    m_background->setPosition(engine::Vec2(0.f, 0.f));
    addChild(m_background, 1);
    applyLook();  // the level-1 look; the board sets the real level next

    setAnchorPoint(engine::Vec2(0.f, 0.f));
    applyScale();
    setContentSize(engine::Size(size.width * m_tileScaleX, size.height * m_tileScaleY));
    return true;
}

bool PlaygroundTile::initTileWithDelay(const engine::Size& size, float delay) {
    if (!initTile(size))
        return false;
    setVisible(false);
    runActionReplacingTag(engine::Sequence::create(engine::DelayTime::create(delay),
                                                   engine::CallFunc::create([this] { respawnAnimation(); })),
                          kPopTag);
    return true;
}

void PlaygroundTile::applyScale() {
    const engine::Size picture = m_background != nullptr ? m_background->getContentSize() : engine::Size();
    // A missing picture has no size; the tile then keeps scale 1 instead of dividing by zero.
    m_tileScaleX = picture.width > 0.f ? m_tileSize.width / picture.width : 1.f;
    m_tileScaleY = picture.height > 0.f ? m_tileSize.height / picture.height : 1.f;
    engine::Node::setScale(m_tileScaleX, m_tileScaleY);
}

TileValue PlaygroundTile::getTileValue(int level) {
    if ((level >= 0 && level <= kMaxTileLevel) || level == TILE_WALL)
        return static_cast<TileValue>(level);
    return TILE_EMPTY;
}

std::string PlaygroundTile::getTitleForLevel(int level) {
    if (level < 1 || level > kMaxTileLevel)
        return std::string();
    return std::to_string(1LL << level);
}

int PlaygroundTile::getTextureStyleForLevel(int level) {
    if (level >= 0 && level <= kMaxTileLevel)
        return 10 + level;
    return level == TILE_WALL ? 8 : 9;
}

int PlaygroundTile::getLabelStyleForLevel(int level) {
    if (level >= 0 && level <= kMaxTileLevel)
        return 45 + level;
    return level == TILE_WALL ? 44 : 45;
}

void PlaygroundTile::setLevel(int level) {
    m_currentLevel = level;
    updateTileData();
}

void PlaygroundTile::increaseLevel() {
    m_previousLevel = m_currentLevel;
    ++m_currentLevel;
    updateTileData();
    newLevelAnimation();
}

void PlaygroundTile::increaseLevelWithDelay(float delay) {
    m_previousLevel = m_currentLevel;
    ++m_currentLevel;
    runActionReplacingTag(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([this] {
                                     updateTileData();
                                     newLevelAnimation();
                                 })),
        kLevelDelayTag);
}

void PlaygroundTile::updateTileData() {
    m_displayedLevel = m_currentLevel;
    applyLook();
}

void PlaygroundTile::updateStyle(const engine::Size& size) {
    updateTileData();
    m_tileSize = size;
    applyScale();
}

void PlaygroundTile::applyLook() {
    // The current style picks picture, tint and opacity; before any style is loaded the tile keeps
    // the plain picture.
    const auto* style = TextureManager::getInstance()->getTextureStyleInfo(
        static_cast<TEXTURES::TextureName>(getTextureStyleForLevel(m_displayedLevel)));
    if (style != nullptr && style->texture != nullptr && m_background != nullptr) {
        if (m_background->getTexture() != style->texture.get())
            m_background->setTexture(style->texture.get());
        m_background->setColor(style->tint);
        m_background->setOpacity(static_cast<std::uint8_t>(std::clamp(style->opacity, 0, 255)));
    }
    if (m_label != nullptr)
        m_label->setVisible(getTileValue(m_displayedLevel) != TILE_EMPTY);
}

template <typename MakeAction>
void PlaygroundTile::runOnFaces(int tag, MakeAction make) {
    for (engine::Node* face : {static_cast<engine::Node*>(m_background), m_label}) {
        if (face != nullptr)
            face->runActionReplacingTag(make(face), tag);
    }
}

void PlaygroundTile::respawnAnimation() {
    setVisible(true);
    runOnFaces(kPopTag, [](engine::Node* face) {
        face->setScale(0.5f);
        return engine::ScaleTo::create(kPopDuration, 1.f);
    });
}

void PlaygroundTile::newLevelAnimation() {
    runOnFaces(kNewLevelTag, [](engine::Node*) {
        return engine::Sequence::create(engine::ScaleTo::create(kPopDuration, 1.15f),
                                        engine::ScaleTo::create(kPopDuration, 1.f));
    });
}

void PlaygroundTile::destroyAnimation() {
    runOnFaces(kPopTag, [](engine::Node* face) {
        face->setScale(1.f);
        return engine::ScaleTo::create(kPopDuration, 0.5f);
    });
}

void PlaygroundTile::destroy() {
    removeFromParent();
}

void PlaygroundTile::destroyWithAnimation() {
    destroyAnimation();
    runActionReplacingTag(
        engine::Sequence::create(engine::DelayTime::create(kPopDuration), engine::RemoveSelf::create()),
        kDestroyTag);
}
