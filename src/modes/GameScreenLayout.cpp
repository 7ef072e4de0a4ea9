#include "modes/GameScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "board/Playground.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Spawn.h"
#include "modes/GameButtonsLayer.h"
#include "modes/GameOrientation.h"
#include "modes/GameOverLayer.h"
#include "modes/GameUpperLayer.h"
#include "persistence/GlobalSettings.h"
#include "widgets/Helper.h"
#include "widgets/LabelButton.h"

namespace {
// The space between the board and its column side by side, as a share of the board's width.
constexpr float kSideBySideGap = 0.1f;
// How much larger the second zoom step draws the board than the first.
constexpr float kZoomStepRatio = 1.775f / 1.4f;
// The room above the board for the restart row, in restart label heights: a mode's corner item
// (the survival timer) beside the button stands taller than the label.
constexpr float kCornerRowLabels = 3.0f;
// Below the board in a squarish window, as a share of the height: room for a toast.
constexpr float kSquareBottomMargin = 0.15f;
// How much larger the second zoom step draws the board than the first in a squarish window.
constexpr float kSquareZoomStepRatio = 1.05f;
// The least height of a capital in the header, in window points (about 12 pixels of type).
constexpr float kLegibleGlyph = 8.5f;
// The most of the window's width a header drawn wider than the board takes.
constexpr float kHeaderMostWidth = 0.96f;
}  // namespace

bool GameScreenLayout::isSquarish() const {
    return !m_sideBySide && m_visibleRect.size.height < m_visibleRect.size.width * 1.4f;
}

void GameScreenLayout::attach(Playground* board, LabelButton* restart, GameButtonsLayer* bar,
                              GameUpperLayer* header, GameOverLayer* panel) {
    m_board = board;
    m_restart = restart;
    m_bar = bar;
    m_header = header;
    m_panel = panel;
}

GameScreenLayout::Measures GameScreenLayout::measure() const {
    Measures out;
    if (m_restart != nullptr)
        out.restartLabel = m_restart->getLabelOriginContentSize();
    if (m_bar != nullptr)
        out.barHeight = m_bar->getContentSize().height;
    if (m_header != nullptr)
        out.headerHeight = m_header->getContentSize().height;
    return out;
}

engine::Size GameScreenLayout::boardSizeAt(float scale) const {
    if (m_board == nullptr)
        return {};
    const engine::Size base = m_board->getBasePlaygroundSize();
    return {base.width * scale, base.height * scale};
}

GameScreenLayout::Targets GameScreenLayout::compute(int orientation, float s, engine::Size board,
                                                    const Measures& m) const {
    const float W = m_visibleRect.size.width;
    const float H = m_visibleRect.size.height;
    const float bw = board.width;
    const float bh = board.height;
    const engine::Size label = m.restartLabel;
    Targets out;
    if (GAME::isLandscape(orientation)) {
        // The board leaves the right side to the restart button and the bar turned along it.
        out.board = {W / 2.1f, H / 2.5f};
        const engine::Vec2 p = out.board;
        out.restartRotation = 90.f;
        out.restart = {p.x + bw / 2.f + s * label.height / 2.f, p.y + bh / 2.f - s * label.width / 2.f};
        out.barSize = {H - m.barHeight / 2.f, 0.f};
        out.barRotation = 90.f;
        out.bar = {out.restart.x - m.barHeight / 2.f, H - m.barHeight / 3.f / s};
        out.headerSize = {bw / s, out.bar.y - p.y - bh / (2.f * s)};
        out.header = {p.x - bw / 2.f, out.bar.y - m.headerHeight};
        out.headerScale = s;
        return out;
    }
    if (m_sideBySide) {
        // The board and a column as wide as the board beside it, a tenth of the board apart.
        const float gap = bw * kSideBySideGap;
        const float left = (W - (2.f * bw + gap)) / 2.f;
        out.board = {left + bw / 2.f, H / 2.f};
        const engine::Vec2 p = out.board;
        const float column = left + bw + gap;
        const float bottom = p.y - bh / 2.f;
        out.restart = {column + s * label.width / 2.f, bottom + s * label.height / 2.f};
        out.barSize = {bw, 0.f};
        out.bar = {column, p.y + bh / 2.f - m.barHeight * s};
        out.headerSize = {bw, 0.f};
        out.header = {column, out.bar.y - s * m.headerHeight - s * m.barHeight * 0.4f};
        out.headerScale = s;
        return out;
    }
    // A phone-shaped window has the board's centre at 40 % of its height; a squarer one sets the
    // board just above the bottom edge, so the board takes the height the header leaves.
    out.board = {W * 0.5f, isSquarish() ? H * kSquareBottomMargin + bh / 2.f : H / 2.5f};
    const engine::Vec2 p = out.board;
    out.restart = {p.x - bw / 2.f + s * label.width / 2.f, p.y + bh / 2.f + s * label.height / 1.5f};
    out.barSize = {bw, 0.f};
    out.bar = {p.x - bw / 2.f, H - m.barHeight * 1.2f * s};
    // A header drawn larger than the board's scale for its texts is as much wider, centred.
    const float boost = headerBoost(orientation, s);
    const float hs = s * boost;
    out.headerScale = hs;
    // Drawn larger, it takes the window's width: its description packs in fewer lines.
    const float headerWidth = boost > 1.f ? std::max(bw * boost, W * kHeaderMostWidth) : bw;
    out.headerSize = {headerWidth, 0.f};
    // Spare room above the board moves the header down by a quarter of it.
    const float spare = (H - (bh / 2.f + p.y)) - (H - out.bar.y) * 1.6f - hs * m.headerHeight;
    out.header = {p.x - headerWidth / 2.f, out.bar.y - hs * m.headerHeight - std::max(spare, 0.f) * 0.25f};
    // Never down into the restart row, whose mode item (the timer) stands taller than the label.
    const float rowTop = p.y + bh / 2.f + s * label.height * kCornerRowLabels;
    out.header.y = std::max(out.header.y, std::min(rowTop, out.bar.y - hs * m.headerHeight));
    return out;
}

