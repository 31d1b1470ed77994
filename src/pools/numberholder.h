#pragma once
// How the pool rules reach the windows whose records hold pool numbers, without knowing them.
//
// - NumberHolder: a window that takes picked numbers (the house window for codes 1 and 3, the
//   parking window for code 2). It registers itself for as long as it is open; a picker asks
//   the registered windows for the list that the current caller code names.
// - HouseNumberLists: what the unit-number planning window needs of the house window when a
//   unit number is deleted: the parking rows listed on its parking page and its unit list.

#include <QString>

namespace engine {
class Dataset;
}

namespace pools {

class NumberHolder {
public:
    virtual ~NumberHolder() = default;
    // The list whose current record takes a number picked for this caller code, or nullptr
    // when the window has no such list.
    virtual engine::Dataset* holdingList(int callerCode) = 0;
};

// Keeps a holder registered while it lives (a member of the holding window).
class HolderRegistration {
public:
    explicit HolderRegistration(NumberHolder& holder);
    ~HolderRegistration();
    HolderRegistration(const HolderRegistration&) = delete;
    HolderRegistration& operator=(const HolderRegistration&) = delete;

private:
    NumberHolder& holder_;
};

// The list a picked number goes to for a caller code: asked of the registered holders, the
// most recently registered first. nullptr when no open window serves the code.
engine::Dataset* holdingListFor(int callerCode);

class HouseNumberLists {
public:
    virtual ~HouseNumberLists() = default;
    // The unit list: every unit (house1), with the house window's rules.
    virtual engine::Dataset& unitList() = 0;
    // The parking rows of the current unit (house5), with the parking page's rules.
    virtual engine::Dataset& parkingPageList() = 0;
};

}  // namespace pools
