#include "engine/error.h"

namespace engine {
namespace {
std::optional<QString>& kept() {
    static std::optional<QString> error;
    return error;
}
}  // namespace

void keepForLater(const Error& error) noexcept {
    try {
        if (!kept())
            kept() = error.message();
    } catch (...) {
        // Out of memory while keeping a message: the read still shows empty.
    }
}

std::optional<QString> takeKeptError() {
    std::optional<QString> out;
    out.swap(kept());
    return out;
}

void changedElsewhere(const QString& table) {
    throw Conflict(QStringLiteral("這筆資料已被其他人修改，請重新讀取（資料表 %1）").arg(table));
}

}  // namespace engine
