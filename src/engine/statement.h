#pragma once
// A prepared statement of the storage, run many times with new parameters. The dialect makes
// them; views and bulk writers use nothing else to reach storage.

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace engine {

class Statement {
public:
    virtual ~Statement() = default;

    // Parameter i (from 0): a null QVariant binds NULL, an integer binds an integer, anything
    // else binds its text.
    virtual void bind(int index, const QVariant& value) = 0;
    // Runs the statement; false when it fails, with the storage's reason in error().
    virtual bool exec() = 0;
    virtual QString error() const = 0;
    // Steps to the next result row; false at the end. A failure is an engine::Error.
    virtual bool next() = 0;
    // Column values of the current row: text (empty for NULL) or an integer.
    virtual QString text(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    // Appends a column's value as UTF-8 (nothing for NULL): how a view keeps rows it caches.
    virtual void appendUtf8(int column, QByteArray& out) const { out += text(column).toUtf8(); }
    // Ends the run, releasing what the statement holds, so a transaction can commit.
    virtual void finish() = 0;
    // Whether a run is still stepping through its result (not yet finished or at its end).
    virtual bool busy() const = 0;
    // Rows changed by the last run, and the row id the last insert made.
    virtual int rowsAffected() const = 0;
    virtual qint64 insertedRowId() const = 0;
};

}  // namespace engine
