#pragma once
// The owner page TabSheet1 "所有權人資料" of the house window: the current unit's owner record
// (house2, at most one row per unit) as a form of ten fields in three rows, each under its
// caption, with only 修改, 寫入 and 取消 (sbedit2, sbpost2, sbcancel2) and the mode label Label2.
//
// The record comes into being through the first edit request on the empty page: typing into a
// field, a choice in the sex drop-down, the date button or a copy button starts it ("新增");
// on a unit with an owner the same actions (or 修改) put the record into edit mode. The Enter
// key follows the tab order B002, B003, B006, B007, B008, B009, B010, B011, then the sex
// drop-down; the read-only fields (sex B004, acquisition date B005) never take the focus.
//
// Rules: a non-empty ID number (B003) must pass the ID number check, else the store is refused
// with "身份証字號輸入有誤" (caption "輸入錯誤") and everything typed stays; a new record takes
// the unit's key (B001) when it is first stored. Nothing else is checked.
//
// When 所有權人 changes and the unit holds credit (預收款) in other names, the office is asked
// before the store begins whether it goes to the new owner; if so, it is moved in the store's
// transaction (ownerpage_credit.cpp).

#include "house/pageblock.h"

#include <QObject>

class QComboBox;
class QToolButton;

namespace ui {
class DBEdit;
}

namespace house {

class Thhouse1;

class OwnerPage : public PageBlock {
public:
    explicit OwnerPage(Thhouse1& window);

    // The owner list's rules.
    void house2BeforeInsert();
    void house2BeforePost();
    void house2AfterPost();
    void house2AskBeforePost();
    // Asks about the unit's credit when 所有權人 is being changed (outside any transaction: the
    // unit's own store asks through this before it begins).
    void askToMoveCredit();
    // The controls' rules.
    void ComboBoxsex1Change();
    void sbdate1Click();
    void sbcopy1Click();
    void sbcopy2Click();

    // Chains the page's fields into the window's tab order after `previous`; returns the last.
    QWidget* chainTabOrder(QWidget* previous) const;

    ui::DBEdit* DBEdit1 = nullptr;   // B002 所有權人
    ui::DBEdit* DBEdit2 = nullptr;   // B003 身份証字號
    ui::DBEdit* DBEdit3 = nullptr;   // B004 性別 (read-only, over ComboBoxsex1)
    ui::DBEdit* DBEdit4 = nullptr;   // B005 取得時間 (read-only)
    ui::DBEdit* DBEdit5 = nullptr;   // B006 通行証號碼
    ui::DBEdit* DBEdit6 = nullptr;   // B007 聯絡電話
    ui::DBEdit* DBEdit7 = nullptr;   // B008 聯絡地址
    ui::DBEdit* DBEdit8 = nullptr;   // B009 郵遞區號
    ui::DBEdit* DBEdit9 = nullptr;   // B010 連絡人
    ui::DBEdit* DBEdit10 = nullptr;  // B011 連絡人電話
    QComboBox* ComboBoxsex1 = nullptr;
    QToolButton* sbdate1 = nullptr;
    QToolButton* sbcopy1 = nullptr;
    QToolButton* sbcopy2 = nullptr;

private:
    // Moves the credit to the new owner when the office said so (inside the store).
    void moveCreditIfAsked();

    Thhouse1& window_;
    QString creditTo_;  // the new owner the office moves the unit's credit to
    // Lives as long as the page: the drop-down's rule is not run once the page has gone.
    QObject alive_;
};

}  // namespace house
