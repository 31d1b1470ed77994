#pragma once
// Which desk stores: the computer's name, the operating-system user, and the program with its
// version. The program hands it to the engine once at start-up; every change-log entry the
// engine writes carries it (a server adds its own view of the client's address).

#include <QString>

namespace engine {

struct Desk {
    QString host;
    QString user;
    QString program;
    QString version;

    // This computer and user, with the running program's name and version as
    // QCoreApplication knows them (or the ones given).
    static Desk local(const QString& program = QString(), const QString& version = QString());
};

}  // namespace engine
