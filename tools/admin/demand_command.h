#pragma once
// dalou-admin's part in following up arrears:
//   print demand [--as-of DAY] --pdf FILE [--force] [ALIAS]   催告書 for units owing two periods
//                                                              or more; each is recorded
//   print claim UNIT [--interest-to DAY] --pdf FILE [ALIAS]   欠費明細表 with interest
//   arrears --interest-to DAY [ALIAS]                         every open item with its interest

namespace admin {

class Args;

// Whether `print` was asked for one of the papers here.
bool isFollowUpPaper(const Args& args);
int printFollowUpCommand(const Args& args);
int arrearsInterestCommand(const Args& args);

}  // namespace admin
