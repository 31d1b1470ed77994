/*
 * Edits and searches a list of values stored as runs, where a run with empty ids stands for unread
 * places. An edit splits runs so that the change falls on run boundaries, then joins neighbours of
 * one kind, which keeps read and unread runs alternating. The run found last is remembered, so an
 * edit that moves run boundaries has to drop it through forget().
 */
#include "engine/rowids.h"

#include <algorithm>
#include <utility>

namespace engine {

void RowIds::clear() {
    runs_.clear();
    size_ = 0;
    forget();
}

void RowIds::swap(RowIds& other) noexcept {
    runs_.swap(other.runs_);
    std::swap(size_, other.size_);
    forget();
    other.forget();
}

qsizetype RowIds::find(qsizetype i) const {
    // A grid or a walk asks for places next to each other: look from the run found last.
    qsizetype k = cachedRun_, start = cachedStart_;
    // Runs do not store where they start, so a place before the remembered run means counting
    // again from the first.
    if (k >= runs_.size() || i < start) {
        k = 0;
        start = 0;
    }
    while (k < runs_.size() && i >= start + runs_[k].count) {
        start += runs_[k].count;
        ++k;
    }
    Q_ASSERT(k < runs_.size());
    cachedRun_ = k;
    cachedStart_ = start;
    return k;
}

qsizetype RowIds::split(qsizetype i) {
    if (i >= size_) {
        forget();
        return runs_.size();
    }
    const qsizetype k = find(i);
    const qsizetype offset = i - cachedStart_;
    forget();
    if (offset == 0)
        return k;
    Run& r = runs_[k];
    Run tail;
    // Splitting a run of 5 that starts at place 10 at place 12 leaves 2 places in it and puts 3 in
    // the tail.
    tail.count = r.count - offset;
    if (!r.ids.isEmpty()) {
        tail.ids = r.ids.mid(offset);
        r.ids.resize(offset);
    }
    // Shrunk before the insert, which may move the runs and leave r dangling.
    r.count = offset;
    runs_.insert(k + 1, std::move(tail));
    return k + 1;
}

void RowIds::mergeAround(qsizetype k) {
    forget();
    auto sameKind = [](const Run& a, const Run& b) { return a.ids.isEmpty() == b.ids.isEmpty(); };
    // The following run is joined first because that leaves index k in place; joining k into k - 1
    // would shift it.
    if (k + 1 < runs_.size() && sameKind(runs_[k], runs_[k + 1])) {
        runs_[k].count += runs_[k + 1].count;
        runs_[k].ids += runs_[k + 1].ids;
        runs_.remove(k + 1);
    }
    if (k > 0 && k < runs_.size() && sameKind(runs_[k - 1], runs_[k])) {
        runs_[k - 1].count += runs_[k].count;
        runs_[k - 1].ids += runs_[k].ids;
        runs_.remove(k);
    }
}

void RowIds::set(qsizetype i, qint64 value) {
    const qsizetype k = find(i);
    // Writing in place suits only a read value in a read run; any other case may change the
    // place's kind and so goes through replace().
    if (!runs_[k].ids.isEmpty() && value != kUnread) {
        runs_[k].ids[i - cachedStart_] = value;
        return;
    }
    replace(i, {value});
}

void RowIds::replace(qsizetype start, const QVector<qint64>& values) {
    if (values.isEmpty())
        return;
    Q_ASSERT(start + values.size() <= size_);
    // The lower place is split first: the second split adds a run only after it, so the index
    // stays right.
    const qsizetype first = split(start);
    const qsizetype end = split(start + values.size());
    runs_.remove(first, end - first);
    // A stretch of unread places stays one unread run, so that hasUnread-style questions
    // (indexOf(kUnread)) keep meaning "a place not read".
    qsizetype k = first;
    qsizetype i = 0;
    // {5, 6, -1, -1, 7} becomes a read run of 2, an unread run of 2 and a read run of 1.
    while (i < values.size()) {
        const bool unread = values.at(i) == kUnread;
        qsizetype j = i;
        while (j < values.size() && (values.at(j) == kUnread) == unread)
            ++j;
        Run r;
        r.count = j - i;
        if (!unread)
            r.ids = values.mid(i, j - i);
        runs_.insert(k++, std::move(r));
        i = j;
    }
    // Goes backwards because a join removes a run at m or later, leaving lower indexes valid.
    for (qsizetype m = k; m-- > first;)
        mergeAround(m);
    forget();
}

qsizetype RowIds::indexOf(qint64 value) const {
    qsizetype start = 0;
    for (const Run& r : runs_) {
        if (r.ids.isEmpty()) {
            if (value == kUnread)
                return start;
        } else if (value != kUnread) {  // read runs never hold an unread place
            const qsizetype at = r.ids.indexOf(value);
            if (at >= 0)
                return start + at;
        }
        start += r.count;
    }
    return -1;
}

qsizetype RowIds::nextId(qsizetype i, qsizetype end) const {
    end = std::min(end, size_);
    while (i < end) {
        const qsizetype k = find(i);
        const Run& r = runs_[k];
        const qsizetype runEnd = std::min(end, cachedStart_ + r.count);
        if (!r.ids.isEmpty())
            for (; i < runEnd; ++i)
                if (r.ids.at(i - cachedStart_) > 0)
                    return i;
        i = runEnd;
    }
    return end;
}

qsizetype RowIds::previousId(qsizetype i) const {
    // An empty list makes i -1 here, so the loop is skipped.
    i = std::min(i, size_ - 1);
    while (i >= 0) {
        const qsizetype k = find(i);
        const Run& r = runs_[k];
        const qsizetype start = cachedStart_;
        if (!r.ids.isEmpty())
            for (; i >= start; --i)
                if (r.ids.at(i - start) > 0)
                    return i;
        i = start - 1;
    }
    return -1;
}

void RowIds::insert(qsizetype i, qint64 value) {
    const qsizetype k = split(i);
    Run r;
    r.count = 1;
    if (value != kUnread)
        r.ids = {value};
    runs_.insert(k, std::move(r));
    ++size_;
    mergeAround(k);
}

void RowIds::remove(qsizetype i) {
    const qsizetype k = find(i);
    Run& r = runs_[k];
    if (!r.ids.isEmpty())
        r.ids.remove(i - cachedStart_);
    --r.count;
    --size_;
    forget();
    // An emptied run has to go, since without ids it would pass for an unread one. The runs on
    // either side then touch and are joined.
    if (r.count == 0) {
        runs_.remove(k);
        if (k > 0 && k < runs_.size())
            mergeAround(k - 1);
    }
}

void RowIds::append(const QVector<qint64>& values) {
    if (values.isEmpty())
        return;
    // The places are added as unread first, since replace() only overwrites places that exist.
    appendUnread(values.size());
    replace(size_ - values.size(), values);
}

void RowIds::appendUnread(qsizetype count) {
    if (count <= 0)
        return;
    Run r;
    r.count = count;
    runs_.append(std::move(r));
    size_ += count;
    mergeAround(runs_.size() - 1);
}

}  // namespace engine
