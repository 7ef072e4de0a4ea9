#pragma once
// The frame loop's global state and the frame step. One per context (engine::Context owns it):
// window size and visible origin in points, content scale factor, animation interval, the running
// scene, and the scheduler, action manager and event dispatcher that every node uses.
//
// A frame step (`mainLoop(dt)`) runs, in order: input (the runtime's pump) → scheduler, then
// actions → queued notifications and HTTP completions → draw (only when something changed) →
// autorelease pool drain. Tests call it with any delta; runtimes with the frame clock's.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Context.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/render/RenderQueue.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class Scene;
class Scheduler;

class Director final {
public:
    // (Inline: nodes ask on every change.)
    static Director* getInstance() { return &Context::current().get<Director>(&Director::make); }
    // Null when no director exists (before the first use, or after `destroyInstance`).
    static Director* getInstanceIfExists() {
        Context* context = Context::currentIfExists();
        return context != nullptr ? context->find<Director>() : nullptr;
    }
    // Ends the scene and drops every scheduled thing; the next use makes a fresh director.
    static void destroyInstance();

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return m_eventDispatcher.get(); }

    // The frame (drawable) size in pixels. Points are pixels of the frame: the window size in
    // points equals the frame size, and pictures are scaled by the content scale factor instead.
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return m_frameSize; }
    Size getWinSize() const { return m_frameSize; }
    Size getVisibleSize() const { return m_frameSize; }
    Vec2 getVisibleOrigin() const { return {}; }

    // Texture pixels per point; a picture's content size is its pixel size divided by this.
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return m_contentScaleFactor; }

    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    void setDisplayStats(bool display) { m_displayStats = display; }

    // The scene starts at the next frame step (or at once when none runs yet).
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_runningScene.get(); }
    // A node drawn above every scene (toasts, statistics); it runs like a scene's child.
    void setOverlayNode(Node* node);
    Node* getOverlayNode() const { return m_overlayNode.get(); }

    // After a change of look: every node of the running scene, then of the overlay, re-reads its
    // own (Node::updateStyleOfTree).
    void updateStyleOfScene();

    // Asks the runtime to stop after the current frame.
    void end() { m_ended = true; }
    bool isEnded() const { return m_ended; }
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }

    void mainLoop(float dt);
    // Draws the current scene into `queue` at once, whatever changed (screenshots use it).
    void renderScene(RenderQueue& queue);

    // Weak: the runtime owns its backend and input pump and clears them before it goes.
    void setRenderBackend(RenderBackend* backend) { m_backend = backend; }
    void setInputPump(std::function<void()> pump) { m_inputPump = std::move(pump); }
    // Called at once after each drawn frame went to the backend (on the screen, for a window), in
    // the frame step that drew it; null for none.
    void setFrameDrawnListener(std::function<void()> listener) { m_frameDrawnListener = std::move(listener); }

    // Something visible changed: the next frame is drawn.
    void setNeedsRedraw() { m_needsRedraw = true; }
    bool needsRedraw() const { return m_needsRedraw; }
    // A child was added, removed or reordered somewhere, or the scene or overlay changed: orders
    // cached over the tree (the event dispatcher's listener order) compare the generation.
    void noteSceneGraphChanged() { ++m_sceneGraphGeneration; }
    std::uint64_t getSceneGraphGeneration() const { return m_sceneGraphGeneration; }
    // For the idle loop: must the next frame run without waiting (actions, per-frame work, redraw)?
    // While the animation is stopped only a scene change or an HTTP transfer does.
    bool needsNextFrame() const;
    // Seconds the idle loop may sleep before a timer is due (infinity when none, or while the
    // animation is stopped: timers wait for it).
    double secondsUntilNextTimer() const;

    std::uint64_t getTotalFrames() const { return m_totalFrames; }
    // Seconds of frame time since the director was created (the sum of the frame deltas).
    double getElapsedTime() const { return m_elapsedTime; }
    float getDeltaTime() const { return m_deltaTime; }
    std::uint64_t getDrawnFrames() const { return m_drawnFrames; }

    ~Director();

private:
    Director();
    static std::unique_ptr<Director> make();
    void setNextScene();

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;

    Size m_frameSize{540.f, 960.f};
    float m_contentScaleFactor = 1.f;
    double m_animationInterval = 1.0 / 60.0;
    bool m_displayStats = false;

    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;  // null unless a replacement waits for the next frame
    RefPtr<Node> m_overlayNode;

    RenderBackend* m_backend = nullptr;  // weak
    std::function<void()> m_inputPump;
    std::function<void()> m_frameDrawnListener;
    RenderQueue m_queue;

    bool m_ended = false;
    bool m_animating = true;
    bool m_needsRedraw = true;
    std::uint64_t m_sceneGraphGeneration = 0;  // bumped by noteSceneGraphChanged
    std::uint64_t m_totalFrames = 0;
    std::uint64_t m_drawnFrames = 0;
    double m_elapsedTime = 0.0;
    float m_deltaTime = 0.f;
};

}  // namespace engine
