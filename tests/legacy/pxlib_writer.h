#pragma once
// Table files written and read by Debian's pxlib, an independent implementation of the older
// program's file format, so the tests can check that our reader takes what another writer
// makes, and that our test writer makes what another reader takes.

#include "paradox_writer.h"

#include <QStringList>

namespace legacy_test {

struct PxlibOptions {
    int keyFields = 0;     // a keyed table when above 0
    QByteArray password;   // a protected table when not empty
    int codePage = 950;
};

// Writes a table with pxlib. Values are given as text, "" being the empty field: alpha as
// Unicode (stored in code page 950), long, short and date as whole numbers, BCD as a decimal
// number, logical as "0" or "1". Fails the calling test when pxlib refuses.
void pxlibSave(const QString& path, const std::vector<FieldSpec>& fields, const std::vector<QStringList>& rows,
               const PxlibOptions& options = {});

// Reads a table with pxlib: per row, per field, the value as text ("" empty); alpha fields come
// back as their raw bytes decoded from code page 950, BCD as pxlib prints it.
std::vector<QStringList> pxlibRead(const QString& path);

}  // namespace legacy_test
