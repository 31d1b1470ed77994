/*
 * Keeps a plain text list of database files, one absolute path per line, and searches it before
 * appending, so that remembering the same path again adds no second line.
 */
#include "engine/knownfiles.h"

#include "engine/aliases.h"
#include "engine/storagefile.h"

#include <QFile>
#include <QFileInfo>

namespace engine::knownfiles {

QString listPath() {
    return QFileInfo(AliasTable::configFilePath()).absolutePath() + QStringLiteral("/databases-used");
}

bool remembered(const QString& path) {
    QFile list(listPath());
    if (!list.open(QIODevice::ReadOnly))
        return false;
    // Lines are compared byte for byte with the absolute path; links are not resolved, so a link
    // and its target count as two entries.
    const QByteArray wanted = QFileInfo(path).absoluteFilePath().toUtf8();
    while (!list.atEnd()) {
        QByteArray line = list.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line == wanted)
            return true;
    }
    return false;
}

void remember(const QString& path) {
    if (remembered(path))
        return;
    const QString file = listPath();
    try {
        storagefile::makePrivateFolders(QFileInfo(file).absolutePath());
    } catch (...) {
        return;
    }
    QFile list(file);
    // The owner-only permissions apply when this open creates the list; an existing one keeps its
    // own.
    if (list.open(QIODevice::Append | QIODevice::Text, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        list.write(QFileInfo(path).absoluteFilePath().toUtf8() + '\n');
}

}  // namespace engine::knownfiles
