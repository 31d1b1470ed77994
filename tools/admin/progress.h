#pragma once
// A progress bar on standard error: "\r[#####     ]  50% label", redrawn only when the
// percentage changes, so long work stays cheap to report.

#include <QString>

namespace admin {

class ProgressBar {
public:
    explicit ProgressBar(QString label) : label_(std::move(label)) {}
    ~ProgressBar() { finish(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(long long done, long long total);
    // Ends the line (once).
    void finish();

private:
    QString label_;
    int shown_ = -1;
};

}  // namespace admin
