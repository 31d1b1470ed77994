/*
 * Holds the two pool descriptions as data, with the tests for a row's status word and for a pool's
 * caller codes.
 */
#include "pools/pool.h"

#include "data/handoff.h"

#include <algorithm>

namespace pools {

bool isIdle(const QString& status) { return status.trimmed() == kIdle; }
bool isInUse(const QString& status) { return status.trimmed() == kInUse; }

bool Pool::serves(int callerCode) const {
    return std::find(callerCodes.begin(), callerCodes.end(), callerCode) != callerCodes.end();
}

const Pool& unitNumberPool() {
    // Initialised by position, so the order must follow Pool's members; two swapped texts would
    // still compile. The static outlives the call, which lets windows keep a reference to it.
    static const Pool pool{
        QStringLiteral("house9.db"),
        QStringLiteral("I001"),
        QStringLiteral("I002"),
        QStringLiteral("A005"),
        {data::CallerCode::HouseUnitNumber},
        QStringLiteral("戶號未輸入"),
        QStringLiteral("戶號使用中"),
        QStringLiteral("將從停車場中移除戶號"),
        QStringLiteral("確定閒置戶號!"),
        &data::TDataModule1::house9,
    };
    return pool;
}

const Pool& spaceNumberPool() {
    // Two caller codes are listed here, so serves() is true for either.
    static const Pool pool{
        QStringLiteral("house8.db"),
        QStringLiteral("H001"),
        QStringLiteral("H002"),
        QStringLiteral("E003"),
        {data::CallerCode::HouseParkingSpace, data::CallerCode::ParkingSpace},
        QStringLiteral("車位編號未輸入"),
        QStringLiteral("車位使用中"),
        QStringLiteral("將從停車場移除編號"),
        QStringLiteral("確定閒置車位!"),
        &data::TDataModule1::house8,
    };
    return pool;
}

}  // namespace pools
