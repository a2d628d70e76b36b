// The document defaults' writes and the sample call-sheet preview of the
// Publishing store, against the stand-in.
#include "publishing/letters/PublishingStateFixture.h"

#include "support/Await.h"
#include "localbackend/Fault.h"

namespace orvo::test {
namespace {

const QString kLetterhead = QStringLiteral("orvo_verify_set_letterhead");
const QString kServices = QStringLiteral("orvo_current_document_services");

class PublishingStationeryTest : public PublishingStateTest
{
protected:
    void readyDefaults(const QJsonObject &stationery)
    {
        documents->stationery = stationery;
        publish();
        run(store->loadStationery(context()));
        ASSERT_TRUE(store->canSaveDocumentDefaults(false));
    }
    localbackend::RequestMatch tenantsRead() const
    {
        return localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_tenants"));
    }
    qsizetype previewCalls() const
    {
        qsizetype count = 0;
        for (const QJsonObject &body : documents->renderRequests)
            count += body.value(QStringLiteral("endpoint")).toString().contains(QStringLiteral("preview-call-sheet"));
        return count;
    }
};

TEST_F(PublishingStationeryTest, ASaveReadsBackAndTellsOfAnUnverifiedSendingDomain)
{
    struct Case
    {
        const char *name;
        const char *domainStatus;
        std::optional<QString> notice;
        bool sheetStays;
    };
    const Case cases[] = {
        {"an unverified domain", "pending",
         QStringLiteral("Saved. Letters keep sending from default.test until studio.test finishes verification in "
                        "Settings \u2192 Sending & domains."),
         true},
        {"a verified domain", "verified", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        readyDefaults({{"verify_lor_sender_email", "letters@studio.test"},
                       {"sender_domain", "studio.test"},
                       {"domain_status", c.domainStatus}});
        store->openLetterhead(context());
        ASSERT_TRUE(waitUntil([&] { return !store->stationery().loading; }, kStandInFinishes));
        store->setDefaultsDraft(PublishingState::DefaultsDraft::footer, QStringLiteral("Orvo Studio, Paris"));
        run(store->saveDocumentDefaults(context()));
        EXPECT_FALSE(store->stationery().error);
        EXPECT_EQ(store->stationery().notice, c.notice);
        EXPECT_EQ(store->stationery().showStationery, c.sheetStays);
        EXPECT_EQ(store->stationery().stationery.letterheadFooter, std::optional<QString>(QStringLiteral("Orvo Studio, Paris")))
            << "what the server holds now";
        EXPECT_TRUE(standIn.callsOf(QStringLiteral("orvo_verify_set_lor_sender")).isEmpty()) << "the sender is unchanged";
    }
}

TEST_F(PublishingStationeryTest, AFailedReadBackBlocksTheWritesUntilALoadSucceeds)
{
    readyDefaults({{"verify_signatory_name", "Ed Mar"}});
    store->setDefaultsDraft(PublishingState::DefaultsDraft::signatoryName, QStringLiteral("Jo Ro"));
    const quint64 fault = standIn.addFault(tenantsRead(), localbackend::Fault::status(503));
    run(store->saveDocumentDefaults(context()));
    standIn.removeFault(fault);
    EXPECT_FALSE(store->stationery().error) << "the write was answered: no failure of it";
    EXPECT_EQ(store->stationery().notice,
              std::optional<QString>(QString::fromUtf8(PublishingState::kDefaultsSavedUnreadText)));
    EXPECT_TRUE(store->stationery().readFailed);
    EXPECT_FALSE(store->stationery().defaultsCurrent);
    EXPECT_EQ(store->stationery().signatoryNameDraft, QStringLiteral("Jo Ro")) << "the typed name stays";

    run(store->saveDocumentDefaults(context()));
    EXPECT_EQ(store->stationery().error, std::optional<QString>(QString::fromUtf8(PublishingState::kDefaultsUnreadText)))
        << "the next save is refused until the defaults are read";
    EXPECT_FALSE(store->stationery().notice) << "one message: the refusal of this press, not the earlier save's too";
    run(store->removeSignature(context()));
    EXPECT_EQ(standIn.callsOf(kLetterhead).size(), 1) << "nothing more is sent";
    EXPECT_TRUE(standIn.callsOf(QStringLiteral("orvo_verify_set_signature")).isEmpty());

    run(store->loadStationery(context()));
    EXPECT_TRUE(store->canSaveDocumentDefaults(false));
    EXPECT_EQ(store->stationery().signatoryNameDraft, QStringLiteral("Jo Ro"));
    store->setDefaultsDraft(PublishingState::DefaultsDraft::signatoryName, QStringLiteral("Jo Ro"));
    run(store->saveDocumentDefaults(context(true)));
    EXPECT_EQ(store->stationery().error, std::optional<QString>(QString::fromUtf8(PublishingState::kReadOnlyText)));
    EXPECT_EQ(standIn.callsOf(kLetterhead).size(), 1);
}

TEST_F(PublishingStationeryTest, ALoadAskedDuringAWriteRunsWhenItEnds)
{
    readyDefaults({{"verify_letterhead_footer", "Old"}});
    store->setDefaultsDraft(PublishingState::DefaultsDraft::footer, QStringLiteral("New"));
    standIn.suspendNext(kLetterhead);
    QCoro::Task<void> saving = store->saveDocumentDefaults(context());
    ASSERT_TRUE(standIn.waitForSuspended());
    const qsizetype servicesBefore = standIn.rpcRequests(kServices).size();
    run(store->loadStationery(context()));
    EXPECT_EQ(standIn.rpcRequests(kServices).size(), servicesBefore) << "no read races the write";
    EXPECT_TRUE(store->stationery().saving);
    standIn.releaseSuspended();
    await(std::move(saving), kStandInFinishes);
    EXPECT_EQ(standIn.rpcRequests(kServices).size(), servicesBefore + 1) << "the owed load ran after it";
    EXPECT_FALSE(store->stationery().saving);
    EXPECT_EQ(store->stationery().footerDraft, QStringLiteral("New"));
}

TEST_F(PublishingStationeryTest, ThePreviewRendersOnceForAPauseAndFailsOnBytesThatAreNoPdf)
{
    for (const char *footer : {"O", "Or", "Orvo"})
        store->refreshSetupCallSheet(context(), QString::fromLatin1(footer), true);
    EXPECT_TRUE(store->setupPreview().loading);
    ASSERT_TRUE(waitUntil([&] { return !store->setupPreview().loading; }, kStandInFinishes));
    EXPECT_EQ(previewCalls(), 1) << "three requests within the pause render once";
    ASSERT_TRUE(store->setupPreview().pdf);
    EXPECT_FALSE(store->setupPreview().failed);

    const QUuid revision = store->setupPreview().revision;
    documents->rendererPlans.push_back({200, {}, "not a pdf"});
    store->refreshSetupCallSheet(context(), QStringLiteral("Orvo"), false);
    ASSERT_TRUE(waitUntil([&] { return !store->setupPreview().loading; }, kStandInFinishes));
    EXPECT_TRUE(store->setupPreview().failed);
    EXPECT_FALSE(store->setupPreview().pdf);
    EXPECT_EQ(store->setupPreview().revision, revision);
}

} // namespace
} // namespace orvo::test
