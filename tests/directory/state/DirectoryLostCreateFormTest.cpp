// A contact form's create whose answer was lost, pressed again: settled
// first by what it sent, and an equal new contact that nothing proves is the
// form's is the operator's to answer for.
#include "directory/state/DirectorySheetWriteFaultFixture.h"

#include <algorithm>

namespace orvo::test {
namespace {

// A new contact's create lost with its check unreadable, then the last name
// retyped and pressed again: the lost create is settled first, by what it
// sent, whatever the draft reads now. The create carries no key and a
// contact no author: an equal new contact, the operator's or a colleague's,
// is theirs only once they say so ([ KEEP THAT CONTACT ] / [ CREATE ANOTHER ]).
enum class FoundPress { none, keep, another };

struct LostCreateCase
{
    const char *name;
    bool made;           // the lost create made the contact
    bool checkReadable;  // the check's read answers on the second press
    bool colleagueTwin;  // meanwhile a colleague made a contact of the same names, with an e-mail
    bool colleagueEqual; // meanwhile a colleague made a contact equal to the one sent
    FoundPress answer;   // what the operator answers when asked
    bool asks;           // the second press asks whether the equal contact is theirs
    int creates;         // creates sent in all
    int updates;         // updates sent in all
    bool saved;          // the form closed
    int contacts;        // contacts of the names in the end
};

class LostCreateRetypedTest : public DirectorySheetWriteFaultTest
{
};

TEST_F(LostCreateRetypedTest, ALostCreateIsSettledBeforeTheRetypedDraftGoes)
{
    using L = LegacyContactsService;
    using P = FoundPress;
    const LostCreateCase cases[] = {
        {"made, nothing answered yet: nothing is sent", true, true, false, false, P::none, true, 1, 0, false, 1},
        {"made, kept: the press updates it", true, true, false, false, P::keep, true, 1, 1, true, 1},
        {"made, another made beside it", true, true, false, false, P::another, true, 2, 0, true, 2},
        {"not made: the draft is created", false, true, false, false, P::none, false, 2, 0, true, 1},
        {"the check cannot read: nothing is sent", true, false, false, false, P::none, false, 1, 0, false, 1},
        {"a colleague's contact of the names: nothing is sent", false, true, true, false, P::none, false, 1, 0, false, 1},
        {"a colleague's equal contact, none made: nothing is sent", false, true, false, true, P::none, true, 1, 0, false, 1},
        {"a colleague's equal contact, another made beside it", false, true, false, true, P::another, true, 2, 0, true, 2},
        {"a colleague's equal contact, kept as the operator's", false, true, false, true, P::keep, true, 1, 1, true, 1},
    };
    for (const LostCreateCase &c : cases) {
        SCOPED_TRACE(c.name);
        directory->legacy.clear();
        standIn.clearFaults();
        const qsizetype createsBefore = standIn.rpcRequests(QString::fromLatin1(L::kCreateProcedure)).size();
        const qsizetype updatesBefore = standIn.rpcRequests(QString::fromLatin1(L::kUpdateProcedure)).size();
        auto form = typedNewContact();
        const auto gateway = write_fault_detail::postgrestError(504, "", "Gateway time-out.");
        standIn.addFault(rpc(L::kCreateProcedure), c.made ? localbackend::Fault::applyThenRespond(gateway)
                                                          : localbackend::Fault::respond(gateway));
        const quint64 unreadable = standIn.addFault(
            rpc(L::kListProcedure),
            localbackend::Fault::respond(write_fault_detail::postgrestError(500, "XX000", "Failed for the test.")).persistent());
        await(formSaved(form), kStandInFinishes);
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);
        ASSERT_TRUE(form->model->saveError().has_value());
        ASSERT_FALSE(form->dismissed);
        if (c.checkReadable)
            standIn.removeFault(unreadable);
        if (c.colleagueTwin) {
            addLegacy(QStringLiteral("Nia"), QStringLiteral("nia@colleague.test"));
            directory->legacy.last().insert(QStringLiteral("last_name"), QStringLiteral("Form"));
            directory->legacy.last().insert(QStringLiteral("display_name"), QStringLiteral("Nia Form"));
            ++directory->version;
        }
        // A colleague's create of every field this one sent.
        if (c.colleagueEqual) {
            const QList<localbackend::HttpRequest> sent = standIn.rpcRequests(QString::fromLatin1(L::kCreateProcedure));
            ASSERT_FALSE(sent.isEmpty());
            directory->addContact(sent.last().jsonBody().toObject(), uuidText(QUuid::createUuid()));
            ++directory->version;
        }

        form->model->setText(LegacyContactField::lastName, QStringLiteral("Formby"));
        ASSERT_TRUE(form->model->canPressSave());
        await(formSaved(form), kStandInFinishes);
        EXPECT_EQ(form->model->asksAboutFoundContact(), c.asks);
        if (c.asks) {
            EXPECT_EQ(form->model->saveError(), QString::fromUtf8(WriteOutcome::kUnclearFoundText));
            EXPECT_FALSE(form->dismissed);
            // Pressed again without an answer: still asked, nothing sent.
            await(formSaved(form), kStandInFinishes);
            EXPECT_TRUE(form->model->asksAboutFoundContact());
            EXPECT_EQ(standIn.rpcRequests(QString::fromLatin1(L::kCreateProcedure)).size() - createsBefore, 1);
        }
        if (c.answer != P::none) {
            ASSERT_TRUE(form->model->asksAboutFoundContact());
            if (c.answer == P::keep)
                form->model->keepFoundContact();
            else
                form->model->createAnotherContact();
            ASSERT_TRUE(waitUntil([&] { return !form->model->saving(); }, kStandInFinishes));
            EXPECT_FALSE(form->model->asksAboutFoundContact());
        }

        EXPECT_EQ(standIn.rpcRequests(QString::fromLatin1(L::kCreateProcedure)).size() - createsBefore, c.creates);
        const QList<localbackend::HttpRequest> updates = standIn.rpcRequests(QString::fromLatin1(L::kUpdateProcedure));
        EXPECT_EQ(updates.size() - updatesBefore, c.updates);
        EXPECT_EQ(form->dismissed, c.saved) << form->model->saveError().value_or(QString()).toStdString();
        EXPECT_EQ(formContacts(), c.contacts);
        if (c.updates > 0) {
            // Only what changed since the lost create was pressed.
            const QJsonObject sent = updates.last().jsonBody().toObject();
            EXPECT_EQ(sent.value(QStringLiteral("p_last_name")).toString(), QStringLiteral("Formby"));
            EXPECT_FALSE(sent.contains(QStringLiteral("p_first_name")));
            EXPECT_FALSE(form->model->isCreate());
        }
        if (c.saved) {
            // Every contact of the names holds what the last press said, but
            // the one made beside a kept other.
            const auto formby = std::count_if(directory->legacy.cbegin(), directory->legacy.cend(), [](const QJsonObject &row) {
                return row.value(QStringLiteral("last_name")).toString() == QLatin1String("Formby");
            });
            EXPECT_EQ(formby, 1);
        } else {
            EXPECT_TRUE(form->model->saveError()->startsWith(QStringLiteral("The answer was lost"))
                        || *form->model->saveError() == QString::fromUtf8(WriteOutcome::kUnclearFoundText))
                << form->model->saveError()->toStdString();
            EXPECT_EQ(form->model->text(LegacyContactField::lastName), QStringLiteral("Formby"));
            EXPECT_TRUE(form->model->isCreate());
        }
    }
}

} // namespace
} // namespace orvo::test
