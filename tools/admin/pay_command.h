#pragma once
// dalou-admin pay SERIAL AMOUNT [--date D] [--method M] [--collector NAME] [--cheque N --account A]
// and dalou-admin unpay SERIAL: a payment on a bill from a script, and taking its last one back.

namespace admin { class Args; }

namespace admin {

extern const char kPayHelp[];
extern const char kUnpayHelp[];

int payCommand(const Args& args);
int unpayCommand(const Args& args);

}  // namespace admin
