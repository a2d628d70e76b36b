// Editing a contact that holds every column: each input changed alone is sent
// alone (a colleague's change to any other column stays), the stand-in keeps
// it, and the form opens over what it keeps with the input as typed. Each
// column held alone opens MORE OPTIONS exactly when the form says it does.

#include "directory/contactform/ContactFormTestSupport.h"

#include <QSet>

#include <tuple>

namespace orvo::test {
namespace {

using Field = LegacyContactField;

class ContactFormEditColumnsTest : public ContactFormTest
{
protected:
    // Every editable column with a text of its own.
    static QJsonObject everyColumn()
    {
        QJsonObject row;
        std::apply([&](const auto &...c) { ((row.insert(QString::fromUtf16(c.key), QStringLiteral("was ") + QString::fromUtf16(c.key))), ...); },
                   LegacyContactFields::wireFields());
        row.insert(QStringLiteral("instagram_handle"), QStringLiteral("bea.lund"));
        return row;
    }

    // The column that opens the input, found by opening a contact holding one
    // column at a time.
    static QString columnOpening(Field field)
    {
        const QJsonObject every = everyColumn();
        for (auto it = every.begin(); it != every.end(); ++it) {
            const QJsonObject row{{QStringLiteral("id"), uuidText(kFormContact)},
                                  {QStringLiteral("tenant_id"), uuidText(kDirectoryTenant)},
                                  {QStringLiteral("first_name"), QString()},
                                  {QStringLiteral("last_name"), QString()},
                                  {QStringLiteral("display_name"), QString()},
                                  {QStringLiteral("is_vip"), false},
                                  {it.key(), it.value()}};
            if (!legacy_form::storedValue(LegacyContact::fromJson(JsonReader(row)), field).isEmpty())
                return it.key();
        }
        return {};
    }
};

TEST_F(ContactFormEditColumnsTest, EachInputChangedAloneIsSentAloneKeptAndOpensAgain)
{
    const QJsonObject every = everyColumn();
    QSet<QString> columns;
    for (int index = 0; index < kLegacyContactFieldCount; ++index) {
        const auto field = static_cast<Field>(index);
        SCOPED_TRACE(index);
        auto model = form(LegacyContactFormMode::edit(storedContact(every)));
        ASSERT_FALSE(model->inputChanged());
        const QString typed = field == Field::instagramHandle ? QStringLiteral("@ada.lux") : QStringLiteral("now %1").arg(index);
        model->setText(field, typed);
        const qsizetype before = callCount(LegacyContactsService::kUpdateProcedure);
        model->save();
        ASSERT_TRUE(settled(model));
        ASSERT_EQ(callCount(LegacyContactsService::kUpdateProcedure), before + 1);
        QStringList keys = standIn.callsOf(procedure(LegacyContactsService::kUpdateProcedure)).last().keys();
        keys.removeAll(QStringLiteral("p_contact_id"));
        ASSERT_EQ(keys.size(), 1) << "sent " << qPrintable(keys.join(u','));
        const QString column = keys.first().mid(2);
        EXPECT_FALSE(columns.contains(column)) << qPrintable(column) << " carries two inputs";
        columns.insert(column);
        const QJsonObject *row = directory->legacyContact(uuidText(kFormContact));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->value(column).toString(), field == Field::instagramHandle ? QStringLiteral("ada.lux") : typed);
        EXPECT_EQ(legacy_form::openingText(LegacyContact::fromJson(JsonReader(*row)), field), typed);
        directory->legacy.clear();
    }
    auto model = form(LegacyContactFormMode::edit(storedContact(every)));
    model->setVip(true);
    model->save();
    ASSERT_TRUE(settled(model));
    QStringList keys = standIn.callsOf(procedure(LegacyContactsService::kUpdateProcedure)).last().keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("p_contact_id"), QStringLiteral("p_is_vip")}));
}

TEST_F(ContactFormEditColumnsTest, MoreOptionsOpensForItsFieldsAlone)
{
    // The further details that open MORE OPTIONS; the rest of them (the
    // address beyond its first line, the representatives' e-mails and phones)
    // and the core fields do not.
    const QSet<Field> opening{Field::secondaryEmail, Field::notes, Field::talentType, Field::pronouns, Field::artistName,
                              Field::preferredLanguage, Field::dateOfBirth, Field::shoeSize, Field::clothingSize,
                              Field::tiktokHandle, Field::youtubeHandle, Field::website, Field::addressLine1,
                              Field::agentName, Field::managerName, Field::publicistName};
    for (int index = 0; index < kLegacyContactFieldCount; ++index) {
        const auto field = static_cast<Field>(index);
        if (field == Field::firstName || field == Field::lastName)
            continue;
        const QString column = columnOpening(field);
        ASSERT_FALSE(column.isEmpty()) << "no column opens input " << index;
        auto model = form(LegacyContactFormMode::edit(storedContact({{column, everyColumn().value(column)}})));
        EXPECT_EQ(model->showMoreFields(), opening.contains(field)) << qPrintable(column);
        directory->legacy.clear();
    }
    EXPECT_TRUE(form(LegacyContactFormMode::edit(storedContact(everyColumn())))->showMoreFields());
}

} // namespace
} // namespace orvo::test
