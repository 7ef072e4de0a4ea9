/*
 * Builds, levels up, slides and animates one square of the board. The tile itself runs the slide,
 * the delayed calls and its removal, while the picture and the number, its faces, run the scaling
 * animations. A level change goes into the current level first and becomes visible once it is
 * copied to the displayed level and applyLook runs, so a merge can count at once and show later.
 * The slide and the delayed calls are kept and run again, but one that still has a target is busy
 * and gets replaced, not re-aimed.
 */
#include "board/PlaygroundTile.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/nodes/Sprite.h"
#include "style/StyleManager.h"
#include "widgets/ColorLabel.h"
#include "widgets/Helper.h"

namespace {
// Used when no style is loaded or the style's entry has no texture.
constexpr const char* kTileTexture = "tileBackground.png";
}

PlaygroundTile* PlaygroundTile::createTile(const engine::Size& size) {
    return engine::makeAutoreleased<PlaygroundTile>(size);
}

PlaygroundTile* PlaygroundTile::createTileWithDelay(const engine::Size& size, float delay) {
    return engine::makeAutoreleased<PlaygroundTile>(size, delay);
}

// Fails when the base layer or the picture cannot be made; a missing label does not fail it. The
// levels are set before applyLook, which reads the displayed one.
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
    const auto* style = StyleManager::getInstance()->getTextureInfo(
        static_cast<TEXTURES::TextureName>(getTextureStyleForLevel(1)));
    m_background = style != nullptr && style->texture != nullptr
                       ? engine::Sprite::createWithTexture(style->texture.get())
                       : engine::Sprite::create(kTileTexture);
    if (m_background == nullptr)
        return false;
    m_background->setPosition(engine::Vec2(0.f, 0.f));
    addChild(m_background, 1);
    applyLook(true);  // the level-1 picture and label; the board sets the real level next

    setAnchorPoint(engine::Vec2(0.f, 0.f));
    // Worked out after the look is applied, because the scale comes from the content size of the
    // picture.
    applyScale();
    setContentSize(engine::Size(size.width * m_tileScaleX, size.height * m_tileScaleY));
    return true;
}

bool PlaygroundTile::initTileWithDelay(const engine::Size& size, float delay) {
    if (!initTile(size))
        return false;
    // The tile stays hidden until the delayed call runs respawnAnimation, which makes it visible
    // again.
    setVisible(false);
    runDelayedCall(POP_DELAY, kPopTag, delay, [this] { respawnAnimation(); });
    return true;
}

// Whatever runs under the tag is stopped before delayedCall looks at the slot. In the other order
// the slot's own action would still have a target and be rebuilt instead of run again.
void PlaygroundTile::runDelayedCall(DelaySlot slot, int tag, float delay, const std::function<void()>& call) {
    stopActionByTag(tag);
    engine::Action* action = delayedCall(slot, delay, call);
    action->setTag(tag);
    runAction(action);
}

// Three outcomes: an empty or busy slot is built anew, an idle one with another delay is retimed,
// and an idle one with the same delay is returned as it is. `call` is taken in the first case
// alone; the other two keep the call the slot was built with.
engine::Action* PlaygroundTile::delayedCall(DelaySlot slot, float delay, const std::function<void()>& call) {
    DelayedCall& cached = m_delayed[slot];
    // Still running under another tag: this call needs its own.
    if (!cached.action || cached.action->getTarget() != nullptr) {
        cached.wait = engine::DelayTime::create(delay);
        // The slot keeps its own reference to the wait inside the sequence, so that a later call
        // can change the delay without building either again.
        cached.action = engine::Sequence::create(cached.wait.get(), engine::CallFunc::create(call));
        cached.delay = delay;
    } else if (cached.delay != delay) {
        // Another delay (a new game's second tile pops in later): the same parts, retimed.
        cached.wait->init(delay);
        // Comes after the wait has its new delay, so the sequence is retimed from the changed
        // part.
        cached.action->retime();
        cached.delay = delay;
    }
    return cached.action.get();
}

