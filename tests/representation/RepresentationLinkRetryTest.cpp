// A link whose answer was lost, saved again from the same editor with other
// input: the earlier send is settled before the new input goes, so one editor
// makes one link, and a colleague's equal link is never taken for it.
#include "representation/RepresentationFixture.h"

#include "support/Await.h"
#include "support/WriteFaultDetail.h"
#include "backend/BackendFailureText.h"
#include "backend/TovelSessionGate.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/RequestMatch.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

struct LinkRetryRow
{
    const char *name;
    bool earlierMade;     // the lost send was applied before its answer was lost
    bool colleagueEqual;  // meanwhile another operator links the same person, role and scope
    bool checkUnreadable; // the read that settles the earlier send fails
    // The earlier send's own answer, asked again, is refused with a code
    // (as the right withdrawn meanwhile refuses it, made or not).
    bool resendRefused = false;
    // Another operator rescopes the link the lost send made.
    bool colleagueRescopes = false;
};

class RepresentationLinkRetryTest : public RepresentationEditorTest, public ::testing::WithParamInterface<LinkRetryRow>
{
protected:
    QJsonArray heldLinks() const
    {
        return directory->representations.value(uuidText(contact).toLower()).value(QStringLiteral("links")).toArray();
    }
    // The scopes of the links held for the representative, sorted.
    QStringList scopesOf(const QString &name) const
    {
        QStringList scopes;
        for (const QJsonValue &link : heldLinks()) {
            const QJsonObject held = link.toObject();
            if (held.value(QStringLiteral("person")).toObject().value(QStringLiteral("name")).toString() == name)
                scopes.append(held.value(QStringLiteral("scope")).toString());
        }
        scopes.sort();
        return scopes;
    }
    void colleagueRescopes(const QString &name, const QString &scope)
    {
        QJsonObject &record = directory->representations[uuidText(contact).toLower()];
        QJsonArray links = record.value(QStringLiteral("links")).toArray();
        for (qsizetype i = 0; i < links.size(); ++i) {
            QJsonObject link = links.at(i).toObject();
            if (link.value(QStringLiteral("person")).toObject().value(QStringLiteral("name")).toString() != name)
                continue;
            link.insert(QStringLiteral("scope"), scope);
            link.insert(QStringLiteral("revision"), link.value(QStringLiteral("revision")).toInteger() + 1);
            links.replace(i, link);
        }
        record.insert(QStringLiteral("links"), links);
        ++directory->relationshipVersion;
    }
    // The link sends that carried this scope.
    int sendsOf(const QString &scope) const
    {
        int sent = 0;
        for (const QJsonObject &call : linkCalls())
            sent += call.value(QStringLiteral("p_details")).toObject().value(QStringLiteral("scope")).toString() == scope;
        return sent;
    }
    // Another operator's link of the same contact as agent for Europe.
    void colleagueLinksEqually(const EditorialIdentity &theo)
    {
        QJsonObject &record = directory->representations[uuidText(contact).toLower()];
        QJsonArray links = record.value(QStringLiteral("links")).toArray();
        links.append(QJsonObject{{QStringLiteral("id"), uuidText(QUuid::createUuid()).toLower()},
                                 {QStringLiteral("revision"), 1},
                                 {QStringLiteral("capacity"), QStringLiteral("agent")},
                                 {QStringLiteral("scope"), QStringLiteral("Europe")},
                                 {QStringLiteral("person"),
                                  QJsonObject{{QStringLiteral("state"), QStringLiteral("available")},
                                              {QStringLiteral("kind"), QStringLiteral("directory")},
                                              {QStringLiteral("contact_id"), uuidText(*theo.contactId).toLower()},
                                              {QStringLiteral("name"), theo.name},
                                              {QStringLiteral("in_directory"), true}}}});
        record.insert(QStringLiteral("links"), links);
        ++directory->relationshipVersion;
    }
};

