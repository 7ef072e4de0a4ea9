#pragma once
// One screen of the desktop game service over the game: a dimmed window with a card holding a
// title, rows (title, one-line description, status on the right) and one button. The back key, a
// tap outside the card or the button closes it; every touch is kept from the game below while it
// shows, and so is the keyboard's focus (its button). Fonts and colours come from the current
// visual style.

#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/Focusable.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "widgets/ColorLabel.h"
#include "widgets/LabelButton.h"

class GameServiceScreen final : public engine::Layer, public engine::FocusGroup {
public:
    struct Row {
        std::string title;
        std::string description;
        std::string status;
        bool dimmed = false;  // nothing earned yet: the status is drawn faded
    };
    using Action = std::function<void()>;

    static constexpr int SCREEN_TAG = 91001;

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

    const char* getDescription() const override { return "GameServiceScreen"; }

private:
    // The label scaled down (never up) to fit `height` and `width`.
    static void fit(ColorLabel* label, float height, float width);
    void addListeners();
    void layout();

    std::vector<Row> m_rows;
    Action m_action;
    // Weak: all are children.
    engine::LayerColor* m_card = nullptr;
    ColorLabel* m_title = nullptr;
    LabelButton* m_button = nullptr;
    std::vector<ColorLabel*> m_rowLabels;
    float m_header = 0.f;  // heights of the title strip, the button strip and one row
    float m_footer = 0.f;
    float m_rowHeight = 0.f;
};
