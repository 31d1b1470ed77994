/*
 * Sets up the common picker window for the unit-number pool and makes the latest picker built
 * reachable through hname4select().
 */
#include "pools/uname4select.h"

namespace pools {
namespace {
Thname4select* instance = nullptr;
}  // namespace

Thname4select* hname4select() { return instance; }

Thname4select::Thname4select(data::TDataModule1& dm, QWidget* parent)
    : PickerWindow(unitNumberPool(), dm, QStringLiteral("選擇戶號"), QSize(313, 526), parent) {
    setObjectName(QStringLiteral("hname4select"));
    openView([this](const engine::Record& row) { return house9FilterRecord(row); }, [this] { dhouse9DataChange(); });
    instance = this;
}

Thname4select::~Thname4select() {
    // A picker built later may have taken over the pointer, which must then stay as it is.
    if (instance == this)
        instance = nullptr;
}

bool Thname4select::house9FilterRecord(const engine::Record& row) { return listsRow(row); }

void Thname4select::dhouse9DataChange() { showListedCount(); }

}  // namespace pools
