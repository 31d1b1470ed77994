// The alias file: what a line means (comments, quotes, ~, the storage kind in any case) and the
// lines, names and files that are refused with their line number.
#include "engine/aliases.h"
#include "engine/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A null error means the line must be accepted and its location is compared. Otherwise the reason
// has to contain the given part, and the location is not looked at.
struct Read {
    const char* line;  // UTF-8
    QString location;  // as read; empty for a refused line
    const char* error; // part of the reason when refused
};

}  // namespace

TEST(AliasFile, EachLineMeansWhatItLooksLike) {
    const QString home = QDir::homePath();
    const Read lines[] = {
        {"大樓 = /srv/office/a.sqlite", "/srv/office/a.sqlite", nullptr},
        {"  大樓=/srv/office/a.sqlite   # the office's file", "/srv/office/a.sqlite", nullptr},
        {"大樓 = /srv/a#1.sqlite", "/srv/a#1.sqlite", nullptr},  // no blank before "#": part of the path
        {"大樓 = \"/srv/my files/a #1.sqlite\"  # quoted", "/srv/my files/a #1.sqlite", nullptr},
        {"大樓 = \"/srv/say \\\"hi\\\".sqlite\"", "/srv/say \"hi\".sqlite", nullptr},
        {"大樓 = '/srv/a\\b.sqlite'", "/srv/a\\b.sqlite", nullptr},
        {"大樓 = ~/office/a.sqlite", home + "/office/a.sqlite", nullptr},
        {"大樓 = \"~/my office/a.sqlite\"", home + "/my office/a.sqlite", nullptr},
        {"大樓 = SQLITE:/srv/a.sqlite", "/srv/a.sqlite", nullptr},
        {"大樓 = Sqlite:relative/a.sqlite", "relative/a.sqlite", nullptr},
        {"大樓 /srv/a.sqlite", {}, "名稱 = 位置"},
        {"= /srv/a.sqlite", {}, "沒有別名"},
        {"大樓 =", {}, "沒有指定位置"},
        {"大樓 = # nothing", {}, "沒有指定位置"},
        {"大樓 = \"/srv/a.sqlite", {}, "沒有結束"},
        {"大樓 = \"/srv/a.sqlite\" b.sqlite", {}, "引號結束後"},
        {"大樓 = /srv/\"a\".sqlite", {}, "引號"},
        {"大樓 = postgres:office", {}, "postgres"},
        {"大樓 = ~bob/a.sqlite", {}, "~/"},
        {"大樓 = /srv/a\u200B.sqlite", {}, "U+200B"},
        {"大樓 = /srv/a\u00A0b.sqlite", {}, "U+00A0"},
    };
    for (const Read& r : lines) {
        SCOPED_TRACE(r.line);
        // There are three outcomes: no value for a line to skip, a value with an error for a
        // refused line, and a value with name and location for a good one. A relative path comes
        // back unchanged, as in relative/a.sqlite, because a single line knows no folder; fromFile
        // adds that.
        const auto read = engine::parseAliasLine(QString::fromUtf8(r.line));
        ASSERT_TRUE(read.has_value());
        if (r.error) {
            EXPECT_TRUE(read->error.contains(QString::fromUtf8(r.error))) << read->error.toStdString();
            continue;
        }
        EXPECT_TRUE(read->error.isEmpty()) << read->error.toStdString();
        EXPECT_EQ(read->name, QStringLiteral("大樓"));
        EXPECT_EQ(read->location, r.location);
    }
    // A lone carriage return counts as blank, which is what an empty line with a Windows line end
    // leaves once the text is split at the newline.
    for (const char* skipped : {"", "   ", "# 大樓 = /srv/a.sqlite", "  # comment", "\r"})
        EXPECT_FALSE(engine::parseAliasLine(QString::fromUtf8(skipped)).has_value()) << skipped;
}

TEST(AliasFile, RefusedFilesNameTheLineAndTheReason) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/aliases.conf";
    // Writes the content over the file of the call before and returns either "ok " with the
    // resolved path or the error message. The prefix keeps an accepted path from being taken for a
    // message. The file is closed before it is read, so that buffered bytes are on disk.
    auto load = [&](const QByteArray& content) -> QString {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        f.close();
        try {
            const engine::AliasTable t = engine::AliasTable::fromFile(path);
            return "ok " + t.resolve(engine::kMainAlias).path;
        } catch (const engine::Error& e) {
            return e.message();
        }
    };
    const struct {
        QByteArray content;
        QStringList mustSay;
    } cases[] = {
        {"# office\n\n大樓 = /a.sqlite\n練習 = b.sqlite\n大樓 = /c.sqlite\n", {"第 5 行", "大樓", "第 3 行"}},
        {"# office\n練習 = /b.sqlite\n大樓 /a.sqlite\n", {"第 3 行", path}},
        {QByteArray("\xA4\x6A\xBC\xD3 = /a.sqlite\n"), {"UTF-8", path}},  // 大樓 in Big5
    };
    for (const auto& c : cases) {
        const QString message = load(c.content);
        for (const QString& part : c.mustSay)
            EXPECT_TRUE(message.contains(part)) << message.toStdString() << " lacks " << part.toStdString();
    }
    // A byte-order mark and Windows line ends are read, relative paths from the file's folder.
    EXPECT_EQ(load("\xEF\xBB\xBF# office\r\n大樓 = data/a.sqlite\r\n"), "ok " + dir.path() + "/data/a.sqlite");
}
