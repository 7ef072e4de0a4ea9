#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "PersistenceTestSupport.h"

using namespace persistence_testing;

namespace {

// A writer process is killed just before each step of a save; whatever is on disk afterwards
// must parse and hold either the old or the new values.
TEST(CrashSafety, KilledWriterLeavesTheOldOrTheNewFile) {
    const AtomicFile::Step steps[] = {
        AtomicFile::Step::CreateTemporary, AtomicFile::Step::Write,  AtomicFile::Step::Sync,
        AtomicFile::Step::Close,           AtomicFile::Step::Rename, AtomicFile::Step::SyncFolder};
    for (const AtomicFile::Step killAt : steps) {
        test_support::TempFolder folder;
        StoreEvents events;
        {
            auto store = openStore(folder.path(), events);
            store->setInt(1, "generation");
            ASSERT_TRUE(store->flush());
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StoreEvents childEvents;
            auto store = openStore(folder.path(), childEvents);
            store->setInt(2, "generation");
            for (int i = 0; i < 200; ++i)
                store->setInt(i, "padding" + std::to_string(i));
            store->setWriteStepHook([killAt](AtomicFile::Step step, const std::string&) {
                if (step == killAt)
                    ::kill(::getpid(), SIGKILL);
                return true;
            });
            store->flush();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "step " << static_cast<int>(killAt);

        auto store = openStore(folder.path(), events);
        EXPECT_TRUE(events.reports.empty()) << "step " << static_cast<int>(killAt);
        const int generation = store->getInt("generation");
        EXPECT_TRUE(generation == 1 || generation == 2) << generation;
        // Before the rename the old file is in place; from the rename on, the new one.
        const bool renamed = killAt == AtomicFile::Step::SyncFolder;
        EXPECT_EQ(generation, renamed ? 2 : 1) << "step " << static_cast<int>(killAt);
        EXPECT_EQ(store->isIntAtKey("padding5"), renamed);
        EXPECT_TRUE(
            filesStartingWith(folder.path(), ".").empty());  // the killed writer's temporary is cleaned up
    }
}

}  // namespace
