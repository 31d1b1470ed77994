/*
 * Builds the schema of the eleven tables and hands it out as one shared constant. Small helpers
 * make a field definition, or take one by value, set a flag and return it, so they nest inside the
 * table lists. The flags travel with the definitions: ChangeLog::write picks a row's keys by
 * logKey, and changelog::describe takes its titles from the labels. The order of the fields
 * matters, since RowWriter::add binds values by position.
 */
#include "data/tables.h"

#include "data/own_tables.h"

namespace data {
namespace {

using engine::FieldDef;
using engine::FieldKind;
using Index = FieldDef::Index;

// Names are plain ASCII, so Latin-1 will do; labels hold Chinese text and need UTF-8. The braces
// fill FieldDef in member order, so a change of that order must be followed here and in integer().
FieldDef text(const char* name, int size, const char* label, int width = 0, Index index = Index::None) {
    return FieldDef{QString::fromLatin1(name), FieldKind::Text, size, QString::fromUtf8(label), width, index};
}
FieldDef sorted(FieldDef f) {
    f.sorted = true;
    return f;
}
FieldDef trimmedLookups(FieldDef f) {
    f.trimmedLookups = true;
    return f;
}
// The unit key and a row's own second key: the change log names rows by them.
FieldDef unitKey(FieldDef f) {
    // ChangeLog::write copies the value of a field marked so into the entry's unit key; with
    // several marked, the first that is not empty wins.
    f.logKey = FieldDef::LogKey::Unit;
    return f;
}
FieldDef rowKey(FieldDef f) {
    f.logKey = FieldDef::LogKey::Row;
    return f;
}
FieldDef integer(const char* name, const char* label, int width = 0) {
    return FieldDef{QString::fromLatin1(name), FieldKind::Integer, 4, QString::fromUtf8(label), width, Index::None};
}

engine::Schema build() {
    engine::Schema s;
    s.add({"house1", {
        unitKey(text("A001", 20, "索引", 0, Index::Unique)),  // one key, one unit
        // The unit picker sorts the units by each of the others.
        sorted(text("A002", 50, "社區別", 24)),
        sorted(text("A003", 40, "棟別", 26)),
        sorted(text("A004", 10, "樓層", 6)),
        sorted(text("A005", 20, "戶號", 10)),
        sorted(text("A006", 10, "房屋狀況", 10)),
        sorted(text("A007", 10, "房屋型態", 12)),
        sorted(text("A008", 50, "座落地址", 30)),
        sorted(FieldDef{"A009", FieldKind::Decimal, 0, QStringLiteral("面積(坪)"), 10, Index::None}),
        sorted(text("A010", 10, "郵遞區號", 8)),
    }});
    // The unit key is indexed Plain here and Unique in house1, so several rows may carry the key
    // of one unit.
    s.add({"house2", {
        unitKey(text("B001", 20, "索引", 0, Index::Plain)),
        text("B002", 20, "所有權人", 12),
        text("B003", 11, "身份証字號", 10),
        text("B004", 2, "性別"),
        text("B005", 14, "取得時間", 13),
        text("B006", 20, "通行証號碼", 10),
        text("B007", 20, "聯絡電話", 14),
        text("B008", 50, "聯絡地址", 38),
        text("B009", 10, "郵遞區號", 8),
        text("B010", 20, "連絡人", 12),
        text("B011", 20, "連絡人電話", 14),
    }});
    // Two log keys: C001 names the unit and C013 the row itself, so a log entry can fill both key
    // columns.
    s.add({"house3", {
        unitKey(text("C001", 20, "索引", 0, Index::Plain)),
        text("C002", 20, "住戶姓名", 12),
        text("C003", 11, "身份証字號", 10),
        text("C004", 2, "性別", 5),
        text("C005", 4, "使用狀況", 4),
        text("C006", 14, "遷入時間", 16),
        text("C007", 20, "通行証號碼", 10),
        text("C008", 20, "聯絡電話", 12),
        text("C009", 50, "聯絡地址", 29),
        text("C010", 10, "郵遞區號", 8),
        text("C011", 20, "連絡人", 12),
        text("C012", 20, "連絡人電話", 12),
        rowKey(text("C013", 20, "索引二")),
    }});
    // No row key is marked, so in the log only the row number tells two rows of one unit apart.
    s.add({"house4", {
        unitKey(text("D001", 20, "索引", 0, Index::Plain)),
        text("D002", 14, "開繳時間(民國全)"),
        text("D003", 14, "開繳時間(民國年)"),
        text("D004", 14, "開繳時間(民國月)"),
        text("D005", 14, "開繳時間(民國日)"),
        text("D006", 14, "開繳時間(西元縮)"),
        text("D007", 2, "當月天數"),
        text("D008", 10, "管理費型態"),
        integer("D009", "網路費用"),
        integer("D010", "有線電視費用"),
        integer("D011", "其它費用"),
    }});
    // E014 and E015 have empty titles, so changelog::describe falls back to their field names.
    s.add({"house5", {
        unitKey(text("E001", 20, "索引", 0, Index::Plain)),
        text("E002", 14, "開繳時間", 16),
        text("E003", 20, "車位編號", 10, Index::Plain),
        text("E004", 20, "使用戶號", 10),
        text("E005", 20, "車位所有權人", 14),
        text("E006", 20, "聯絡電話", 12),
        text("E007", 10, "車位型態", 10),
        text("E008", 10, "狀況", 7),
        integer("E009", "管理費"),
        integer("E010", "租金"),
        text("E011", 20, "承租人", 12),
        text("E012", 20, "聯絡電話", 12),
        text("E013", 10, "車牌", 10),
        text("E014", 14, ""),
        text("E015", 14, ""),
        rowKey(text("E016", 20, "索引二")),
    }});
    // No field is marked as a log key, so log entries for this table carry a null unit key and a
    // null row key.
    s.add({"house6", {text("F001", 50, "社區名稱")}});
    s.add({"house7", {rowKey(text("G001", 50, "社區棟別"))}});
    s.add({"house8", {
        rowKey(text("H001", 20, "車位編號", 0, Index::Plain)),
        trimmedLookups(text("H002", 10, "使用狀態", 10)),  // the pickers list 閒置 or 使用中
    }});
    s.add({"house9", {
        rowKey(text("I001", 20, "戶號", 0, Index::Plain)),
        trimmedLookups(text("I002", 10, "使用狀態", 10)),
    }});
    // The unit key stands last here. That works because ChangeLog::write looks through the fields
    // for the mark and does not expect it in first place.
    s.add({"house10", {
        rowKey(integer("J001", "單據流水號")),
        text("J002", 20, "日期"),
        text("J003", 10, "戶號"),
        text("J004", 20, "所有權人"),
        text("J005", 20, "承租人"),
        text("J006", 50, "社區名"),
        text("J007", 40, "棟別名"),
        text("J008", 20, "戶號"),
        text("J009", 50, "房屋地址"),
        text("J010", 10, "繳款方式"),
        text("J011", 20, "收款人"),
        text("J012", 12, "支票號碼"),
        text("J013", 30, "支票帳號"),
        text("J014", 14, "到期日"),
        unitKey(text("J015", 20, "索引")),
    }});
    // The blanks in the title of K007 show only where the label is used as it stands;
    // changelog::describe trims it.
    s.add({"house11", {
        rowKey(integer("K001", "單據流水號")),
        integer("K002", "項次", 4),
        integer("K003", "年", 3),
        integer("K004", "月", 2),
        text("K005", 14, "銷帳日期", 9),
        integer("K006", "收入科目", 8),
        text("K007", 40, "           科目名稱", 20),  // eleven blanks before the title
        text("K008", 60, "摘要", 38),
        integer("K009", "期數", 4),
        integer("K010", "應收金額", 8),
        integer("K011", "應收淨額", 8),
        integer("K012", "已收金額", 8),
        integer("K013", "未收金額", 8),
        text("K014", 4, "沖", 2),
        unitKey(text("K015", 20, "索引")),
    }});
    // Adds the steps for the program's own tables, change_log among them; ChangeLog::active() is
    // false for a schema without a log table.
    addOwnTables(s);
    return s;
}

}  // namespace

const engine::Schema& schema() {
    // Built once, on the first call, even if threads race for it, and kept until the program ends,
    // so callers may hold on to the reference.
    static const engine::Schema s = build();
    return s;
}

}  // namespace data
