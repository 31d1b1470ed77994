#pragma once
// A small notification list. Unlike Qt signals, an exception thrown by a subscriber passes
// through notify() unchanged, so a rule that refuses inside a notification stops the operation
// that raised it. Subscriptions end when their Subscription handle is destroyed.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<void> token) : token_(std::move(token)) {}
    void reset() { token_.reset(); }
    explicit operator bool() const { return token_ != nullptr; }

private:
    std::shared_ptr<void> token_;
};

template <typename... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;

    // The returned handle keeps the subscription alive; drop it to unsubscribe.
    [[nodiscard]] Subscription connect(Slot slot) {
        auto entry = std::make_shared<Slot>(std::move(slot));
        slots_.push_back(entry);
        return Subscription(entry);
    }

    void notify(Args... args) {
        // Copy first: a subscriber may subscribe or unsubscribe while being called.
        std::vector<std::weak_ptr<Slot>> current = slots_;
        bool expired = false;
        for (auto& weak : current) {
            if (auto slot = weak.lock())
                (*slot)(args...);
            else
                expired = true;
        }
        if (expired)
            std::erase_if(slots_, [](const std::weak_ptr<Slot>& w) { return w.expired(); });
    }

private:
    std::vector<std::weak_ptr<Slot>> slots_;
};

}  // namespace engine
