#pragma once
// The modal question card over the board: a title, a confirm and a cancel button (or a single
// button), and optional extra buttons along its bottom edge. Its origin is the card's centre; it
// carries the node tag 99999 by which game screens find, turn and remove alerts. Shown, it holds
// the keyboard's focus: Enter confirms, Escape cancels (each as a tap on its button would).

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Focusable.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "style/LabelStyles.h"
#include "style/StringNames.h"
#include "style/TextureStyles.h"
#include "widgets/ColorLabel.h"
#include "widgets/LabelButton.h"

class AlertLayer : public engine::Node, public engine::FocusGroup {
public:
    using Callback = std::function<void(engine::Ref* sender)>;  // sender: the pressed item

    static constexpr int ALERT_TAG = 99999;
    static constexpr int FADE_ACTION_TAG = 99998;
    // The widest a title may be, as a share of the card's width.
    static constexpr float kTitleWidthShare = 0.92f;

    // Two buttons.
    static AlertLayer* createLayer(engine::Size size, LABELS::LabelName titleStyle,
                                   LOCALITYC::StringName titleText, LABELS::LabelName confirmStyle,
                                   LOCALITYC::StringName confirmText, LABELS::LabelName cancelStyle,
                                   LOCALITYC::StringName cancelText, Callback confirmCallback,
                                   Callback cancelCallback);
    // One button; its callback is the cancel callback.
    static AlertLayer* createLayer(engine::Size size, LABELS::LabelName titleStyle,
                                   LOCALITYC::StringName titleText, LABELS::LabelName buttonStyle,
                                   LOCALITYC::StringName buttonText, Callback callback);
    bool initLayer(engine::Size size, LABELS::LabelName titleStyle, LOCALITYC::StringName titleText,
                   LABELS::LabelName confirmStyle, LOCALITYC::StringName confirmText,
                   LABELS::LabelName cancelStyle, LOCALITYC::StringName cancelText, Callback confirmCallback,
                   Callback cancelCallback);
    bool initLayer(engine::Size size, LABELS::LabelName titleStyle, LOCALITYC::StringName titleText,
                   LABELS::LabelName buttonStyle, LOCALITYC::StringName buttonText, Callback callback);

    // Makes it visible and fades the card in; nothing when already visible.
    void show();
    void okClicked(engine::Ref* sender);
    void cancelClicked(engine::Ref* sender);
    // Dismissed from outside: cancelClicked with the alert as sender.
    void cancel();
    void addLowerButton(LABELS::LabelName style, LOCALITYC::StringName text, Callback callback);

    virtual bool getIsNeedToCloseAfterConfirm() const { return m_closeAfterConfirm; }
    virtual void setIsNeedToCloseAfterConfirm(bool close) { m_closeAfterConfirm = close; }
    virtual bool getIsNeedToCloseAfterCancel() const { return m_closeAfterCancel; }
    virtual void setIsNeedToCloseAfterCancel(bool close) { m_closeAfterCancel = close; }

    engine::Size getSize() const { return m_size; }
    engine::Sprite* getBackground() const { return m_background; }
    ColorLabel* getTitle() const { return m_title; }
    LabelButton* getConfirmButton() const { return m_confirmButton; }  // null in the one-button form
    LabelButton* getCancelButton() const { return m_cancelButton; }
    const std::vector<engine::RefPtr<LabelButton>>& getLowerButtons() const { return m_lowerButtons; }

    // The card's picture and scale, the title's fit and the lower buttons' tint of the current style.
    void updateStyle() override;

    const char* getDescription() const override { return "AlertLayer"; }
    bool cancelByKey() override;
    // The one-button form's Enter presses its button.
    bool confirmByKey() override;

private:
    bool initCommon(engine::Size size, LABELS::LabelName titleStyle, LOCALITYC::StringName titleText);
    // The card picture, its scale to the alert's width and the title narrowed to fit on it.
    void applyCardLook();
    static void tintLowerButton(LabelButton& button, LABELS::LabelName style);
    LabelButton* addButton(LABELS::LabelName style, LOCALITYC::StringName text, bool confirm, engine::Vec2 at,
                           int z);
    static void playMenuSound();

    Callback m_confirmCallback;
    Callback m_cancelCallback;
    engine::Size m_size;
    float m_cardScale = 1.f;  // size width / background picture width
    TEXTURES::TextureStyleInfo m_backgroundStyle;
    LABELS::LabelStyleInfo m_titleStyle;
    LABELS::LabelStyleInfo m_confirmStyle;
    LABELS::LabelStyleInfo m_cancelStyle;
    engine::Sprite* m_background = nullptr;                   // weak: child, z-order 1
    ColorLabel* m_title = nullptr;                            // weak: child, z-order 2
    LabelButton* m_confirmButton = nullptr;                   // weak: child, z-order 3
    LabelButton* m_cancelButton = nullptr;                    // weak: child, z-order 4 (3 alone)
    std::vector<engine::RefPtr<LabelButton>> m_lowerButtons;  // children of the background
    std::vector<LABELS::LabelName> m_lowerButtonStyles;       // one per lower button
    bool m_closeAfterConfirm = true;
    bool m_closeAfterCancel = true;
};
