#pragma once
// The manual page's SYNOPSIS and COMMANDS sections, in roff, made from the command table:
// 'dalou-admin help --roff' writes them and the build puts them into dalou-admin.1.

#include <QString>

namespace admin {

// The two sections, SYNOPSIS first; a line ".\" COMMANDS" comes between them.
QString manualSections();

}  // namespace admin
