#pragma once
// Keeps a picture of a window, for a look by eye, when DALOU_SHOT_DIR names a folder:
//   DALOU_SHOT_DIR=/tmp/shots test_payments
// Without it nothing is written.

#include <QDir>
#include <QString>
#include <QWidget>

namespace testing_support {

// Whether the picture was saved (true when none was asked for).
inline bool keepPicture(QWidget* window, const QString& name) {
    const QString dir = qEnvironmentVariable("DALOU_SHOT_DIR");
    if (dir.isEmpty())
        return true;
    QDir().mkpath(dir);
    return window->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

}  // namespace testing_support
