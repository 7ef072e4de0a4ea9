#pragma once
// Answers the label style of a role in the current visual style, and registers the bitmap fonts
// of every family with the label widget once.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

#include "style/LabelStyles.h"
#include "style/StyleTables.h"
#include "style/Styles.h"

class LabelsManager final {
public:
    LabelsManager();

    static std::shared_ptr<LabelsManager> getInstance();

    // Makes the style's table current; values without a table keep the current one.
    void loadLabelStyle(Styles::names style);
    // The row of `name` with its text resolved, scale 1 and the device-scaled font size; a role
    // missing from the table (or before the first load) answers the empty default record.
    LABELS::LabelStyleInfo getLabelStyleInfo(LABELS::LabelName name) const;
    // `size` times the device's font factor.
    float getResizedFontSize(float size) const;

    // Where the device's font factor comes from; by default (and after a null source) the global
    // settings' factor. A factor that is not positive counts as 1.
    void setFontSizeFactorSource(std::function<float()> source) { m_fontSizeFactor = std::move(source); }

    // Holds the pages of every font a label has drawn with, so that emptying the texture cache
    // on a style switch does not make the next labels decode them again (the pages are the same
    // in every style). The style manager calls it just before emptying the cache.
    void keepUsedFontPages();

private:
    static void registerFonts();

    const STYLE_TABLES::LabelTable* m_table = nullptr;  // one of the style tables; null before the first load
    std::function<float()> m_fontSizeFactor;            // null: GlobalSettings::getFontSizeFactor
    std::map<std::string, engine::RefPtr<engine::Texture2D>> m_fontPages;  // by page path
};
