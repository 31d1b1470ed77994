#pragma once
// The values of a bounded number of a view's rows, by row id.
//
// A row is kept as one block of UTF-8 text (the field offsets, then the fields' bytes), as
// storage hands it out: reading a row costs one allocation instead of one per field, and a
// value becomes text only when it is asked for. When the cache is full, the rows cached
// longest ago make room first, a few at a time, so walking a long view frees and reuses small
// pieces of memory steadily instead of dropping and regrowing the whole cache.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <cstring>
#include <deque>

namespace engine {

class RowCache {
public:
    class Row {
    public:
        int fieldCount() const { return data_.isEmpty() ? 0 : int(offset(0) / 4) - 1; }
        // The value of a field; empty for a field outside the row.
        QString text(int field) const {
            if (field < 0 || field >= fieldCount())
                return QString();
            const quint32 from = offset(field), to = offset(field + 1);
            return to == from ? QString() : QString::fromUtf8(data_.constData() + from, qsizetype(to - from));
        }
        QVector<QString> values() const {
            QVector<QString> out(fieldCount());
            for (int i = 0; i < out.size(); ++i)
                out[i] = text(i);
            return out;
        }

        // Builds a row of `fields` values; add(i, bytes) appends the UTF-8 of value i.
        template <class AddField>
        static Row pack(int fields, AddField add) {
            Row row;
            QByteArray& out = row.data_;
            out.reserve(4 * (fields + 1) + 192);
            out.resize(4 * (fields + 1));
            for (int i = 0; i <= fields; ++i) {
                if (i > 0)
                    add(i - 1, out);
                const quint32 at = quint32(out.size());
                std::memcpy(out.data() + 4 * i, &at, 4);
            }
            return row;
        }
        static Row of(const QVector<QString>& values) {
            return pack(int(values.size()), [&values](int i, QByteArray& out) { out += values[i].toUtf8(); });
        }

    private:
        quint32 offset(int i) const {
            quint32 v;
            std::memcpy(&v, data_.constData() + 4 * i, 4);
            return v;
        }
        QByteArray data_;
    };

    explicit RowCache(int limit) : limit_(limit) {}

    int size() const { return int(rows_.size()); }
    // Counts the changes: a row found stays where it is while this stays the same.
    quint64 changes() const { return changes_; }
    bool contains(qint64 id) const { return rows_.contains(id); }
    // The cached row, or nullptr; valid until the cache changes.
    const Row* find(qint64 id) const {
        auto it = rows_.constFind(id);
        return it == rows_.constEnd() ? nullptr : &*it;
    }
    // Makes room for `rows` more rows, dropping the oldest.
    void makeRoom(int rows) {
        ++changes_;
        while (!order_.empty() && int(rows_.size()) + rows > limit_) {
            rows_.remove(order_.front());
            order_.pop_front();
        }
    }
    // Caches a row, replacing what was cached for it; makes room when full.
    void insert(qint64 id, Row row) {
        ++changes_;
        if (!rows_.contains(id)) {
            makeRoom(1);
            // Removed rows leave their place in the order behind; keep it from growing.
            if (order_.size() > size_t(2 * limit_))
                order_.assign(rows_.keyBegin(), rows_.keyEnd());
            order_.push_back(id);
        }
        rows_.insert(id, std::move(row));
    }
    void insert(qint64 id, const QVector<QString>& values) { insert(id, Row::of(values)); }
    void remove(qint64 id) {  // its place in the order goes when it comes up
        ++changes_;
        rows_.remove(id);
    }
    void clear() {
        ++changes_;
        rows_.clear();
        order_.clear();
    }
    void swap(RowCache& other) noexcept {
        ++changes_;
        ++other.changes_;
        rows_.swap(other.rows_);
        order_.swap(other.order_);
        std::swap(limit_, other.limit_);
    }

private:
    int limit_;
    quint64 changes_ = 0;
    QHash<qint64, Row> rows_;
    std::deque<qint64> order_;  // cached row ids, oldest first
};

}  // namespace engine
