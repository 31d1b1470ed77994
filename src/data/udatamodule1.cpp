#include "data/udatamodule1.h"

#include "data/handoff.h"

namespace data {
namespace {

const QString kHouse = QStringLiteral("house");

std::unique_ptr<engine::Dataset> openTable(engine::Session& session, const QString& databaseName,
                                           const QString& fileName) {
    auto view = std::make_unique<engine::Dataset>(session.database(databaseName), fileName);
    view->open();
    return view;
}

}  // namespace

TDataModule1::TDataModule1(engine::Session& session)
    : Database1(session.addLocalName(kHouse, engine::kMainAlias)), session_(session) {
    house6 = openTable(session, kHouse, QStringLiteral("house6.db"));
    house7 = openTable(session, kHouse, QStringLiteral("house7.db"));
    house5 = openTable(session, kHouse, QStringLiteral("house5.DB"));
    house8 = openTable(session, engine::kMainAlias, QStringLiteral("house8.db"));

    qhouse1 = std::make_unique<engine::Query>(session.database(kHouse));
    qhouse1->setSql(QStringLiteral("select * from house1;"));
    // Subscribed before opening: the opening itself is a data change.
    qDhouse1DataChangeSub_ = qhouse1->dataChanged.connect([this](int field) { qDhouse1DataChange(field); });
    qhouse1->open();

    house9 = openTable(session, kHouse, QStringLiteral("house9.db"));
    house3 = openTable(session, engine::kMainAlias, QStringLiteral("house3.db"));
}

// Members go in reverse order: the hook first, then the views, last to first; the connection
// itself belongs to the session and closes with it.
TDataModule1::~TDataModule1() = default;

void TDataModule1::qDhouse1DataChange(int /*field*/) {
    if (handOff().UnitPickerFromParking != 1)
        return;
    // The picker registers its label while it exists; with none there is nothing to update.
    if (!unitCountLabel_)
        return;
    unitCountLabel_->setLabel1Text(QStringLiteral("目前") + QString::number(qhouse1->recordCount())
                                   + QStringLiteral("筆"));
}

}  // namespace data