// Fills empty slots and makes the slide unless one with this duration and rate exists. Nothing is
// started here; runDelayedCall and slideTo start the prepared actions, and a slot prepared for
// another delay is retimed then.
void PlaygroundTile::prepareTurnActions(float slideDuration, float slideRate,
                                        const std::function<void()>& leave) {
    // A slot already built (a tile made hidden has its pop-in running) is left as it is.
    if (!m_delayed[LEVEL_DELAY].action)
        delayedCall(LEVEL_DELAY, slideDuration, [this] { showRaisedLevel(); });
    if (!m_delayed[POP_DELAY].action)
        delayedCall(POP_DELAY, slideDuration, [this] { respawnAnimation(); });
    if (!m_delayed[LEAVE_DELAY].action)
        delayedCall(LEAVE_DELAY, slideDuration, leave);
    if (!m_slide || m_slideDuration != slideDuration || m_slideRate != slideRate) {
        // The current position is only a placeholder target; slideTo gives the move its real one
        // before running it.
        m_slideMove = engine::MoveTo::create(slideDuration, getPosition());
        m_slide = engine::EaseOut::create(m_slideMove.get(), slideRate);
        m_slideDuration = slideDuration;
        m_slideRate = slideRate;
    }
}

// Stops the running slide first, so the kept one can be idle and used again. It is rebuilt when
// there is none, when duration or rate differ, or when it still has a target.
void PlaygroundTile::slideTo(const engine::Vec2& position, float duration, float rate) {
    stopActionByTag(kSlideTag);
    if (!m_slide || m_slideDuration != duration || m_slideRate != rate || m_slide->getTarget() != nullptr) {
        m_slideMove = engine::MoveTo::create(duration, position);
        m_slide = engine::EaseOut::create(m_slideMove.get(), rate);
        m_slideDuration = duration;
        m_slideRate = rate;
    } else {
        // The move sits inside the kept ease, so starting it over with a new target re-aims the
        // whole slide.
        m_slideMove->init(duration, position);
    }
    m_slide->setTag(kSlideTag);
    runAction(m_slide.get());
}

// Old actions go first, then state, look and size are set, and a delayed pop-in starts last. The
// cell index is left alone, so the caller sets it with setPlaygroundIndex.
void PlaygroundTile::reuse(const engine::Size& size, int level, float delay) {
    // A delayed level change or a pending removal from the tile's earlier use would otherwise
    // still fire on the renewed tile.
    stopAllActions();
    for (engine::Node* face :
         {static_cast<engine::Node*>(m_background), static_cast<engine::Node*>(m_label)}) {
        if (face != nullptr) {
            face->stopAllActions();
            // At rest: a number kept from before keeps the scale that fits it in the picture.
            face->setScale(restScaleOf(face));
        }
    }
    // Both levels are set together, so the look applied below shows the new level with no lag.
    m_currentLevel = level;
    m_displayedLevel = level;
    m_previousLevel = -1;
    m_previousPlaygroundIndex = -1;
    m_lastAction = TILE_CREATED;
    setRotation(0.f);
    setVisible(true);
    applyLook(false);
    // An unchanged size keeps the scale and content size it already has.
    if (!(m_tileSize == size)) {
        m_tileSize = size;
        applyScale();
        setContentSize(engine::Size(size.width * m_tileScaleX, size.height * m_tileScaleY));
    }
    if (delay > 0.f) {
        setVisible(false);
        runDelayedCall(POP_DELAY, kPopTag, delay, [this] { respawnAnimation(); });
    }
}

