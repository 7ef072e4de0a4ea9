#include "engine/nodes/Director.h"

#include <algorithm>
#include <limits>

#include "engine/base/Scheduler.h"
#include "engine/network/HttpClient.h"
#include "engine/nodes/ActionManager.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/TextureCache.h"

namespace engine {

std::unique_ptr<Director> Director::make() {
    return std::unique_ptr<Director>(new Director());
}

void Director::destroyInstance() {
    if (Context* context = Context::currentIfExists())
        context->drop<Director>();
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_eventDispatcher(std::make_unique<EventDispatcher>()) {}

Director::~Director() {
    // The scene and the overlay leave while the director is still there for them to use.
    for (RefPtr<Node> root : {RefPtr<Node>(m_runningScene.get()), m_overlayNode}) {
        if (root && root->isRunning())
            root->onExit();
        if (root)
            root->cleanup();
    }
    m_runningScene = nullptr;
    m_nextScene = nullptr;
    m_overlayNode = nullptr;
    m_actionManager->removeAllActions();
    AutoreleasePool::current().drain();
}

void Director::setFrameSize(const Size& pixels) {
    if (m_frameSize == pixels)
        return;
    m_frameSize = pixels;
    m_needsRedraw = true;
}

void Director::setContentScaleFactor(float factor) {
    if (factor <= 0.f)
        return;
    m_contentScaleFactor = factor;
    TextureCache::getInstance().setContentScaleFactor(factor);
    m_needsRedraw = true;
}

void Director::runWithScene(Scene* scene) {
    if (scene == nullptr)
        return;
    if (!m_runningScene) {
        m_nextScene = scene;
        setNextScene();
    } else {
        replaceScene(scene);
    }
}

void Director::replaceScene(Scene* scene) {
    if (scene == nullptr)
        return;
    m_nextScene = scene;
}

void Director::setNextScene() {
    RefPtr<Scene> next = std::move(m_nextScene);
    m_nextScene = nullptr;
    if (m_runningScene) {
        m_runningScene->onExit();
        m_runningScene->cleanup();
    }
    m_runningScene = next;
    noteSceneGraphChanged();
    if (m_runningScene) {
        m_runningScene->onEnter();
        m_runningScene->onEnterTransitionDidFinish();
    }
    m_needsRedraw = true;
}

void Director::updateStyleOfScene() {
    // Retained: a node's restyle may replace the scene or the overlay.
    const RefPtr<Scene> scene = m_runningScene;
    if (scene != nullptr)
        scene->updateStyleOfTree();
    const RefPtr<Node> overlay = m_overlayNode;
    if (overlay != nullptr)
        overlay->updateStyleOfTree();
}

void Director::setOverlayNode(Node* node) {
    if (m_overlayNode == node)
        return;
    if (m_overlayNode && m_overlayNode->isRunning()) {
        m_overlayNode->onExit();
        m_overlayNode->cleanup();
    }
    m_overlayNode = node;
    noteSceneGraphChanged();
    if (m_overlayNode) {
        m_overlayNode->onEnter();
        m_overlayNode->onEnterTransitionDidFinish();
    }
    m_needsRedraw = true;
}

void Director::mainLoop(float dt) {
    dt = std::max(0.f, dt);
    m_deltaTime = dt;
    m_elapsedTime += dt;
    ++m_totalFrames;
    // Frame boundary first: whatever input, timers or actions start from here steps next frame.
    m_scheduler->beginFrame();
    m_actionManager->beginFrame();
    if (m_nextScene)
        setNextScene();

    if (m_inputPump)
        m_inputPump();
    if (m_animating) {
        m_scheduler->update(dt);
        m_actionManager->update(dt);
    }
    NotificationCenter::getInstance()->dispatchQueued();
    HttpClient::getInstance().dispatchResponses();

    if (m_needsRedraw && m_animating) {
        m_needsRedraw = false;
        renderScene(m_queue);
        // Pictures this frame is the first to draw may decode beside the drawing of the others.
        if (TextureCache& textures = TextureCache::getInstance(); textures.isDecodingAhead())
            textures.decodeAhead(m_queue);
        ++m_drawnFrames;
        if (m_backend != nullptr)
            m_backend->drawFrame(m_queue, m_frameSize, 1.f);
        if (m_frameDrawnListener)
            m_frameDrawnListener();
    }
    AutoreleasePool::current().drain();
}

void Director::renderScene(RenderQueue& queue) {
    queue.clear();
    const AffineTransform identity;
    if (m_runningScene)
        m_runningScene->visit(queue, identity, 255, Color3B::white());
    if (m_overlayNode)
        m_overlayNode->visit(queue, identity, 255, Color3B::white());
}

bool Director::needsNextFrame() const {
    // Pending HTTP transfers keep the loop polling so their completions run without delay.
    // Actions of paused nodes (off-scene, or paused on purpose) do not keep the loop awake.
    // With the animation stopped (the app in the background) nothing is drawn and no timer or
    // action advances, so none of them may keep the loop awake either.
    const bool animated = m_animating && (m_needsRedraw || m_actionManager->hasActiveActions() ||
                                          m_scheduler->needsEveryFrame());
    return animated || m_nextScene || HttpClient::getInstance().pendingCount() > 0;
}

double Director::secondsUntilNextTimer() const {
    return m_animating ? m_scheduler->secondsUntilNextTimer() : std::numeric_limits<double>::infinity();
}

}  // namespace engine
