#pragma once
// Shared pieces of the persistence tests: file helpers and a store over a scratch folder that
// records what it reports and shows instead of logging only.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "persistence/SaveController.h"
#include "support/TempFolder.h"

namespace persistence_testing {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void writeFile(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

inline std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0)
            names.push_back(name);
    }
    return names;
}

// What a store told the outside world.
struct StoreEvents {
    std::vector<std::string> reports;   // analytics labels (category and action checked on arrival)
    std::vector<std::string> messages;  // texts shown to the player
    bool wrongCategory = false;
};

inline std::unique_ptr<SaveController> makeStore(const std::string& folder, StoreEvents& events) {
    auto store = std::make_unique<SaveController>(folder);
    store->setReportHook(
        [&events](const std::string& category, const std::string& action, const std::string& label) {
            if (category != "ERROR" || action != "FILE")
                events.wrongCategory = true;
            events.reports.push_back(label);
        });
    store->setMessageHook([&events](const std::string& text) { events.messages.push_back(text); });
    store->setPauseHook([](std::chrono::milliseconds) {});
    return store;
}

// The player was told of damage: the alert, then the file, what became of it, and its kept copy.
inline ::testing::AssertionResult toldDamage(const StoreEvents& events, const std::string& fileName,
                                             const std::string& what) {
    const std::string told =
        fileName + " was damaged: " + what + ". A copy of it was kept as " + fileName + ".corrupt-";
    if (events.messages.size() == 2 && events.messages[0] == SaveController::kCorruptedMessage &&
        events.messages[1].rfind(told, 0) == 0)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "expected the alert and \"" << told << "...\", got";
    for (const std::string& message : events.messages)
        failure << " \"" << message << "\"";
    return failure;
}

// A started store: init + loadData, as the game does at start-up.
inline std::unique_ptr<SaveController> openStore(const std::string& folder, StoreEvents& events) {
    auto store = makeStore(folder, events);
    store->init();
    store->loadData();
    return store;
}

}  // namespace persistence_testing
