#pragma once
// Files a resource root describes but does not hold, made when they are first asked for (the page
// renders its bitmap fonts from their faces instead of downloading every size's pages). The font
// loader and the texture cache ask the installed maker for a name that resolves to no file; none
// is installed unless a platform installs one, and files that exist are always read as they are.

#include <memory>
#include <optional>
#include <string>

#include "engine/platform/Image.h"

namespace engine {

class GeneratedFiles {
public:
    virtual ~GeneratedFiles() = default;

    // Names are relative to the resource root ("fonts/title_20.fnt").
    virtual bool makesFile(const std::string& name) const = 0;
    // A made text file; nullopt when it is not made here or cannot be made (the maker logs why).
    virtual std::optional<std::string> text(const std::string& name) = 0;
    // A made picture, as Image::initWithFile would give its PNG; false as for text().
    virtual bool picture(const std::string& name, Image& image) = 0;

    // The maker of the current context; null uninstalls.
    static void install(std::shared_ptr<GeneratedFiles> maker);
    static std::shared_ptr<GeneratedFiles> installed();
    // `path` without the resource root in front, when it has it.
    static std::string nameUnderRoot(const std::string& path);
};

}  // namespace engine
