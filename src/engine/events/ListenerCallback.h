#pragma once
// A listener's handler that may be replaced, even by itself, while it runs. The dispatcher calls
// it in place, without a copy per call: a handler replaced during one of its calls is kept until
// the call ends, so its captures stay alive.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <typename Signature>
class ListenerCallback;

template <typename Result, typename... Args>
class ListenerCallback<Result(Args...)> final {
public:
    ListenerCallback() = default;
    ListenerCallback(const ListenerCallback&) = delete;
    ListenerCallback& operator=(const ListenerCallback&) = delete;

    // Any callable, or nullptr to unset.
    template <typename Callable>
    ListenerCallback& operator=(Callable&& callable) {
        std::function<Result(Args...)> next(std::forward<Callable>(callable));
        std::unique_ptr<std::function<Result(Args...)>> replaced = std::move(m_handler);
        if (next)
            m_handler = std::make_unique<std::function<Result(Args...)>>(std::move(next));
        if (replaced && m_runningCalls > 0)
            m_retired.push_back(std::move(replaced));
        return *this;
    }

    explicit operator bool() const { return m_handler != nullptr; }

    // Calls the handler set now; an unset one returns Result{}.
    Result operator()(Args... args) {
        if (!m_handler)
            return Result();
        const RunningCall running(*this);
        return (*m_handler)(std::forward<Args>(args)...);
    }

private:
    // Counts a call for its whole length, exceptions included; the last one to end lets the
    // handlers replaced meanwhile go.
    class RunningCall final {
    public:
        explicit RunningCall(ListenerCallback& callback) : m_callback(callback) {
            ++m_callback.m_runningCalls;
        }
        ~RunningCall() {
            if (--m_callback.m_runningCalls == 0)
                m_callback.m_retired.clear();
        }
        RunningCall(const RunningCall&) = delete;
        RunningCall& operator=(const RunningCall&) = delete;

    private:
        ListenerCallback& m_callback;
    };

    // On the heap, so that replacing it moves a pointer and never the running callable itself.
    std::unique_ptr<std::function<Result(Args...)>> m_handler;
    std::vector<std::unique_ptr<std::function<Result(Args...)>>> m_retired;  // replaced mid-call
    std::size_t m_runningCalls = 0;  // calls of this handler under way (nested ones too)
};

}  // namespace engine
