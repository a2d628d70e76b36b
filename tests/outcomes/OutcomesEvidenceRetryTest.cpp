// A file's add pressed again with other fields after its answer was lost,
// against the stand-in over TLS: the earlier add is settled first, so one
// file is under one record, and a file goes only once no record names it.
#include "OutcomesFixture.h"

#include "localbackend/Fault.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/storage/StorageService.h"
#include "backend/TovelSessionGate.h"
#include "workspace/WriteOutcome.h"

#include <QRegularExpression>

namespace orvo::test {
namespace {

// Ground shared by the retry and past-the-cap cases: one demo event is selected and one fixed
// picture is used for each file add. Two calls of `add` therefore differ only in their title,
// which is what makes the second a retry of the same file with other fields.
class OutcomesEvidenceRetryTest : public OutcomesTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it creates `store`, `events` and the empty `outcomes` that the next
        // lines and the helpers use.
        OutcomesTest::SetUp();
        event = eventWithGuests();
        await(store->selectEvent(event), kStandInFinishes);
    }

    CreateEvidenceParams params(const QString &title) const
    {
        CreateEvidenceParams p;
        p.eventId = event.id;
        p.evidenceType = QStringLiteral("image");
        p.title = title;
        return p;
    }

    bool add(const QString &title)
    {
        return await(store->addEvidence(params(title), picture), kStandInFinishes);
    }

    // The lost answer sent the session to recovering: back before the retry.
    void recover()
    {
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);
        ASSERT_EQ(appState().sessionGate(), TovelSessionGate::open);
    }

    void failOnce(const char *procedure, localbackend::Fault fault)
    {
        standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(procedure)), std::move(fault));
    }

    QStringList storedFiles() const
    {
        // The pattern is anchored at the start and names the event's folder, so files the demo
        // keeps for other events don't enter the counts.
        return standIn.backend()
            .service<localbackend::StorageService>()
            ->objectNames(QString::fromLatin1(OutcomesService::kEvidenceBucket))
            .filter(QRegularExpression(QStringLiteral("^events/") + uuidText(event.id) + QLatin1Char('/')));
    }

    // The stand-in's records naming a file, by title.
    QStringList titlesOverFiles() const
    {
        QStringList titles;
        // `std::as_const` keeps the loop from detaching the shared list. A row with no
        // `storage_path`, or a null one, reads as an empty string and is passed over, so notes and
        // links don't count.
        for (const QJsonObject &row : std::as_const(outcomes->evidence)) {
            if (!row.value(QStringLiteral("storage_path")).toString().isEmpty())
                titles.append(row.value(QStringLiteral("title")).toString());
        }
        return titles;
    }

    EventRow event;
    // The length is given because the bytes hold zeros: without it the array would end at the
    // first one. It counts 4 + 4 + 4 + 4 bytes and the 5 of " door", 21 in all, and must change
    // with the literal.
    const OutcomesState::EvidenceFile picture{QStringLiteral("door.png"),
                                              QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR door", 21)};
};

struct EarlierAdd
{
    // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
    // characters GoogleTest accepts there.
    const char *name;
    // Whether the lost create was made.
    bool made;
};

class OutcomesEvidenceRetryByEarlierTest : public OutcomesEvidenceRetryTest,
                                           public ::testing::WithParamInterface<EarlierAdd>
{
};

// Both cases must end alike from different starts. Made: one file under "Door, first", whose title
// has to change. Not made: one file under no record, which has to gain one. A retry that only
// created would leave two records in the first case; one that only updated would find nothing to
// change in the second.
TEST_P(OutcomesEvidenceRetryByEarlierTest, ARetitledRetryLeavesOneRecordOverTheFileWithTheNewTitle)
{
    // The create's answer lost (made or not), and its check's read too: unclear.
    failOnce(OutcomesService::kCreateEvidenceProcedure,
             GetParam().made ? localbackend::Fault::applyThenDrop() : localbackend::Fault::status(503));
    // Needed beside the create's fault: if this read answered, the store could learn whether the
    // record exists, and the add would not stay unsettled as asserted below.
    failOnce(OutcomesService::kListEvidenceProcedure, localbackend::Fault::status(503));
    EXPECT_FALSE(add(QStringLiteral("Door, first")));
    ASSERT_TRUE(store->writeOutcome(OutcomesWrite::evidenceAdd));
    ASSERT_TRUE(store->writeOutcome(OutcomesWrite::evidenceAdd)->isUnsettled());
    recover();
    // One file in both cases, since only the two procedures are faulted and not the storing of the
    // file.
    ASSERT_EQ(storedFiles().size(), 1);
    EXPECT_EQ(titlesOverFiles().size(), GetParam().made ? 1 : 0);

    EXPECT_TRUE(add(QStringLiteral("Door, retitled")));
    EXPECT_EQ(titlesOverFiles(), QStringList{QStringLiteral("Door, retitled")});
    ASSERT_EQ(storedFiles().size(), 1);
    ASSERT_EQ(store->evidenceItems().size(), 1);
    EXPECT_EQ(store->evidenceItems().first().storagePath, storedFiles().first());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, OutcomesEvidenceRetryByEarlierTest,
                         ::testing::Values(EarlierAdd{"made", true}, EarlierAdd{"notMade", false}),
                         [](const ::testing::TestParamInfo<EarlierAdd> &info) { return std::string(info.param.name); });

