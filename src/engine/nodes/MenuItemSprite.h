#pragma once
// A menu item shown by image nodes (sprites, labels, anything): the normal image, the selected
// image while pressed and the disabled image while disabled, each falling back to the normal one
// when absent. The images are children placed at the item's origin; the item's content size is
// the normal image's unless set afterwards.

#include "engine/nodes/MenuItem.h"

namespace engine {

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, Callback callback = {});
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                  Callback callback = {});
    bool init() override;
    bool init(Node* normalImage, Node* selectedImage, Node* disabledImage, Callback callback);

    // Each replaces the previous image of its role (null removes it).
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return m_normalImage; }
    Node* getSelectedImage() const { return m_selectedImage; }
    Node* getDisabledImage() const { return m_disabledImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    const char* getDescription() const override { return "MenuItemSprite"; }

private:
    void replaceImage(Node*& slot, Node* image, int zOrder);
    void updateImagesVisibility();

    // Weak: the images are children, retained as such; cleared when replaced.
    Node* m_normalImage = nullptr;
    Node* m_selectedImage = nullptr;
    Node* m_disabledImage = nullptr;
};

}  // namespace engine
