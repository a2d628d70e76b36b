// The document defaults' writes and the sample call-sheet preview of the
// Publishing store, against the stand-in.
#include "publishing/letters/PublishingStateFixture.h"

#include "support/Await.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "localbackend/Fault.h"
#include "localbackend/storage/StorageService.h"

namespace orvo::test {
namespace {

const QString kLetterhead = QStringLiteral("orvo_verify_set_letterhead");
const QString kServices = QStringLiteral("orvo_current_document_services");

class PublishingStationeryTest : public PublishingStateTest
{
protected:
    // Brings the store to the point where a save is allowed. Called again in a loop it starts the
    // next case afresh, but only for the defaults: files in the bucket and the calls already
    // counted stay.
    void readyDefaults(const QJsonObject &stationery)
    {
        // The whole object is replaced, so a key that an earlier case or a colleague inserted does
        // not carry over. The load comes last because it has to read what was just published.
        documents->stationery = stationery;
        publish();
        run(store->loadStationery(context()));
        // A failed ASSERT leaves this helper only; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(store->canSaveDocumentDefaults(false));
    }
    // A fault on this path fails the read that follows a save but not the save itself, which goes
    // out as a procedure call.
    localbackend::RequestMatch tenantsRead() const
    {
        return localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_tenants"));
    }
    // Counts over the whole life of the fixture, and leaves out render requests for other
    // endpoints.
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
        // No value means that no notice may be shown at all, not that its text is left unchecked.
        std::optional<QString> notice;
        // The sheet stays open when there is a notice to read on it and closes when there is none.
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
        // Opening the sheet may start a load of its own. The footer is typed only once that has
        // ended, so no load is under way when the save starts.
        store->openLetterhead(context());
        ASSERT_TRUE(waitUntil([&] { return !store->stationery().loading; }, kStandInFinishes));
        store->setDefaultsDraft(PublishingState::DefaultsDraft::footer, QStringLiteral("Orvo Studio, Paris"));
        run(store->saveDocumentDefaults(context()));
        EXPECT_FALSE(store->stationery().error);
        EXPECT_EQ(store->stationery().notice, c.notice);
        EXPECT_EQ(store->stationery().showStationery, c.sheetStays);
        EXPECT_EQ(store->stationery().stationery.letterheadFooter, std::optional<QString>(QStringLiteral("Orvo Studio, Paris")))
            << "what the server holds now";
        // Only the footer was typed. The defaults do carry a sender address, but an unchanged one
        // must not cost a call of its own.
        EXPECT_TRUE(standIn.callsOf(QStringLiteral("orvo_verify_set_lor_sender")).isEmpty()) << "the sender is unchanged";
    }
}

TEST_F(PublishingStationeryTest, AFailedReadBackBlocksTheWritesUntilALoadSucceeds)
{
    readyDefaults({{"verify_signatory_name", "Ed Mar"}});
    store->setDefaultsDraft(PublishingState::DefaultsDraft::signatoryName, QStringLiteral("Jo Ro"));
    // Added after readyDefaults, whose own load would otherwise fail too. The letterhead procedure
    // is not matched, so the write gets through and just the read after it gets the 503.
    const quint64 fault = standIn.addFault(tenantsRead(), localbackend::Fault::status(503));
    run(store->saveDocumentDefaults(context()));
    standIn.removeFault(fault);
    EXPECT_FALSE(store->stationery().error) << "the write was answered: no failure of it";
    EXPECT_EQ(store->stationery().notice,
              std::optional<QString>(QString::fromUtf8(PublishingState::kDefaultsSavedUnreadText)));
    EXPECT_TRUE(store->stationery().readFailed);
    EXPECT_FALSE(store->stationery().defaultsCurrent);
    EXPECT_EQ(store->stationery().signatoryNameDraft, QStringLiteral("Jo Ro")) << "the typed name stays";

    // The fault is already gone, so a read would succeed now. The refusal therefore comes from
    // what the store remembers of the failed read, not from another failure on the way.
    run(store->saveDocumentDefaults(context()));
    EXPECT_EQ(store->stationery().error, std::optional<QString>(QString::fromUtf8(PublishingState::kDefaultsUnreadText)))
        << "the next save is refused until the defaults are read";
    EXPECT_FALSE(store->stationery().notice) << "one message: the refusal of this press, not the earlier save's too";
    // The block covers the signature as well as the letterhead. The one letterhead call counted
    // below is the first save's.
    run(store->removeSignature(context()));
    EXPECT_EQ(standIn.callsOf(kLetterhead).size(), 1) << "nothing more is sent";
    EXPECT_TRUE(standIn.callsOf(QStringLiteral("orvo_verify_set_signature")).isEmpty());

    run(store->loadStationery(context()));
    EXPECT_TRUE(store->canSaveDocumentDefaults(false));
    EXPECT_EQ(store->stationery().signatoryNameDraft, QStringLiteral("Jo Ro"));
    store->setDefaultsDraft(PublishingState::DefaultsDraft::signatoryName, QStringLiteral("Jo Ro"));
    // The defaults are current again, so the unread refusal no longer applies. What stops this
    // press is the read-only context, with its own text, and the count of letterhead calls stays
    // at 1.
    run(store->saveDocumentDefaults(context(true)));
    EXPECT_EQ(store->stationery().error, std::optional<QString>(QString::fromUtf8(PublishingState::kReadOnlyText)));
    EXPECT_EQ(standIn.callsOf(kLetterhead).size(), 1);
}

TEST_F(PublishingStationeryTest, ALoadAskedDuringAWriteRunsWhenItEnds)
{
    readyDefaults({{"verify_letterhead_footer", "Old"}});
    store->setDefaultsDraft(PublishingState::DefaultsDraft::footer, QStringLiteral("New"));
    // Has to be asked for before the save starts, since it holds the next call of the procedure.
    standIn.suspendNext(kLetterhead);
    QCoro::Task<void> saving = store->saveDocumentDefaults(context());
    ASSERT_TRUE(standIn.waitForSuspended());
    // Taken after readyDefaults, whose load has read the services already, so that the differences
    // below count only reads made from here on.
    const qsizetype servicesBefore = standIn.rpcRequests(kServices).size();
    // Returns while the write is still held, which shows that the load is put off and not waited
    // for. Had it waited for the save, this line could not finish.
    run(store->loadStationery(context()));
    EXPECT_EQ(standIn.rpcRequests(kServices).size(), servicesBefore) << "no read races the write";
    EXPECT_TRUE(store->stationery().saving);
    standIn.releaseSuspended();
    await(std::move(saving), kStandInFinishes);
    // Exactly one more: a load that was dropped would give servicesBefore, and one run twice would
    // give servicesBefore + 2.
    EXPECT_EQ(standIn.rpcRequests(kServices).size(), servicesBefore + 1) << "the owed load ran after it";
    EXPECT_FALSE(store->stationery().saving);
    EXPECT_EQ(store->stationery().footerDraft, QStringLiteral("New"));
}

// A save whose answer is lost while a colleague changes the defaults: what
// they made is no receipt even where it matches part of the save (the footer
// typed, the signature's path). Not found, the save says so, and the next
// press sends it, read back first.
TEST_F(PublishingStationeryTest, AColleaguesDefaultsAreNoReceiptOfALostSave)
{
    const QString signaturePath = QStringLiteral("tenants/%1/signature.png")
                                      .arg(tenant().toString(QUuid::WithoutBraces).toLower());
    // The literal macro takes the length from the array, so the zero bytes inside are kept. Cut at
    // the first zero, it would be just the 8 bytes of the PNG signature, without the "ours" that
    // tells this file from the colleague's.
    const QByteArray ours = QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR ours");
    struct Case
    {
        const char *name;
        QString procedure;
        // Called twice in each case, for the lost save and for the press after it, so it has to be
        // repeatable.
        std::function<QCoro::Task<void>()> press;
        std::function<void()> colleague; // as the save's request arrives
        std::function<bool()> holdsTheSave;
    };
    const Case cases[] = {
        {"the letterhead, its footer as typed", kLetterhead,
         [&] {
             store->setDefaultsDraft(PublishingState::DefaultsDraft::footer, QStringLiteral("New"));
             return store->saveDocumentDefaults(context());
         },
         [&] {
             // The save carries footer New, name Ed and title Editor; the check reads New, Ed and
             // Chief. The footer alone would pass for a receipt, and the title is what shows that
             // this is someone else's change.
             documents->stationery.insert(QStringLiteral("verify_letterhead_footer"), QStringLiteral("New"));
             documents->stationery.insert(QStringLiteral("verify_signatory_title"), QStringLiteral("Chief"));
             documents->publish();
         },
         // The operator's footer, and the title the colleague set: the save
         // sends again what the operator left as read as the check found it.
         [&] {
             return documents->stationery.value(QStringLiteral("verify_letterhead_footer")) == QLatin1String("New")
                 && documents->stationery.value(QStringLiteral("verify_signatory_title")) == QLatin1String("Chief");
         }},
        {"the signature, another file at its path", QStringLiteral("orvo_verify_set_signature"),
         [&] { return store->uploadSignature(context(), ours); },
         [&] {
             // The upload comes before its record, so by now the operator's file is at the path
             // and this one replaces it. The record then names the expected path, and only the
             // bytes tell the two saves apart.
             standIn.storage().putObject(QString::fromLatin1(PublishingService::kStationeryBucket), signaturePath,
                                         QByteArrayLiteral("\x89PNG\r\n\x1a\n theirs"), "image/png");
             documents->stationery.insert(QStringLiteral("verify_signature_path"), signaturePath);
             documents->publish();
         },
         [&] {
             return standIn.storage().objectData(QString::fromLatin1(PublishingService::kStationeryBucket),
                                                 signaturePath) == ours;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        readyDefaults({{"verify_letterhead_footer", "Old"},
                       {"verify_signatory_name", "Ed"},
                       {"verify_signatory_title", "Editor"}});
        const qsizetype sentBefore = standIn.callsOf(c.procedure).size();
        // A status fault answers in place of the procedure: nothing is applied and callsOf does
        // not count the call. The 504 in plain text leaves the store without a definite yes or no,
        // so it has to check by reading.
        standIn.addFault(StandIn::rpcMatch(c.procedure), localbackend::Fault::status(504, "Gateway time-out.", "text/plain"));
        // The signal comes for each request the backend receives, so the flag limits the colleague
        // to one change, at the first request that matches.
        bool once = false;
        const QMetaObject::Connection arriving = QObject::connect(
            &standIn.backend(), &localbackend::LocalBackend::requestReceived, &standIn.backend(),
            [&](const localbackend::HttpRequest &request) {
                if (!once && StandIn::rpcMatch(c.procedure).matches(request)) {
                    once = true;
                    c.colleague();
                }
            });
        run(c.press());
        // The handler refers to locals of this pass, so it has to be disconnected before the pass
        // ends.
        QObject::disconnect(arriving);
        standIn.clearFaults();
        EXPECT_TRUE(store->stationery().error) << "not found: the save is not shown made";
        EXPECT_NE(store->stationery().notice, std::optional<QString>(QStringLiteral("Saved.")));

        run(c.press());
        EXPECT_FALSE(store->stationery().error) << store->stationery().error.value_or(QString()).toStdString();
        // The faulted call adds 0 and the second press adds 1. A result of sentBefore would mean
        // that the colleague's change was taken for the save.
        EXPECT_EQ(standIn.callsOf(c.procedure).size(), sentBefore + 1) << "made once, by the second press";
        EXPECT_TRUE(c.holdsTheSave()) << "the operator's save holds";
    }
}

// The upload replaces the file at the signature's path before the record is
// sent; a record refused leaves the bucket as it was: the picture the record
// names put back, or the new file gone when there was none.
TEST_F(PublishingStationeryTest, ARefusedSignatureRecordLeavesTheStoredPictureAsItWas)
{
    const QString bucket = QString::fromLatin1(PublishingService::kStationeryBucket);
    const QString signaturePath = QStringLiteral("tenants/%1/signature.png")
                                      .arg(tenant().toString(QUuid::WithoutBraces).toLower());
    // This picture and the replacing one differ only after the zero bytes, so the literal macro
    // matters here too: cut at the first zero the two would be equal and the comparison at the end
    // would prove nothing.
    const QByteArray earlier = QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR earlier");
    const QByteArray replacing = QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR replacing");
    struct Case
    {
        const char *name;
        std::optional<QByteArray> stored; // at the path, named by the record
    };
    // The order matters, because both passes share one bucket. The case with none stored goes
    // first, while nothing is at the path; the second case leaves the earlier picture there.
    const Case cases[] = {{"with none stored", std::nullopt}, {"over the picture the record names", earlier}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject stationery{{"verify_signatory_name", "Ed"}};
        // The file and the record that names it are seeded together, since the put-back is for a
        // picture the record names.
        if (c.stored) {
            standIn.storage().putObject(bucket, signaturePath, *c.stored, "image/png");
            stationery.insert(QStringLiteral("verify_signature_path"), signaturePath);
        }
        readyDefaults(stationery);
        // A 400 with a database error code is a definite no, unlike the 504 of a lost answer, so
        // the store may undo the upload at once.
        const quint64 fault = standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_verify_set_signature")),
                                               localbackend::Fault::status(400, R"({"code":"P0001","message":"No."})"));
        run(store->uploadSignature(context(), replacing));
        standIn.removeFault(fault);
        EXPECT_TRUE(store->stationery().error) << "the refusal is shown";
        EXPECT_EQ(documents->stationery.value(QStringLiteral("verify_signature_path")).toString(),
                  c.stored ? signaturePath : QString());
        // objectData gives no value when there is no file, so in the first case this demands that
        // the new file is gone, not merely empty.
        EXPECT_EQ(standIn.storage().objectData(bucket, signaturePath), c.stored);
    }
}

// The record refused after the upload replaced the picture it already
// names, and that picture cannot be put back: the new one is what letters
// print, so the refusal is not what the operator is told. Its check reads
// the record: found when it can read, unclear when it cannot (the session
// paused while the upload was out refuses the record, the put-back and the
// check alike), and then the press made again is checked, not sent.
TEST_F(PublishingStationeryTest, ASignatureWhosePictureCannotBePutBackIsCheckedNotRefused)
{
    const QString bucket = QString::fromLatin1(PublishingService::kStationeryBucket);
    const QString signaturePath = QStringLiteral("tenants/%1/signature.png")
                                      .arg(tenant().toString(QUuid::WithoutBraces).toLower());
    // The put-back is a POST to the same path as the upload. One matcher therefore serves to count
    // uploads, to hold one back and to refuse the put-back.
    const localbackend::RequestMatch upload =
        localbackend::RequestMatch::exact(QStringLiteral("POST"), QStringLiteral("/storage/v1/object/") + bucket + u'/' + signaturePath);
    const QByteArray earlier = QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR earlier");
    const QByteArray replacing = QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR replacing");
    // requestsTo goes by path alone, so the matcher is applied again to leave out requests with
    // another method. Each match adds 1.
    const auto uploads = [&] {
        qsizetype count = 0;
        for (const localbackend::HttpRequest &request : standIn.requestsTo(upload.path))
            count += upload.matches(request);
        return count;
    };
    network->setGuard(std::make_shared<ReadOnlyGuardURLProtocol>(standIn.anonKey()));
    struct Case
    {
        const char *name;
        bool named;                   // the record names the path before the upload
        bool sessionPauses;           // else the stand-in refuses the record and the put-back
        // No value means the press has to end without an error, as when the check finds the path
        // still named and so takes the signature as saved.
        std::optional<QString> shown; // the error after the press
    };
    const Case cases[] = {
        // The check finds no signature named: the record's refusal is what is said.
        {"none named, the new file's removal refused", false, false, QString::fromUtf8(WriteOutcome::kNotSavedText)},
        {"the stand-in refuses the record and the put-back", true, false, std::nullopt},
        {"the session pauses while the upload is out", true, true, QString::fromUtf8(WriteOutcome::kUnclearText)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The state belongs to the guard's class and not to one guard, so the value left by an
        // earlier pass or test would still hold here.
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        QJsonObject stationery{{"verify_signatory_name", "Ed"}};
        if (c.named) {
            standIn.storage().putObject(bucket, signaturePath, earlier, "image/png");
            stationery.insert(QStringLiteral("verify_signature_path"), signaturePath);
        }
        readyDefaults(stationery);
        const qsizetype uploadsBefore = uploads();
        // Declared outside the branch so that the handler can disconnect itself and the line after
        // the press can do so as well. In the paused case it stays empty, and disconnecting it
        // does nothing.
        QMetaObject::Connection afterUpload;
        if (c.sessionPauses) {
            // Holds the upload and not the record, so that the session can change between the two
            // steps of one press.
            standIn.addFault(upload, localbackend::Fault::suspend());
        } else {
            standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_verify_set_signature")),
                             localbackend::Fault::status(400, R"({"code":"P0001","message":"No."})"));
            // Captured by copy in the handler below, because this local ends with the block while
            // the handler is called later, during the press.
            const QByteArray storageNo = R"({"statusCode":"403","error":"Unauthorized","message":"No."})";
            // Without a picture to put back, the undo is a removal, sent as a DELETE to the
            // bucket's own path. This fault covers that case and the one on the upload covers the
            // put-back.
            standIn.addFault(localbackend::RequestMatch::exact(QStringLiteral("DELETE"), QStringLiteral("/storage/v1/object/") + bucket),
                             localbackend::Fault::status(403, storageNo));
            // The first upload goes through; the put-back after it is refused.
            afterUpload = QObject::connect(&standIn.backend(), &localbackend::LocalBackend::requestAnswered,
                                           &standIn.backend(), [&, storageNo](const localbackend::HttpRequest &request, int) {
                                               // Waiting for the first upload's answer lets it
                                               // through; a fault set from the start would have
                                               // refused it too. The handler disconnects first, so
                                               // the fault is added once.
                                               if (upload.matches(request)) {
                                                   QObject::disconnect(afterUpload);
                                                   standIn.addFault(upload, localbackend::Fault::status(403, storageNo));
                                               }
                                           });
        }
        QCoro::Task<void> pressed = store->uploadSignature(context(), replacing);
        if (c.sessionPauses) {
            // The upload has to have arrived before the session is paused, or the guard would stop
            // the upload itself. Releasing it afterwards lets it finish, and what follows meets
            // the paused session.
            ASSERT_TRUE(standIn.waitForSuspended());
            ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
            standIn.releaseSuspended();
        }
        run(std::move(pressed));
        QObject::disconnect(afterUpload);
        standIn.clearFaults();
        // In all three cases the undo failed, so the new picture is what the bucket holds,
        // whatever the record says.
        EXPECT_EQ(standIn.storage().objectData(bucket, signaturePath), std::optional<QByteArray>(replacing));
        EXPECT_EQ(documents->stationery.value(QStringLiteral("verify_signature_path")).toString(),
                  c.named ? signaturePath : QString());
        EXPECT_EQ(store->stationery().error, c.shown) << store->stationery().error.value_or(QString()).toStdString();
        if (!c.sessionPauses)
            continue;
        // With the session active again the check can read the record, which still names the path,
        // so the second press ends without an error.
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        run(store->uploadSignature(context(), replacing));
        EXPECT_FALSE(store->stationery().error) << store->stationery().error.value_or(QString()).toStdString();
        EXPECT_EQ(uploads(), uploadsBefore + 1) << "found by its check, not sent again";
    }
    // Put back for the tests that run after this one, since the state outlives the fixture.
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
}

// A save made whose answer is lost, a colleague's footer saved over it
// before the check reads: the check cannot tell the save from one never made,
// so it says the save may have been made (not that it failed), and the next
// press, checked first, sends it again.
TEST_F(PublishingStationeryTest, ASaveAColleagueSavedOverBeforeItsCheckIsUnclear)
{
    readyDefaults({{"verify_letterhead_footer", "Old"}, {"verify_signatory_name", "Ed"}, {"verify_signatory_title", "Editor"}});
    const qsizetype sentBefore = standIn.callsOf(kLetterhead).size();
    store->setDefaultsDraft(PublishingState::DefaultsDraft::footer, QStringLiteral("New"));
    // Unlike a plain status fault this one lets the procedure run and replaces only its answer, so
    // the save is made and counted while the store sees a 504.
    standIn.addFault(StandIn::rpcMatch(kLetterhead),
                     localbackend::Fault::applyThenRespond(localbackend::HttpResponse::text(504, "Gateway time-out.")));
    bool once = false;
    // Hooked to the answer and not to the arrival: a change made on arrival would be overwritten
    // by the save itself, and the check would then find the save.
    const QMetaObject::Connection applied = QObject::connect(
        &standIn.backend(), &localbackend::LocalBackend::requestAnswered, &standIn.backend(),
        [&](const localbackend::HttpRequest &request, int) {
            if (!once && StandIn::rpcMatch(kLetterhead).matches(request)) {
                once = true;
                documents->stationery.insert(QStringLiteral("verify_letterhead_footer"), QStringLiteral("Colleague"));
                documents->publish();
            }
        });
    run(store->saveDocumentDefaults(context()));
    QObject::disconnect(applied);
    standIn.clearFaults();
    // If the colleague's change never happened, the expectations below would be about another
    // situation, so the test stops here.
    ASSERT_TRUE(once);
    EXPECT_EQ(store->stationery().error, std::optional<QString>(QString::fromUtf8(WriteOutcome::kUnclearText)));
    EXPECT_EQ(store->stationery().footerDraft, QStringLiteral("New")) << "what was typed stays";

    run(store->saveDocumentDefaults(context()));
    EXPECT_FALSE(store->stationery().error) << store->stationery().error.value_or(QString()).toStdString();
    // Both calls ran: the first was applied though its answer was lost, and the second press sent
    // the save again after its check found Colleague and not New.
    EXPECT_EQ(standIn.callsOf(kLetterhead).size(), sentBefore + 2);
    EXPECT_EQ(documents->stationery.value(QStringLiteral("verify_letterhead_footer")), QLatin1String("New"));
}

TEST_F(PublishingStationeryTest, ThePreviewRendersOnceForAPauseAndFailsOnBytesThatAreNoPdf)
{
    // The calls follow one another without a turn of the event loop between them, so no timer can
    // fire before the last footer, Orvo, is given.
    for (const char *footer : {"O", "Or", "Orvo"})
        store->refreshSetupCallSheet(context(), QString::fromLatin1(footer), true);
    // Loading shows at once, before the render is sent, so the wait below cannot end before the
    // work has begun.
    EXPECT_TRUE(store->setupPreview().loading);
    ASSERT_TRUE(waitUntil([&] { return !store->setupPreview().loading; }, kStandInFinishes));
    EXPECT_EQ(previewCalls(), 1) << "three requests within the pause render once";
    ASSERT_TRUE(store->setupPreview().pdf);
    EXPECT_FALSE(store->setupPreview().failed);

    // Kept from the good render, to show below that a failed one brings no new revision.
    const QUuid revision = store->setupPreview().revision;
    // The answer has status 200, so only the bytes can show that it is no PDF. The plan has to be
    // queued before the refresh that uses it.
    documents->rendererPlans.push_back({200, {}, "not a pdf"});
    store->refreshSetupCallSheet(context(), QStringLiteral("Orvo"), false);
    ASSERT_TRUE(waitUntil([&] { return !store->setupPreview().loading; }, kStandInFinishes));
    EXPECT_TRUE(store->setupPreview().failed);
    // The earlier PDF is dropped and not left standing beside the failure.
    EXPECT_FALSE(store->setupPreview().pdf);
    EXPECT_EQ(store->setupPreview().revision, revision);
}

} // namespace
} // namespace orvo::test
