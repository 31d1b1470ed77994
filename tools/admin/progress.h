#pragma once
// A progress bar on standard error: "\r[#####     ]  50% label", redrawn only when the
// percentage changes, so long work stays cheap to report. It is drawn only when standard
// error is a terminal: in a log or a pipe the carriage-return frames would only be noise.

#include <QString>

namespace admin {

class ProgressBar {
public:
    explicit ProgressBar(QString label);
    ~ProgressBar() { finish(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(long long done, long long total);
    // Ends the line (once).
    void finish();

private:
    QString label_;
    bool drawn_;  // standard error is a terminal
    int shown_ = -1;
};

}  // namespace admin
