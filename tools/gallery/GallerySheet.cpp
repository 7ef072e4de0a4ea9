/*
 * Builds one scene by absolute coordinates, working down from the top edge: title, texture grid,
 * label grid, sample widgets. createScene reads the current style from StyleManager, so the caller
 * sets the style first, and then passes the scene to three helpers in turn. Each block's top is
 * found from size() less the blocks above it, and the row counts come from the role enums, so a
 * new role makes the sheet taller. The total in size() and those block tops describe the same
 * layout and have to change together. A role without a picture or font is noted in the problem
 * list and the drawing goes on.
 */
#include "GallerySheet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/nodes/Sprite.h"
#include "style/StringsManager.h"
#include "style/StyleManager.h"
#include "style/StyleTables.h"
#include "widgets/AlertLayer.h"
#include "widgets/Background.h"
#include "widgets/ColorLabel.h"
#include "widgets/Helper.h"
#include "widgets/LabelButton.h"
#include "widgets/LabelWithBackSprite.h"
#include "widgets/MenuToggle.h"
#include "widgets/MenuValue.h"
#include "widgets/SpriteButton.h"

namespace {

// Both grids fill the width between the margins: 10 texture cells of 120 and 4 label cells of 300
// are each 1200, and two margins of 40 make 1280. A change to a cell width or column count has to
// keep that sum.
constexpr float kWidth = 1280.f;
constexpr float kMargin = 40.f;
// Texture roles: a grid of cells, the picture fitted into the cell above its role number.
constexpr int kTextureColumns = 10;
constexpr float kTextureCell = 120.f;
constexpr float kTextureBox = 96.f;
// Label roles: four columns of rows.
constexpr int kLabelColumns = 4;
constexpr float kLabelCellWidth = 300.f;
constexpr float kLabelCellHeight = 64.f;
constexpr float kAlertSide = 560.f;  // a board on a 640-point-wide screen
constexpr float kWidgetsHeight = kAlertSide + 20.f;
constexpr float kHeaderHeight = 90.f;

int textureRows() {
    // The role range includes both ends, so the count is LAST - FIRST + 1, and adding columns - 1
    // rounds the division up. A difference of 9 (ten roles) gives 19 / 10 = 1 row; a difference of
    // 10 gives 20 / 10 = 2.
    return (TEXTURES::LAST_ROLE - TEXTURES::FIRST_ROLE + kTextureColumns) / kTextureColumns;
}
int labelRows() {
    // Label roles count from 0 up to and including FALLBACK, rounded up to whole rows in the same
    // way.
    return (LABELS::FALLBACK + kLabelColumns) / kLabelColumns;
}
float texturesTop() {
    return GallerySheet::size().height - kMargin - kHeaderHeight;
}
float labelsTop() {
    return texturesTop() - static_cast<float>(textureRows()) * kTextureCell - kMargin;
}

// Scales `node` down (never up) so that its content fits `box`.
void fit(engine::Node* node, engine::Size box) {
    const engine::Size size = node->getContentSize();
    // An empty node keeps its scale, as there is nothing to divide by.
    if (size.width <= 0.f || size.height <= 0.f)
        return;
    // The smaller ratio wins, which keeps the proportions: 192 x 96 in a 96 x 86 box gives min(1,
    // 0.5, 0.9) = 0.5.
    node->setScale(std::min({1.f, box.width / size.width, box.height / size.height}));
}

// As fit, counting the back picture where it is larger than the text.
void fitWithBack(LabelWithBackSprite* label, engine::Size box) {
    engine::Size size = label->getContentSize();
    if (const engine::Sprite* back = label->getBackSprite()) {
        // The content size leaves out the node's own scale, so the back's scale is multiplied in
        // to get the size it really takes up beside the text.
        size.width = std::max(size.width, back->getContentSize().width * back->getScaleX());
        size.height = std::max(size.height, back->getContentSize().height * back->getScaleY());
    }
    if (size.width > 0.f && size.height > 0.f)
        label->setScale(std::min({1.f, box.width / size.width, box.height / size.height}));
}

// A small role number, in the style's value-row caption look.
ColorLabel* caption(const std::string& text, bool missing) {
    // The dash marks a role the style's own table does not list. It is only a hint on the sheet
    // and does not count as a problem.
    ColorLabel* label = ColorLabel::createLabel(LABELS::VALUE_ROW_CAPTION, missing ? text + " -" : text);
    if (label)
        fit(label, {kTextureCell - 8.f, 18.f});
    return label;
}

// The label's own text, or a sample where callers always set the text.
std::string sampleText(LABELS::LabelName role) {
    if (role == LABELS::TILE_X_NUMBER)
        return "X";
    if (role >= LABELS::TILE_NUMBER_0 && role <= LABELS::TILE_NUMBER_26) {
        const int level = role - LABELS::TILE_NUMBER_0;
        // Relies on the string ids of the tile levels being consecutive from 181: level 3 reads id
        // 184.
        return StringsManager::getInstance()->getString(static_cast<LOCALITYC::StringName>(181 + level));
    }
    const std::string own = StyleManager::getInstance()->getLabelStyleInfo(role).text;
    // "ERROR" is taken to mean that the style holds no text for the role, so role 12 would show
    // "Sample 12".
    return own == "ERROR" ? "Sample " + std::to_string(role) : own;
}

void addTextureRoles(engine::Node* sheet, Styles::names style, std::vector<std::string>& problems) {
    const STYLE_TABLES::StyleTable* table = STYLE_TABLES::styleTable(style);
    for (int role = TEXTURES::FIRST_ROLE; role <= TEXTURES::LAST_ROLE; ++role) {
        const int index = role - TEXTURES::FIRST_ROLE;
        // The half cell moves from the cell's edge to its centre. Index 13 is column 3, row 1: x =
        // 40 + 3.5 * 120 = 460, and y is 1.5 * 120 = 180 below the grid's top.
        const float x = kMargin + (static_cast<float>(index % kTextureColumns) + 0.5f) * kTextureCell;
        const float y = texturesTop() - (static_cast<float>(index / kTextureColumns) + 0.5f) * kTextureCell;
        engine::Sprite* sprite = engine::Sprite::create();
        HELPER::updateSpriteStyleWithStyleName(static_cast<TEXTURES::TextureName>(role), sprite);
        // Fitted only after the style is applied, because the size to fit comes from the picture.
        // At most 86 high and raised by 10, the picture ends 33 below the cell's centre, clear of
        // the caption centred 48 below it.
        fit(sprite, {kTextureBox, kTextureBox - 10.f});
        sprite->setPosition(x, y + 10.f);
        sheet->addChild(sprite);
        if (!sprite->getTexture() || sprite->getTexture()->isEmpty())
            problems.push_back("texture role " + std::to_string(role) + " has no picture");
        // Without a table for the style no role is marked, rather than all of them.
        const bool missing = table && table->textures.count(static_cast<TEXTURES::TextureName>(role)) == 0;
        if (ColorLabel* number = caption(std::to_string(role), missing)) {
            number->setPosition(x, y - kTextureCell / 2.f + 12.f);
            sheet->addChild(number);
        }
    }
}

void addLabelRoles(engine::Node* sheet, std::vector<std::string>& problems) {
    for (int role = 0; role <= LABELS::FALLBACK; ++role) {
        const auto name = static_cast<LABELS::LabelName>(role);
        const float x = kMargin + (static_cast<float>(role % kLabelColumns) + 0.5f) * kLabelCellWidth;
        const float y = labelsTop() - (static_cast<float>(role / kLabelColumns) + 0.5f) * kLabelCellHeight;
        // Tile numbers sit on their own tile and score box texts on the score box, as the game
        // draws them.
        const bool onTile = role >= LABELS::TILE_X_NUMBER && role <= LABELS::TILE_NUMBER_26;
        const bool onScoreBox = role >= LABELS::SCORE_BOX_TITLE && role <= LABELS::SCORE_BOX_VALUE_FADED;
        engine::Size box(kLabelCellWidth - 40.f, kLabelCellHeight - 8.f);
        if (onTile || onScoreBox) {
            TEXTURES::TextureName picture = TEXTURES::SCORE_BOX;
            if (onTile) {
                // The X tile has no level, so subtracting TILE_NUMBER_0 would give a meaningless
                // one; it names its texture directly.
                picture = role == LABELS::TILE_X_NUMBER
                              ? TEXTURES::TILE_X
                              : TEXTURES::tileTextureForLevel(role - LABELS::TILE_NUMBER_0);
            }
            engine::Sprite* back = engine::Sprite::create();
            HELPER::updateSpriteStyleWithStyleName(picture, back);
            fit(back, onTile ? engine::Size(kLabelCellHeight - 4.f, kLabelCellHeight - 4.f)
                             : engine::Size(kLabelCellWidth - 80.f, kLabelCellHeight - 4.f));
            back->setPosition(x + 14.f, y);
            sheet->addChild(back);
            // Smaller than the picture behind, so the text stays inside it: about 51 x 38 on a
            // tile of up to 60 x 60, and 180 x 38 on a score box of up to 220 x 60.
            box = onTile ? engine::Size(kLabelCellHeight * 0.8f, kLabelCellHeight * 0.6f)
                         : engine::Size(kLabelCellWidth - 120.f, kLabelCellHeight * 0.6f);
        }
        LabelWithBackSprite* label = LabelWithBackSprite::createLabel(name);
        // The cell stays without text or number, but later roles keep their places because
        // positions come from the role, not from a running count.
        if (!label)
            continue;
        // Set before the label is measured below, since its size depends on the text.
        label->setString(sampleText(name));
        // The plain fallback row names a system font on purpose and is never drawn.
        const auto& pieces = label->getLabel()->getPieces();
        if (role != LABELS::FALLBACK && (pieces.empty() || !pieces.front()->hasFont()))
            problems.push_back("label role " + std::to_string(role) + " has no font");
        fitWithBack(label, box);
        label->setPosition(x + 14.f, y);
        // Above the tile or score box, which is added at the default order, and below the role
        // number.
        sheet->addChild(label, 1);
        if (ColorLabel* number = caption(std::to_string(role), false)) {
            number->setPosition(x - kLabelCellWidth / 2.f + 14.f, y);
            sheet->addChild(number, 2);
        }
    }
}

void addWidgets(engine::Node* sheet) {
    // Equals kWidgetsHeight, 580, once the blocks above are taken from size(). The 560-point alert
    // therefore ends 20 above the sheet's bottom edge.
    const float top = labelsTop() - static_cast<float>(labelRows()) * kLabelCellHeight - kMargin;
    // The won-game card on the left, square like the board it covers.
    AlertLayer* alert =
        AlertLayer::createLayer({kAlertSide, kAlertSide}, LABELS::WON_GAME_TITLE, LOCALITYC::WON_THE_GAME,
                                LABELS::WON_GAME_BUTTON, LOCALITYC::KEEP_GOING, nullptr);
    if (alert) {
        alert->addLowerButton(LABELS::WON_GAME_LOWER_BUTTON, LOCALITYC::RATE_US, nullptr);
        alert->addLowerButton(LABELS::WON_GAME_LOWER_BUTTON, LOCALITYC::SHARE, nullptr);
        alert->setPosition(kMargin + kAlertSide / 2.f, top - kAlertSide / 2.f);
        alert->setVisible(true);
        sheet->addChild(alert, 3);
    }
    // A settings toggle and a value row on the right.
    const float right = kMargin + kAlertSide + 330.f;
    MenuToggle* toggle = MenuToggle::createToggleWithCallback(
        LABELS::TOGGLE_CAPTION, LABELS::TOGGLE_VALUE, nullptr, LOCALITYC::STYLE_TITLE,
        {LOCALITYC::STYLE_DAY, LOCALITYC::STYLE_NIGHT, LOCALITYC::STYLE_WINTER, LOCALITYC::STYLE_BOX});
    if (toggle) {
        // The style's value serves as the option index, so the four options above have to stay in
        // the order of Styles::names.
        toggle->setSelectedIdex(StyleManager::getInstance()->getStyle());
        toggle->setIntent(24.f);
        toggle->setPosition(right, top - 50.f);
        sheet->addChild(toggle, 3);
    }
    if (MenuValue* value = MenuValue::createWithCustomValue(LOCALITYC::BEST_SCORE, "20480")) {
        value->setIntent(24.f);
        value->setPosition(right, top - 120.f);
        sheet->addChild(value, 3);
    }
    // The main menu button (its back picture is a wide bar) above the restart button and its
    // disabled form, then the game buttons and their disabled forms.
    const float column = kMargin + kAlertSide + 40.f;
    // The column starts at 640 and is 600 wide, up to the right margin. The menu button is centred
    // at 940 and the two restart buttons at 790 and 1090.
    const float columnWidth = kWidth - kMargin - column;
    if (LabelButton* menu =
            LabelButton::createButton(LABELS::MAIN_MENU_BUTTON, LOCALITYC::MENU_SETTINGS, nullptr)) {
        menu->setPosition(column + columnWidth / 2.f, top - 210.f);
        sheet->addChild(menu, 3);
    }
    const struct {
        LABELS::LabelName style;
        LOCALITYC::StringName text;
    } restartButtons[] = {{LABELS::RESTART_BUTTON, LOCALITYC::RESTART},
                          {LABELS::RESTART_BUTTON_DISABLED, LOCALITYC::RESTART_DISABLED}};
    float x = column + columnWidth / 4.f;
    for (const auto& entry : restartButtons) {
        if (LabelButton* button = LabelButton::createButton(entry.style, entry.text, nullptr)) {
            button->setPosition(x, top - 290.f);
            sheet->addChild(button, 3);
        }
        x += columnWidth / 2.f;
    }
    x = kMargin + kAlertSide + 60.f;
    const float iconY = top - 380.f;
    // Walks the enum, so every button picture from MENU_BUTTON to SHRINK_BUTTON has to lie in one
    // unbroken run.
    for (int role = TEXTURES::MENU_BUTTON; role <= TEXTURES::SHRINK_BUTTON; ++role) {
        SpriteButton* button = SpriteButton::createButton(static_cast<TEXTURES::TextureName>(role), nullptr);
        if (!button)
            continue;
        fit(button, {70.f, 70.f});
        button->setPosition(x, iconY);
        // Moves on only after a button was built, so a failed one leaves no gap. Boxes of 70 at
        // steps of 76 leave 6 between them, and eight fit: the eighth is centred at 1192 and ends
        // at 1227, before the margin at 1240.
        x += 76.f;
        sheet->addChild(button, 3);
    }
}

}  // namespace

