#pragma once
// A control's link to the list it shows. The list tells its links when it goes away; the link
// lets go of it and tells its owner, so a control may outlive its list and no window has to
// unbind its controls by hand before its lists are destroyed.

#include "engine/dataset.h"
#include "engine/signal.h"

#include <functional>
#include <utility>

namespace ui {

class ListLink {
public:
    // `gone` runs after the link has let go of a list that is being destroyed.
    explicit ListLink(std::function<void()> gone = {}) : gone_(std::move(gone)) {}
    ListLink(const ListLink&) = delete;
    ListLink& operator=(const ListLink&) = delete;

    void set(engine::Dataset* list) {
        onGone_.reset();
        list_ = list;
        if (list_)
            onGone_ = list_->goingAway.connect([this] {
                list_ = nullptr;
                onGone_.reset();
                if (gone_)
                    gone_();
            });
    }
    engine::Dataset* get() const { return list_; }
    engine::Dataset* operator->() const { return list_; }
    explicit operator bool() const { return list_ != nullptr; }
    // Open, i.e. there are rows to show and a mode to follow.
    bool isOpen() const { return list_ && list_->isOpen(); }

private:
    engine::Dataset* list_ = nullptr;
    std::function<void()> gone_;
    engine::Subscription onGone_;
};

}  // namespace ui
