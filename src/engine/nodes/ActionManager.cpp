#include "engine/nodes/ActionManager.h"

#include <algorithm>

#include "engine/base/Prefetch.h"
#include "engine/nodes/Action.h"
#include "engine/nodes/Node.h"

namespace engine {

ActionManager::ActionManager() {
    // Room for the targets a busy screen animates at once (a board's tiles, their pictures and
    // labels): reaching a new number of them in the middle of a game then allocates nothing.
    m_targets.reserve(kReservedTargets);
    m_order.reserve(kReservedTargets);
    m_orderScratch.reserve(kReservedTargets);
    m_spareEntries.reserve(kMaxSpareEntries);
}

ActionManager::~ActionManager() {
    m_updateDepth = 0;  // everything goes now, even from inside a step
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (action == nullptr || target == nullptr)
        return;
    // A running action has a target; starting it again would step one state twice per frame.
    if (action->getTarget() != nullptr)
        return;
    auto it = m_targets.find(target);
    if (it == m_targets.end()) {
        if (!m_spareEntries.empty()) {
            TargetMap::node_type entry = std::move(m_spareEntries.back());
            m_spareEntries.pop_back();
            entry.key() = target;
            it = m_targets.insert(std::move(entry)).position;
        } else {
            it = m_targets.try_emplace(target).first;
            it->second.actions.reserve(kReservedActionsPerTarget);
        }
        it->second.target = target;
        it->second.paused = paused;
        m_order.push_back(&it->second);
    }
    Running running;
    running.action = action;
    running.startFrame = m_frame;
    it->second.actions.push_back(running);
    ++m_runningCount;
    action->startWithTarget(target);
}

void ActionManager::stopAndRemove(Running& running) {
    if (running.removed)
        return;
    running.removed = true;
    --m_runningCount;
    m_hasGarbage = true;
    running.action->stop();
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr)
        return;
    for (auto& [target, entry] : m_targets) {
        for (auto& running : entry.actions) {
            // An action stopped and started again in one frame is listed twice until the
            // stopped entry is cleared: the live one is meant.
            if (!running.removed && running.action.get() == action) {
                stopAndRemove(running);
                return;
            }
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end())
        return;
    for (auto& running : it->second.actions)
        stopAndRemove(running);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end())
        return;
    for (auto& running : it->second.actions) {
        if (!running.removed && running.action->getTag() == tag) {
            stopAndRemove(running);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end())
        return;
    for (auto& running : it->second.actions) {
        if (!running.removed && running.action->getTag() == tag)
            stopAndRemove(running);
    }
}

void ActionManager::removeAllActions() {
    for (auto& [target, entry] : m_targets) {
        for (auto& running : entry.actions)
            stopAndRemove(running);
    }
    if (m_updateDepth == 0)
        collectGarbage();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = m_targets.find(target);
    if (it == m_targets.end())
        return nullptr;
    for (const auto& running : it->second.actions) {
        if (!running.removed && running.action->getTag() == tag)
            return running.action.get();
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = m_targets.find(target);
    if (it == m_targets.end())
        return 0;
    return static_cast<std::size_t>(std::count_if(it->second.actions.begin(), it->second.actions.end(),
                                                  [](const Running& running) { return !running.removed; }));
}

std::size_t ActionManager::getNumberOfRunningActionsByTag(const Node* target, int tag) const {
    auto it = m_targets.find(target);
    if (it == m_targets.end())
        return 0;
    return static_cast<std::size_t>(std::count_if(
        it->second.actions.begin(), it->second.actions.end(),
        [tag](const Running& running) { return !running.removed && running.action->getTag() == tag; }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    return m_runningCount;
}

bool ActionManager::hasActiveActions() const {
    for (const auto& [target, entry] : m_targets) {
        if (entry.paused)
            continue;
        for (const auto& running : entry.actions) {
            if (!running.removed)
                return true;
        }
    }
    return false;
}

void ActionManager::pauseTarget(Node* target) {
    auto it = m_targets.find(target);
    if (it != m_targets.end())
        it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = m_targets.find(target);
    if (it != m_targets.end())
        it->second.paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second.paused;
}

void ActionManager::beginFrame() {
    ++m_frame;
    m_frameBegun = true;
}

void ActionManager::update(float dt) {
    if (!m_frameBegun)
        ++m_frame;
    m_frameBegun = false;
    const std::uint64_t frame = m_frame;
    // Actions may start, stop or remove nodes while stepping: walk a snapshot of the targets and
    // index the action lists, which only grow during the walk. Nothing listed is released before
    // the walk ends (see m_updateDepth), so the entries, their targets and actions stay alive.
    std::vector<TargetEntry*> order = std::move(m_orderScratch);
    order.assign(m_order.begin(), m_order.end());
    ++m_updateDepth;
    const std::size_t count = order.size();
    // Memory is asked for ahead, the way the walk follows it: entries two targets ahead, and the
    // next target's first action and the node it moves.
    constexpr std::size_t kEntriesAhead = 2;
    for (std::size_t k = 0; k < kEntriesAhead && k < count; ++k)
        prefetchRead(order[k], sizeof(TargetEntry));
    for (std::size_t k = 0; k < count; ++k) {
        TargetEntry& entry = *order[k];
        if (k + kEntriesAhead < count)
            prefetchRead(order[k + kEntriesAhead], sizeof(TargetEntry));
        if (k + 1 < count && !order[k + 1]->actions.empty()) {
            prefetchRead(order[k + 1]->actions.front().action.get(), 64);
            prefetchRead(order[k + 1]->target.get(), 64);
        }
        if (entry.paused)
            continue;
        for (std::size_t i = 0; i < entry.actions.size(); ++i) {
            if (entry.actions[i].removed || entry.actions[i].startFrame == frame)
                continue;
            Action* action = entry.actions[i].action.get();
            action->step(dt);
            // Stepping may have added actions (reallocating the list) or paused the target.
            Running& current = entry.actions[i];
            if (!current.removed && action->isDone())
                stopAndRemove(current);
            if (entry.paused)
                break;
        }
    }
    --m_updateDepth;
    order.clear();
    m_orderScratch = std::move(order);
    if (m_hasGarbage && m_updateDepth == 0)
        collectGarbage();
}

void ActionManager::collectGarbage() {
    m_hasGarbage = false;
    // Releasing an action or a target can destroy a node, whose destructor calls back into this
    // manager: everything released is moved aside first and dropped once the tables are consistent.
    std::vector<RefPtr<Action>> deadActions = std::move(m_deadActionsScratch);
    std::vector<RefPtr<Node>> deadTargets = std::move(m_deadTargetsScratch);
    for (auto it = m_targets.begin(); it != m_targets.end();) {
        auto& actions = it->second.actions;
        auto firstRemoved = std::stable_partition(actions.begin(), actions.end(),
                                                  [](const Running& running) { return !running.removed; });
        for (auto removed = firstRemoved; removed != actions.end(); ++removed) {
            deadActions.push_back(std::move(removed->action));
        }
        actions.erase(firstRemoved, actions.end());
        if (actions.empty()) {
            deadTargets.push_back(std::move(it->second.target));
            std::erase(m_order, &it->second);
            auto next = std::next(it);
            TargetMap::node_type entry = m_targets.extract(it);
            it = next;
            entry.mapped().paused = false;
            if (m_spareEntries.size() < kMaxSpareEntries)
                m_spareEntries.push_back(std::move(entry));
        } else {
            ++it;
        }
    }
    deadActions.clear();
    deadTargets.clear();
    m_deadActionsScratch = std::move(deadActions);
    m_deadTargetsScratch = std::move(deadTargets);
}

}  // namespace engine
