#pragma once
// The two number pools and what tells them apart: the table, its number and status fields, the
// field of the records that hold a number, the caller codes its picker serves and the texts the
// operator sees. Every pool rule is written once against this description.

#include "data/udatamodule1.h"

#include <QString>
#include <initializer_list>
#include <memory>
#include <vector>

namespace pools {

// The two status words. A status is compared with them after trimming blanks on both sides.
inline const QString kIdle = QStringLiteral("閒置");
inline const QString kInUse = QStringLiteral("使用中");

bool isIdle(const QString& status);
bool isInUse(const QString& status);

struct Pool {
    QString table;          // the pool table as the views name it ("house9.db")
    QString numberField;    // I001 / H001
    QString statusField;    // I002 / H002
    QString holdingField;   // A005 of a unit / E003 of a parking row
    std::vector<int> callerCodes;  // the grid cells whose picks this pool's picker hands back

    QString emptyNumberText;       // refusal of a pool row stored without a number (caption 錯誤)
    QString inUseText;             // refusal of a picked number that is in use (caption 錯誤視窗)
    QString removeHolderQuestion;  // asked before a deleted number is taken from its holders
    QString releaseQuestion;       // asked by a holder's "閒置" button

    // The data module's view of the pool, through which numbers are set idle.
    std::unique_ptr<engine::Dataset> data::TDataModule1::*sharedView;

    bool serves(int callerCode) const;
};

// Unit numbers: house9, held by a unit's A005, picked for caller code 3.
const Pool& unitNumberPool();
// Parking-space numbers: house8, held by a parking row's E003, picked for caller codes 1 and 2.
const Pool& spaceNumberPool();

inline const QString kErrorCaption = QStringLiteral("錯誤");
inline const QString kErrorWindowCaption = QStringLiteral("錯誤視窗");

}  // namespace pools
