/*
 * Works out how a screen's parts stand for a posture and places the shared ones. The screen calls
 * arrange first, which records whether the layout is side by side, and then place, which reads
 * that record to pick one of the screen's own placements. Those placements can use the board, bar
 * and title helpers, which work in window units from the visible rectangle or from values passed
 * in.
 */
#include "modes/BoardScreenArrangement.h"

#include <algorithm>

#include "board/Playground.h"
#include "modes/GameButtonsLayer.h"
#include "modes/RootGameLayer.h"
#include "widgets/BMLabel.h"

// The result is the posture for the layer, not the device's: a landscape posture drawn upright
// comes back converted, and only m_sideBySide still tells it from plain portrait.
GAME::GameOrientation BoardScreenArrangement::arrange(GAME::GameOrientation posture, bool landscapeForced) {
    const bool sideways = GAME::isSidewaysLandscape(posture, m_visibleRect.size.width,
                                                    m_visibleRect.size.height, landscapeForced);
    m_sideBySide = GAME::isLandscape(posture) && !sideways;
    return GAME::uprightPosture(posture, sideways);
}

void BoardScreenArrangement::place(int layerOrientation, float staffScale,
                                   const Placements& placements) const {
    // The layer's own landscape posture wins over the side-by-side flag, and an empty placement is
    // skipped.
    const std::function<void(float)>& placement = GAME::isLandscape(layerOrientation) ? placements.turned
                                                  : m_sideBySide                      ? placements.sideBySide
                                                                                      : placements.stacked;
    if (placement)
        placement(staffScale);
}

BoardScreenArrangement::Column BoardScreenArrangement::placeBoardBeside(Playground& board, float staffScale,
                                                                        const BesideFit& fit,
                                                                        float centreY) const {
    const float w = m_visibleRect.size.width;
    const float h = m_visibleRect.size.height;
    const engine::Size base = board.getBasePlaygroundSize();
    Column column;
    column.scale = staffScale;
    // The tighter of the two fits wins. With the default shares, a 2100 by 2800 window and a 1000
    // by 1000 board give 1890 / 2100 = 0.9 by width and 2.24 by height, so 0.9. A board without a
    // size keeps the staff scale.
    if (base.width > 0.f && base.height > 0.f)
        column.scale = fit.factor * std::min(w * fit.widthShare / (base.width * (2.f + fit.gap)),
                                             h * fit.heightShare / base.height);
    board.setScale(column.scale);
    // Read after scaling, since the margins need the size on screen. A 900 wide board in a 2100
    // window leaves 105 on the left, and its column starts at 105 + 990 = 1095.
    column.board = board.getPlaygroundSize();
    const float left = (w - column.board.width * (2.f + fit.gap)) / 2.f;
    board.setPosition(m_visibleRect.origin.x + left + column.board.width / 2.f, centreY);
    column.boardTop = board.getPositionY() + column.board.height / 2.f;
    column.boardBottom = board.getPositionY() - column.board.height / 2.f;
    column.x = m_visibleRect.origin.x + left + column.board.width * (1.f + fit.gap);
    return column;
}

float BoardScreenArrangement::placeUprightBar(GameButtonsLayer& bar, engine::Size size, float s, float x,
                                              float top, float drop) {
    bar.setIsNeedUpdateScale(false);
    bar.setRotation(0.f);
    bar.setLayerSize(size);  // a height of 0 lets the bar pack its own
    bar.setScale(s);
    // Read after setLayerSize, which packs the height to the tallest button. It is unscaled, hence
    // the factor s below: height 50, scale 2, drop 1.5 and top 800 put the bar's y at 650.
    const float barHeight = bar.getContentSize().height;
    bar.setPosition(x, top - barHeight * s * drop);
    bar.updateButtons();
    return bar.getPositionY();
}

engine::Size BoardScreenArrangement::fitUprightTitle(BMLabel& title, float s, float room) {
    const engine::Size size = title.getContentSize();
    title.setRotation(0.f);
    title.setScale(s);
    // A title 400 wide at scale 1 with room for 300 is drawn at 0.75.
    if (room > 0.f && size.width * s > room && size.width > 0.f)
        title.setScale(room / size.width);
    return size;
}

// Call it once the board has its final position, which is copied here, not tracked.
void BoardScreenArrangement::followBoard(RootGameLayer& layer, const Playground& board, engine::Node& panel) {
    const float rotation = layer.getRotationForOrientation();
    if (engine::Node* alert = layer.getChildByTag(RootGameLayer::kAlertTag)) {
        alert->setRotation(rotation);
        alert->setPosition(board.getPosition());
    }
    panel.setRotation(rotation);
    panel.setPosition(board.getPosition());
}
