/*
 * Gives a unit's heading from the house tables, falling back field by field on what the bill
 * stored. of() and showsStored() both ask unit(), which answers from units_, then from the last
 * lookup it kept, and only then reads storage. preload() and preloadOwing() fill units_
 * beforehand; there an empty optional answers "no such unit" without a query, while an absent key
 * means a lookup is still due. Entries in units_ are not refreshed.
 */
#include "billing/heading.h"

#include "engine/database.h"
#include "engine/error.h"
#include "engine/tableread.h"

namespace billing {
namespace {

// Above this many units one pass over the tables is quicker than a lookup per unit.
constexpr qsizetype kScanAbove = 2000;

}  // namespace

QString unitKeyOfNumber(engine::Database& db, const QString& unitNumber) {
    engine::TableRead unit(db, "house1", {"A005", unitNumber});
    // Of several rows with this number the first read is taken. Throwing keeps an empty key from
    // going on, which unit() would treat as no unit.
    if (!unit.next())
        throw engine::Error(QStringLiteral("沒有戶號 %1 的房屋").arg(unitNumber));
    return unit.text(unit.column("A001"));
}

const QString& HeadingReader::community() {
    if (!community_) {
        // An empty name is kept too, so a house6 without rows is asked only once.
        engine::TableRead names(db_, "house6");
        community_ = names.next() ? names.text(names.column("F001")) : QString();
    }
    return *community_;
}

void HeadingReader::preload(const QSet<QString>& keys) {
    QSet<QString> wanted;
    for (const QString& k : keys)
        if (!k.isEmpty() && !units_.contains(k))
            wanted.insert(k);
    if (wanted.size() <= kScanAbove) {
        for (const QString& k : wanted)
            units_.insert(k, unit(k));
        return;
    }
    // Entered as missing first, so that a key house1 does not have is remembered as such and not
    // looked up again.
    for (const QString& k : wanted)
        units_.insert(k, std::nullopt);
    {
        engine::TableRead all(db_, "house1");
        const int key = all.column("A001"), community = all.column("A002"), building = all.column("A003"),
                  number = all.column("A005"), address = all.column("A008");
        while (all.next()) {
            const auto it = units_.find(all.text(key));
            // Only the first row of a key is taken, and units loaded by an earlier call stay as
            // they were.
            if (it != units_.end() && wanted.contains(it.key()) && !*it)
                *it = Heading{all.text(community), all.text(building), all.text(number), all.text(address), {}};
        }
    }
    QSet<QString> owned;
    engine::TableRead owners(db_, "house2");
    const int key = owners.column("B001"), name = owners.column("B002");
    while (owners.next()) {
        const QString k = owners.text(key);
        const auto it = units_.find(k);
        // The owner is set only where house1 had the unit. `owned` is needed because a first owner
        // row with an empty name must still keep later rows out.
        if (it != units_.end() && *it && wanted.contains(k) && !owned.contains(k)) {
            owned.insert(k);  // the first owner row, as a lookup finds it
            (*it)->owner = owners.text(name);
        }
    }
}

void HeadingReader::preloadOwing(const QSet<QString>& keys) {
    // A key whose unit has nothing outstanding stays empty here and then reads as a missing unit,
    // so pass only keys of units that owe.
    for (const QString& k : keys)
        if (!k.isEmpty() && !units_.contains(k))
            units_.insert(k, std::nullopt);
    const engine::TableDef& items = db_.table(QStringLiteral("house11"));
    // The first field must be the unit key, as it is matched with K015; `each` reads the columns
    // by their position in `fields`.
    const auto owing = [&](const char16_t* table, std::vector<const char16_t*> fields, auto&& each) {
        const engine::TableDef& def = db_.table(QString::fromUtf16(table));
        std::vector<int> columns;
        for (const char16_t* f : fields)
            columns.push_back(def.require(f));
        engine::Statement& st = db_.statement(db_.dialect().selectKeyedByAboveZero(
            def, columns, columns.front(), items, items.require(u"K015"), items.require(u"K013")));
        db_.exec(st, &def);
        while (st.next())
            each(st);
        st.finish();
    };
    owing(u"house1", {u"A001", u"A002", u"A003", u"A005", u"A008"}, [&](engine::Statement& st) {
        const auto it = units_.find(st.text(0));
        if (it != units_.end() && !*it)
            *it = Heading{st.text(1), st.text(2), st.text(3), st.text(4), {}};
    });
    QSet<QString> owned;
    owing(u"house2", {u"B001", u"B002"}, [&](engine::Statement& st) {
        const QString k = st.text(0);
        const auto it = units_.find(k);
        if (it != units_.end() && *it && !owned.contains(k)) {
            owned.insert(k);
            (*it)->owner = st.text(1);
        }
    });
}

// The reference may be to last_, which a lookup of another key overwrites: copy the heading before
// asking for the next unit.
const std::optional<Heading>& HeadingReader::unit(const QString& unitKey) {
    if (const auto it = units_.constFind(unitKey); it != units_.constEnd())
        return *it;
    // Bills of one unit in a row cost one lookup, also when the unit was not found.
    if (looked_ && lastKey_ == unitKey)
        return last_;
    std::optional<Heading> h;
    if (!unitKey.isEmpty()) {
        engine::TableRead unit(db_, "house1", {"A001", unitKey});
        if (unit.next()) {
            h = Heading{unit.text(unit.column("A002")), unit.text(unit.column("A003")), unit.text(unit.column("A005")),
                        unit.text(unit.column("A008")), {}};
            engine::TableRead owner(db_, "house2", {"B001", unitKey});
            if (owner.next())
                h->owner = owner.text(owner.column("B002"));
        }
    }
    looked_ = true;
    lastKey_ = unitKey;
    last_ = std::move(h);
    return last_;
}

bool HeadingReader::showsStored(const QString& unitKey) {
    const std::optional<Heading>& u = unit(unitKey);
    return !u || u->community.isEmpty() || u->building.isEmpty() || u->unitNumber.isEmpty() || u->address.isEmpty() ||
           u->owner.isEmpty();
}

Heading HeadingReader::of(const QString& unitKey, const Heading& stored) {
    Heading h = stored;
    if (const std::optional<Heading>& u = unit(unitKey)) {
        // Field by field: a unit with an owner but no address shows its own owner and the bill's
        // address.
        for (auto [field, from] : {std::pair{&h.community, &u->community}, std::pair{&h.building, &u->building},
                                   std::pair{&h.unitNumber, &u->unitNumber}, std::pair{&h.address, &u->address},
                                   std::pair{&h.owner, &u->owner}})
            if (!from->isEmpty())
                *field = *from;
    }
    // Last resort, so house6 is read only when neither the unit nor the bill names a community.
    if (h.community.isEmpty())
        h.community = community();
    return h;
}

}  // namespace billing
