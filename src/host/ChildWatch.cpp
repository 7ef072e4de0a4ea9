/*
 * Ages each watched child by the frame time, asks once per update whether it has ended, and drops
 * it as soon as a status arrives.
 */
#include "host/ChildWatch.h"

#include <utility>

#include "host/ProcessSpawner.h"

namespace host {

void ChildWatch::watch(pid_t pid, std::string subject) {
    if (pid > 0)
        m_children.push_back({pid, std::move(subject), 0.f});
}

void ChildWatch::update(float dt) {
    // Reports run after the list is settled: a sink may start (and watch) another child.
    std::vector<std::pair<std::string, int>> failures;
    for (auto it = m_children.begin(); it != m_children.end();) {
        it->age += dt;
        const std::optional<int> status = ProcessSpawner::reapIfEnded(it->pid);
        if (!status) {
            ++it;
            continue;
        }
        // With the limit of 4 seconds, status 1 at age 3.5 is reported and at 4.5 only reaped;
        // moving the subject out is fine because the entry is erased next.
        if (*status != 0 && it->age <= kReportSeconds)
            failures.emplace_back(std::move(it->subject), *status);
        it = m_children.erase(it);
    }
    if (!m_failed)
        return;
    for (const auto& [subject, status] : failures)
        m_failed(subject, status);
}

}  // namespace host