engine::Size GallerySheet::size() {
    // Summed from top to bottom and independent of the style, so one frame size serves all the
    // sheets.
    const float height = kMargin + kHeaderHeight + static_cast<float>(textureRows()) * kTextureCell +
                         kMargin + static_cast<float>(labelRows()) * kLabelCellHeight + kMargin +
                         kWidgetsHeight;
    return {kWidth, height};
}

engine::Scene* GallerySheet::createScene(std::vector<std::string>& problems) {
    engine::Scene* scene = engine::Scene::create();
    Background* background = Background::createBackground(size());
    // Only these two are required; another widget that cannot be built is left out and the scene
    // is still returned.
    if (!scene || !background)
        return nullptr;
    scene->addChild(background, -1);
    const Styles::names style = StyleManager::getInstance()->getStyle();
    if (ColorLabel* title = ColorLabel::createLabel(
            LABELS::CHALLENGES_PAGE_TITLE,
            StringsManager::getInstance()->getString(static_cast<LOCALITYC::StringName>(
                static_cast<int>(LOCALITYC::STYLE_DAY) + static_cast<int>(style))))) {
        title->setPosition(size().width / 2.f, size().height - kMargin - kHeaderHeight / 2.f);
        scene->addChild(title);
    }
    addTextureRoles(scene, style, problems);
    addLabelRoles(scene, problems);
    addWidgets(scene);
    return scene;
}
