// Every editable column of a legacy contact, taken from the record's own
// field list: the stand-in keeps each one through a create, a bulk create and
// an update. A column the record gains and the stand-in does not keep fails
// here by its name.

#include "DirectoryServiceTestSupport.h"

#include "directory/LegacyContactsService.h"
#include "directory/records/ImportRecords.h"
#include "platform/json/UuidText.h"

#include <tuple>

namespace orvo::test {
namespace {

// The record's editable text columns, each with a text of its own.
QList<std::pair<QString, QString>> everyColumn(const QString &tag)
{
    QList<std::pair<QString, QString>> columns;
    std::apply(
        [&](const auto &...field) {
            (columns.append({QString::fromUtf16(field.key), tag + QStringLiteral(" ") + QString::fromUtf16(field.key)}),
             ...);
        },
        LegacyContactFields::wireFields());
    return columns;
}

LegacyContactFields filled(const QString &tag)
{
    LegacyContactFields fields;
    std::apply([&](const auto &...field) { ((fields.*field.member = tag + QStringLiteral(" ") + QString::fromUtf16(field.key)), ...); },
               LegacyContactFields::wireFields());
    return fields;
}

class LegacyContactColumnsTest : public DirectoryServiceTest
{
protected:
    LegacyContactsService legacy() const { return LegacyContactsService(kDirectoryTenant, *http); }

    void expectKept(const QString &id, const QString &tag)
    {
        const QJsonObject *row = directory->legacyContact(id);
        ASSERT_TRUE(row) << qPrintable(id);
        for (const auto &[column, text] : everyColumn(tag))
            EXPECT_EQ(row->value(column).toString(), text) << "the stand-in does not keep " << qPrintable(column);
    }
};

TEST_F(LegacyContactColumnsTest, EveryColumnOfTheRecordIsKeptByEveryWrite)
{
    ASSERT_FALSE(everyColumn({}).isEmpty());
    LegacyCreateParams create;
    create.firstName = QStringLiteral("Ada");
    create.lastName = QStringLiteral("Byrne");
    create.fields = filled(QStringLiteral("made"));
    const LegacyContactCreateResult made = run(legacy().createLegacyContact(create));
    expectKept(uuidText(made.outId), QStringLiteral("made"));

    LegacyUpdateParams update;
    update.contactId = uuidText(made.outId);
    update.fields = filled(QStringLiteral("changed"));
    run(legacy().updateLegacyContact(update));
    expectKept(uuidText(made.outId), QStringLiteral("changed"));

    BulkCreateRow row;
    row.firstName = QStringLiteral("Cy");
    row.lastName = QStringLiteral("Dunn");
    row.source = QStringLiteral("csv_import");
    row.fields = filled(QStringLiteral("imported"));
    const BulkCreateResult imported = run(legacy().bulkCreateLegacyContacts({row}, std::nullopt));
    ASSERT_TRUE(imported.importedIds.has_value());
    ASSERT_EQ(imported.importedIds->size(), 1);
    expectKept(uuidText(imported.importedIds->first()), QStringLiteral("imported"));
}

} // namespace
} // namespace orvo::test
