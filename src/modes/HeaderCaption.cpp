#include "modes/HeaderCaption.h"

#include <cstdint>

#include "style/StyleManager.h"
#include "widgets/Helper.h"

bool HeaderCaption::create(engine::Node& parent, LABELS::LabelName modeKey,
                           LABELS::LabelName descriptionKey) {
    const auto styles = StyleManager::getInstance();
    const LABELS::LabelStyleInfo mode = styles->getLabelStyleInfo(modeKey);
    modeLabel = BMLabel::createLabel("", mode.fontSize, mode.font);
    if (modeLabel == nullptr)
        return false;
    HELPER::updateLabelStyle(mode, modeLabel, false);
    modeFontSize = modeLabel->getFontSize();
    parent.addChild(modeLabel, 5);

    const LABELS::LabelStyleInfo description = styles->getLabelStyleInfo(descriptionKey);
    descriptionBox = BMLabelBox::createBox("", description.fontSize, description.font, {1.f, 1.f});
    if (descriptionBox == nullptr)
        return false;
    descriptionBox->setOpacity(static_cast<std::uint8_t>(description.opacity));
    descriptionBox->setColor({description.color.r, description.color.g, description.color.b});
    descriptionBox->setVisible(false);
    parent.addChild(descriptionBox, 6);
    return true;
}

void HeaderCaption::restyle(LABELS::LabelName modeKey, LABELS::LabelName descriptionKey) {
    HELPER::updateLabelStyleWithStyleName(modeKey, modeLabel, false);
    modeFontSize = modeLabel->getFontSize();
    HELPER::updateLabelStyleWithStyleName(descriptionKey, descriptionBox, false);
}
