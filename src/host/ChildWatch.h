#pragma once
// The programs the host started and still has to reap (the link opener): each is checked without
// blocking from the frame loop, and one that exits non-zero soon after its start is reported.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace host {

class ChildWatch final {
public:
    // Called with the subject of a child that failed (exited non-zero or was killed) within
    // kReportSeconds of its start.
    using FailureSink = std::function<void(const std::string& subject, int status)>;

    ChildWatch() = default;
    ChildWatch(const ChildWatch&) = delete;
    ChildWatch& operator=(const ChildWatch&) = delete;

    void setFailureSink(FailureSink sink) { m_failed = std::move(sink); }

    // Keeps `pid` (a child of this process) until it has ended and been reaped.
    void watch(pid_t pid, std::string subject);
    // Lets `dt` seconds of the frame clock pass and reaps every watched child that has ended,
    // reporting the early failures. Never waits.
    void update(float dt);

    std::size_t getWatchedCount() const { return m_children.size(); }

    // A child still running this long has done its work (a browser window is open): its exit is
    // no longer the player's news, though it is still reaped.
    static constexpr float kReportSeconds = 4.f;

private:
    struct Child {
        pid_t pid = -1;
        std::string subject;
        float age = 0.f;  // frame-clock seconds since it was handed over
    };

    std::vector<Child> m_children;
    FailureSink m_failed;  // empty: failures are only reaped
};

}  // namespace host
