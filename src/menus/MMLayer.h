#pragma once
// The base of every main-menu page: a layer of the panel's size with a back callback (the root
// page's back closes the menu, the others' back returns to the root page) and a flag that the
// player changed something on it.

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/nodes/Layer.h"
#include "widgets/LabelButton.h"

class MMLayer : public engine::Layer {
public:
    using BackCallback = std::function<void(engine::Ref* sender)>;  // sender: the page

    virtual void show();
    virtual void hide();
    // Stores the size, makes it the content size and centres the page on its parent's origin.
    virtual void setLayerSize(const engine::Size& size);
    virtual bool getIsChanged() const { return m_isChanged; }
    virtual void setIsChanged(bool changed) { m_isChanged = changed; }

    void setBackCallBack(BackCallback callback);
    // The back callback (when set) with this page as sender, then the click sound.
    void goBack();
    const engine::Size& getLayerSize() const { return m_layerSize; }

    // The click sound, when sounds are on.
    static void playClickSound();

    // A visible way back: "< Back" in the card's top-left corner, pressing it goes back as the
    // back key does. Made once; restyleBackControl() gives it its text and place again after a
    // change of look.
    void addBackControl();
    void restyleBackControl();
    LabelButton* getBackControl() const { return m_backControl.get(); }
    static constexpr const char* kBackText = "< Back";

    const char* getDescription() const override { return "MMLayer"; }

protected:
    // Engine layer initialisation, then setLayerSize; subclasses add their content after it.
    virtual bool initMenuLayer(const engine::Size& size);

    BackCallback m_backCallback;
    bool m_isBackCallback = false;
    engine::Size m_layerSize;
    bool m_isChanged = false;                   // set by a page when the player changed one of its values
    engine::RefPtr<LabelButton> m_backControl;  // also a child; null until addBackControl()

private:
    void placeBackControl();
};
