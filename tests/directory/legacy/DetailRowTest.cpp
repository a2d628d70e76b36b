#include "directory/views/DetailRow.h"
#include "directory/views/DirectorySearchToolbar.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

TEST(DetailRowTest, OnlyAnAddressMarkedAsOneBecomesAMailLink)
{
    struct Case
    {
        const char *name;
        QString value;
        bool isEmail;
        std::optional<QString> mailto;
    };
    const Case cases[] = {
        {"address", QStringLiteral("ana@lens.example"), true, QStringLiteral("mailto:ana@lens.example")},
        {"padded address opens trimmed", QStringLiteral("  ana@lens.example "), true, QStringLiteral("mailto:ana@lens.example")},
        {"no at sign", QStringLiteral("ana.lens.example"), true, std::nullopt},
        {"space inside", QStringLiteral("ana @lens.example"), true, std::nullopt},
        {"a query stays in the address", QStringLiteral("ana@lens.example?attach=/etc/passwd"), true, std::nullopt},
        {"looks like an address but is not marked", QStringLiteral("ana@lens.example"), false, std::nullopt},
    };
    for (const Case &c : cases) {
        DetailRow row(QStringLiteral("Email"), c.value, c.isEmail);
        auto *email = row.findChild<DirectoryEmailText *>();
        const std::optional<QUrl> link = email ? email->link() : std::nullopt;
        if (c.mailto) {
            ASSERT_TRUE(link) << c.name;
            EXPECT_EQ(link->toString(), *c.mailto) << c.name;
        } else if (link) {
            // A link, if any, never carries a query the text smuggled in.
            EXPECT_FALSE(link->hasQuery()) << c.name;
            EXPECT_EQ(link->path(), c.value.trimmed()) << c.name;
        }
        // The value shows as stored, the label in capitals.
        QStringList texts;
        for (const QLabel *label : row.findChildren<QLabel *>())
            texts.append(label->text());
        EXPECT_TRUE(texts.contains(QStringLiteral("EMAIL"))) << c.name;
        EXPECT_TRUE(texts.contains(c.value)) << c.name;
    }
}

TEST(DetailRowTest, AnEmptyValueKeepsTheRowHeight)
{
    DetailRow row(QStringLiteral("Issued"), QString(), false);
    EXPECT_GE(row.minimumSizeHint().height(), 18);
    EXPECT_EQ(row.row()->labelView()->text(), QStringLiteral("ISSUED"));
}

} // namespace
} // namespace orvo::test
