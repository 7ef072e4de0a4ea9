// libFuzzer target over a saved board loaded into a game and played: the bytes are a board file,
// read by the save store (which drops turns that make no sense) and then loaded as the game does,
// slid in every direction with spawns, and every turn undone. Any crash or out-of-bounds access
// is a fault, and a game never holds two tiles on one cell.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "persistence/SaveController.h"
#include "rules/BoardModel.h"
#include "rules/PlaygroundTurn.h"

// Relative: this target is built outside the test suites, without their include folder.
#include "../support/TempFolder.h"

namespace {

const std::string& scratchFolder() {
    static const test_support::TempFolder folder;
    return folder.path();
}

void checkOneTilePerCell(const BoardModel& model) {
    std::vector<bool> taken(model.getCellCount(), false);
    for (const BoardTile& tile : model.getTiles()) {
        if (tile.index >= taken.size() || taken[tile.index])
            __builtin_trap();
        taken[tile.index] = true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::AutoreleasePool pool;
    std::ofstream(scratchFolder() + "classic4x4.xml", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::remove((scratchFolder() + "settings.xml").c_str());
    SaveController store(scratchFolder());
    store.setReportHook([](const std::string&, const std::string&, const std::string&) {});
    store.setMessageHook([](const std::string&) {});
    store.setPauseHook([](std::chrono::milliseconds) {});
    store.init();
    store.loadData();
    const auto turns = store.getPlaygroundTurns("classic4x4");
    if (turns.empty())
        return 0;
    BoardModel model(4, 4);
    model.load(*turns.back());
    checkOneTilePerCell(model);
    for (int direction = BoardModel::LEFT; direction <= BoardModel::DOWN; ++direction) {
        engine::RefPtr<PlaygroundTurn> turn = PlaygroundTurn::create(17);
        model.beginTurn();
        model.slide(static_cast<BoardModel::Direction>(direction), turn.get());
        model.spawn(true);
        checkOneTilePerCell(model);
        (void)model.getMaxTileValue();
        (void)model.canSlide(BoardModel::LEFT);
    }
    for (auto it = turns.rbegin(); it != turns.rend(); ++it) {
        model.undo(**it);
        checkOneTilePerCell(model);
    }
    return 0;
}