TEST_F(OutcomesEvidenceRetryTest, ARefusedRetryKeepsTheFileTheEarlierRecordNamesAndTheNextPressAmendsIt)
{
    // Only the made case matters here, because the refusal below needs an earlier record whose
    // file could be lost.
    failOnce(OutcomesService::kCreateEvidenceProcedure, localbackend::Fault::applyThenDrop());
    failOnce(OutcomesService::kListEvidenceProcedure, localbackend::Fault::status(503));
    EXPECT_FALSE(add(QStringLiteral("Door, first")));
    recover();
    ASSERT_EQ(titlesOverFiles(), QStringList{QStringLiteral("Door, first")});

    // The retry is refused, whichever write it sends: the earlier record
    // and its file stay.
    for (const char *procedure : {OutcomesService::kUpdateEvidenceProcedure, OutcomesService::kCreateEvidenceProcedure})
        standIn.fail(QString::fromLatin1(procedure), QStringLiteral("42501"), QStringLiteral("not allowed"));
    EXPECT_FALSE(add(QStringLiteral("Door, retitled")));
    ASSERT_TRUE(store->writeOutcome(OutcomesWrite::evidenceAdd));
    // A refusal is a definite answer, unlike the unsettled first press, yet it speaks for the
    // retry alone: the file still belongs to the earlier record.
    EXPECT_EQ(store->writeOutcome(OutcomesWrite::evidenceAdd)->kind(), WriteOutcome::Kind::refused);
    EXPECT_EQ(titlesOverFiles(), QStringList{QStringLiteral("Door, first")});
    EXPECT_EQ(storedFiles().size(), 1) << "the file the earlier record names is kept";

    standIn.clearFaults();
    // The same `outcomes` object is installed again, so its rows survive and the third press meets
    // the record of the first. A new one would start empty and the amendment would go untested.
    localbackend::OutcomesStandIn::install(standIn.backend(), outcomes, events);
    EXPECT_TRUE(add(QStringLiteral("Door, retitled")));
    EXPECT_EQ(titlesOverFiles(), QStringList{QStringLiteral("Door, retitled")});
    EXPECT_EQ(storedFiles().size(), 1);
}

TEST_F(OutcomesEvidenceRetryTest, RemovingOneOfTwoRecordsOverAFileKeepsTheFile)
{
    const QString path = QStringLiteral("events/") + uuidText(event.id) + QStringLiteral("/X_door.png");
    auto *storage = standIn.backend().service<localbackend::StorageService>();
    ASSERT_TRUE(storage->putObject(QString::fromLatin1(OutcomesService::kEvidenceBucket), path, "png"));
    const QJsonObject first = evidenceRow(event.id, QStringLiteral("One"), {{"storage_path", path}, {"evidence_type", "image"}});
    const QJsonObject second = evidenceRow(event.id, QStringLiteral("Two"), {{"storage_path", path}, {"evidence_type", "image"}});
    await(store->loadEvidence(event.id), kStandInFinishes);

    // Both deletes pass the same path, so the path alone can't decide whether the file goes; what
    // decides is whether another record still names it.
    EXPECT_TRUE(await(store->deleteEvidence(QUuid::fromString(text(first, "id")), path, event.id), kStandInFinishes));
    EXPECT_TRUE(storage->objectData(QString::fromLatin1(OutcomesService::kEvidenceBucket), path))
        << "the other record still names the file";
    EXPECT_TRUE(await(store->deleteEvidence(QUuid::fromString(text(second, "id")), path, event.id), kStandInFinishes));
    EXPECT_FALSE(storage->objectData(QString::fromLatin1(OutcomesService::kEvidenceBucket), path));
}

