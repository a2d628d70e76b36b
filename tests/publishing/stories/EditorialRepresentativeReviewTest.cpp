// The representative review's link against the stand-in's desk: what of the
// editor's result is sent, on the frozen revisions, and its failures.
#include "publishing/stories/StoriesFixture.h"

#include "editorial/EditorialFailure.h"
#include "publishing/stories/EditorialRepresentativeReview.h"

#include <QSignalSpy>

namespace orvo::test {
namespace {

using EditorialRepresentativeReviewTest = StoriesTest;

EditorialJSON::Object representativePayload()
{
    return {{QStringLiteral("person"),
             EditorialJSON::object({{QStringLiteral("kind"), EditorialJSON::string(QStringLiteral("directory"))},
                                    {QStringLiteral("contact_id"),
                                     EditorialJSON::string(QStringLiteral("7d000000-0000-4000-8000-0000000000a9"))},
                                    {QStringLiteral("name"), EditorialJSON::string(QStringLiteral("Mia Agent"))}})},
            {QStringLiteral("capacity"), EditorialJSON::string(QStringLiteral("agent"))},
            {QStringLiteral("scope"), EditorialJSON::string(QString())},
            {QStringLiteral("agency_id"), EditorialJSON::string(QStringLiteral("a9000000-0000-4000-8000-000000000001"))}};
}

QString representativeFailureCode(EditorialRepresentativeReview &review, EditorialJSON::Object payload)
{
    try {
        await(review.link(std::move(payload)), kStandInFinishes);
    } catch (const EditorialFailure &failure) {
        return failure.code();
    }
    return {};
}

TEST_F(EditorialRepresentativeReviewTest, LinksWithoutTheAgency)
{
    loaded();
    EditorialRepresentativeReview review(desk(), desk().storyData()->candidates[0]);
    await(review.comeOnScreen(), kStandInFinishes);
    ASSERT_TRUE(review.frozen());
    EXPECT_EQ(representativeFailureCode(review, representativePayload()), QString());

    const QJsonObject sent = sentPayload("candidate_representative_add");
    EXPECT_FALSE(sent.contains(QStringLiteral("agency_id")));
    EXPECT_FALSE(sent.contains(QStringLiteral("provenance"))) << "the editor gave none";
    EXPECT_EQ(sent.value(QStringLiteral("scope")).toString(), QString()) << "empty, as given";
    EXPECT_EQ(sent.value(QStringLiteral("identity")).toObject().value(QStringLiteral("name")).toString(), "Mia Agent");
    EXPECT_EQ(sent.value(QStringLiteral("revision")).toInteger(), 2);
    EXPECT_EQ(sent.value(QStringLiteral("booking_revision")).toInteger(), 0);
    EXPECT_EQ(data->candidates[0].value(QStringLiteral("representatives")).toArray().size(), 1);
}

TEST_F(EditorialRepresentativeReviewTest, FailuresNameTheirCause)
{
    loaded();
    EditorialRepresentativeReview review(desk(), desk().storyData()->candidates[0]);
    await(review.comeOnScreen(), kStandInFinishes);
    EditorialJSON::Object noPerson = representativePayload();
    noPerson.remove(QStringLiteral("person"));
    const qsizetype before = calls(EditorialDeskState::kMutateProcedure);
    EXPECT_EQ(representativeFailureCode(review, noPerson), QStringLiteral("reference_revision"));
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), before) << "nothing sent";

    data->candidates[0].insert(QStringLiteral("revision"), 9); // changed meanwhile
    EXPECT_EQ(representativeFailureCode(review, representativePayload()), QStringLiteral("representative_link"));
    EXPECT_TRUE(desk().pending()) << "a conflict is held for review";
}

// Linked again with other input while the first link's answer is lost: the
// desk holds that change until it is checked, so nothing else goes out, the
// editor is not told it linked, and the candidate has one representative.
TEST_F(EditorialRepresentativeReviewTest, AChangedLinkWhileTheFirstIsUnclearSendsNothing)
{
    loaded();
    EditorialRepresentativeReview review(desk(), desk().storyData()->candidates[0]);
    await(review.comeOnScreen(), kStandInFinishes);
    RepresentationLinkEditorModel::Inputs in = review.editorInputs({});
    standIn.addFault(rpc(EditorialDeskState::kMutateProcedure), localbackend::Fault::applyThenDrop());
    ASSERT_FALSE(await(in.persist(QUuid::createUuid(), representativePayload()), kStandInFinishes).isApplied());
    standIn.clearFaults();
    recoverIfNeeded();
    ASSERT_TRUE(desk().pending());
    const QUuid first = desk().pending()->id;
    const qsizetype sent = calls(EditorialDeskState::kMutateProcedure);

    EditorialJSON::Object changed = representativePayload();
    changed.insert(QStringLiteral("scope"), EditorialJSON::string(QStringLiteral("Europe")));
    const WriteOutcome again = await(in.persist(QUuid::createUuid(), changed), kStandInFinishes);
    EXPECT_FALSE(again.isApplied());
    EXPECT_FALSE(again.message().isEmpty()) << "the editor says why";
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), sent) << "nothing sent";
    ASSERT_TRUE(desk().pending());
    EXPECT_EQ(desk().pending()->id, first) << "the first change is still the one to check";
    EXPECT_EQ(data->candidates[0].value(QStringLiteral("representatives")).toArray().size(), 1);
}

// What the shared link editor is given: it may only link an existing
// contact, and only on frozen revisions; its persist answers the outcome.
TEST_F(EditorialRepresentativeReviewTest, EditorLinksOnlyOnFrozenRevisions)
{
    loaded();
    EditorialRepresentativeReview review(desk(), desk().storyData()->candidates[0]);
    EXPECT_FALSE(review.editorInputs({}).canLink) << "nothing frozen yet";
    await(review.comeOnScreen(), kStandInFinishes);
    RepresentationLinkEditorModel::Inputs in = review.editorInputs({});
    EXPECT_TRUE(in.canLink);
    EXPECT_FALSE(in.canCreate);
    EXPECT_EQ(in.subjectName, QStringLiteral("Ada Marsh"));

    EditorialJSON::Object noPerson = representativePayload();
    noPerson.remove(QStringLiteral("person"));
    const WriteOutcome refused = await(in.persist(QUuid::createUuid(), noPerson), kStandInFinishes);
    EXPECT_FALSE(refused.isApplied());
    EXPECT_EQ(refused.message(), QStringLiteral("Reopen the Story to refresh this candidate."));
    EXPECT_TRUE(await(in.persist(QUuid::createUuid(), representativePayload()), kStandInFinishes).isApplied());

    QSignalSpy closed(&review, &EditorialRepresentativeReview::closeRequested);
    await(in.saved(), kStandInFinishes);
    EXPECT_EQ(closed.size(), 1);
}

} // namespace
} // namespace orvo::test
