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

// The command's help text.
QString importHelp();
// Parses the arguments after "import" and runs it; returns the exit code.
int importCommand(const QStringList& args);
int runImport(const ImportOptions& options);

}  // namespace admin
