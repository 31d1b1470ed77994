// The unit number: handing it over from the unit-number picker, releasing it, planning the
// numbers, and the planning window's clean-up of this window's lists.

#include "house/uhouse1.h"

#include "app/handoff.h"
#include "data/udatamodule1.h"
#include "engine/dataset.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

namespace house {

namespace {
const QString kIdle = QStringLiteral("閒置");
}

void Thhouse1::hideNumberPickers() {}

void Thhouse1::releaseOldUnitNumber() {
    const QString old = app::handOff().KeyBeforeEdit;
    if (old.isEmpty() || old == house1->text(QStringLiteral("A005")))
        return;
    engine::Dataset& pool = *dm_.house9;
    pool.refresh();
    if (!pool.locate(QStringLiteral("I001"), old))
        return;
    pool.edit();
    pool.setText(QStringLiteral("I002"), kIdle);
    pool.post();
}

void Thhouse1::commitUnitNumberMark() {}

void Thhouse1::dbgridhouse1EditButtonClick(int column) {
    if (column != 4)
        return;
    app::handOff().PickerCaller = app::CallerCode::HouseUnitNumber;
}

void Thhouse1::BitBtn2Click() {
    ui::guarded(this, [this] { house1->cancel(); });
}

void Thhouse1::BitBtn3Click() {
    ui::guarded(this, [this] {
        const QString number = house1->text(QStringLiteral("A005"));
        if (number.isEmpty())
            return;
        if (!ui::dialogs().question(this, QStringLiteral("確定將這一戶的戶號「%1」設為閒置？").arg(number)))
            return;
        engine::Dataset& pool = *dm_.house9;
        if (!pool.locate(QStringLiteral("I001"), number))
            return;
        pool.edit();
        pool.setText(QStringLiteral("I002"), kIdle);
        pool.post();
        house1->edit();
        house1->setText(QStringLiteral("A005"), QString());
        house1->post();
    });
}

}  // namespace house
