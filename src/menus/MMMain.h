#pragma once
// The menu's root page: a column of labelled buttons spread evenly over the page, the first at
// the top.

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "menus/MMLayer.h"
#include "style/LabelStyles.h"
#include "style/StringNames.h"
#include "widgets/LabelButton.h"

class MMMain final : public MMLayer {
public:
    static MMMain* createMenuLayer(const engine::Size& size);
    using MMLayer::init;
    bool init(const engine::Size& size) { return initMenuLayer(size); }

    void addButton(LABELS::LabelName style, LOCALITYC::StringName text,
                   std::function<void(engine::Ref*)> action);
    // With n buttons on a w x h page, button i (from 1) stands at (w / 2, h - i * h / (n + 1)).
    void updateButtonsPositions();
    void onExit() override;

    const std::vector<engine::RefPtr<LabelButton>>& getButtons() const { return m_buttons; }
    const char* getDescription() const override { return "MMMain"; }

private:
    std::vector<engine::RefPtr<LabelButton>> m_buttons;  // children too; released when leaving the scene
};
