#pragma once
// The raw side that gives the same answer with the least work: the very statements the program
// ran, replayed on a raw SQLite connection.
//
// A recording runs an action of the program with SQLite's trace on every connection the
// program has open and keeps, per run of the action, each statement as SQLite ran it (its
// prepared text and the values bound to it), how many rows the program stepped through, and how long
// SQLite took for it (from its first step to its end, which includes the program reading the
// columns of each row: the program's storage work, timed alone; SQLite's own profile clock
// counts whole milliseconds, so the trace reads the steady clock itself). The raw side prepares each
// statement once on its own connection (the same page cache as the program's, the same
// collations), binds the same values and runs it again: the same rows stepped, every column read as it is kept (integers as integers, texts as they are). So the raw
// side counts what the program counts, reads the same stretch of row ids and the same screenful,
// writes the same change-log entry and makes the same compare-and-set; what it leaves out is
// everything the program does around storage.
//
// A recording of several runs of a store is replayed in turn, so that a compare-and-set that
// expects the value written by the run before finds it.

#include "engine/sqlite_collations.h"

#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <functional>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace bench {

// One value bound to a statement.
struct BoundValue {
    enum Kind { Null, Integer, Real, Text, Blob } kind = Null;
    long long integer = 0;
    double real = 0;
    std::string bytes;  // a text (UTF-8) or a blob
};

struct TracedStatement {
    std::string sql;                // as prepared, with its parameters
    std::vector<BoundValue> values; // by parameter index - 1
    long long rows = 0;             // rows the program stepped through
    long long ns = 0;               // from its first step to its end
    long long changes = -1;         // rows an insert, update or delete wrote (-1: a read)
};

// The values bound to a statement, read back from SQLite's text of the statement with its values
// written in (which is all SQLite tells of them): the prepared text and that text are walked side
// by side, and at each parameter the literal that stands for it is read.
inline std::vector<BoundValue> boundValues(sqlite3_stmt* st, const char* prepared, const char* expanded) {
    std::vector<BoundValue> out(size_t(sqlite3_bind_parameter_count(st)));
    const char *a = prepared, *b = expanded;
    int highest = 0;
    bool quoted = false;
    while (*a && *b) {
        if (*a == '\'')
            quoted = !quoted;
        if (quoted || *a != '?') {
            if (*a != *b)
                throw std::runtime_error(std::string("cannot read the values of ") + prepared);
            ++a, ++b;
            continue;
        }
        // A parameter: "?" or "?NNN".
        const char* start = a++;
        while (*a >= '0' && *a <= '9')
            ++a;
        int index = a - start > 1 ? sqlite3_bind_parameter_index(st, std::string(start, size_t(a - start)).c_str()) : highest + 1;
        highest = std::max(highest, index);
        BoundValue v;
        if (std::strncmp(b, "NULL", 4) == 0) {
            b += 4;
        } else if (*b == '\'') {
            v.kind = BoundValue::Text;
            for (++b; *b; ++b) {
                if (*b == '\'') {
                    if (b[1] != '\'')
                        break;
                    ++b;
                }
                v.bytes += *b;
            }
            if (*b == '\'')
                ++b;
        } else if ((*b == 'x' || *b == 'X') && b[1] == '\'') {
            v.kind = BoundValue::Blob;
            for (b += 2; b[0] && b[0] != '\'' && b[1]; b += 2)
                v.bytes += char(std::stoi(std::string(b, 2), nullptr, 16));
            if (*b == '\'')
                ++b;
        } else {
            char* end = nullptr;
            const long long n = std::strtoll(b, &end, 10);
            if (*end == '.' || *end == 'e' || *end == 'E') {
                v.kind = BoundValue::Real;
                v.real = std::strtod(b, &end);
            } else {
                v.kind = BoundValue::Integer;
                v.integer = n;
            }
            b = end;
        }
        if (index >= 1 && size_t(index) <= out.size())
            out[size_t(index - 1)] = std::move(v);
    }
    return out;
}