float GameScreenLayout::fittedScale(int orientation, float s) const {
    if (GAME::isLandscape(orientation) || m_board == nullptr)
        return s;
    const engine::Size board = boardSizeAt(s);
    const float W = m_visibleRect.size.width;
    const float H = m_visibleRect.size.height;
    if (board.width <= 0.f || board.height <= 0.f || W <= 0.f || H <= 0.f)
        return s;
    if (!m_sideBySide) {
        // Stacked: a very narrow window must still hold the board and the header across, and a
        // short one (square) the restart row, the header and the bar above the board, as compute()
        // stacks them.
        const float across = s * std::min(1.f, W * 0.92f / board.width);
        const Measures m = measure();
        const float rowAndBar = m.restartLabel.height * kCornerRowLabels + m.barHeight * 1.2f;
        const float above = rowAndBar + m.headerHeight;
        const float base = boardSizeAt(1.f).height;
        // A phone-shaped window (7:5 upright or taller) keeps the zoom steps as they are. A squarer
        // one (4:3 upright, square) fits the whole board and everything above it into the height
        // over the bottom margin: zoomed in the board takes all of that room, at the first step a
        // little less (a phone's steps would leave the board under half the window's side).
        if (above <= 0.f || base <= 0.f || !isSquarish())
            return across;
        float room = H * (1.f - kSquareBottomMargin) / (base + above);
        // A header drawn at its legible scale, above the board's, leaves the board the rest.
        if (m_headerLeast > room)
            room = std::max(0.f, H * (1.f - kSquareBottomMargin) - m_headerLeast * m.headerHeight) /
                   (base + rowAndBar);
        const bool zoomedIn = GlobalSettings::getInstance()->getCurrentGameStaffScaleIndex() > 0;
        const float step = zoomedIn ? room : std::max(s, room / kSquareZoomStepRatio);
        return std::min({W * 0.92f / boardSizeAt(1.f).width, room, step});
    }
    // Side by side the board takes the room the window gives it (the pair at most 80 % of the
    // width, the board 80 % of the height: the margins keep the zoom button in the bottom-left
    // corner clear of it): all of it zoomed in, and at the first step as much less as the two
    // steps of a phone differ.
    // In a window taller than wide (the Landscape setting) the pair stands high above that corner
    // and may take nearly the whole width.
    const engine::Size base = boardSizeAt(1.f);
    const float across = H >= W ? 0.94f : 0.8f;
    const float room = std::min(W * across / (base.width * (2.f + kSideBySideGap)), H * 0.8f / base.height);
    const bool zoomedIn = GlobalSettings::getInstance()->getCurrentGameStaffScaleIndex() > 0;
    // A landscape window squarer than 7:5 has the width for little more than the pair: its first
    // step leaves the board nearly all of that room, as a squarish upright window does.
    const bool squarish = W > H && W < H * 1.4f;
    return zoomedIn ? room : room / (squarish ? kSquareZoomStepRatio : kZoomStepRatio);
}

float GameScreenLayout::headerBoost(int orientation, float s) const {
    if (GAME::isLandscape(orientation) || m_sideBySide || m_headerLeast <= s || s <= 0.f)
        return 1.f;
    const float board = boardSizeAt(s).width;
    const float most = board > 0.f ? m_visibleRect.size.width * kHeaderMostWidth / board : 1.f;
    return std::clamp(m_headerLeast / s, 1.f, std::max(1.f, most));
}

void GameScreenLayout::place(int orientation, float staffScale) {
    if (!hasLayout(orientation) || m_board == nullptr || m_restart == nullptr || m_bar == nullptr ||
        m_header == nullptr)
        return;
    // The header's smallest capital at its own size, whatever scale it is drawn at now (the logo,
    // fitted to its room, stays large).
    const float capital = HELPER::smallestCapitalHeight(*m_header, m_header->getLogo());
    m_headerLeast = capital > 0.f ? kLegibleGlyph / capital : 0.f;
    const float first = placeAt(orientation, fittedScale(orientation, staffScale));
    // The fitted scale reads the packed heights of the header and bar: once packed, a second pass
    // places everything at the scale they call for.
    const float packed = fittedScale(orientation, staffScale);
    if (std::abs(packed - first) > 1e-4f)
        placeAt(orientation, packed);
}

