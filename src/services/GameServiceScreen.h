#pragma once
// One screen of the desktop game service over the game: a dimmed window with a card holding a
// title, rows (title, one-line description, status on the right) and one button. Every text reads
// at about 12 pixels of type or more; rows that do not fit the card at that size scroll (a drag,
// the wheel, the Up and Down keys). The back key, a tap outside the card or the button closes it;
// every touch is kept from the game below while it shows, and so is the keyboard's focus (its
// button). Fonts and colours come from the current visual style.

#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Focusable.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scrollable.h"
#include "widgets/ColorLabel.h"
#include "widgets/LabelButton.h"

class GameServiceScreen final : public engine::Layer, public engine::FocusGroup, public engine::Scrollable {
public:
    struct Row {
        std::string title;
        std::string description;
        std::string status;
        bool dimmed = false;  // nothing earned yet: the status is drawn faded
    };
    using Action = std::function<void()>;

    static constexpr int SCREEN_TAG = 91001;
    // The least height of every text's tallest glyph, in window points (about 12 pixels of type).
    static constexpr float kLegibleGlyph = 8.5f;

    // `button` runs `action` (if any) and then closes the screen.
    static GameServiceScreen* createScreen(const std::string& title, const std::vector<Row>& rows,
                                           const std::string& button, Action action, engine::Size window);
    using engine::Layer::init;
    bool init(const std::string& title, const std::vector<Row>& rows, const std::string& button,
              Action action, engine::Size window);

    // Removes the screen from its parent.
    void close();

    engine::LayerColor* getCard() const { return m_card; }
    ColorLabel* getTitle() const { return m_title; }
    LabelButton* getButton() const { return m_button; }
    const std::vector<Row>& getRows() const { return m_rows; }
    // The row labels in row order: title, description, status for each row.
    const std::vector<ColorLabel*>& getRowLabels() const { return m_rowLabels; }

    // The card's colour and every text fitted and placed again in the current style.
    void updateStyle() override;

    // Scrolls the rows by whole rows (positive: down the list); false when the list is already at
    // that end or fits the card.
    bool scrollBy(int steps) override;
    // How far the rows are scrolled, in points from the top, and how far they can be (0 when the
    // rows fit the card).
    float getScrollOffset() const { return m_scroll; }
    float getMaxScrollOffset() const { return m_maxScroll; }
    float getRowHeight() const { return m_rowHeight; }

    const char* getDescription() const override { return "GameServiceScreen"; }

private:
    // The label scaled down to fit `height` and `width`, but never below the legible size.
    // `least`: the legible scale when known (a text on two lines is measured on one), 0 to measure.
    static void fit(ColorLabel* label, float height, float width, float least = 0.f);
    // The scale at which the label's tallest glyph stands kLegibleGlyph points.
    static float legibleScale(const ColorLabel* label);
    void addListeners();
    void layout();
    // Moves the rows to `offset` points down the list, kept within its ends.
    void scrollTo(float offset);

    std::vector<Row> m_rows;
    Action m_action;
    // Weak: all are children.
    engine::LayerColor* m_card = nullptr;
    engine::ClippingNode* m_list = nullptr;  // the rows' window on the card
    engine::Node* m_rowsNode = nullptr;      // every row's labels; moved to scroll
    ColorLabel* m_title = nullptr;
    LabelButton* m_button = nullptr;
    std::vector<ColorLabel*> m_rowLabels;
    float m_header = 0.f;  // heights of the title strip, the button strip and one row
    float m_footer = 0.f;
    float m_rowHeight = 0.f;
    std::vector<float> m_lineScales;    // each row's description at its legible scale
    std::vector<float> m_extraHeights;  // each row's second description line, 0 for one line
    engine::Size m_window;
    float m_scroll = 0.f;     // 0: the first row at the top
    float m_maxScroll = 0.f;  // the rows' height beyond the list's; 0 when they fit
    // A touch on the list: where it began, the offset then, and whether it has moved the rows.
    engine::Vec2 m_touchStart;
    float m_scrollAtTouch = 0.f;
    bool m_dragged = false;
};
