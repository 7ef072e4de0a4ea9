#pragma once
// The four visual styles. The value is also the index of the style toggle on the settings page and
// the number stored as "lastStyle".

namespace Styles {

enum names : int {
    DAY = 0,     // "Day": warm paper, the MainFont families, plain picture names
    NIGHT = 1,   // "Night": the Day layout on dark brown, lighter ink
    WINTER = 2,  // "Winter": the Rounded family, "_RDStyle" pictures, label back sprites
    BOX = 3,     // "BOX": the Olded family, "_Olded" ink-on-paper pictures
};

// Number of styles with a table; values from here up keep the current tables.
constexpr int COUNT = 4;

}  // namespace Styles
