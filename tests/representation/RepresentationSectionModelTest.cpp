#include "representation/RepresentationFixture.h"
#include "appstate/AppStateTestAccess.h"

#include <QJsonArray>
#include <QSignalSpy>

namespace orvo::test {
namespace {

TEST_F(RepresentationSectionTest, AnOvertakenLoadChangesNothing)
{
    auto section = model(false);
    EXPECT_EQ(section->body(), RepresentationSectionModel::Body::loading);
    // The hold has to be set before the older load starts. It takes one request, so the forced
    // load further down runs through while the older one stays out.
    standIn.suspendNext(readProcedure());
    Running older(section->load(false));
    // Without this wait the second load could overtake the first before its read was out, and the
    // hold might catch the wrong request.
    ASSERT_TRUE(standIn.waitForSuspended(1));
    await(section->load(true), kStandInFinishes);
    ASSERT_EQ(section->body(), RepresentationSectionModel::Body::record);
    // The older load now fails: its failure is dropped, the newer record stays.
    standIn.fail(readProcedure(), QStringLiteral("XX000"), QStringLiteral("boom"));
    // The failure is set up after the newer load has finished, so it can meet just the held read
    // and not the one whose record must stay.
    standIn.releaseSuspended();
    // The checks below mean something only once the older load has run to its end; before that, an
    // unchanged section would prove nothing.
    ASSERT_TRUE(older.finish());
    EXPECT_EQ(section->error(), std::nullopt);
    EXPECT_EQ(section->record()->links.size(), 1);
}

// A read whose answer equals the record shown announces nothing; one that
// brings a change does, through the section's store and straight.
TEST_F(RepresentationSectionTest, AReadThatAnswersTheSameAnnouncesNothing)
{
    for (const bool throughDirectory : {false, true}) {
        SCOPED_TRACE(throughDirectory ? "through the Directory" : "straight");
        auto section = model(throughDirectory);
        await(section->load(false), kStandInFinishes);
        ASSERT_EQ(section->body(), RepresentationSectionModel::Body::record);
        // The spy starts after the first load, whose own announcement would otherwise be counted.
        QSignalSpy announced(section.get(), &WorkspaceStore::changed);
        await(section->load(true), kStandInFinishes);
        EXPECT_EQ(announced.size(), 0);

        // The link stays the same and its revision goes from 3 to 4, so the revision alone has to
        // count as a difference.
        directory->representations.insert(uuidText(contact).toLower(), recordWithManager(4));
        await(section->load(true), kStandInFinishes);
        EXPECT_GE(announced.size(), 1) << "a new revision shows";
        EXPECT_EQ(section->record()->links.value(0).revision, 4);
        // Puts revision 3 back for the second round. With 4 left in the map, that round would load
        // 4 first, the insert above would change nothing, and no announcement would come.
        directory->representations.insert(uuidText(contact).toLower(), recordWithManager(3));
    }
}

TEST_F(RepresentationSectionTest, AFailedLoadShowsItsTextAndTryAgainForcesAFreshRead)
{
    auto section = model(true);
    await(section->load(false), kStandInFinishes);
    ASSERT_EQ(section->body(), RepresentationSectionModel::Body::record);
    standIn.fail(readProcedure(), QStringLiteral("XX000"), QStringLiteral("boom"));
    // The load is forced because the first one has already succeeded; an unforced one could be
    // answered without reaching the failure.
    await(section->load(true), kStandInFinishes);
    EXPECT_EQ(section->body(), RepresentationSectionModel::Body::error);
    EXPECT_EQ(section->error(), QStringLiteral("Representation could not be loaded."));

    restoreStandIn();
    const qsizetype before = standIn.callsOf(readProcedure()).size();
    section->retry();
    // Not answered from the cache: a fresh read.
    ASSERT_TRUE(waitUntil([&] { return standIn.callsOf(readProcedure()).size() == before + 1; }));
    // The call is counted when the request arrives, which is before its answer is applied, so the
    // record needs a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return section->body() == RepresentationSectionModel::Body::record; }));
    EXPECT_EQ(section->error(), std::nullopt);
}

// The session's access moves on while every read is out, so the Directory
// drops each answer: the section loads again once, then says it could not
// load and waits for the operator's Try again, instead of reading on and on.
TEST_F(RepresentationSectionTest, ADirectoryThatKeepsDroppingTheReadIsNotReadWithoutEnd)
{
    auto section = model(true);
    await(section->load(false), kStandInFinishes);
    ASSERT_EQ(section->body(), RepresentationSectionModel::Body::record);
    // Each read is now held until released, which gives the loop a moment to move the access on
    // while the answer is still out.
    const quint64 holding = standIn.addFault(StandIn::rpcMatch(readProcedure()), localbackend::Fault::suspend().persistent());
    const qsizetype before = standIn.callsOf(readProcedure()).size();
    section->retry();
    // Both parts are needed: an error shown while another read is still running does not count as
    // settled.
    const auto settled = [&] { return !section->loading() && section->body() == RepresentationSectionModel::Body::error; };
    int dropped = 0;
    // The bound of 6 makes a section that reads on and on fail the count below instead of hanging
    // the test.
    while (dropped < 6) {
        ASSERT_TRUE(waitUntil([&] { return !standIn.suspendedRequests().isEmpty() || settled(); }));
        if (standIn.suspendedRequests().isEmpty())
            break;
        // The generation moves before the release, so the answer arrives under a later one than it
        // was asked under. The other way round, it could be accepted.
        AppStateTestAccess::advanceGeneration(appState());
        standIn.releaseSuspended();
        ++dropped;
    }
    // Traced: the retry's read is held and dropped (1), the section loads again and that read is
    // dropped too (2), then nothing is held, settled() is true and the loop breaks.
    EXPECT_EQ(dropped, 2) << "the reads a dropped load made, the load again included";
    EXPECT_TRUE(waitUntil(settled));
    EXPECT_EQ(section->error(), RepresentationSectionModel::loadFailedText());
    // Ties the reads sent to the ones dropped, so a further read that was never held would show
    // here.
    EXPECT_EQ(standIn.callsOf(readProcedure()).size(), before + dropped);

    // The persistent hold must go first, or the operator's retry would be held as well and never
    // reach the record.
    standIn.removeFault(holding);
    section->retry();
    EXPECT_TRUE(waitUntil([&] { return section->body() == RepresentationSectionModel::Body::record; }));
    EXPECT_EQ(section->error(), std::nullopt);
}

TEST_F(RepresentationSectionTest, UnlinkSendsTheLinkAndItsRevisionThenReloads)
{
    auto section = model(true);
    await(section->load(false), kStandInFinishes);
    // A copy, because the reload after the unlink replaces the record it was taken from.
    const PersonRepresentation::Link link = section->record()->links.first();
    EXPECT_EQ(RepresentationSectionModel::unlinkMessage(person(), link),
              QStringLiteral("Remove Mira Holt as Ines Calder\u2019s manager? Ines Calder stays represented by "
                             "Nord Talent."));
    section->askUnlink(link);
    EXPECT_EQ(section->unlinkMessage(), RepresentationSectionModel::unlinkMessage(person(), link));
    // The close comes before the confirm and clears ending(), yet confirmUnlink() must still know
    // which link was asked about. Dropping the link on close would make the confirmed unlink do
    // nothing.
    section->confirmationClosed();
    EXPECT_EQ(section->ending(), std::nullopt);
    const qsizetype reads = standIn.callsOf(readProcedure()).size();
    section->confirmUnlink();
    // confirmUnlink() is not awaited here, so the reported change is the signal that the work is
    // through.
    ASSERT_TRUE(waitUntil([&] { return changedCalls == 1; }));

    const QList<QJsonObject> calls = standIn.callsOf(endProcedure());
    ASSERT_EQ(calls.size(), 1);
    // QJsonObject returns its keys sorted, hence the alphabetical list. Comparing the whole list
    // also catches an extra parameter.
    EXPECT_EQ(calls[0].keys(), (QStringList{"p_id", "p_revision", "p_subject"}));
    EXPECT_EQ(calls[0].value(QStringLiteral("p_id")).toString(), uuidText(linkId).toLower());
    EXPECT_EQ(calls[0].value(QStringLiteral("p_revision")).toInteger(), 3);
    EXPECT_EQ(calls[0].value(QStringLiteral("p_subject")).toObject().value(QStringLiteral("contact_id")).toString(),
              uuidText(contact).toLower());
    EXPECT_GT(standIn.callsOf(readProcedure()).size(), reads);
    EXPECT_TRUE(section->record()->links.isEmpty());
    EXPECT_FALSE(section->unlinking());
}

TEST_F(RepresentationSectionTest, ARefusedUnlinkSaysTheServiceReasonWhereItGaveOneAndDoesNotReload)
{
    const QString notUnlinked = QStringLiteral("The representative was not unlinked. ");
    struct Case
    {
        const char *name;
        std::function<void(StandIn &)> answer; // none: the stand-in's own refusal of a stale revision
        QString text;
    };
    const Case cases[] = {
        {"a stale revision (PT409)", {},
         notUnlinked + QStringLiteral("Someone changed this record. Review the latest version before applying your changes.")},
        {"a no with its own words",
         [](StandIn &s) {
             // A normal answer that says no, not a failed call, so the section has to look at the
             // success field and not just at whether the call went through.
             s.answer(endProcedure(), QJsonObject{{"success", false}, {"message", "The agency holds this link."}});
         },
         notUnlinked + QStringLiteral("The agency holds this link.")},
        // A code the console has no sentence for: its own words, never the server's.
        {"a refusal with a code of the server's own",
         [](StandIn &s) { s.fail(endProcedure(), QStringLiteral("P0001"), QStringLiteral("The agency holds this link.")); },
         QStringLiteral("The representative could not be unlinked. Refresh to check the current link.")},
        {"a no without a reason", [](StandIn &s) { s.answer(endProcedure(), QJsonObject{{"success", false}}); },
         QStringLiteral("The representative could not be unlinked. Refresh to check the current link.")},
    };
    auto section = model(true);
    await(section->load(false), kStandInFinishes);
    // One section serves all the cases in turn. That works because a refusal leaves the link in
    // place, so links.first() is there again for the next case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PersonRepresentation::Link link = section->record()->links.first();
        // An empty std::function tests false; that case prepares no answer and sends an outdated
        // revision instead.
        if (c.answer)
            c.answer(standIn);
        else
            link.revision = 2; // the backend holds revision 3
        const qsizetype reads = standIn.callsOf(readProcedure()).size();
        await(section->unlink(link), kStandInFinishes);
        // The same agency sentence gives two results: as the message of a plain no it follows the
        // "was not unlinked" prefix, while with code P0001 it is replaced by the fixed refresh
        // sentence.
        EXPECT_EQ(section->error(), c.text);
        EXPECT_EQ(standIn.callsOf(readProcedure()).size(), reads);
        EXPECT_EQ(changedCalls, 0);
        EXPECT_EQ(directory->representations.value(uuidText(contact).toLower())
                      .value(QStringLiteral("links")).toArray().size(),
                  1);
    }
}

TEST_F(RepresentationSectionTest, AnotherPersonWithdrawsTheConfirmation)
{
    auto section = model(true);
    await(section->load(false), kStandInFinishes);
    section->askUnlink(section->record()->links.first());
    EditorialIdentity other = person();
    // The new contact id alone makes this another person; the remaining fields are copied
    // unchanged.
    other.contactId = QUuid::createUuid();
    section->setPerson(other);
    EXPECT_EQ(section->ending(), std::nullopt);
    // Close, then confirm, is the order that unlinks in the test above, so an empty call list here
    // is due to the change of person.
    section->confirmationClosed();
    section->confirmUnlink();
    // Nothing awaits confirmUnlink(), so events are run to let a wrongly started call get going
    // before the list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(standIn.callsOf(endProcedure()).isEmpty());
}

TEST_F(RepresentationSectionTest, AReadOnlyWorkspaceReadsButWritesNothing)
{
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    auto section = model(false);
    await(section->load(false), kStandInFinishes);
    ASSERT_EQ(section->body(), RepresentationSectionModel::Body::record);
    // The unlink still runs to its end and leaves an error, so the operator is told rather than
    // left with a button that does nothing.
    await(section->unlink(section->record()->links.first()), kStandInFinishes);
    EXPECT_TRUE(standIn.callsOf(endProcedure()).isEmpty());
    EXPECT_TRUE(section->error().has_value());
}

TEST_F(RepresentationSectionTest, LayersListTheirRows)
{
    // One manager link and one member-shared entry, so each count below is 0 or 1 and shows
    // directly whether a layer lists that kind.
    QJsonObject record = recordWithManager(1);
    record.insert(QStringLiteral("member_shared"),
                  QJsonArray{QJsonObject{{QStringLiteral("capacity"), QStringLiteral("publicist")},
                                         {QStringLiteral("name"), QStringLiteral("Olu Park")}}});
    directory->representations.insert(uuidText(contact).toLower(), record);
    struct Case
    {
        const char *name;
        RepresentationSectionModel::Layer layer;
        std::optional<QString> relationship;
        qsizetype shared;
        qsizetype links;
    };
    using L = RepresentationSectionModel::Layer;
    // In the last row both counts are 0: the member layer leaves out the links anyway, and the
    // confirmed relationship takes away the shared entry too.
    const Case cases[] = {
        {"combined", L::combined, std::nullopt, 1, 1},
        {"tenant hides the member's entries", L::tenant, std::nullopt, 0, 1},
        {"member shows only them", L::member, std::nullopt, 1, 0},
        {"a confirmed member's entries are not repeated", L::member, QStringLiteral("confirmed"), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built by hand to set the layer and the person's relationship together for each case. The
        // inputs are moved into the section and must not be used after that.
        RepresentationSectionModel::Inputs inputs;
        inputs.person = person();
        inputs.person.relationship = c.relationship;
        inputs.client = std::make_shared<EditorialService>(appState().tenant().supabase());
        inputs.layer = c.layer;
        inputs.allowEditing = true;
        RepresentationSectionModel section(std::move(inputs));
        section.attach(&appState());
        await(section.load(false), kStandInFinishes);
        EXPECT_EQ(section.memberSharedRows().size(), c.shared);
        EXPECT_EQ(section.linkRows().size(), c.links);
        EXPECT_EQ(section.showsLinkButton(), c.layer != L::member);
    }
}

} // namespace
} // namespace orvo::test
