#pragma once
// The alias table: the engine's own configuration, mapping a database name to where its tables
// are stored. It lives in $XDG_CONFIG_HOME/dalou/aliases.conf, a UTF-8 text of lines
//     name = location        # a comment may follow after a blank
// Blank lines and lines starting with "#" are skipped. A location is a path to an SQLite file,
// bare or in quotes ("..." with \" and \\ inside, or '...' taken as it stands, so a "#" or
// leading blanks can be part of it); "sqlite:" in front, in any case, is allowed; "~" or "~/"
// at its start is the home folder; a relative path is taken from the file's folder. A line that
// does not read this way, a name defined twice and a file that is not UTF-8 are refused with the
// line number. Without that file, the alias 大樓 names an SQLite file in $XDG_DATA_HOME/dalou.
// A location may instead name a PostgreSQL database, as a URI or libpq's key=value pairs:
//     大樓 = postgresql://dalou@office-server/dalou
//     大樓 = "host=office-server dbname=dalou user=dalou"
// A password in it is refused: it belongs in ~/.pgpass or a PostgreSQL service file.

#include <QString>
#include <map>
#include <optional>

namespace engine {

struct Location {
    enum class Backend { Sqlite, Postgres };
    Backend backend = Backend::Sqlite;
    // The SQLite file, or the PostgreSQL connection text (a postgresql:// URI or key=value
    // pairs, never with a password).
    QString path;
    bool isFile() const { return backend == Backend::Sqlite; }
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

// One line of the alias file, read: nothing for a blank or comment line; otherwise the name and
// the location as written (not yet made absolute), or the reason it cannot be read.
struct AliasLine {
    QString name;
    QString location;
    QString error;
    bool server = false;  // a PostgreSQL database (see serverlocation.h), not a file
};
std::optional<AliasLine> parseAliasLine(const QString& line);

// The main database of the program.
inline const QString kMainAlias = QStringLiteral("大樓");

}  // namespace engine
