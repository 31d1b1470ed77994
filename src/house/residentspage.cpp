/*
 * Fills the residents page: the constructor builds the grid and toolbar over the window's house3
 * list and hooks the list's events to the house3 methods. Inserting resets the shared hand-off and
 * copies defaults from the current unit in house1; storing checks the row and, if new, ties it to
 * that unit. The window's lists and tab sheets must exist before the page is built.
 */
#include "house/residentspage.h"

#include "data/handoff.h"
#include "engine/dataset.h"
#include "house/inputcheck.h"
#include "house/timestampkey.h"
#include "house/uhouse1.h"
#include "pickers/pickdate.h"
#include "ui/dbgrid.h"

#include <QDateTime>

namespace house {

ResidentsPage::ResidentsPage(Thhouse1& window) : PageBlock(*window.house3, window.TabSheet2, 3), window_(window) {
    // Each cell button carries its column index, so the k...Column constants must match the
    // positions below: C006 is 0, C009 is 6, C010 is 10. Moving a column means changing its
    // constant.
    auto action = [this](int column) { return [this, column] { DBGridhouse3EditButtonClick(column); }; };
    // house3BeforePost repeats these values and those of usages; a choice added only here would be
    // refused at the store.
    const QStringList sexes{QStringLiteral("男"), QStringLiteral("女")};
    const QStringList usages{QStringLiteral("自宅"), QStringLiteral("承租")};
    addGrid(QStringLiteral("DBGridhouse3"),
            {{.field = "C006", .readOnly = true, .ellipsis = action(kDateColumn)},
             {.field = "C002"},
             {.field = "C004", .pickList = sexes},
             {.field = "C003"},
             {.field = "C005", .pickList = usages},
             {.field = "C008"},
             {.field = "C009", .ellipsis = action(kAddressColumn)},
             {.field = "C007"},
             {.field = "C011"},
             {.field = "C012"},
             {.field = "C010", .ellipsis = action(kPostalColumn)}},
            {0, 0, 898, 204});

    using enum ui::RecordAction;
    addToolbar({New, Edit, Delete, Post, Cancel, First, Prior, Next, Last}, {4, 208});

    engine::Dataset::Hooks& h = list().hooks;
    // The hooks capture this page, so it must outlive any event the list can raise.
    h.beforeInsert = [this](engine::Dataset&) { house3BeforeInsert(); };
    h.afterInsert = [this](engine::Dataset&) { house3AfterInsert(); };
    h.beforePost = [this](engine::Dataset&) { house3BeforePost(); };
    h.afterPost = [this](engine::Dataset&) { house3AfterPost(); };
}

void ResidentsPage::house3BeforeInsert() {
    data::HandOff& h = data::handOff();
    h.KeyBeforeEdit.clear();
    h.PickedNumber.clear();
    h.clearPickedDates();
}

void ResidentsPage::house3AfterInsert() {
    // A new resident lives at the unit's address unless told otherwise.
    const engine::Dataset& unit = *window_.house1;
    // Only defaults, which can be typed over; the link to the unit, C001, waits for
    // house3BeforePost.
    list().setText(QStringLiteral("C009"), unit.text(QStringLiteral("A008")));
    list().setText(QStringLiteral("C010"), unit.text(QStringLiteral("A010")));
}

void ResidentsPage::house3BeforePost() {
    requireOneOf(list(), QStringLiteral("C004"), {QStringLiteral("男"), QStringLiteral("女")},
                 QStringLiteral("性別輸入有誤"));
    requireIdNumber(list(), QStringLiteral("C003"));
    requireOneOf(list(), QStringLiteral("C005"), {QStringLiteral("自宅"), QStringLiteral("承租")},
                 QStringLiteral("使用狀況輸入有誤"));
    if (list().mode() != engine::Mode::Insert)
        return;
    list().setText(QStringLiteral("C001"), window_.house1->text(QStringLiteral("A001")));
    // The key is to the second and is not checked for duplicates, so two residents stored within
    // one second share the same C013.
    list().setText(QStringLiteral("C013"), timeStampKey(QDateTime::currentDateTime()));
}

void ResidentsPage::house3AfterPost() { data::handOff().KeyBeforeEdit.clear(); }

void ResidentsPage::DBGridhouse3EditButtonClick(int column) {
    const engine::Dataset& unit = *window_.house1;
    switch (column) {
    case kDateColumn: {
        // The date is taken before the edit request: starting a new row empties the
        // picked-date strings.
        const pickers::PickedDate picked = pickers::pickDate(sheet());
        writeField(QStringLiteral("C006"), picked.roc);
        break;
    }
    case kAddressColumn:
        writeField(QStringLiteral("C009"), unit.text(QStringLiteral("A008")));
        break;
    case kPostalColumn:
        writeField(QStringLiteral("C010"), unit.text(QStringLiteral("A010")));
        break;
    default:
        break;
    }
}

}  // namespace house