TEST_P(RepresentationLinkRetryTest, OneEditorMakesOneLink)
{
    const LinkRetryRow &row = GetParam();
    auto section = model(true);
    await(section->load(false), kStandInFinishes);
    auto links = editor(*section);
    const EditorialIdentity theo = representative();
    links->choose(theo);
    ASSERT_TRUE(waitUntil([&links] { return links->canSave(); }, kStandInFinishes)) << "the agency choices load";
    links->scope = QStringLiteral("Europe");
    // The connection drops after the write was made, or before it.
    const localbackend::Fault lost = row.earlierMade ? localbackend::Fault::applyThenDrop() : localbackend::Fault::drop();
    const quint64 dropping = standIn.addFault(StandIn::rpcMatch(linkProcedure()), lost.persistent());
    await(links->save(), kStandInFinishes);
    ASSERT_EQ(links->error(), QString::fromUtf8(WriteOutcome::kUnclearText));
    standIn.removeFault(dropping);
    // The lost answer sent the session to recovering; the operator retries
    // once the connection is back.
    if (appState().sessionGate() == TovelSessionGate::recovering)
        await(appState().handleRecovered(), kStandInFinishes);

    if (row.colleagueEqual)
        colleagueLinksEqually(theo);
    if (row.colleagueRescopes)
        colleagueRescopes(theo.name, QStringLiteral("Asia"));
    if (row.checkUnreadable)
        standIn.addFault(StandIn::rpcMatch(readProcedure()), localbackend::Fault::drop().persistent());
    if (row.resendRefused) {
        localbackend::RequestMatch resend = StandIn::rpcMatch(linkProcedure());
        resend.where = [](const localbackend::HttpRequest &request) {
            return request.jsonBody().toObject().value(QStringLiteral("p_details")).toObject().value(QStringLiteral("scope"))
                   == QStringLiteral("Europe");
        };
        standIn.addFault(resend, localbackend::Fault::respond(write_fault_detail::postgrestError(
                                     400, "22023", "Refused for the test.")).persistent());
    }
    links->scope = QStringLiteral("Worldwide");
    await(links->save(), kStandInFinishes);

    QStringList expected;
    if (row.colleagueEqual)
        expected.append(QStringLiteral("Europe"));
    if (row.checkUnreadable || row.resendRefused) {
        // Nothing goes out while the earlier send cannot be settled, and the
        // editor says why: the service's reason where it refused.
        if (row.earlierMade)
            expected.append(QStringLiteral("Europe"));
        EXPECT_EQ(saves, 0);
        EXPECT_EQ(sendsOf(QStringLiteral("Worldwide")), 0) << "the changed input stays in the editor";
        EXPECT_EQ(scopesOf(theo.name), expected);
        ASSERT_TRUE(links->error());
        if (row.resendRefused)
            EXPECT_TRUE(links->error()->contains(*backend_failure_text::forCode(QStringLiteral("22023"))))
                << links->error()->toStdString();
        else
            EXPECT_EQ(*links->error(), RepresentationLinkEditorModel::earlierUnsettledText());
        EXPECT_TRUE(links->canSave()) << "the editor saves again";
        standIn.clearFaults();
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);
        // Once it can be read, the next press settles it.
        await(links->save(), kStandInFinishes);
        if (row.earlierMade)
            expected.removeOne(QStringLiteral("Europe"));
    }
    expected.append(QStringLiteral("Worldwide"));
    expected.sort();
    EXPECT_EQ(scopesOf(theo.name), expected);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(sendsOf(QStringLiteral("Worldwide")), 1) << "one press, one send";
    // The manager link beside them is untouched.
    EXPECT_EQ(scopesOf(QStringLiteral("Mira Holt")), QStringList{QStringLiteral("Europe")});
    ASSERT_TRUE(section->record());
    EXPECT_EQ(section->record()->links.size(), heldLinks().size());
}

// Each save's answer lost after it was made, the scope changed before each
// press: the link the first made is replaced, then that one, so one stays.
TEST_F(RepresentationLinkRetryTest, EverySaveLostStillLeavesOneLink)
{
    auto section = model(true);
    await(section->load(false), kStandInFinishes);
    auto links = editor(*section);
    const EditorialIdentity theo = representative();
    links->choose(theo);
    ASSERT_TRUE(waitUntil([&links] { return links->canSave(); }, kStandInFinishes)) << "the agency choices load";
    for (const char *scope : {"Europe", "Nordics"}) {
        links->scope = QString::fromLatin1(scope);
        // Only this press's send loses its answer, not the settling of the last.
        localbackend::RequestMatch thisSend = StandIn::rpcMatch(linkProcedure());
        thisSend.where = [scope = links->scope](const localbackend::HttpRequest &request) {
            return request.jsonBody().toObject().value(QStringLiteral("p_details")).toObject().value(QStringLiteral("scope"))
                   == scope;
        };
        const quint64 dropping = standIn.addFault(thisSend, localbackend::Fault::applyThenDrop().persistent());
        await(links->save(), kStandInFinishes);
        ASSERT_EQ(links->error(), QString::fromUtf8(WriteOutcome::kUnclearText)) << scope;
        standIn.removeFault(dropping);
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);
    }
    links->scope = QStringLiteral("Worldwide");
    await(links->save(), kStandInFinishes);
    EXPECT_EQ(scopesOf(theo.name), QStringList{QStringLiteral("Worldwide")});
    EXPECT_EQ(saves, 1);
}

