#pragma once
// Runs the built dalou-admin in a temporary home (its own XDG config and data folders) and
// reads the resulting SQLite file directly, bypassing the engine.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

namespace admin_test {

struct Run {
    int exitCode = -1;
    QString out, err;
};

class AdminHome {
public:
    QString configDir() const { return dir_.path() + QStringLiteral("/config"); }
    QString dataDir() const { return dir_.path() + QStringLiteral("/data"); }
    QString path(const QString& name) const { return dir_.path() + u'/' + name; }
    // Where the alias 大樓 points when there is no alias file.
    QString defaultDatabase() const { return dataDir() + QStringLiteral("/dalou/大樓.sqlite"); }

    // Starts dalou-admin in this home without waiting for it.
    void start(QProcess& p, const QStringList& args) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir());
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataDir());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(DALOU_ADMIN_PATH), args);
    }

    Run run(const QStringList& args) const {
        QProcess p;
        start(p, args);
        Run r;
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "dalou-admin did not finish: " << args.join(u' ').toStdString();
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.exitCode = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

private:
    QTemporaryDir dir_;
};

// The rows of a query on an SQLite file, every value as text (NULL reads as empty).
inline std::vector<QStringList> rows(const QString& file, const QString& sql) {
    std::vector<QStringList> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file.toStdString();
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "bad query " << sql.toStdString() << ": " << sqlite3_errmsg(db);
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            out.push_back(row);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

inline QString scalar(const QString& file, const QString& sql) {
    const auto r = rows(file, sql);
    return r.empty() || r.front().isEmpty() ? QString() : r.front().front();
}

}  // namespace admin_test
