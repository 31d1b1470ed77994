#include "support/temp_database.h"

#include "data/tables.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <stdexcept>

namespace testing_support {

TempDatabase::TempDatabase() {
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    oldData_ = qgetenv("XDG_DATA_HOME");
    QDir(dir_.path()).mkpath("config");
    QDir(dir_.path()).mkpath("data");
    qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (dir_.path() + "/data").toUtf8());
    engine::Database::create({engine::Location::Backend::Sqlite, path()}, data::schema());
}

TempDatabase::~TempDatabase() {
    session_.reset();
    qputenv("XDG_CONFIG_HOME", oldConfig_);
    qputenv("XDG_DATA_HOME", oldData_);
}

QString TempDatabase::path() const { return engine::AliasTable::defaultDatabasePath(); }

engine::Session& TempDatabase::session() {
    if (!session_)
        session_ = std::make_unique<engine::Session>(engine::AliasTable::load(), data::schema());
    return *session_;
}

namespace {
template <typename F>
void withRawConnection(const QString& path, F&& f) {
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        raw.setDatabaseName(path);
        if (!raw.open())
            throw std::runtime_error("cannot open test database");
        f(raw);
        raw.close();
    }
    QSqlDatabase::removeDatabase(name);
}
}  // namespace

void TempDatabase::sql(const QString& statement) {
    withRawConnection(path(), [&](QSqlDatabase& raw) {
        QSqlQuery q(raw);
        if (!q.exec(statement))
            throw std::runtime_error(("SQL failed: " + statement).toStdString());
    });
}

QString TempDatabase::scalar(const QString& query) {
    QString out;
    withRawConnection(path(), [&](QSqlDatabase& raw) {
        QSqlQuery q(raw);
        if (!q.exec(query))
            throw std::runtime_error(("SQL failed: " + query).toStdString());
        if (q.next())
            out = q.value(0).toString();
    });
    return out;
}

}  // namespace testing_support
