// What a person's contact card says: the facts and their links, the open
// button, the portrait shown, and a Story candidate's standing.
#include "publishing/contacts/EditorialContactFacts.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Scans the rows in order and returns the first cell whose label matches exactly, or nullptr when
// none does. The pointer leads into the caller's rows, so that list must stay alive and unchanged
// while the cell is read; the tests hold it in a named variable for as long.
const EditorialFactCell *factNamed(const QList<QList<EditorialFactCell>> &rows, const QString &label)
{
    for (const QList<EditorialFactCell> &row : rows)
        for (const EditorialFactCell &cell : row)
            if (cell.label == label)
                return &cell;
    return nullptr;
}

// An available person with a name but no contact id, member id or kind. Tests add the fields they
// are about; left bare, the result is the person typed by hand who gets no portrait lookup.
EditorialIdentity contactPerson(QString name = QStringLiteral("Ann Lee"))
{
    EditorialIdentity identity;
    identity.state = QStringLiteral("available");
    identity.name = std::move(name);
    return identity;
}

TEST(EditorialContactFacts, AnEmptyPersonShowsFourEmptyCellsAndNoPhone)
{
    // A missing phone has no cell at all, while the other facts keep theirs with an empty value.
    // That makes two rows of two.
    const QList<QList<EditorialFactCell>> rows = editorialContactFacts(contactPerson());
    ASSERT_EQ(rows.size(), 2);
    for (const QList<EditorialFactCell> &row : rows) {
        ASSERT_EQ(row.size(), 2);
        for (const EditorialFactCell &cell : row) {
            EXPECT_TRUE(cell.value.isEmpty()) << cell.label.toStdString();
            EXPECT_FALSE(cell.link) << cell.label.toStdString();
        }
    }
}

TEST(EditorialContactFacts, LinksOnlyAddressesThatCheckOut)
{
    // A link of nullopt means the text stays plain. Text and link are cleaned separately: the
    // e-mail keeps its outer blanks on the card but loses them in the mailto link, while @Ann.Lee
    // is lower-cased in both. An address with a ? stays unlinked, since in a mailto link that sign
    // starts header fields such as cc.
    const struct
    {
        const char *label;
        std::optional<QString> email;
        std::optional<QString> instagram;
        QString shown;
        std::optional<QString> link;
    } cases[] = {
        {"EMAIL", QStringLiteral(" ann@studio.example "), {}, QStringLiteral(" ann@studio.example "),
         QStringLiteral("mailto:ann@studio.example")},
        {"EMAIL", QStringLiteral("ann@studio"), {}, QStringLiteral("ann@studio"), std::nullopt},
        {"EMAIL", QStringLiteral("a@b.co?cc=x@y.z"), {}, QStringLiteral("a@b.co?cc=x@y.z"), std::nullopt},
        {"INSTAGRAM", {}, QStringLiteral("@Ann.Lee"), QStringLiteral("@ann.lee"),
         QStringLiteral("https://www.instagram.com/ann.lee/")},
        {"INSTAGRAM", {}, QStringLiteral("https://instagram.com/ann_lee?hl=en"), QStringLiteral("@ann_lee"),
         QStringLiteral("https://www.instagram.com/ann_lee/")},
        {"INSTAGRAM", {}, QStringLiteral("ann lee"), QStringLiteral("ann lee"), std::nullopt},
    };
    for (const auto &c : cases) {
        EditorialIdentity identity = contactPerson();
        identity.email = c.email;
        identity.instagram = c.instagram;
        const QList<QList<EditorialFactCell>> rows = editorialContactFacts(identity);
        const EditorialFactCell *cell = factNamed(rows, QString::fromLatin1(c.label));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->value, c.shown);
        // Both sides are compared as optional strings, so an unexpected link fails just as a
        // missing or different one does.
        EXPECT_EQ(cell->link ? std::optional<QString>(cell->link->toString()) : std::nullopt, c.link)
            << c.shown.toStdString();
    }
}

