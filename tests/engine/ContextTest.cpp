// The services' owner: one object per context, made at its first use, ended newest first with the
// context (while it can still reach the others), and the context before it current again after.
#include "engine/base/Context.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/nodes/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

std::vector<std::string> g_ended;

// A service that records its end and, if asked, uses another one on its way out.
template <int N>
struct Service {
    explicit Service(std::string name) : name(std::move(name)) {}
    ~Service() {
        if (onEnd)
            onEnd();
        g_ended.push_back(name);
    }
    std::string name;
    std::function<void()> onEnd;
};
using First = Service<1>;
using Second = Service<2>;
using Third = Service<3>;

template <typename T>
T& serviceOf(Context& context, const char* name) {
    return context.get<T>([name] { return std::make_unique<T>(name); });
}

TEST(ContextTest, MakesEachServiceOnceAndEndsThemNewestFirst) {
    g_ended.clear();
    {
        Context context;
        EXPECT_EQ(&Context::current(), &context);
        EXPECT_EQ(context.find<First>(), nullptr) << "nothing is made before its first use";
        Second& second = serviceOf<Second>(context, "second");
        First& first = serviceOf<First>(context, "first");
        EXPECT_EQ(&serviceOf<First>(context, "another first"), &first) << "the same object every time";
        EXPECT_EQ(first.name, "first");
        EXPECT_EQ(context.find<Second>(), &second);
        serviceOf<Third>(context, "third");
        // On its way out the second uses the first (already gone) and the third (still there).
        second.onEnd = [&context] {
            EXPECT_EQ(context.find<Third>(), nullptr) << "made after it, so ended before it";
            serviceOf<First>(context, "first again");
        };
    }
    // Newest first; what the second made on its way out ends too, last.
    EXPECT_EQ(g_ended, (std::vector<std::string>{"third", "first", "second", "first again"}));
}

TEST(ContextTest, ANestedContextHasItsOwnServicesAndGivesTheOuterOneBack) {
    g_ended.clear();
    Context outer;
    First& outerFirst = serviceOf<First>(outer, "outer");
    {
        Context inner;
        EXPECT_EQ(&Context::current(), &inner);
        EXPECT_EQ(inner.find<First>(), nullptr) << "a fresh context starts without services";
        EXPECT_NE(&serviceOf<First>(Context::current(), "inner"), &outerFirst);
    }
    EXPECT_EQ(g_ended, std::vector<std::string>{"inner"});
    EXPECT_EQ(&Context::current(), &outer);
    EXPECT_EQ(outer.find<First>(), &outerFirst);
}

TEST(ContextTest, DropAndPutReplaceOneServiceOnly) {
    g_ended.clear();
    Context context;
    serviceOf<First>(context, "first");
    Second& second = serviceOf<Second>(context, "second");
    context.drop<First>();
    EXPECT_EQ(g_ended, std::vector<std::string>{"first"});
    EXPECT_EQ(context.find<First>(), nullptr);
    EXPECT_EQ(serviceOf<First>(context, "fresh").name, "fresh") << "the next use makes a fresh one";
    context.put(std::make_unique<Second>("handed in"));
    EXPECT_EQ(g_ended, (std::vector<std::string>{"first", "second"}));
    EXPECT_NE(context.find<Second>(), nullptr);
    EXPECT_EQ(context.find<Second>()->name, "handed in");
    (void)second;
}

// The engine's own services live in the context: a test's fresh context starts from a clean
// engine, and the scene running in it leaves when the context ends.
TEST(ContextTest, TheEnginesServicesBelongToTheCurrentContext) {
    Director* outerDirector = Director::getInstance();
    FileUtils::getInstance().addSearchPath("outer-only");
    RefPtr<Scene> scene = Scene::create();
    {
        Context fresh;
        EXPECT_EQ(Director::getInstanceIfExists(), nullptr);
        Director::getInstance()->runWithScene(scene.get());
        EXPECT_NE(Director::getInstance(), outerDirector);
        EXPECT_TRUE(scene->isRunning());
        EXPECT_TRUE(FileUtils::getInstance().getSearchPaths().empty()) << "no search path carried over";
    }
    EXPECT_FALSE(scene->isRunning()) << "the scene left with its director";
    EXPECT_EQ(Director::getInstance(), outerDirector);
}

}  // namespace
}  // namespace engine
