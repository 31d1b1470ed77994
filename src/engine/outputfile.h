#pragma once
// The one rule for a file the program writes for a person (a CSV file, a PDF, a backup):
//
// - it is written whole or not at all: into a new temporary file beside its place (mode 600,
//   whatever the umask; papers and tables carry names, addresses and ID numbers), synced, and
//   given its name in one rename; a failure leaves no temporary file and any earlier file of
//   that name exactly as it was;
// - an existing file of that name is refused unless the caller replaces (dalou-admin's
//   --force, or a save dialog that asked);
// - a symbolic link is never written through: it is refused like an existing file, and a
//   replace puts the new file in the link's place (the file it pointed to stays as it was);
//   a folder or another kind of file at the name is always refused;
// - the folder must exist; it is never made (a missing folder is often a disk not mounted);
// - a failed write names the file and its cause, in the same words whatever the write that
//   failed (a full disk is "磁碟已滿" whether the first or the last block did not fit).

#include <QIODevice>
#include <QString>
#include <functional>

namespace engine {

enum class Existing { Refuse, Replace };

// Refuses (an engine::Error) a place the rule does not write to, before any work is done.
void checkOutputPlace(const QString& path, Existing existing);

// The message of a write of `path` that failed with the system's error `error` (errno).
QString writeFailure(const QString& path, int error);

// A new file written under a temporary name beside `path` and given the name by commit().
// Writes go straight to the file; the first failure is kept and every later write fails too,
// so the caller (a CSV writer, QPdfWriter) stops, and commit() or failure() tells why.
class WholeFile : public QIODevice {
public:
    // Checks the place and makes the temporary file; an engine::Error when either fails.
    WholeFile(const QString& path, Existing existing);
    ~WholeFile() override;  // removes the temporary file unless committed
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    const QString& path() const { return path_; }
    // The errno of the first failed write, or 0.
    int failure() const { return failure_; }
    // Syncs the file, gives it its name and syncs the folder. An engine::Error naming the file
    // and the cause when a write failed or the name is taken meanwhile; the temporary file is
    // removed then.
    void commit();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    QString path_, temp_;
    Existing existing_;
    int fd_ = -1;
    int failure_ = 0;
    bool committed_ = false;
};

// Writes the file through `fill`; when a write failed, that failure (not whatever error the
// writer made of it) is what the caller hears. Errors are engine::Error.
void writeWholeFile(const QString& path, Existing existing, const std::function<void(QIODevice&)>& fill);

}  // namespace engine
