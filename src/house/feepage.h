#pragma once
// The fee settings page TabSheet3 "管理費設定" of the house window: the current unit's fee
// settings (house4, at most one row per unit) as a form in two rows, each field under its
// caption, with only 修改, 寫入 and 取消 (sbedit4, sbpost4, sbcancel4) and the mode label Label4.
//
// Row 1: 開繳時間, the fee start date D002 (read-only) with the date button sbdate2; 管理費型態,
// the fee type D008 (read-only) over the drop-down ComboBoxmanager1 (面積(坪), 每戶).
// Row 2: the monthly amounts 網路費用 D009, 有線電視費用 D010 and 其它費用 D011, whole numbers
// (anything else is refused by the field with its message; an empty amount stays empty).
//
// The record comes into being through the first edit request on the empty page, as on the owner
// page. The date button writes the picked date in five forms and the length of its month:
// D002 ROC text, D003 Gregorian year, D004 month, D005 day, D006 yyyy/mm/dd, D007 days of the
// month (28 to 31, by the Gregorian rule). A new record takes the unit's key (D001) when first
// stored. Nothing is checked and no message is the page's own.

#include "house/pageblock.h"

#include <QObject>

class QComboBox;
class QToolButton;

namespace ui {
class DBEdit;
}

namespace house {

class Thhouse1;

class FeePage : public PageBlock {
public:
    explicit FeePage(Thhouse1& window);

    // The fee list's rules.
    void house4BeforeInsert();
    void house4BeforePost();
    void house4AfterPost();
    // The controls' rules.
    void sbdate2Click();
    void ComboBoxmanager1Change();

    // Chains the page's fields into the window's tab order after `previous`; returns the last.
    QWidget* chainTabOrder(QWidget* previous) const;

    ui::DBEdit* DBEdit11 = nullptr;  // D002 開繳時間 (read-only)
    ui::DBEdit* DBEdit12 = nullptr;  // D008 管理費型態 (read-only, over ComboBoxmanager1)
    ui::DBEdit* DBEdit13 = nullptr;  // D009 網路費用
    ui::DBEdit* DBEdit14 = nullptr;  // D010 有線電視費用
    ui::DBEdit* DBEdit15 = nullptr;  // D011 其它費用
    QComboBox* ComboBoxmanager1 = nullptr;
    QToolButton* sbdate2 = nullptr;

private:
    Thhouse1& window_;
    // Lives as long as the page: the drop-down's rule is not run once the page has gone.
    QObject alive_;
};

}  // namespace house
