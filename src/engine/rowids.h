#pragma once
// The row ids of a view's rows, in view order, where most of a long view's ids are not read yet:
// the list is kept as runs, each either ids read (explicit values) or a number of places not
// read yet. Opening a view of a million rows then costs one run of read ids and one run of
// unread places, not a place per row; reading a stretch later turns part of an unread run into
// read ids. Copies share their runs until one of them changes (a transaction's rollback copy).
//
// Values are row ids (above 0), 0 for a new row not yet stored, the view's own markers below 0,
// and kUnread for a place not read yet.

#include <QVector>
#include <QtGlobal>

namespace engine {

class RowIds {
public:
    static constexpr qint64 kUnread = -1;

    RowIds() = default;

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    void clear();
    void swap(RowIds& other) noexcept;

    // The value at a place (0 <= i < size()).
    qint64 at(qsizetype i) const {
        if (i - cachedStart_ >= 0 && cachedRun_ < runs_.size() && i - cachedStart_ < runs_[cachedRun_].count)
            return valueIn(runs_[cachedRun_], i - cachedStart_);
        const qsizetype k = find(i);
        return valueIn(runs_[k], i - cachedStart_);
    }
    void set(qsizetype i, qint64 value);
    // The first place holding the value (kUnread included), or -1.
    qsizetype indexOf(qint64 value) const;
    bool contains(qint64 value) const { return indexOf(value) >= 0; }

    // The first place from i on, before end, holding a row id (above 0), or end; the last place
    // at or before i holding one, or -1. Unread runs are passed over whole.
    qsizetype nextId(qsizetype i, qsizetype end) const;
    qsizetype previousId(qsizetype i) const;

    void insert(qsizetype i, qint64 value);
    void remove(qsizetype i);
    void append(const QVector<qint64>& values);
    void appendUnread(qsizetype count);
    // Replaces the places from `start` on with these values (start + values.size() <= size()).
    void replace(qsizetype start, const QVector<qint64>& values);

    // Calls fn(value) for every place read (not for unread ones), in order.
    template <typename Fn> void forEachRead(Fn fn) const {
        for (const Run& r : runs_)
            for (qint64 v : r.ids)
                fn(v);
    }

private:
    struct Run {
        qsizetype count = 0;
        QVector<qint64> ids;  // empty: `count` places not read yet
    };
    static qint64 valueIn(const Run& r, qsizetype offset) { return r.ids.isEmpty() ? kUnread : r.ids.at(offset); }
    // The run holding place i; sets the cache to it.
    qsizetype find(qsizetype i) const;
    // Makes a run start at place i (i <= size()); the index of that run (runs_.size() at the end).
    qsizetype split(qsizetype i);
    // Joins the run at index k with the runs next to it where they are of one kind.
    void mergeAround(qsizetype k);
    void forget() const { cachedRun_ = 0, cachedStart_ = 0; }

    QVector<Run> runs_;
    qsizetype size_ = 0;
    mutable qsizetype cachedRun_ = 0;    // the run at() found last
    mutable qsizetype cachedStart_ = 0;  // its first place
};

}  // namespace engine
