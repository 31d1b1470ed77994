#include "consistency.h"

namespace data {

std::vector<Finding> checkConsistency(engine::Database&) {
    return {};
}

}  // namespace data
