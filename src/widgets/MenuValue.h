#pragma once
// A statistics row: a title ending just left of the origin and a value starting at it. Either may
// be given a widest it may get; a longer text is drawn smaller to fit.

#include <string>

#include "engine/nodes/Node.h"
#include "style/LabelStyles.h"
#include "style/StringNames.h"
#include "widgets/BMLabel.h"

class MenuValue : public engine::Node {
public:
    // Title in the value-row caption style, value in the value-row value style.
    static MenuValue* createWithCustomValue(LOCALITYC::StringName title, const std::string& value);
    static MenuValue* createWithCustomValue(LABELS::LabelName titleStyle, LABELS::LabelName valueStyle,
                                            LOCALITYC::StringName title, const std::string& value);
    bool initWithCustomValue(LABELS::LabelName titleStyle, LABELS::LabelName valueStyle,
                             LOCALITYC::StringName title, const std::string& value);
    bool init(LABELS::LabelName titleStyle, LABELS::LabelName valueStyle, LOCALITYC::StringName title,
              const std::string& value) {
        return initWithCustomValue(titleStyle, valueStyle, title, value);
    }

    void setValue(const std::string& value);
    void setIntent(float indent);
    // Points the title (left of the indent) and the value may take at most; 0: no limit.
    void setMaxWidths(float title, float value);
    void setLabelOnPositions();
    void updateStyle() override;
    void onExit() override;

    BMLabel* getTitleLabel() const { return m_title; }
    BMLabel* getValueLabel() const { return m_value; }

    const char* getDescription() const override { return "MenuValue"; }

private:
    LABELS::LabelName m_titleStyle = LABELS::VALUE_ROW_CAPTION;
    LABELS::LabelName m_valueStyle = LABELS::VALUE_ROW_VALUE;
    BMLabel* m_title = nullptr;  // weak: child, z-order 1
    BMLabel* m_value = nullptr;  // weak: child, z-order 2
    float m_indent = 0.f;
    float m_maxTitleWidth = 0.f;  // 0: any width
    float m_maxValueWidth = 0.f;  // 0: any width
    // Shrinks a label wider than `widest` to fit (back to full size when it fits).
    static void fit(BMLabel* label, float widest);
};
