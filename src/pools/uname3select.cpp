/*
 * Gives the common picker window the space-number pool, its row filter and its count display, and
 * publishes the picker through hname3select().
 */
#include "pools/uname3select.h"

namespace pools {
namespace {
Thname3select* instance = nullptr;
}  // namespace

Thname3select* hname3select() { return instance; }

Thname3select::Thname3select(data::TDataModule1& dm, QWidget* parent)
    : PickerWindow(spaceNumberPool(), dm, QStringLiteral("使用車位狀態"), QSize(314, 523), parent) {
    setObjectName(QStringLiteral("hname3select"));
    openView([this](const engine::Record& row) { return house8FilterRecord(row); }, [this] { dhouse8DataChange(); });
    // Set last: when openView throws, the pointer never refers to a half-built picker.
    instance = this;
}

Thname3select::~Thname3select() {
    if (instance == this)
        instance = nullptr;
}

bool Thname3select::house8FilterRecord(const engine::Record& row) { return listsRow(row); }

void Thname3select::dhouse8DataChange() { showListedCount(); }

}  // namespace pools
