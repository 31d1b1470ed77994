#pragma once
// A fresh, empty database of the program's eleven tables in a temporary folder, reached by the
// alias 大樓 through a temporary configuration (the user's own files are never touched).

#include "engine/database.h"
#include "engine/error.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace testing_support {

class TempDatabase {
public:
    TempDatabase();
    ~TempDatabase();

    // Folder of the temporary XDG config and data homes.
    QString dir() const { return dir_.path(); }
    // Path of the SQLite file behind 大樓.
    QString path() const;
    // A session on the temporary configuration (created on first use).
    engine::Session& session();
    // The connection for 大樓.
    engine::Database& db() { return session().database(engine::kMainAlias); }
    // Runs SQL directly on the file, bypassing the engine (to check what is stored).
    void sql(const QString& statement);
    // The first column of the first row of a query, as text.
    QString scalar(const QString& query);

private:
    QTemporaryDir dir_;
    QByteArray oldConfig_, oldData_;
    std::unique_ptr<engine::Session> session_;
};

// The message of the engine::Error that running f throws, or "(no error)".
inline QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const engine::Error& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

}  // namespace testing_support