// Lost after it was made, saved with other input that could not be settled,
// then saved with the lost send's input again: while the link holds that
// input it is saved and nothing more goes (a replacing send refused meanwhile
// showed "not saved" over the link the editor had made); a link a colleague
// rescoped since is replaced with the input as it was.
TEST_F(RepresentationLinkRetryTest, TheLostSendsOwnInputAgainIsSavedWithoutAnotherSend)
{
    const auto initial = directory->representations;
    for (const bool rescopedSince : {false, true}) {
        SCOPED_TRACE(rescopedSince ? "rescoped by a colleague since" : "as the lost send made it");
        directory->representations = initial;
        ++directory->relationshipVersion;
        const int savesBefore = saves;
        const qsizetype callsBefore = linkCalls().size();
        auto section = model(true);
        await(section->load(false), kStandInFinishes);
        auto links = editor(*section);
        const EditorialIdentity theo = representative();
        links->choose(theo);
        ASSERT_TRUE(waitUntil([&links] { return links->canSave(); }, kStandInFinishes)) << "the agency choices load";
        links->scope = QStringLiteral("Europe");
        const quint64 dropping = standIn.addFault(StandIn::rpcMatch(linkProcedure()), localbackend::Fault::applyThenDrop());
        await(links->save(), kStandInFinishes);
        ASSERT_EQ(links->error(), QString::fromUtf8(WriteOutcome::kUnclearText));
        standIn.removeFault(dropping);
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);

        standIn.addFault(StandIn::rpcMatch(readProcedure()), localbackend::Fault::drop().persistent());
        links->scope = QStringLiteral("Worldwide");
        await(links->save(), kStandInFinishes);
        ASSERT_EQ(links->error(), RepresentationLinkEditorModel::earlierUnsettledText());
        standIn.clearFaults();
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);

        if (rescopedSince)
            colleagueRescopes(theo.name, QStringLiteral("Asia"));
        // A send replacing the link as it was made is refused, as the guard would.
        localbackend::RequestMatch replacing = StandIn::rpcMatch(linkProcedure());
        replacing.where = [](const localbackend::HttpRequest &request) {
            return request.jsonBody().toObject().value(QStringLiteral("p_details")).toObject().contains(QStringLiteral("replace_id"));
        };
        if (!rescopedSince)
            standIn.addFault(replacing, localbackend::Fault::respond(write_fault_detail::postgrestError(
                                            400, "22023", "Refused for the test.")).persistent());
        links->scope = QStringLiteral("Europe");
        await(links->save(), kStandInFinishes);
        standIn.clearFaults();
        EXPECT_EQ(saves, savesBefore + 1) << "saved, shown " << links->error().value_or(QString()).toStdString();
        EXPECT_EQ(scopesOf(theo.name), QStringList{QStringLiteral("Europe")});
        int replaced = 0;
        for (const QJsonObject &call : linkCalls().mid(callsBefore)) {
            const QJsonObject details = call.value(QStringLiteral("p_details")).toObject();
            EXPECT_NE(details.value(QStringLiteral("scope")), QStringLiteral("Worldwide"));
            replaced += details.contains(QStringLiteral("replace_id"));
        }
        EXPECT_EQ(replaced, rescopedSince ? 1 : 0) << "the link is replaced only when it no longer holds the input";
        ASSERT_TRUE(section->record());
        EXPECT_EQ(section->record()->links.size(), heldLinks().size());
    }
}

INSTANTIATE_TEST_SUITE_P(Representation, RepresentationLinkRetryTest,
                         ::testing::Values(LinkRetryRow{"Made", true, false, false},
                                           LinkRetryRow{"NotMade", false, false, false},
                                           LinkRetryRow{"MadeBesideAColleaguesEqualLink", true, true, false},
                                           LinkRetryRow{"NotMadeBesideAColleaguesEqualLink", false, true, false},
                                           LinkRetryRow{"MadeCheckUnreadable", true, false, true},
                                           LinkRetryRow{"NotMadeCheckUnreadable", false, false, true},
                                           LinkRetryRow{"MadeItsResendRefused", true, false, false, true},
                                           LinkRetryRow{"ColleaguesEqualLinkItsResendRefused", false, true, false, true},
                                           LinkRetryRow{"MadeThenRescopedByAColleague", true, false, false, false, true}),
                         [](const ::testing::TestParamInfo<LinkRetryRow> &info) { return std::string(info.param.name); });

} // namespace
} // namespace orvo::test
