/*
 * Writes the admin commands' messages as UTF-8, errors with their help to stderr and results to
 * stdout, flushing each before returning.
 */
#include "maintenance.h"

#include <cstdio>

namespace admin {

int commandLineError(const QString& reason, const char* help) {
    std::fputs(QStringLiteral("dalou-admin: %1\n\n").arg(reason).toUtf8().constData(), stderr);
    std::fputs(help, stderr);
    std::fflush(stderr);
    return 2;
}

void report(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace admin
