/*
 * Creates and maintains the name label and description box that a header shows, while the header
 * keeps the layout itself. create() must succeed first, because the later calls use the stored
 * header and both children. A change of posture is recorded at once, but the description is placed
 * through a callback that the header's scheduler runs a little later.
 */
#include "modes/HeaderCaption.h"

#include <cstdint>

#include "style/StyleManager.h"
#include "widgets/Helper.h"

bool HeaderCaption::create(engine::Node& parent, LABELS::LabelName modeKey, LABELS::LabelName descriptionKey,
                           int modeZ, int descriptionZ, const std::string& mode,
                           const std::string& description) {
    header = &parent;
    const auto styles = StyleManager::getInstance();
    const LABELS::LabelStyleInfo modeStyle = styles->getLabelStyleInfo(modeKey);
    modeLabel = BMLabel::createLabel(mode, modeStyle.fontSize, modeStyle.font);
    if (modeLabel == nullptr)
        return false;
    HELPER::updateLabelStyle(modeStyle, modeLabel, false);
    modeFontSize = modeLabel->getFontSize();
    parent.addChild(modeLabel, modeZ);

    const LABELS::LabelStyleInfo descriptionStyle = styles->getLabelStyleInfo(descriptionKey);
    // The 1 by 1 size is only a placeholder; the box stays hidden until the header gives it a real
    // place.
    descriptionBox =
        BMLabelBox::createBox(description, descriptionStyle.fontSize, descriptionStyle.font, {1.f, 1.f});
    // On this failure the name label is already a child of the parent, which goes on owning it.
    if (descriptionBox == nullptr)
        return false;
    descriptionBox->setOpacity(static_cast<std::uint8_t>(descriptionStyle.opacity));
    descriptionBox->setColor({descriptionStyle.color.r, descriptionStyle.color.g, descriptionStyle.color.b});
    descriptionBox->setVisible(false);
    parent.addChild(descriptionBox, descriptionZ);
    return true;
}

void HeaderCaption::restyle(LABELS::LabelName modeKey, LABELS::LabelName descriptionKey) {
    HELPER::updateLabelStyleWithStyleName(modeKey, modeLabel, false);
    // The size is read back from the label after each change of style or text, so modeFontSize
    // matches what the label holds.
    modeFontSize = modeLabel->getFontSize();
    HELPER::updateLabelStyleWithStyleName(descriptionKey, descriptionBox, false);
}

void HeaderCaption::setModeName(const std::string& name) {
    modeLabel->setString(name);
    modeFontSize = modeLabel->getFontSize();
}

engine::Size HeaderCaption::modeSize() const {
    return modeLabel != nullptr ? modeLabel->getScaledSize() : engine::Size();
}

void HeaderCaption::setLayerSize(engine::Size size) {
    layerSize = size;
    header->setContentSize(size);
}

engine::Size HeaderCaption::getLayerSize() const {
    // A zero scale counts as 1 to keep the division defined. A stored width of 300 at scale 0.5
    // gives 600 in the header's own coordinates.
    const float sx = header->getScaleX() != 0.f ? header->getScaleX() : 1.f;
    const float sy = header->getScaleY() != 0.f ? header->getScaleY() : 1.f;
    return {layerSize.width / sx, layerSize.height / sy};
}

bool HeaderCaption::setOrientation(GAME::GameOrientation posture, std::function<void()> place) {
    if (static_cast<int>(posture) == orientation)
        return false;
    // The posture is stored before the callback is scheduled, so `place` already sees the new
    // value when it runs.
    orientation = posture;
    descriptionBox->setVisible(false);
    header->scheduleOnce([place = std::move(place)](float) { place(); }, 0.0001f, kDescriptionScheduleKey);
    return true;
}
