#pragma once
// The alias table: the engine's own configuration, mapping a database name to where its tables
// are stored. It lives in $XDG_CONFIG_HOME/dalou/aliases.conf, one "name = location" per line
// ("#" starts a comment). A location is a path to an SQLite file ("sqlite:" in front is allowed).
// Without that file, the alias 大樓 names an SQLite file in $XDG_DATA_HOME/dalou.

#include <QString>
#include <map>

namespace engine {

struct Location {
    enum class Backend { Sqlite };
    Backend backend = Backend::Sqlite;
    QString path;
};

class AliasTable {
public:
    // The table as configured for this user (the file above, or the default).
    static AliasTable load();
    // The table in one given file (no default is added).
    static AliasTable fromFile(const QString& path);
    // Only the default alias.
    static AliasTable defaults();

    static QString configFilePath();
    static QString defaultDatabasePath();

    void set(const QString& name, Location location);
    // Where a name points; an engine::Error naming the alias when it is not defined.
    Location resolve(const QString& name) const;
    bool contains(const QString& name) const;

private:
    std::map<QString, Location> entries_;
    QString source_;  // the file the entries came from, for messages
};

// The main database of the program.
inline const QString kMainAlias = QStringLiteral("大樓");

}  // namespace engine
