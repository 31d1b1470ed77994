#pragma once
// Time-stamp keys: the local date and time a record is first stored, as 14 digits
// "yyyymmddhhmmss". A unit's key (A001) must name one unit only, so a unit takes the key of
// the first second from now on that no stored unit holds yet.

#include <QDateTime>
#include <QString>

namespace engine {
class Database;
}

namespace house {

// "yyyymmddhhmmss" of a local date and time: 20040315093005.
QString timeStampKey(const QDateTime& when);

// The key for a unit first stored at `now`: the time-stamp key of `now`, or of the next second
// that neither a stored unit (an indexed lookup in house1) nor an earlier key of this run holds.
// Two units stored within one second thus get keys one second apart instead of sharing one;
// called inside the store's transaction, this holds for two desks on one server database too
// (the second desk's store waits at this call until the first one's ends).
QString newUnitKey(engine::Database& db, const QDateTime& now = QDateTime::currentDateTime());

}  // namespace house
