#pragma once
// File permissions do not stop the superuser, so a test of a read-only file run as root acts as
// an ordinary user (nobody) for as long as this object lives: the folder's tree is given to
// that user first. Run by an ordinary user, it changes nothing (and a file meant to be another
// user's cannot be made so: such a test needs root).

#include <QFile>
#include <QString>
#include <ftw.h>
#include <sys/types.h>
#include <unistd.h>

namespace testing_support {

class AsOrdinaryUser {
public:
    static constexpr uid_t kNobody = 65534;

    // `othersFile`, when given, stays another user's (root's) file.
    explicit AsOrdinaryUser(const QString& tree, const QString& othersFile = QString()) : wasRoot_(::geteuid() == 0) {
        if (!wasRoot_)
            return;
        ::nftw(QFile::encodeName(tree).constData(),
               [](const char* path, const struct stat*, int, struct FTW*) {
                   return ::lchown(path, kNobody, kNobody) == 0 ? 0 : 0;
               },
               16, FTW_PHYS);
        if (!othersFile.isEmpty())
            [[maybe_unused]] int r = ::lchown(QFile::encodeName(othersFile).constData(), 0, 0);
        if (::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0)
            wasRoot_ = false;
    }
    ~AsOrdinaryUser() {
        if (wasRoot_) {
            [[maybe_unused]] int a = ::seteuid(0);
            [[maybe_unused]] int b = ::setegid(0);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    bool wasRoot_;
};

}  // namespace testing_support
