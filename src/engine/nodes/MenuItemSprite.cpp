/*
 * Keeps up to three child nodes as images and shows one of them according to the item's flags.
 * Each image setter swaps its slot through replaceImage, and changes of image, selection or
 * enabled state end in updateImagesVisibility, which works out the choice afresh.
 */
#include "engine/nodes/MenuItemSprite.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, Callback callback) {
    return create(normalImage, selectedImage, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                       Callback callback) {
    return makeAutoreleased<MenuItemSprite>(normalImage, selectedImage, disabledImage, std::move(callback));
}

bool MenuItemSprite::init() {
    return init(nullptr, nullptr, nullptr, Callback());
}

bool MenuItemSprite::init(Node* normalImage, Node* selectedImage, Node* disabledImage, Callback callback) {
    if (!MenuItem::init(std::move(callback)))
        return false;
    setNormalImage(normalImage);
    setSelectedImage(selectedImage);
    setDisabledImage(disabledImage);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int zOrder) {
    // Setting the same node again must not remove it, as removal could drop its last reference.
    if (slot == image)
        return;
    // An image already shown elsewhere cannot be adopted: a node has one parent.
    if (image != nullptr && image->getParent() != nullptr && image->getParent() != this)
        image = nullptr;
    if (slot != nullptr)
        removeChild(slot, true);
    // The slot is a bare pointer, so it is overwritten right after the old child is released.
    slot = image;
    if (image != nullptr) {
        if (image->getParent() != this)
            addChild(image, zOrder);
        // With its anchor at the corner, an image at (0, 0) starts at the item's bottom-left
        // corner.
        image->setAnchorPoint(Vec2(0.f, 0.f));
        image->setPosition(Vec2(0.f, 0.f));
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_normalImage, image, 0);
    // Without a normal image the previous size stays.
    if (m_normalImage != nullptr)
        setContentSize(m_normalImage->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(m_selectedImage, image, 0);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(m_disabledImage, image, 0);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // The normal image is the fallback. A disabled item ignores its selected flag: with no
    // disabled image it shows the normal one even while pressed.
    Node* shown = m_normalImage;
    if (!m_enabled) {
        if (m_disabledImage != nullptr)
            shown = m_disabledImage;
    } else if (m_selected && m_selectedImage != nullptr) {
        shown = m_selectedImage;
    }
    for (Node* image : {m_normalImage, m_selectedImage, m_disabledImage}) {
        if (image != nullptr)
            image->setVisible(image == shown);
    }
}

}  // namespace engine
