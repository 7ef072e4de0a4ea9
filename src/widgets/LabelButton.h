#pragma once
// A text button drawn with ColorLabels in label styles (normal, pressed at half opacity, and the
// disabled style), inside a one-item menu, with the normal style's back picture behind it. The
// button's visual centre is its position. Focused by the keyboard or a gamepad it shows a FocusMark
// round its label.

#include <functional>
#include <string>

#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Sprite.h"
#include "style/LabelStyles.h"
#include "style/StringNames.h"
#include "widgets/ColorLabel.h"
#include "widgets/FocusMark.h"

class LabelButton : public engine::Layer {
public:
    using Callback = std::function<void(engine::Ref* sender)>;  // sender: the pressed menu item

    static LabelButton* createButton(LABELS::LabelName normal, LABELS::LabelName disabled,
                                     LOCALITYC::StringName text, Callback callback);
    static LabelButton* createButton(LABELS::LabelName style, LOCALITYC::StringName text, Callback callback);
    bool initButton(LABELS::LabelName normal, LABELS::LabelName disabled, LOCALITYC::StringName text,
                    Callback callback);
    bool init(LABELS::LabelName normal, LABELS::LabelName disabled, LOCALITYC::StringName text,
              Callback callback) {
        return initButton(normal, disabled, text, std::move(callback));
    }

    void setString(const std::string& text);
    const std::string& getString() const { return m_normalLabel->getString(); }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_menuItem->isEnabled(); }
    // The normal label's unscaled size.
    engine::Size getLabelOriginContentSize() const { return m_normalLabel->getContentSize(); }
    // The unscaled size the button draws: its label, or its back picture where that is larger.
    engine::Size getDrawnOriginSize() const;
    void setStyleLabel(LABELS::LabelName style);
    void setOpacity(std::uint8_t opacity) override;
    void setScale(float scale) override;
    void updateStyle() override;
    void tryToCreateBackSprite();
    // False: the button never draws its style's back picture (an option of a toggle, which draws
    // one back for the whole row).
    void setBackAllowed(bool allowed);

    engine::MenuItemSprite* getMenuItem() const { return m_menuItem; }
    ColorLabel* getNormalLabel() const { return m_normalLabel; }
    engine::Sprite* getBackSprite() const { return m_backSprite; }
    LABELS::LabelName getNormalStyle() const { return m_normalStyle; }
    LABELS::LabelName getDisabledStyle() const { return m_disabledStyle; }

    const char* getDescription() const override { return "LabelButton"; }
    // Of the back picture's height, the room its two rounded ends take beside a stretched text.
    static constexpr float kBackEndShare = 0.5f;
    ~LabelButton() override;
    // Null until the button is first focused.
    FocusMark* getFocusMark() const { return m_focusMark; }

private:
    void halveSelectedOpacity();
    void fitItem();
    void fitBackToLabel();
    void showFocusMark(bool shown);

    Callback m_callback;
    LABELS::LabelName m_normalStyle = LABELS::FALLBACK;
    LABELS::LabelName m_disabledStyle = LABELS::FALLBACK;
    // Weak: all are children (the labels of the menu item).
    ColorLabel* m_normalLabel = nullptr;
    ColorLabel* m_selectedLabel = nullptr;
    ColorLabel* m_disabledLabel = nullptr;
    engine::MenuItemSprite* m_menuItem = nullptr;
    engine::Menu* m_menu = nullptr;          // z-order 2, at (0, 0)
    engine::Sprite* m_backSprite = nullptr;  // z-order 1; null when the style names none
    FocusMark* m_focusMark = nullptr;        // weak: child at z-order 3; made at the first focus
    bool m_backAllowed = true;               // false: no back picture whatever the style
};