struct Recording {
    std::vector<std::vector<TracedStatement>> runs;  // one list per run of the action
    // The program's storage time per run, in milliseconds.
    double storageMs() const {
        long long ns = 0;
        for (const auto& run : runs)
            for (const TracedStatement& s : run)
                ns += s.ns;
        return runs.empty() ? 0.0 : double(ns) / 1e6 / double(runs.size());
    }
    size_t statementsPerRun() const { return runs.empty() ? 0 : runs.front().size(); }
};

// Every SQLite handle the program has open now (through Qt's SQL connections).
inline std::vector<sqlite3*> programHandles() {
    std::vector<sqlite3*> out;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!db.isOpen() || !db.driver())
            continue;
        const QVariant v = db.driver()->handle();
        if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
            if (sqlite3* h = *static_cast<sqlite3* const*>(v.constData()))
                out.push_back(h);
    }
    return out;
}

// Records the statements of `runs` runs of the action. `action(i)` is the i-th run; what it
// does outside the traced part (closing a window) goes in `after(i)`, untraced.
inline Recording record(int runs, const std::function<void(int)>& action,
                        const std::function<void(int)>& after = nullptr) {
    struct Tracer {
        std::vector<TracedStatement>* into = nullptr;
        struct Running {
            long long rows = 0;
            std::chrono::steady_clock::time_point start;
        };
        std::unordered_map<sqlite3_stmt*, Running> running;
        static int callback(unsigned kind, void* self, void* p, void* x) {
            auto* t = static_cast<Tracer*>(self);
            auto* st = static_cast<sqlite3_stmt*>(p);
            if (!t->into)
                return 0;
            (void)x;
            if (kind == SQLITE_TRACE_STMT) {
                // The clock is read after the entry is made: the trace's own bookkeeping is not
                // the program's storage work.
                Running& r = t->running[st];
                r = {0, std::chrono::steady_clock::now()};
            } else if (kind == SQLITE_TRACE_ROW) {
                ++t->running[st].rows;
            } else if (kind == SQLITE_TRACE_PROFILE) {
                const auto end = std::chrono::steady_clock::now();
                const Running r = t->running[st];
                t->running.erase(st);
                const char* sql = sqlite3_sql(st);
                char* expanded = sqlite3_expanded_sql(st);
                const bool writes = !sqlite3_stmt_readonly(st) && sql && (strncasecmp(sql, "INSERT", 6) == 0
                                                                           || strncasecmp(sql, "UPDATE", 6) == 0
                                                                           || strncasecmp(sql, "DELETE", 6) == 0);
                t->into->push_back({sql ? sql : "", boundValues(st, sql ? sql : "", expanded ? expanded : ""), r.rows,
                                    std::chrono::duration_cast<std::chrono::nanoseconds>(end - r.start).count(),
                                    writes ? sqlite3_changes64(sqlite3_db_handle(st)) : -1});
                sqlite3_free(expanded);
            }
            return 0;
        }
    };
    Tracer tracer;
    Recording out;
    const std::vector<sqlite3*> handles = programHandles();
    for (sqlite3* h : handles)
        sqlite3_trace_v2(h, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE, &Tracer::callback, &tracer);
    for (int i = 0; i < runs; ++i) {
        out.runs.emplace_back();
        tracer.into = &out.runs.back();
        action(i);
        tracer.into = nullptr;
        if (after)
            after(i);
    }
    for (sqlite3* h : handles)
        sqlite3_trace_v2(h, 0, nullptr, nullptr);
    // DALOU_BENCH_STATEMENTS=1 prints what the last run ran, to see where its time goes.
    if (qEnvironmentVariableIntValue("DALOU_BENCH_STATEMENTS") > 0 && !out.runs.empty())
        for (const TracedStatement& st : out.runs.back())
            std::fprintf(stderr, "statement %8.3f ms %7lld rows  %s\n", double(st.ns) / 1e6, st.rows, st.sql.substr(0, 160).c_str());
    return out;
}

