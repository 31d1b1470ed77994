/*
 * Writes text as UTF-8 through C stdio and flushes at the end of each call. The writing functions
 * return nothing about failures: stdout's error flag keeps them until standardOutputWritten reads
 * it, and readerClosedOutput then tells a departed reader from a real error.
 */
#include "output.h"

#include "calendar/money.h"

#include <cstdio>
#include <poll.h>
#include <unistd.h>
#include <iostream>
#include <string>

namespace admin {

void sayText(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void say(const QString& line) { sayText(line + u'\n'); }

void say(const QStringList& lines) {
    for (const QString& line : lines)
        std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void warn(const QString& message) {
    std::fflush(stdout);
    std::fputs(QStringLiteral("dalou-admin: %1\n").arg(message).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

void sayTable(const QList<QStringList>& table, std::initializer_list<int> numbers) {
    QStringList lines;
    // Each row is copied, so the separators never reach the caller's table.
    for (QStringList row : table) {
        for (int column : numbers) {
            bool whole = false;
            // value() gives an empty string for a column past the row's end. That does not parse
            // as a number, so row[column] is reached only for a cell that exists.
            const qint64 n = row.value(column).toLongLong(&whole);
            if (whole)
                row[column] = calendar::moneyText(n);
        }
        lines << row.join(u'\t');
    }
    say(lines);
}

QString counted(qint64 n, const char* one, const char* many) {
    return calendar::moneyText(n) + u' ' + QLatin1String(n == 1 ? one : many);
}

bool askYes(const QString& question) {
    sayText(question + QStringLiteral(" [y/N] "));
    std::string answer;
    // End of input counts as no.
    if (!std::getline(std::cin, answer))
        return false;
    return answer == "y" || answer == "Y" || answer == "yes";
}

bool readerClosedOutput() {
    // The write end of a pipe whose reader is gone polls as an error.
    pollfd out{STDOUT_FILENO, 0, 0};
    // With no events asked for and a zero timeout, poll returns at once and reports error
    // conditions only.
    return ::poll(&out, 1, 0) == 1 && (out.revents & POLLERR) != 0;
}

bool standardOutputWritten() {
    // ferror is needed too: a failed earlier flush leaves the flag set, though a last fflush with
    // nothing to write succeeds.
    return (std::fflush(stdout) == 0 && !std::ferror(stdout)) || readerClosedOutput();
}

}  // namespace admin