TEST(EditorialContactFacts, PhoneRowOnlyForANonEmptyPhoneAndBaseNeverLinked)
{
    EditorialIdentity identity = contactPerson();
    // A phone that is set but empty counts as none, so there are still two rows.
    identity.phone = QString();
    EXPECT_EQ(editorialContactFacts(identity).size(), 2);
    // Blanks are not trimmed before the check: two spaces are a non-empty phone, so a third row
    // appears and shows them unchanged.
    identity.phone = QStringLiteral("  ");
    const QList<QList<EditorialFactCell>> rows = editorialContactFacts(identity);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(2).at(0).value, QStringLiteral("  "));
    // The base stays plain text even when the city reads like a web address.
    identity.city = QStringLiteral("https://example.com");
    const QList<QList<EditorialFactCell>> withCity = editorialContactFacts(identity);
    EXPECT_FALSE(factNamed(withCity, QStringLiteral("BASED IN"))->link);
}

TEST(EditorialContactFacts, OpenCaptionFollowsWhereThePersonOpens)
{
    const QUuid contact("7d000000-0000-4000-8000-0000000000e1");
    const QUuid member("7b000000-0000-4000-8000-0000000000e2");
    // Returns an optional so that the table below can hold these people next to a row with no
    // person at all.
    const auto person = [&](const char *state, std::optional<QString> kind, bool withContact, bool withMember,
                            std::optional<bool> inDirectory) {
        EditorialIdentity identity = contactPerson();
        identity.state = QString::fromLatin1(state);
        identity.kind = std::move(kind);
        if (withContact)
            identity.contactId = contact;
        if (withMember)
            identity.memberId = member;
        identity.inDirectory = inDirectory;
        return std::optional<EditorialIdentity>(identity);
    };
    // The caption needs canOpen and an available person who is not manual. A directory person with
    // a contact id, or a member with inDirectory set to true, opens in the Directory; a member
    // without that flag and a person without a kind open a profile.
    const struct
    {
        std::optional<EditorialIdentity> identity;
        bool canOpen;
        std::optional<QString> caption;
    } cases[] = {
        {person("available", QStringLiteral("directory"), true, false, {}), true, QStringLiteral("[ OPEN IN DIRECTORY ]")},
        {person("available", QStringLiteral("member"), false, true, {}), true, QStringLiteral("[ OPEN PROFILE ]")},
        {person("available", QStringLiteral("member"), false, true, true), true, QStringLiteral("[ OPEN IN DIRECTORY ]")},
        {person("available", {}, false, false, {}), true, QStringLiteral("[ OPEN PROFILE ]")},
        {person("available", QStringLiteral("manual"), false, false, {}), true, std::nullopt},
        {person("unavailable", QStringLiteral("directory"), true, false, {}), true, std::nullopt},
        {person("available", QStringLiteral("directory"), true, false, {}), false, std::nullopt},
        {std::nullopt, true, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(editorialOpenCaption(c.identity, c.canOpen), c.caption)
            << (c.identity ? c.identity->kind.value_or(QStringLiteral("-")).toStdString() : "none");
}

TEST(EditorialContactFacts, APortraitAnswerIsShownOnlyForThePersonAskedFor)
{
    EditorialIdentity ann = contactPerson();
    ann.contactId = QUuid("7d000000-0000-4000-8000-0000000000e1");
    EditorialIdentity bo = contactPerson(QStringLiteral("Bo Lind"));
    bo.memberId = QUuid("7b000000-0000-4000-8000-0000000000e2");
    // The answer carries the id of the person it was asked for, which editorialCurrentPortrait
    // compares with the person now shown. In the portrait itself the last two flags mark it as out
    // of date and as failed, in that order.
    const EditorialResolvedPortrait forAnn{ann.id(), {QStringLiteral("https://img.example/ann.jpg"),
                                                      QStringLiteral("legacy_ann"), false, false}};

    // Ann's answer (a late one included) never shows for Bo.
    EXPECT_FALSE(editorialCurrentPortrait(bo, forAnn));
    // Without a portrait the key falls back to the initials and the person's id, so two people of
    // the same name still get different keys.
    EXPECT_EQ(editorialPortraitKey(bo, bo.name, std::nullopt), QStringLiteral("initials:") + bo.id());
    ASSERT_TRUE(editorialCurrentPortrait(ann, forAnn));
    // The key is built from the portrait's own reference and not from its address.
    EXPECT_EQ(editorialPortraitKey(ann, ann.name, editorialCurrentPortrait(ann, forAnn)),
              QStringLiteral("portrait:legacy_ann"));
    // Ann no longer available: the answer is dropped.
    EditorialIdentity gone = ann;
    // The contact id is still the one asked for, so it is the state alone that drops the answer
    // and stops a new lookup.
    gone.state = QStringLiteral("unavailable");
    EXPECT_FALSE(editorialCurrentPortrait(gone, forAnn));
    EXPECT_FALSE(editorialPortraitLooksUp(gone));
    // A person typed by hand, or no person: initials of the name, no lookup.
    EXPECT_FALSE(editorialPortraitLooksUp(contactPerson()));
    EXPECT_EQ(editorialPortraitKey(std::nullopt, QStringLiteral("Cy Tan"), std::nullopt), QStringLiteral("initials:Cy Tan"));
    EXPECT_EQ(editorialPortraitAccessibility(std::nullopt), QString());

    // A failed portrait has no address but keeps its reference, which gives it a key different
    // from the one for a loaded picture.
    ResolvedContactPortrait failed{std::nullopt, QStringLiteral("legacy_ann"), false, true};
    EXPECT_EQ(editorialPortraitKey(ann, ann.name, failed), QStringLiteral("portrait-failed:legacy_ann"));
    EXPECT_EQ(editorialPortraitAccessibility(failed), QStringLiteral("Portrait could not be loaded"));
    ResolvedContactPortrait stale{QStringLiteral("https://img.example/old.jpg"), QStringLiteral("legacy_ann"), true, false};
    EXPECT_EQ(editorialPortraitAccessibility(stale), QStringLiteral("Portrait out of date"));
}

TEST(EditorialContactFacts, StandingRoleAndBookingLines)
{
    // The lower-case confirmed is matched exactly and becomes Availability confirmed. Other text
    // has each word capitalised and the rest lowered: on HOLD becomes On Hold, and Confirmed stays
    // as it is. An empty consideration leaves the separator with nothing after it. A cancelled
    // booking reads RELEASED, the same as a released one.
    const struct
    {
        bool selected;
        const char *consideration;
        std::optional<const char *> booking;
        const char *standing;
        std::optional<QString> label;
    } cases[] = {
        {false, "confirmed", {}, "Alternative · Availability confirmed", std::nullopt},
        {true, "on HOLD", "booked", "Selected · On Hold", QStringLiteral("BOOKED")},
        {true, "", "released", "Selected · ", QStringLiteral("RELEASED")},
        {false, "Confirmed", "cancelled", "Alternative · Confirmed", QStringLiteral("RELEASED")},
    };
    for (const auto &c : cases) {
        EditorialCandidate candidate;
        candidate.selected = c.selected;
        candidate.consideration = QString::fromUtf8(c.consideration);
        if (c.booking) {
            // The optional needs a booking in it before its state can be set; rows without one
            // leave it empty and expect no label.
            candidate.booking = EditorialBooking{};
            candidate.booking->state = QString::fromLatin1(*c.booking);
        }
        // The middle dot takes two bytes in UTF-8, so reading the expected text as Latin-1 would
        // turn it into two characters.
        EXPECT_EQ(editorialStandingLine(candidate), QString::fromUtf8(c.standing));
        EXPECT_EQ(editorialBookingLabel(candidate), c.label);
    }
    EXPECT_EQ(editorialRoleLabel(QStringLiteral("photographer")), QStringLiteral("Photographer"));
    // A role that is not known comes back unchanged, not as an empty label.
    EXPECT_EQ(editorialRoleLabel(QStringLiteral("no_such_role")), QStringLiteral("no_such_role"));
}

} // namespace
} // namespace orvo::test
