// The layout rules of the desktop's screen walk (support/LayoutCheck.h) on scene dumps a browser
// suite took from a page (window.quadrim.dump()):
//     quadrim_layout_faults DUMP.json...
// prints every fault, each file's name first, and exits 1 when there is one (2 for a file it
// cannot read).

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/LayoutCheck.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DUMP.json...\n", argv[0]);
        return 2;
    }
    int faults = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            return 2;
        }
        std::ostringstream text;
        text << in.rdbuf();
        for (const std::string& fault : test_support::LayoutCheck::faults(text.str(), argv[i])) {
            std::printf("%s\n", fault.c_str());
            ++faults;
        }
    }
    return faults == 0 ? 0 : 1;
}
