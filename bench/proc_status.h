#pragma once
// A figure of this process from /proc/self/status, in KiB: "VmRSS" (resident now) or "VmHWM"
// (the peak). -1 when it cannot be read.

#include <QByteArray>
#include <QFile>

namespace bench {

inline long statusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace bench
