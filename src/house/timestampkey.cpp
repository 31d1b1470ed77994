#include "house/timestampkey.h"

#include "engine/database.h"
#include "engine/query.h"

namespace house {

QString timeStampKey(const QDateTime& when) { return when.toString(QStringLiteral("yyyyMMddHHmmss")); }

QString newUnitKey(engine::Database& db, const QDateTime& now) {
    // The last key handed out in this run: a clock set back, or two stores in one second,
    // never give it again.
    static QDateTime lastIssued;
    QDateTime when = now;
    when.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    if (lastIssued.isValid() && when <= lastIssued)
        when = lastIssued.addSecs(1);

    // Another desk storing a new unit now waits until this store ends, and then sees its key.
    db.lockForNewKeys(QStringLiteral("house1.DB"));
    engine::Query held(db);
    held.setSql(QStringLiteral("select * from house1 where A001 = :key"));
    for (;;) {
        const QString key = timeStampKey(when);
        held.setParam(key);
        held.open();
        const bool taken = !held.isEmpty();
        held.close();
        if (!taken) {
            lastIssued = when;
            return key;
        }
        when = when.addSecs(1);
    }
}

}  // namespace house