// Stretches the picture to the tile on each axis separately: a tile 150 wide over a picture 200
// wide gets an x scale of 0.75, whatever the heights give.
void PlaygroundTile::applyScale() {
    const engine::Size picture = m_background != nullptr ? m_background->getContentSize() : engine::Size();
    // A missing picture has no size; the tile then keeps scale 1 instead of dividing by zero.
    m_tileScaleX = picture.width > 0.f ? m_tileSize.width / picture.width : 1.f;
    m_tileScaleY = picture.height > 0.f ? m_tileSize.height / picture.height : 1.f;
    engine::Node::setScale(m_tileScaleX, m_tileScaleY);
}

TileValue PlaygroundTile::getTileValue(int level) {
    return tileValueOfLevel(level);
}

// Level 0 gives 10 and level 3 gives 13; a wall gives 8, and all other numbers, negative ones
// included, give 9.
int PlaygroundTile::getTextureStyleForLevel(int level) {
    if (level >= 0 && level <= kMaxTileLevel)
        return 10 + level;
    return level == TILE_WALL ? 8 : 9;
}

// Level 0 gives 45 and level 11 gives 56. Levels that are neither numbers nor a wall share 45 with
// level 0, which does not show, because applyLook hides the label of an empty tile.
int PlaygroundTile::getLabelStyleForLevel(int level) {
    if (level >= 0 && level <= kMaxTileLevel)
        return 45 + level;
    return level == TILE_WALL ? 44 : 45;
}

void PlaygroundTile::setLevel(int level) {
    m_currentLevel = level;
    updateTileData();
}

// The look is refreshed before the bounce because fitting the new number can change the label's
// rest scale, and the bounce scales around it.
void PlaygroundTile::increaseLevel() {
    m_previousLevel = m_currentLevel;
    ++m_currentLevel;
    updateTileData();
    newLevelAnimation();
}

// A tile at level 3 has current level 4 and previous level 3 at once, while the displayed level
// stays 3 until the delay ends. A second raise within the delay replaces the pending call, and the
// picture then goes straight to the last level.
void PlaygroundTile::increaseLevelWithDelay(float delay) {
    m_previousLevel = m_currentLevel;
    ++m_currentLevel;
    runDelayedCall(LEVEL_DELAY, kLevelDelayTag, delay, [this] { showRaisedLevel(); });
}

void PlaygroundTile::showRaisedLevel() {
    updateTileData();
    newLevelAnimation();
}

void PlaygroundTile::updateTileData() {
    m_displayedLevel = m_currentLevel;
    applyLook(false);
}

// The look is forced because a style switch changes the picture without changing the level. It
// comes before applyScale, which measures the picture. A merge still waiting to show is shown here
// at once.
void PlaygroundTile::restyle(const engine::Size& size) {
    m_displayedLevel = m_currentLevel;
    applyLook(true);
    m_tileSize = size;
    applyScale();
}

// The old label leaves the parent before the pointer is dropped. If no new one can be made,
// m_label stays null, which the other methods allow for.
void PlaygroundTile::createTitle(LABELS::LabelName labelName) {
    if (m_label != nullptr) {
        m_label->removeFromParent();
        m_label = nullptr;
    }
    const LABELS::LabelStyleInfo style = StyleManager::getInstance()->getLabelStyleInfo(labelName);
    ColorLabel* label = ColorLabel::createLabel(labelName, style.text);
    m_labelStyle = labelName;
    if (label == nullptr)
        return;
    // Every number a tile can show fits the label's storage: a merge lays out without allocating.
    label->reserveLayout(kLongestTitle);
    label->setPosition(engine::Vec2(0.f, 0.f));
    addChild(label, 2);
    m_label = label;
    fitLabel();
}

float PlaygroundTile::restScaleOf(const engine::Node* face) const {
    return face == static_cast<const engine::Node*>(m_label) ? m_labelRestScale : 1.f;
}

