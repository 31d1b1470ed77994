// A view's part in a transaction: it keeps what it showed before the first change (to return to
// on rollback) and holds its announcements until the outermost transaction has ended.

#include "engine/database.h"
#include "engine/dataset.h"

#include <utility>

namespace engine {

void Dataset::beginChange() {
    if (before_ || db_.transactionDepth() == 0)
        return;
    before_ = State{loaded_, ids_, sparse_, cur_, bof_, eof_, mode_, buffer_, stored_,
                    changed_, modified_, insertReturn_, selected_, selectedFilter_};
    pending_ = Announcements{};
    pending_.modeBefore = mode_;
    db_.enlist(this);
}

void Dataset::transactionEnded(bool committed) noexcept {
    if (!before_)
        return;
    if (!committed) {
        // Back to what the view showed before the transaction; its values are read again from
        // storage, which no longer holds what the transaction wrote.
        State& s = *before_;
        loaded_ = s.loaded;
        ids_.swap(s.ids);
        sparse_ = s.sparse;
        cur_ = s.cur;
        bof_ = s.bof;
        eof_ = s.eof;
        mode_ = s.mode;
        buffer_.swap(s.buffer);
        stored_.swap(s.stored);
        changed_.swap(s.changed);
        modified_ = s.modified;
        insertReturn_ = s.insertReturn;
        selected_ = std::move(s.selected);
        selectedFilter_ = std::move(s.selectedFilter);
        cache_.clear();
        pending_.rows = true;
        pending_.allData = true;
    }
    before_.reset();
}

void Dataset::announceChanges() {
    const Announcements a = std::exchange(pending_, Announcements{});
    if (a.mode && mode_ != a.modeBefore)
        modeChanged.notify(mode_);
    if (a.rows)
        rowsChanged.notify();
    if (a.allData) {
        dataChanged.notify(-1);
    } else {
        for (int f : a.fields)
            dataChanged.notify(f);
    }
}

void Dataset::announceRows() {
    if (before_)
        pending_.rows = true;
    else
        rowsChanged.notify();
}

void Dataset::announceData(int field) {
    if (!before_) {
        dataChanged.notify(field);
    } else if (field < 0) {
        pending_.allData = true;
    } else if (!pending_.fields.contains(field)) {
        pending_.fields.append(field);
    }
}

}  // namespace engine
