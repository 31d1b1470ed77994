#pragma once
// The shared data module: the connection that gives the database 大樓 its second name "house",
// and the views that outlive the windows (community name, building list, parking rows, space
// number pool, the unit query behind the unit picker, unit number pool, residents).

#include "engine/database.h"
#include "engine/dataset.h"
#include "engine/query.h"
#include "engine/signal.h"

#include <QString>
#include <memory>

namespace data {

// What the unit picker offers the data module: its record-count label Label1. The picker
// registers itself while it exists (TDataModule1::setUnitCountLabel).
class UnitCountLabel {
public:
    virtual ~UnitCountLabel() = default;
    virtual void setLabel1Text(const QString& text) = 0;
};

class TDataModule1 {
public:
    // Connects "house" to 大樓 and opens every view and the query, in the order of the members
    // below. An engine::Error (missing alias, file or table, a locked file ...) leaves nothing open.
    explicit TDataModule1(engine::Session& session);
    ~TDataModule1();
    TDataModule1(const TDataModule1&) = delete;
    TDataModule1& operator=(const TDataModule1&) = delete;

    engine::Session& session() const { return session_; }

    // The unit picker's label, or none. The data module does not own it.
    void setUnitCountLabel(UnitCountLabel* label) { unitCountLabel_ = label; }
    UnitCountLabel* unitCountLabel() const { return unitCountLabel_; }

    // Data change of the unit query: while the unit picker is open from the parking window,
    // its Label1 shows the number of units the query holds ("目前12筆").
    void qDhouse1DataChange(int field);

    engine::Database& Database1;                  // 大樓 under its local name "house"
    std::unique_ptr<engine::Dataset> house6;      // community name (F001), on "house"
    std::unique_ptr<engine::Dataset> house7;      // buildings (G001), on "house"
    std::unique_ptr<engine::Dataset> house5;      // all parking rows, on "house"
    std::unique_ptr<engine::Dataset> house8;      // space number pool, on 大樓
    std::unique_ptr<engine::Query> qhouse1;       // units for the unit picker, on "house"
    std::unique_ptr<engine::Dataset> house9;      // unit number pool (I001, I002), on "house"
    std::unique_ptr<engine::Dataset> house3;      // all residents, on 大樓

private:
    engine::Session& session_;
    UnitCountLabel* unitCountLabel_ = nullptr;
    engine::Subscription qDhouse1DataChangeSub_;
};

}  // namespace data
