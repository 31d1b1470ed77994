/*
 * Builds the manual page's roff text from the command table. One loop over commands() grows two
 * strings side by side, the synopsis and the detailed sections, and they are joined only at the
 * end. Table text reaches the output through escaped(), either directly or by way of formatted(),
 * which escapes a usage form piece by piece while it adds font changes.
 */
#include "manual.h"

#include "command_line.h"

#include <QRegularExpression>
#include <QStringList>

namespace admin {
namespace {

// Text as roff prints it: backslashes and hyphens escaped, no line taken for a request.
QString escaped(QString text) {
    // Backslashes go first, because the hyphen step adds backslashes of its own: "a-b" becomes
    // "a\-b", which the other order would turn into "a\e-b".
    text.replace(u'\\', QStringLiteral("\\e")).replace(u'-', QStringLiteral("\\-"));
    QStringList lines = text.split(u'\n');
    // roff reads a line that begins with a dot or an apostrophe as a request. The zero-width \&
    // moves that character off the first column, and it is added after the escaping so that its
    // own backslash survives.
    for (QString& line : lines)
        if (line.startsWith(u'.') || line.startsWith(u'\''))
            line.prepend(QStringLiteral("\\&"));
    return lines.join(u'\n');
}

// A usage form with its options in bold and the words to fill in in italics.
QString formatted(const QString& form) {
    static const QRegularExpression word(QStringLiteral("[^\\s\\[\\]|]+"));
    QString out;
    qsizetype at = 0;
    for (auto it = word.globalMatch(form); it.hasNext();) {
        const auto m = it.next();
        out += escaped(form.mid(at, m.capturedStart() - at));
        const QString w = m.captured();
        // Digits and punctuation also equal their own upper case, so a capital letter is required
        // as well: "NUMBER" turns italic, "--unit" and "115/01" bold.
        const bool fillIn = w == w.toUpper() && w.contains(QRegularExpression(QStringLiteral("[A-Z]")));
        out += (fillIn ? QStringLiteral("\\fI") : QStringLiteral("\\fB")) + escaped(w) + QStringLiteral("\\fR");
        at = m.capturedEnd();
    }
    return out + escaped(form.mid(at));
}

}  // namespace

QString manualSections() {
    QString synopsis = QStringLiteral(".SH SYNOPSIS\n.nh\n.ad l\n");
    QString sections = QStringLiteral(".SH COMMANDS\n");
    for (const Command& c : commands()) {
        const QString form = usageLine(c);
        synopsis += formatted(QStringLiteral("dalou-admin ") + form) + QStringLiteral("\n.br\n");
        sections += QStringLiteral(".TP\n") + formatted(form) + u'\n';
        // The help as --help prints it, line for line (it has its own lists and indents).
        QString help = QString::fromUtf8(c.help);
        // A newline is added before .fi below, so keeping the help's last one would print an empty
        // line.
        if (help.endsWith(u'\n'))
            help.chop(1);
        sections += QStringLiteral(".nf\n") + escaped(help) + QStringLiteral("\n.fi\n");
        if (c.options.empty())
            continue;
        sections += QStringLiteral(".RS\n");
        for (const Option& o : c.options) {
            const QString optionForm = QLatin1String(o.name) + (o.value ? u' ' + QLatin1String(o.value) : QString());
            sections += QStringLiteral(".TP\n") + formatted(optionForm) + u'\n' + escaped(QString::fromUtf8(o.text)) + u'\n';
        }
        sections += QStringLiteral(".RE\n");
    }
    synopsis += formatted(QStringLiteral("dalou-admin --help")) + QStringLiteral("\n.br\n") +
                formatted(QStringLiteral("dalou-admin --version")) + QStringLiteral("\n.ad\n.hy\n");
    sections += QStringLiteral(".TP\n") + formatted(QStringLiteral("--help")) + QStringLiteral("\nLists the commands.\n.TP\n") +
                formatted(QStringLiteral("--version")) + QStringLiteral("\nPrints the version.\n");
    return synopsis + QStringLiteral(".\\\" COMMANDS\n") + sections;
}

}  // namespace admin
