#pragma once
// Steps every running action once per frame. It retains each running action and its target, so
// a node that is removed while animating lives until its actions stop. Actions started during
// frame N (anywhere in it: input, timers, other actions, notifications) take their first step in
// frame N + 1, so a 0.2 s action ends 0.2 s of frame time after the frame that started it. The
// director marks frame boundaries with `beginFrame`; without it every `update` is its own frame.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

class Action;
class Node;

class ActionManager final {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target`. Ignored for null arguments and for an action that is already
    // running (one action object runs on one target at a time; clone it to run it twice).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActionsByTag(const Node* target, int tag) const;
    // Every running action, paused targets' included.
    std::size_t getNumberOfRunningActions() const;
    // True when an action will step on the next update (one of a target that is not paused).
    bool hasActiveActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Starts a new frame: what is added from now on first steps in the next frame's update.
    void beginFrame();
    void update(float dt);

private:
    struct Running {
        RefPtr<Action> action;
        std::uint64_t startFrame = 0;
        bool removed = false;
    };
    struct TargetEntry {
        RefPtr<Node> target;
        std::vector<Running> actions;
        bool paused = false;
    };

    void collectGarbage();
    void stopAndRemove(Running& running);

    using TargetMap = std::unordered_map<const Node*, TargetEntry>;
    static constexpr std::size_t kMaxSpareEntries = 64;
    static constexpr std::size_t kReservedTargets = 256;
    static constexpr std::size_t kReservedActionsPerTarget = 4;

    TargetMap m_targets;
    // Targets in the order their first action started. The map's entries keep their addresses
    // until collectGarbage takes them out, which never happens while update walks them.
    std::vector<TargetEntry*> m_order;
    // Entries of targets whose last action ended, kept (empty, with their list's storage) for the
    // next targets: starting actions on a board's tiles every turn then allocates nothing.
    std::vector<TargetMap::node_type> m_spareEntries;
    // Storage reused by update and collectGarbage; each moves it out while it runs, so a call
    // from inside one (a destructor, an action) simply starts with an empty vector.
    std::vector<TargetEntry*> m_orderScratch;
    std::vector<RefPtr<Action>> m_deadActionsScratch;
    std::vector<RefPtr<Node>> m_deadTargetsScratch;
    // The current frame; an action stamped with it waits for the next one.
    std::uint64_t m_frame = 0;
    bool m_frameBegun = false;  // beginFrame ran since the last update
    std::size_t m_runningCount = 0;
    bool m_hasGarbage = false;
    // update calls in progress: while one walks the targets, removed actions and emptied targets
    // stay listed (and retained) until it ends, so the walk needs no references of its own.
    int m_updateDepth = 0;
};

}  // namespace engine
