/*
 * Checks that a newly built HandOff starts with zeros and empty texts, that handOff() returns the
 * same object at each call, and that two caller codes keep their numbers.
 */
#include "data/handoff.h"

#include <gtest/gtest.h>

namespace {

TEST(HandOff, StartsAtZeroAndEmptyAndIsOneInstanceForEveryone) {
    // Built here rather than taken from handOff(), so values left in the shared instance cannot
    // change the result.
    const data::HandOff fresh;
    EXPECT_EQ(fresh.PickerCaller, 0);
    EXPECT_EQ(fresh.UnitPickerFromParking, 0);
    for (const QString* text : {&fresh.KeyBeforeEdit, &fresh.PickedNumber, &fresh.PickedUnitNo,
                                &fresh.PickedUnitKey, &fresh.PickedDateRoc, &fresh.PickedDateGregorian,
                                &fresh.PickedYear, &fresh.PickedMonth, &fresh.PickedDay})
        EXPECT_TRUE(text->isEmpty());

    // The windows' name and the data layer's name reach the same variables.
    EXPECT_EQ(&data::handOff(), &data::handOff());
    EXPECT_EQ(data::CallerCode::HouseParkingSpace, 1);
    EXPECT_EQ(data::CallerCode::ParkingTenant, 7);
}

}  // namespace
