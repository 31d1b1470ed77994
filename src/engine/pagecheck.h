#pragma once
// A look over every page of an SQLite database file (SQLite's quick_check) on a thread and a
// read-only connection of its own, while the program starts and works. At 100,000 units the
// file is some 170 MB and the look takes about 0.3 s of processor time and more on a slow or
// busy disk: too long to make every start wait for it, short enough to say damage within
// seconds, before work is typed into the file.

#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class PageCheck {
public:
    // Starts the look. `done` is called once, on the check's own thread, with what is damaged
    // (empty when every page is sound), unless the check is stopped first.
    PageCheck(const QString& path, std::function<void(const QStringList&)> done);
    // Stops a look still running and waits for its thread.
    ~PageCheck();
    PageCheck(const PageCheck&) = delete;
    PageCheck& operator=(const PageCheck&) = delete;

    // The look itself, on the calling thread: what is damaged, empty when sound.
    static QStringList run(const QString& path, const std::atomic<bool>* stop = nullptr,
                           const std::function<void(void*)>& opened = {});

private:
    std::atomic<bool> stop_{false};
    std::mutex handleMutex_;
    void* handle_ = nullptr;  // the check's connection while it runs, to interrupt it
    std::thread thread_;
};

}  // namespace engine
