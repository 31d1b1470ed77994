#pragma once
// What the unit-number planning window needs of the house window when a unit number is
// deleted: the parking rows listed on its parking page and its unit list. Handed over when the
// planning window is opened.

namespace engine {
class Dataset;
}

namespace pools {

class HouseNumberLists {
public:
    virtual ~HouseNumberLists() = default;
    // The unit list: every unit (house1), with the house window's rules.
    virtual engine::Dataset& unitList() = 0;
    // The parking rows of the current unit (house5), with the parking page's rules.
    virtual engine::Dataset& parkingPageList() = 0;
};

}  // namespace pools
