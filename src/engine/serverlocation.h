#pragma once
// A PostgreSQL database named in the alias file: a URI (postgresql://user@host/db, also
// postgres://) or libpq's key=value pairs (host=office-server dbname=dalou user=dalou). The
// password never stands in the alias file: libpq finds it in the user's ~/.pgpass, or a service
// file (service=...) gives the whole connection.

#include <QList>
#include <QPair>
#include <QString>

namespace engine::serverlocation {

// Whether the location text names a server database rather than an SQLite file.
bool isServer(const QString& location);
// Why the text cannot be used as a server location (cannot be read, or holds a password); an
// empty text when it can.
QString problem(const QString& location);
// The text with every password in it replaced by ***: a password=... pair (bare or quoted, in
// key=value pairs or a URI's query) and the password of a URI's user (user:secret@host). For
// messages that repeat what a line said: a password is never shown, logged or printed.
QString withoutPasswords(const QString& text);
// The connection options the text gives, as key and value (libpq's names).
QList<QPair<QString, QString>> options(const QString& location);

}  // namespace engine::serverlocation
