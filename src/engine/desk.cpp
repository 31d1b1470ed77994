#include "engine/desk.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace engine {

Desk Desk::local(const QString& program, const QString& version) {
    Desk d;
    d.host = QSysInfo::machineHostName();
    // The account the process runs as, not a name the environment claims.
    if (const passwd* pw = ::getpwuid(::geteuid()))
        d.user = QString::fromLocal8Bit(pw->pw_name);
    else
        d.user = QString::number(::geteuid());
    d.program = program.isEmpty() ? QCoreApplication::applicationName() : program;
    d.version = version.isEmpty() ? QCoreApplication::applicationVersion() : version;
    return d;
}

}  // namespace engine
