#pragma once
// The residents page TabSheet2 "住戶資料" of the house window: the people who live in the
// current unit (house3, any number of rows), in the grid DBGridhouse3 with the full record
// toolbar (sbinsert3 ... sblast3) and the mode label Label3.
//
// Columns, in order: 遷入時間 C006 (read-only; its "..." opens the date picker), 住戶姓名 C002,
// 性別 C004 (pick list 男, 女), 身份証字號 C003, 使用狀況 C005 (pick list 自宅, 承租), 聯絡電話
// C008, 聯絡地址 C009 ("..." copies the unit's address), 通行証號碼 C007, 連絡人 C011,
// 連絡人電話 C012, 郵遞區號 C010 ("..." copies the unit's postal code). C001 and C013 are not
// shown.
//
// A new row starts with the unit's address and postal code. Before a row is stored three checks
// run in this order, the first that fails refusing the store (caption "輸入錯誤"): the sex is
// empty, 男 or 女 ("性別輸入有誤"); the ID number is empty or passes the check
// ("身份証字號輸入有誤"); the usage is empty, 自宅 or 承租 ("使用狀況輸入有誤"). A new row then
// takes the unit's key (C001) and the time-stamp key of the moment it is stored (C013); an
// edited row keeps both.

#include "house/pageblock.h"

namespace house {

class Thhouse1;

class ResidentsPage : public PageBlock {
public:
    explicit ResidentsPage(Thhouse1& window);

    // Grid columns with an action of their own.
    static constexpr int kDateColumn = 0;      // C006
    static constexpr int kAddressColumn = 6;   // C009
    static constexpr int kPostalColumn = 10;   // C010

    // The residents list's rules.
    void house3BeforeInsert();
    void house3AfterInsert();
    void house3BeforePost();
    void house3AfterPost();
    // The "..." button of a cell, by its column.
    void DBGridhouse3EditButtonClick(int column);

private:
    Thhouse1& window_;
};

}  // namespace house