// A lost answer's check over an event with more evidence than one list
// answer carries: the operator's record stands past the first rows, so a
// check that reads only those must not take it for absent (nor gone).
struct PastCapWrite
{
    const char *name;
    OutcomesWrite write;
    // Whether the stand-in made it before the answer was lost.
    bool made;
    // The procedure that `write` sends; the two must match, or the fault would miss the write
    // under test.
    const char *procedure;
};

class OutcomesEvidencePastCapTest : public OutcomesEvidenceRetryTest, public ::testing::WithParamInterface<PastCapWrite>
{
protected:
    // Older items of a colleague's, one more than an answer carries, before the operator's own.
    void fillPastTheCap()
    {
        // `<=` makes one row more than the cap: with a cap of 3, i runs 0 to 3 and gives four.
        // Prepending keeps these rows ahead of whatever is added later, whereas `evidenceRow`
        // would append.
        for (qsizetype i = 0; i <= localbackend::kRpcAnswerRowCap; ++i)
            outcomes->evidence.prepend(QJsonObject{{"id", localbackend::procedure_kit::newId()},
                                                   {"event_id", lowerUuidText(event.id)},
                                                   {"evidence_type", "note"},
                                                   {"title", QStringLiteral("Earlier note %1").arg(i)},
                                                   {"created_by", "c0ffee00-0000-4000-8000-00000000c011"},
                                                   {"created_at", "2026-01-01T00:00:00Z"},
                                                   {"updated_at", "2026-01-01T00:00:00Z"}});
    }

    CreateEvidenceParams note(const QString &title) const
    {
        CreateEvidenceParams p;
        p.eventId = event.id;
        p.evidenceType = QStringLiteral("note");
        p.title = title;
        return p;
    }
};

TEST_P(OutcomesEvidencePastCapTest, ALostAnswerIsNeverShownTheOppositeOfWhatTheStandInHolds)
{
    const PastCapWrite &row = GetParam();
    fillPastTheCap();
    QUuid own;
    // An edit or a removal needs a record to act on. It is made before the fault is armed, so that
    // the fault meets the tested write and not this one.
    if (row.write != OutcomesWrite::evidenceAdd) {
        ASSERT_TRUE(await(store->addEvidence(note(QStringLiteral("The operator's note"))), kStandInFinishes));
        // The colleague's rows were all prepended, so the last row is the operator's new note.
        own = QUuid::fromString(outcomes->evidence.last().value(QStringLiteral("id")).toString());
    }
    failOnce(row.procedure, row.made ? localbackend::Fault::applyThenDrop() : localbackend::Fault::status(504));
    // What the awaited writes return is left unread on purpose: the recorded outcome below is what
    // the case judges.
    switch (row.write) {
    case OutcomesWrite::evidenceAdd:
        await(store->addEvidence(note(QStringLiteral("A note past the cap"))), kStandInFinishes);
        break;
    case OutcomesWrite::evidenceUpdate: {
        UpdateEvidenceParams update;
        update.evidenceId = own;
        update.title = QStringLiteral("Retitled past the cap");
        await(store->updateEvidence(update), kStandInFinishes);
        break;
    }
    default:
        await(store->deleteEvidence(own, std::nullopt, event.id), kStandInFinishes);
        break;
    }
    const std::optional<WriteOutcome> &outcome = store->writeOutcome(row.write);
    ASSERT_TRUE(outcome);
    // Each branch rules out only the false claim. A made write may end applied or still unsettled,
    // but not refused; one not made may end refused or unsettled, but not applied.
    if (row.made)
        EXPECT_NE(outcome->kind(), WriteOutcome::Kind::refused) << "made, and said not saved";
    else
        EXPECT_FALSE(outcome->isApplied()) << "not made, and said done";
}

// The rows pair each write with the state that a short read would get wrong. A made add or edit
// whose record isn't among the first rows looks unsaved, while a removal that wasn't made looks
// done for the same reason.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, OutcomesEvidencePastCapTest,
    ::testing::Values(PastCapWrite{"addMade", OutcomesWrite::evidenceAdd, true, OutcomesService::kCreateEvidenceProcedure},
                      PastCapWrite{"editMade", OutcomesWrite::evidenceUpdate, true, OutcomesService::kUpdateEvidenceProcedure},
                      PastCapWrite{"removalNotMade", OutcomesWrite::evidenceDelete, false,
                                   OutcomesService::kDeleteEvidenceProcedure}),
    [](const ::testing::TestParamInfo<PastCapWrite> &info) { return std::string(info.param.name); });

} // namespace
} // namespace orvo::test