float GameScreenLayout::placeAt(int orientation, float s) {
    const engine::Size board = boardSizeAt(s);
    const bool landscape = GAME::isLandscape(orientation);

    Targets targets = compute(orientation, s, board, measure());
    m_board->setPosition(targets.board);
    m_board->setScale(s);
    m_restart->setRotation(targets.restartRotation);
    m_restart->setPosition(targets.restart);
    m_restart->setScale(s);

    m_bar->setIsNeedUpdateScale(landscape);
    m_bar->setLayerSize(targets.barSize);
    m_bar->setScale(s);
    m_bar->setRotation(targets.barRotation);
    // The bar's height is known after packing; place it with the packed height.
    targets = compute(orientation, s, board, measure());
    m_bar->setPosition(targets.bar);
    m_bar->updateButtons();

    m_header->setLayerSize(landscape ? targets.headerSize : engine::Size(targets.headerSize.width, 0.f));
    m_header->setLogoNoTallerThanBoxes(targets.headerScale > s);
    m_header->setScale(targets.headerScale);
    m_header->updateStaffs();
    // And the header's with its packed height.
    targets = compute(orientation, s, board, measure());
    m_header->setPosition(targets.header);
    m_header->updateStaffs();

    if (m_panel != nullptr) {
        m_panel->setPosition(targets.board);
        m_panel->setScale(s);
        if (m_panel->isVisible())
            m_panel->setLayerSize(board);
    }
    return s;
}

namespace {

void moveAndScale(engine::Node* node, float duration, float scale, engine::Vec2 to) {
    if (node != nullptr)
        node->runAction(engine::Spawn::create(engine::ScaleTo::create(duration, scale),
                                              engine::MoveTo::create(duration, to)));
}

}  // namespace

void GameScreenLayout::zoom(int orientation, float duration, float staffScale, engine::Size board) {
    if (m_bar == nullptr)
        return;
    const float scale = fittedScale(orientation, staffScale);
    if (scale != staffScale)
        board = boardSizeAt(scale);
    const bool landscape = GAME::isLandscape(orientation);
    m_bar->setIsNeedUpdateScale(landscape);
    const Targets targets = compute(orientation, scale, board, measure());
    if (landscape)
        m_bar->setLayerSize(targets.barSize);
    moveAndScale(m_board, duration, scale, targets.board);
    moveAndScale(m_bar, duration, scale, targets.bar);
    m_header->setLogoNoTallerThanBoxes(targets.headerScale > scale);
    moveAndScale(m_header, duration, targets.headerScale, targets.header);
    moveAndScale(m_panel, duration, scale, targets.board);
    moveAndScale(m_restart, duration, scale, targets.restart);
}

engine::Vec2 GameScreenLayout::cornerItemPosition(int orientation, float s, engine::Size board,
                                                  engine::Size item) const {
    const float bw = board.width;
    const float bh = board.height;
    if (GAME::isLandscape(orientation)) {
        const float W = m_visibleRect.size.width;
        const float H = m_visibleRect.size.height;
        return {W / 2.1f + bw / 2.f + s * item.height / 2.f, H / 2.5f - bh / 2.f + s * item.width / 2.f};
    }
    const engine::Vec2 p = compute(orientation, s, board, {}).board;
    if (m_sideBySide) {
        // The bottom-right corner of the column, level with the restart button.
        const float column = p.x + bw / 2.f + bw * kSideBySideGap;
        return {column + bw - s * item.width / 2.f, p.y - bh / 2.f + s * item.height / 2.f};
    }
    return {p.x + bw / 2.f - s * item.width / 2.f, p.y + bh / 2.f + s * item.height / 1.5f};
}

void GameScreenLayout::placeCornerItem(engine::Node* node, engine::Size item, int orientation,
                                       float staffScale) const {
    if (node == nullptr || !hasLayout(orientation))
        return;
    const float s = fittedScale(orientation, staffScale);
    // Side by side the item stands at the window's side of the column: its whole drawn size
    // counts there (a label drawn from a larger font page is wider than its original size).
    if (m_sideBySide && node->getContentSize().width > item.width)
        item = node->getContentSize();
    node->setRotation(GAME::isLandscape(orientation) ? 90.f : 0.f);
    node->setPosition(cornerItemPosition(orientation, s, boardSizeAt(s), item));
    node->setScale(s);
}

void GameScreenLayout::zoomCornerItem(engine::Node* node, engine::Size item, int orientation, float duration,
                                      float staffScale, engine::Size board) const {
    const float scale = fittedScale(orientation, staffScale);
    if (scale != staffScale)
        board = boardSizeAt(scale);
    if (m_sideBySide && node != nullptr && node->getContentSize().width > item.width)
        item = node->getContentSize();
    moveAndScale(node, duration, scale, cornerItemPosition(orientation, scale, board, item));
}
