#pragma once
// A settings row: a title on the left of the origin and, right of it, a button showing the
// selected option; pressing it cycles to the next option and calls back.

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "style/LabelStyles.h"
#include "style/StringNames.h"
#include "widgets/ColorLabel.h"
#include "widgets/LabelButton.h"

class MenuToggle : public engine::Node {
public:
    using Callback = std::function<void(engine::Ref* sender)>;  // sender: the toggle

    static MenuToggle* createToggleWithCallback(LABELS::LabelName titleStyle, LABELS::LabelName itemStyle,
                                                Callback callback, LOCALITYC::StringName title,
                                                std::vector<LOCALITYC::StringName> options);
    bool initToggleWithCallback(LABELS::LabelName titleStyle, LABELS::LabelName itemStyle, Callback callback,
                                LOCALITYC::StringName title, std::vector<LOCALITYC::StringName> options);
    bool init(LABELS::LabelName titleStyle, LABELS::LabelName itemStyle, Callback callback,
              LOCALITYC::StringName title, std::vector<LOCALITYC::StringName> options) {
        return initToggleWithCallback(titleStyle, itemStyle, std::move(callback), title, std::move(options));
    }

    // The next option (cycling), then the callback.
    void switchItem(engine::Ref* sender);
    // An index outside the options becomes 0; only the selected option's button is shown.
    void updateButtons();
    int getSelecteedIndex() const { return m_selectedIndex; }
    // No callback.
    void setSelectedIdex(int index);
    int getItemsCount() const { return static_cast<int>(m_buttons.size()); }
    // Negative or out-of-range indexes do nothing.
    void setStyleForItem(int index, LABELS::LabelName style);
    engine::Size getToggleSize() const;
    void setIntentForLabels(float indent);
    void setIntent(float indent);
    void setLabelOnPositions();
    void defineBiggestSize();
    void tryToCreateBackSprite();
    void updateStyle();
    void onExit() override;

    ColorLabel* getTitle() const { return m_title; }
    LabelButton* getButton(int index) const;
    engine::Sprite* getBackSprite() const { return m_backSprite; }

    const char* getDescription() const override { return "MenuToggle"; }

private:
    Callback m_callback;
    LABELS::LabelName m_titleStyle = LABELS::FALLBACK;
    LABELS::LabelName m_itemStyle = LABELS::FALLBACK;
    std::vector<LOCALITYC::StringName> m_options;
    ColorLabel* m_title = nullptr;                       // weak: child, z-order 3
    std::vector<engine::RefPtr<LabelButton>> m_buttons;  // children at z-order 2, also retained here
    int m_selectedIndex = 0;
    float m_indentForLabels = 0.f;
    float m_indent = 0.f;
    engine::Size m_biggestSize;
    engine::Sprite* m_backSprite = nullptr;  // weak: child, z-order 1
};