// With a picture 200 wide the room is 172, so a number 215 wide rests at 0.8 and one 100 wide
// rests at 1.
void PlaygroundTile::fitLabel() {
    if (m_label == nullptr || m_background == nullptr)
        return;
    // The picture's width less a margin on either side.
    const float room = m_background->getContentSize().width * kLabelRoom;
    const float width = m_label->getContentSize().width;
    m_labelRestScale = width > room && width > 0.f ? room / width : 1.f;
    m_label->setScale(m_labelRestScale);
}

void PlaygroundTile::applyLook(bool force) {
    const int level = m_displayedLevel;
    // Same level, same style: the picture and label already show it. Merges and spawns set a level
    // once per tile, so skipping the rebuild keeps a turn free of label work it does not need.
    if (force || level != m_lookLevel) {
        m_lookLevel = level;
        // The current style picks picture, tint and opacity; before any style is loaded the tile
        // keeps the plain picture.
        const auto styles = StyleManager::getInstance();
        const auto* texture =
            styles->getTextureInfo(static_cast<TEXTURES::TextureName>(getTextureStyleForLevel(level)));
        if (texture != nullptr && texture->texture != nullptr)
            HELPER::updateSpriteStyle(texture, m_background);
        const auto labelName = static_cast<LABELS::LabelName>(getLabelStyleForLevel(level));
        // Different levels can share a label style, as level 0 and an empty tile do; the label is
        // then left alone unless the look is forced.
        if (m_label == nullptr) {
            createTitle(labelName);
        } else if (force || labelName != m_labelStyle) {
            // Restyled in place: the label keeps its pieces and only lays out what changed.
            const LABELS::LabelStyleInfo style = styles->getLabelStyleInfo(labelName);
            m_labelStyle = labelName;
            m_label->updateStringWithStyle(style, style.text);
            fitLabel();
        }
    }
    // Outside the check above, so the label's visibility is set on each call, even when nothing
    // was restyled.
    if (m_label != nullptr)
        m_label->setVisible(getTileValue(level) != TILE_EMPTY);
}

// The maker is handed the face, so it can set a starting scale and aim at that face's own rest
// scale.
template <typename MakeAction>
void PlaygroundTile::runOnFaces(int tag, MakeAction make) {
    for (engine::Node* face :
         {static_cast<engine::Node*>(m_background), static_cast<engine::Node*>(m_label)}) {
        if (face != nullptr)
            face->runActionReplacingTag(make(face), tag);
    }
}

// The picture grows from 0.5 to 1; a number resting at 0.8 grows from 0.4 to 0.8.
void PlaygroundTile::respawnAnimation() {
    setVisible(true);
    runOnFaces(kPopTag, [this](engine::Node* face) {
        face->setScale(0.5f * restScaleOf(face));
        return engine::ScaleTo::create(kPopDuration, restScaleOf(face));
    });
}

// A number resting at 0.8 swells to 0.92 and returns, 0.07 seconds each way.
void PlaygroundTile::newLevelAnimation() {
    runOnFaces(kNewLevelTag, [this](engine::Node* face) {
        return engine::Sequence::create(engine::ScaleTo::create(kPopDuration, 1.15f * restScaleOf(face)),
                                        engine::ScaleTo::create(kPopDuration, restScaleOf(face)));
    });
}

// Uses the pop-in's tag, so a pop-in still running is replaced instead of pulling the scale the
// other way. The faces are left at half size, which reuse() puts right.
void PlaygroundTile::destroyAnimation() {
    runOnFaces(kPopTag, [this](engine::Node* face) {
        face->setScale(restScaleOf(face));
        return engine::ScaleTo::create(kPopDuration, 0.5f * restScaleOf(face));
    });
}

void PlaygroundTile::destroy() {
    removeFromParent();
}

// The faces shrink while the tile waits for the same kPopDuration, so it leaves the parent as the
// shrink ends.
void PlaygroundTile::destroyWithAnimation() {
    destroyAnimation();
    runActionReplacingTag(
        engine::Sequence::create(engine::DelayTime::create(kPopDuration), engine::RemoveSelf::create()),
        kDestroyTag);
}
