#include "data/idnumber.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;  // UTF-8
    bool valid;
    const char* why;
};

// Sums computed by hand from the letter table: A123456789 is valid with a sum of 130.
const Case kCases[] = {
    {"A123456789", true, "the valid example"},
    {"a123456789", true, "a small letter counts as its capital"},
    {"A123456780", false, "wrong check digit 0"},
    {"A123456781", false, "wrong check digit 1"},
    {"A123456782", false, "wrong check digit 2"},
    {"A123456783", false, "wrong check digit 3"},
    {"A123456784", false, "wrong check digit 4"},
    {"A123456785", false, "wrong check digit 5"},
    {"A123456786", false, "wrong check digit 6"},
    {"A123456787", false, "wrong check digit 7"},
    {"A123456788", false, "wrong check digit 8"},
    // Letter values that alphabetical order would get wrong; each pair holds the valid number
    // and the one the wrong value would accept.
    {"I123456781", true, "I counts 34"},
    {"I123456787", false, "I is not 18"},
    {"i123456781", true, "small i counts 34"},
    {"O123456782", true, "O counts 35"},
    {"O123456789", false, "O with a wrong check digit"},
    {"W123456789", true, "W counts 32"},
    {"W123456787", false, "W is not 30"},
    {"X123456787", true, "X counts 30"},
    {"X123456788", false, "X is not 31"},
    {"Y123456788", true, "Y counts 31"},
    {"Y123456789", false, "Y is not 32"},
    {"Z123456780", true, "Z counts 33"},
    {"Z123456782", false, "Z is not 35"},
    // The second character must be 1 or 2, whatever the sum.
    {"A223456781", true, "second character 2"},
    {"A323456783", false, "second character 3, sum 140"},
    {"A023456787", false, "second character 0, sum 120"},
    {"A12345678", false, "nine bytes"},
    {"A1234567890", false, "eleven bytes"},
    {"A123456789 ", false, "trailing blank within the 11-byte field"},
    {"A1234 6789", false, "blank in the middle"},
    {" A12345678", false, "leading blank"},
    {"A12345678B", false, "letter as check digit"},
    {"A1234A6789", false, "letter among the digits"},
    {"A1234-6789", false, "sign among the digits"},
    {"A12345６789", false, "full-width digit (two bytes)"},
    {"A1234陳789", false, "Chinese character among the digits, still ten bytes"},
    {"1123456789", false, "leading digit"},
    {"陳12345678", false, "leading Chinese character, ten bytes"},
    {"", false, "empty"},
};

TEST(CheckIdNumber, EdgeCases) {
    for (const Case& c : kCases) {
        EXPECT_EQ(data::CheckIdNumber(QString::fromUtf8(c.text)), c.valid) << c.text << ": " << c.why;
    }
}

TEST(CheckIdNumber, EveryLetterHasItsOwnValue) {
    // For each letter exactly one check digit makes "<letter>123456780".."9" valid, and it is
    // the one the letter's value gives; small letters agree with capitals.
    const QString order = QStringLiteral("ABCDEFGHJKLMNPQRSTUVXYWZIO");
    for (int p = 0; p < order.size(); ++p) {
        const int value = p + 10;
        const int partial = value / 10 + (value % 10) * 9 + 120;  // 120: digits 1 to 8 weighted
        const int check = (10 - partial % 10) % 10;
        for (int d = 0; d <= 9; ++d) {
            const QString id = order.at(p) + QStringLiteral("12345678") + QString::number(d);
            EXPECT_EQ(data::CheckIdNumber(id), d == check) << id.toStdString();
            EXPECT_EQ(data::CheckIdNumber(id.toLower()), d == check) << id.toLower().toStdString();
        }
    }
}

}  // namespace
