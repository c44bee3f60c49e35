// A value that arrives later, from a callback, awaited by one or more coroutines.
#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Deferred<T> is made by the side that will deliver (for example the navigator when it opens a
// dialog) and awaited by the side that wants the value. Delivering twice keeps the first value.
// Its state is shared, so it may be copied into a callback and outlive either side.
template <typename T> class Deferred {
    struct State {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    Deferred() : m_state(std::make_shared<State>()) {}

    bool isDone() const { return m_state->value.has_value(); }

    void resolve(T value) const {
        if (m_state->value)
            return;
        m_state->value = std::move(value);
        // Resuming may destroy whoever owned this Deferred; keep the state alive meanwhile.
        const auto state = m_state;
        const auto waiters = std::exchange(state->waiters, {});
        for (auto handle : waiters)
            handle.resume();
    }

    auto operator co_await() const {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->value.has_value(); }
            void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
            T await_resume() const { return *state->value; }
        };
        return Awaiter{m_state};
    }

private:
    std::shared_ptr<State> m_state;
};
