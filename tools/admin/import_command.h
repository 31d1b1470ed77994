#pragma once
// dalou-admin import: the older program's eleven table files into a database.

#include <QString>
#include <QStringList>

namespace admin {

struct ImportOptions {
    QString dir;
    QString alias;
    bool check = false;    // read and report, write nothing
    bool replace = false;  // a database holding rows has them replaced
    bool lenient = false;  // store values that cannot be taken as they stood, repaired as reported
};

class Args;

extern const char kImportHelp[];
// import DIR [ALIAS] with --check, --replace, --lenient; returns the exit code.
int importCommand(const Args& args);
int runImport(const ImportOptions& options);

}  // namespace admin
