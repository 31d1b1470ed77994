/*
 * Keeps one process-wide list of holders, each entered and removed by the lifetime of its
 * HolderRegistration, and searches it by caller code.
 */
#include "pools/numberholder.h"

#include <algorithm>
#include <vector>

namespace pools {
namespace {

std::vector<NumberHolder*>& registered() {
    static std::vector<NumberHolder*> holders;
    return holders;
}

}  // namespace

HolderRegistration::HolderRegistration(NumberHolder& holder) : holder_(holder) {
    registered().push_back(&holder_);
}

HolderRegistration::~HolderRegistration() { std::erase(registered(), &holder_); }

engine::Dataset* holdingListFor(int callerCode) {
    const auto& holders = registered();
    // Runs from newest to oldest: when two holders answer the same code, the later registration
    // wins.
    for (auto it = holders.rbegin(); it != holders.rend(); ++it)
        if (engine::Dataset* list = (*it)->holdingList(callerCode))
            return list;
    return nullptr;
}

}  // namespace pools
