/*
 * Draws the bar over itself on one line, skipping calls that change nothing; shown_ holds the last
 * percentage drawn, or -1 when no line is open.
 */
#include "progress.h"

#include <cstdio>
#include <unistd.h>

namespace admin {

ProgressBar::ProgressBar(QString label) : label_(std::move(label)), drawn_(isatty(STDERR_FILENO) == 1) {}

void ProgressBar::update(long long done, long long total) {
    constexpr int kWidth = 30;
    // A total of 0 counts as finished, which also avoids dividing by zero.
    const int percent = total > 0 ? int(done * 100 / total) : 100;
    if (!drawn_ || percent == shown_)
        return;
    shown_ = percent;
    const int filled = percent * kWidth / 100;
    const QByteArray bar = QByteArray(filled, '#') + QByteArray(kWidth - filled, ' ');
    std::fprintf(stderr, "\r[%s] %3d%% %s", bar.constData(), percent, label_.toUtf8().constData());
    std::fflush(stderr);
}

void ProgressBar::finish() {
    if (shown_ < 0)
        return;
    std::fputc('\n', stderr);
    std::fflush(stderr);
    shown_ = -1;
}

}  // namespace admin
