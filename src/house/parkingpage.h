#pragma once
// The house window's parking page TabSheet4 ("停車場管理"): the parking rows of the current unit
// (house5, E001 = the unit's A001), each a space the unit uses, with its space number taken
// from the parking-space pool, the unit's number, the space's owner and tenant taken from the
// unit's residents, type, status, fees and licence plate.
//
// Above the grid: BitBtn1 "閒置" gives the current row's space number back to the pool (after
// "確定閒置車位!"), and sbname3 "編號" drops the page's unstored change and opens the space-number
// planning window; the rows are read again when it closes. Below: the record toolbar sbinsert5
// ... sblast5 and the mode label Label5.
//
// The rows' rules keep the space numbers' statuses true: the number a row held when its edit
// began goes back to 閒置 when the row is stored with another one; a number picked in the
// space-number picker becomes 使用中 in the same store as the row that took it, and stays 閒置
// when that row's edit is cancelled. Every stored row is tied to the unit (E001) and carries
// the unit's stored number (E004); a new row gets the time-stamp key of its first store in E016.

#include "house/pageblock.h"

class QPushButton;

namespace house {

class Thhouse1;

class ParkingPage : public PageBlock {
public:
    // The grid's columns with an action of their own.
    static constexpr int kDateColumn = 0;         // E002: the date picker
    static constexpr int kSpaceColumn = 1;        // E003: the space-number picker, code 1
    static constexpr int kUnitNumberColumn = 2;   // E004: the unit's number
    static constexpr int kOwnerColumn = 3;        // E005: the resident picker, code 4
    static constexpr int kTenantColumn = 9;       // E011: the resident picker, code 5

    explicit ParkingPage(Thhouse1& window);

    // --- the list's rules ---
    void house5BeforeInsert();
    void house5AfterInsert();
    void house5BeforeEdit();
    void house5AfterEdit();
    void house5BeforePost();
    void house5AfterPost();
    void house5AfterCancel();
    void house5AfterDelete();

    // --- the controls ---
    void DBGridhouse5EditButtonClick(int column);
    void sbname3Click();
    void BitBtn1Click();

    QPushButton* BitBtn1 = nullptr;  // 閒置
    QPushButton* sbname3 = nullptr;  // 編號

private:
    QString unitKey() const;
    QString unitNumber() const;

    Thhouse1& w_;
};

}  // namespace house