// Keeps, per name, the recording with the least storage time (the one least disturbed by the
// machine's other work).
class Recordings {
public:
    void keep(const std::string& name, Recording r) {
        auto it = best_.find(name);
        if (it == best_.end() || r.storageMs() < it->second.storageMs())
            best_[name] = std::move(r);
    }
    const Recording* find(const std::string& name) const {
        auto it = best_.find(name);
        return it == best_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Recording> best_;
};

inline Recordings& recordings() {
    static Recordings r;
    return r;
}

// A raw SQLite connection to the program's file, set up as the program sets up its own.
class RawConnection {
public:
    explicit RawConnection(const QString& path) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
        engine::installSqliteCollations(db_);
        sqlite3_busy_timeout(db_, 3000);
        sqlite3_exec(db_, "PRAGMA cache_size=-16384; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    ~RawConnection() {
        statements_.clear();
        sqlite3_close(db_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    sqlite3* get() const { return db_; }

    // Runs one recorded run's statements; returns the rows stepped.
    long long replay(const std::vector<TracedStatement>& run) {
        long long rows = 0;
        for (const TracedStatement& s : run) {
            sqlite3_stmt* st = prepared(s.sql);
            sqlite3_reset(st);
            for (size_t i = 0; i < s.values.size(); ++i) {
                const BoundValue& v = s.values[i];
                const int at = int(i) + 1;
                switch (v.kind) {
                case BoundValue::Null: sqlite3_bind_null(st, at); break;
                case BoundValue::Integer: sqlite3_bind_int64(st, at, v.integer); break;
                case BoundValue::Real: sqlite3_bind_double(st, at, v.real); break;
                case BoundValue::Text: sqlite3_bind_text(st, at, v.bytes.data(), int(v.bytes.size()), SQLITE_STATIC); break;
                case BoundValue::Blob: sqlite3_bind_blob(st, at, v.bytes.data(), int(v.bytes.size()), SQLITE_STATIC); break;
                }
            }
            const int columns = sqlite3_column_count(st);
            long long n = 0;
            int rc = SQLITE_ROW;
            while (n < s.rows && (rc = sqlite3_step(st)) == SQLITE_ROW) {
                for (int c = 0; c < columns; ++c)
                    read_ += cell(st, c);
                ++n;
            }
            // A statement that returned no row (a write, a count of nothing) is still run once.
            if (s.rows == 0)
                rc = sqlite3_step(st);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                throw std::runtime_error(std::string("replay failed: ") + sqlite3_errmsg(db_) + " in " + s.sql);
            // A write that wrote other rows than the program's did would not be the same work.
            if (s.changes >= 0 && sqlite3_changes64(db_) != s.changes)
                throw std::runtime_error("the replay wrote " + std::to_string(sqlite3_changes64(db_)) + " rows where the program wrote " +
                                         std::to_string(s.changes) + ": " + s.sql);
            sqlite3_reset(st);
            rows += n;
        }
        return rows;
    }

private:
    // A column read as it is kept (an integer as an integer, a text without conversion).
    static long long cell(sqlite3_stmt* st, int c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: return sqlite3_column_int64(st, c);
        case SQLITE_NULL: return 0;
        default: {
            const unsigned char* text = sqlite3_column_text(st, c);
            return (text ? text[0] : 0) + sqlite3_column_bytes(st, c);
        }
        }
    }

    sqlite3_stmt* prepared(const std::string& sql) {
        auto it = statements_.find(sql);
        if (it != statements_.end())
            return it->second.get();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("prepare failed: ") + sqlite3_errmsg(db_) + " in " + sql);
        statements_.emplace(sql, std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>(st, sqlite3_finalize));
        return st;
    }

    sqlite3* db_ = nullptr;
    std::map<std::string, std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>> statements_;
    long long read_ = 0;
};

}  // namespace bench

namespace bench {

// A raw side's benchmark: the recorded runs of `name` replayed in turn.
inline void replayRecorded(benchmark::State& state, RawConnection& raw, const std::string& name) {
    const Recording* rec = recordings().find(name);
    if (!rec || rec->runs.empty()) {
        state.SkipWithError("the program's statements were not recorded (run its ours side first)");
        return;
    }
    size_t i = 0;
    long long rows = 0;
    for (auto _ : state)
        rows += raw.replay(rec->runs[i++ % rec->runs.size()]);
    // The round is finished untimed, so that a recorded cycle of stores ends where it began.
    while (i % rec->runs.size() != 0)
        rows += raw.replay(rec->runs[i++ % rec->runs.size()]);
    benchmark::DoNotOptimize(rows);
    state.counters["statements"] = double(rec->statementsPerRun());
}

}  // namespace bench
