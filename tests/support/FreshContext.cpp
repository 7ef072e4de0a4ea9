// Every test of every suite starts from a fresh owner of the engine's and the game's services and
// a fresh, empty data folder: nothing one test sets, saves or leaves running reaches the next, so
// the tests pass in any order (scripts/test shuffles them).
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/Context.h"
#include "engine/platform/FileUtils.h"
#include "support/TempFolder.h"

namespace {

class FreshContextPerTest final : public ::testing::EmptyTestEventListener {
public:
    // Before the fixture is made; the services it sets up belong to this test alone.
    void OnTestStart(const ::testing::TestInfo&) override {
        m_folder = std::make_unique<test_support::TempFolder>();
        m_context = std::make_unique<engine::Context>();
        engine::FileUtils::getInstance().setWritablePath(m_folder->path());
    }
    // After the fixture is gone: the services end (the running scene leaves), then their folder.
    void OnTestEnd(const ::testing::TestInfo&) override {
        m_context.reset();
        m_folder.reset();
    }

private:
    std::unique_ptr<test_support::TempFolder> m_folder;
    std::unique_ptr<engine::Context> m_context;
};

// GoogleTest owns the listener once appended.
const bool g_registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshContextPerTest());
    return true;
}();

}  // namespace
