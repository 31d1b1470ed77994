#pragma once
// The hand-off state: the program-wide variables through which windows pass choices to each
// other, and the caller codes that tell a picker which grid cell opened it.
// One instance for the whole run; everything starts at 0 or empty and is never saved.
//
// It lives beside the data module because the data module reads UnitPickerFromParking itself.
// No rule finds where a pick goes through these variables: pickers are handed their target
// when they are opened; the variables are written as the windows pass their choices.

#include <QString>

namespace data {

struct HandOff {
    int PickerCaller = 0;           // code of the cell that last opened a number or resident picker
    int UnitPickerFromParking = 0;  // 1 exactly while the unit picker is open
    QString KeyBeforeEdit;          // the pool number a record held when its edit began
    QString PickedNumber;           // the number chosen in a number picker, trimmed
    QString PickedUnitNo;           // A005 of the unit chosen in the unit picker
    QString PickedUnitKey;          // A001 of that unit
    QString PickedDateRoc;          // the picked date as ROC text, e.g. 94年6月19日
    QString PickedDateGregorian;    // the picked date as yyyy/mm/dd
    QString PickedYear;             // Gregorian year
    QString PickedMonth;            // 1 to 12
    QString PickedDay;              // 1 to 31

    // Empties the five picked-date strings.
    void clearPickedDates();
};

// The single instance.
HandOff& handOff();

// Which grid cell opened a picker, and so where its choice goes.
namespace CallerCode {
inline constexpr int HouseParkingSpace = 1;   // house window, parking grid, E003
inline constexpr int ParkingSpace = 2;        // parking window, grid, E003
inline constexpr int HouseUnitNumber = 3;     // house window, unit grid, A005
inline constexpr int HouseParkingOwner = 4;   // house window, parking grid, E005/E006
inline constexpr int HouseParkingTenant = 5;  // house window, parking grid, E011/E012
inline constexpr int ParkingOwner = 6;        // parking window, grid, E005/E006
inline constexpr int ParkingTenant = 7;       // parking window, grid, E011/E012
}  // namespace CallerCode

}  // namespace data
