// The Publishing store's letter writes in the fault matrix (see
// support/WriteFaultMatrix.h): issuing, amending, withdrawing, archiving,
// deleting, delivering into the member app and sending, as the operator
// starts them in the demo workspace.
#include "publishing/letters/LetterWriteFaultFixture.h"

#include "publishing/services/PublishingCalls.h"

namespace orvo::test {
namespace {

class PublishingWriteFaultTest : public LetterWriteFaultBase, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    // Static because the cases and their names are drawn from it before a fixture exists. That is
    // why an entry holds a function that takes the fixture, not a finished row.
    static const std::vector<WriteFaultRowEntry<PublishingWriteFaultTest>> &rows();

protected:
    // The composer's writes: issue a new letter, or amend the held one.
    WriteFaultRow composerRow(bool amending)
    {
        WriteFaultRow made;
        const QString procedure = amending ? QStringLiteral("orvo_verify_update_credential")
                                           : QStringLiteral("orvo_verify_issue_credential");
        const LORSheetMode mode = amending ? LORSheetMode::amend(letterId) : LORSheetMode::issue();
        made.request = StandIn::rpcMatch(procedure);
        made.prepare = [this, mode] {
            prepare([this, mode] {
                store().openComposer(mode, faultDraft());
                // Cleared after the composer opens, so that a true left by an earlier press cannot
                // be read as the success of the next one.
                saved = false;
            });
        };
        // This lambda is itself a coroutine, and its captures live in the lambda object, not in
        // the coroutine's frame. made.start therefore has to stay alive until the task it returned
        // has ended.
        made.start = [this, mode]() -> QCoro::Task<void> {
            QCoro::Task<bool> saving = store().submit(tenantContext(), mode);
            saved = co_await std::move(saving);
        };
        made.applied = [this] { return lettersTitled(); };
        made.shown = [this] {
            // The returned bool decides before the error text does. With neither a success nor an
            // error the outcome is the empty one, so a press that says nothing is not taken for a
            // failure.
            if (saved)
                return ShownOutcome::success();
            const std::optional<QString> &error = store().composer().issueError;
            // These texts say that the letter may have been made. Another text added to the store
            // for that case has to be listed here too, or it would count as a definite failure.
            if (error && (*error == QLatin1String(PublishingState::kIssueUnclearText)
                          || *error == QLatin1String(PublishingState::kIssueUnclearUnreadText)
                          || *error == QLatin1String(PublishingState::kMatchingLetterText)
                          || *error == QLatin1String(WriteOutcome::kUnclearText)))
                return ShownOutcome::unclear(*error);
            return error ? ShownOutcome::failure(*error) : ShownOutcome();
        };
        made.typed = [this] { return store().composer().draft.projectTitle; };
        made.typedText = kFaultTitle;
        // Only an amendment can overwrite what a colleague did to the same letter. An issue has no
        // earlier record to lose, so it states instead what reading the letters can and cannot
        // prove.
        if (amending) {
            made.anotherChange = [this] { colleagueAmendsLetter(); };
            made.anotherChangeLost = [this] { return colleaguesAmendmentLost(true); };
        } else {
            made.makesRecordNobodyHolds = "a new letter";
            made.readShowsOnlyAbsence = "a letter names no author and its issue takes no key: a matching letter may be a colleague's";
        }
        // A lost issue or amendment is settled by reading the workspace's letters.
        made.checkRead = lettersRead();
        return made;
    }

    // A write on the held letter that shows its failure in `error`.
    WriteFaultRow letterRow(const QString &procedure, std::function<void()> arrange,
                            std::function<QCoro::Task<void>()> start, std::function<int()> applied,
                            std::function<const std::optional<QString> &()> error)
    {
        // Steps passed as arrange run inside prepare, while statements in a table entry before
        // this call run earlier, as the row is made.
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(procedure);
        made.prepare = [this, arrange] { prepare(arrange); };
        made.start = std::move(start);
        made.applied = std::move(applied);
        // The text is fetched anew at each call, so it is the store's current one. The getter
        // returns a reference, which is why the lambdas passed in spell out their return type:
        // without it they would return a copy, and the reference would be to a temporary already
        // gone.
        made.shown = [error] { return shownFromErrorText(error()); };
        made.anotherChange = [this] { colleagueAmendsLetter(); };
        made.anotherChangeLost = [this] { return colleaguesAmendmentLost(); };
        made.checkRead = lettersRead();
        return made;
    }

    // BUILD PDF on the held letter without a document, or REGENERATE PDF on
    // it built with an earlier letterhead: the change is a current document.
    WriteFaultRow renderRow(bool regenerating)
    {
        WriteFaultRow made;
        // Rendering is a POST to a web path and not a procedure call, so the matcher is built from
        // the path and the method.
        made.request = localbackend::RequestMatch::prefix(QStringLiteral("/api/verify/render"), QStringLiteral("POST"));
        made.prepare = [this, regenerating] {
            if (regenerating) {
                heldLetter().insert(QStringLiteral("document_is_stale"), true);
            } else {
                heldLetter().insert(QStringLiteral("pdf_path"), QJsonValue::Null);
            }
            // The letter is changed and published before prepare runs, so the setup starts from
            // the letter without a current document.
            documents->publish();
            prepare([] {});
        };
        made.start = [this] { return store().renderDocument(letterId, tenantContext()); };
        made.applied = [this] {
            // Both conditions are needed, as each start breaks one of them. For a build pdf_path
            // is null, giving 0; for a regeneration the path is already a string but the stale
            // flag is true, again 0. Only a current document gives 1.
            return int(heldLetter().value(QStringLiteral("pdf_path")).isString()
                       && !heldLetter().value(QStringLiteral("document_is_stale")).toBool());
        };
        made.shown = [this] { return shownFromErrorText(store().composer().pdfError); };
        // Renders go out through a network of their own, so the row has to name it for the runner.
        made.network = [] { return publishing_calls::documentsNetwork(); };
        made.anotherChange = [this] { colleagueAmendsLetter(); };
        made.anotherChangeLost = [this] { return colleaguesAmendmentLost(); };
        made.checkRead = lettersRead();
        return made;
    }

    // The read of the document defaults: what a save's lost answer is
    // checked against before it goes out again.
    static localbackend::RequestMatch stationeryRead()
    {
        localbackend::RequestMatch match =
            localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_tenants"));
        // The tenants path serves other reads as well, so the select list is examined: only a read
        // that asks for the letterhead's footer counts as the check.
        match.where = [](const localbackend::HttpRequest &request) {
            return request.queryItem(QStringLiteral("select")).contains(QLatin1String("verify_letterhead_footer"));
        };
        return match;
    }

    // The first bytes of a PNG: what the upload checks before sending.
    static inline const QByteArray kSignaturePng = QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR");
    // The answer of the composer's last submit, which comes back as a return value and so has to
    // be kept here for shown to read.
    bool saved = false;
};

using PubT = PublishingWriteFaultTest;

const std::vector<WriteFaultRowEntry<PubT>> &PublishingWriteFaultTest::rows()
{
    // Built once and returned by reference, so the cases, their names and the test itself see the
    // same rows in the same order. The entries capture nothing; the lambdas inside them hold the
    // fixture by reference and are good for as long as it lives.
    static const std::vector<WriteFaultRowEntry<PubT>> table{
        {"IssueLetter", [](PubT &t) { return t.composerRow(false); }},
        // The issue's "no" as an answer with no letter in it: as definite as a refusal.
        {"IssueLetterAnsweredEmpty",
         [](PubT &t) {
             // The same row as a plain issue, except that the definite no arrives as an empty list
             // where the letter should be.
             WriteFaultRow made = t.composerRow(false);
             made.saysNoBody = QByteArray("[]");
             return made;
         }},
        {"AmendLetter", [](PubT &t) { return t.composerRow(true); }},
        {"WithdrawLetter",
         [](PubT &t) {
             // The question to the operator is part of the setup; the press under test is the
             // confirmation that follows it.
             return t.letterRow(
                 QString::fromLatin1(PublishingState::kRevokeProcedure), [&t] { t.store().askToRevoke(); },
                 [&t] { return t.store().withdrawSelected(t.tenantContext()); },
                 [&t] { return int(t.heldLetter().value("public_state").toString() == QLatin1String("revoked")); },
                 [&t]() -> const std::optional<QString> & { return t.store().letters().error; });
         }},
        {"ArchiveLetter",
         [](PubT &t) {
             // Set while the row is being made, so the letter has expired before prepare opens the
             // archive question.
             t.documents->letters.last().insert("public_state", "expired");
             // A key that is absent from a QJsonObject reads as undefined, for which isNull is
             // false. The letter therefore has to carry archived_at as an explicit null, or the
             // change would count as made before the press.
             return t.letterRow(
                 QStringLiteral("orvo_verify_archive_credential"), [&t] { t.store().askToArchive(); },
                 [&t] { return t.store().setSelectedArchived(true, t.tenantContext()); },
                 [&t] { return int(!t.heldLetter().value("archived_at").isNull()); },
                 [&t]() -> const std::optional<QString> & { return t.store().letters().error; });
         }},
        {"RestoreLetter",
         [](PubT &t) {
             t.documents->letters.last().insert("public_state", "expired");
             // Restoring uses the same procedure as archiving, so the row starts from a letter
             // with an archive date and applied looks for the opposite: the date back to null.
             t.documents->letters.last().insert("archived_at", "2024-01-02T10:00:00Z");
             t.documents->publish();
             return t.letterRow(
                 QStringLiteral("orvo_verify_archive_credential"), [] {},
                 [&t] { return t.store().setSelectedArchived(false, t.tenantContext()); },
                 [&t] { return int(t.heldLetter().value("archived_at").isNull()); },
                 [&t]() -> const std::optional<QString> & { return t.store().letters().error; });
         }},
        {"DeleteLetter",
         [](PubT &t) {
             t.documents->letters.last().insert("public_state", "expired");
             // The list being empty stands for the deletion, which holds only while the held
             // letter is the one letter in the demo data. With a second one applied would stay at
             // 0.
             return t.letterRow(
                 QStringLiteral("orvo_verify_delete_credential"), [&t] { t.store().askToDelete(); },
                 [&t] { return t.store().deleteSelected(t.tenantContext()); },
                 [&t] { return int(t.documents->letters.isEmpty()); },
                 [&t]() -> const std::optional<QString> & { return t.store().letters().error; });
         }},
        {"ActivateLetter",
         [](PubT &t) {
             // The press dereferences the selected letter, so the setup has to leave one selected.
             // No question is asked first, hence the empty arrange step.
             return t.letterRow(
                 QStringLiteral("orvo_tovel_activate_lor_holding"), [] {},
                 [&t] { return t.store().activate(*t.store().selectedCredential(), t.tenantContext()); },
                 [&t] { return int(t.heldLetter().value("held_in_orvo_id").toBool()); },
                 [&t]() -> const std::optional<QString> & { return t.store().delivery().activateError; });
         }},
        {"SendLetter",
         [](PubT &t) {
             // The procedure name is left empty because a send goes to a function endpoint; the
             // matcher made from it is replaced just below. Accepted sends are counted, not
             // flagged, so a letter sent twice gives 2.
             WriteFaultRow made = t.letterRow(
                 QString(), [] {}, [&t] { return t.store().send(*t.store().selectedCredential(), t.tenantContext()); },
                 [&t] { return int(t.documents->acceptedSends.size()); },
                 [&t]() -> const std::optional<QString> & { return t.store().delivery().sendError; });
             made.request = localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-send-lor"));
             // A refusal here is a body that says success is false, so the runner needs it spelled
             // out to give a definite no.
             made.saysNoBody = QByteArray(R"({"success":false,"code":"refused","error":"Refused for the test."})");
             made.checkReadRereadsAfterRefusal = "a refused send reads the letters again, so the list shows what it was refused for";
             // The colleague withdraws the letter instead of amending it, so the pair of callbacks
             // is replaced together: the loss check has to look for the same change that was made.
             made.anotherChange = [&t] { t.colleagueWithdrawsLetter(); };
             made.anotherChangeLost = [&t] { return t.colleaguesWithdrawalLost(); };
             made.shown = [&t] {
                 const std::optional<QString> &error = t.store().delivery().sendError;
                 // A send has its own wording for an unclear outcome, tested before the reading
                 // shared with the other rows.
                 if (error && *error == QLatin1String(PublishingState::kSendUnclearText))
                     return ShownOutcome::unclear(*error);
                 return shownFromErrorText(error);
             };
             return made;
         }},
        {"BuildLetterPdf", [](PubT &t) { return t.renderRow(false); }},
        {"RegenerateLetterPdf", [](PubT &t) { return t.renderRow(true); }},
        {"SaveDocumentDefaults",
         [](PubT &t) {
             // Only the footer is typed, so the letterhead procedure is the write under test. The
             // colleague's change and the check concern the defaults and not a letter, so what
             // letterRow set for those is replaced.
             WriteFaultRow made = t.letterRow(
                 QStringLiteral("orvo_verify_set_letterhead"),
                 [&t] { t.store().setDefaultsDraft(PublishingState::DefaultsDraft::footer, kFaultTitle); },
                 [&t] { return t.store().saveDocumentDefaults(t.tenantContext()); },
                 [&t] { return int(t.documents->stationery.value("verify_letterhead_footer").toString() == kFaultTitle); },
                 [&t]() -> const std::optional<QString> & { return t.store().stationery().error; });
             // The draft is read back separately from the saved footer, since what the operator
             // typed has to outlast a failed save.
             made.typed = [&t] { return t.store().stationery().footerDraft; };
             made.typedText = kFaultTitle;
             made.anotherChange = [&t] { t.colleagueEditsLetterhead(); };
             made.anotherChangeLost = [&t] { return t.colleaguesLetterheadLost(); };
             made.checkRead = stationeryRead();
             return made;
         }},
        {"UploadSignature",
         [](PubT &t) {
             // The fault falls on the record's procedure, after the file has been uploaded.
             // Accordingly applied looks at the path in the record and not at the bucket.
             WriteFaultRow made = t.letterRow(
                 QStringLiteral("orvo_verify_set_signature"), [] {},
                 [&t] { return t.store().uploadSignature(t.tenantContext(), kSignaturePng); },
                 [&t] { return int(t.documents->stationery.value("verify_signature_path").isString()); },
                 [&t]() -> const std::optional<QString> & { return t.store().stationery().error; });
             made.anotherChange = [&t] { t.colleagueEditsLetterhead(); };
             made.anotherChangeLost = [&t] { return t.colleaguesLetterheadLost(); };
             made.checkRead = stationeryRead();
             return made;
         }},
        {"RemoveSignature",
         [](PubT &t) {
             // There has to be a signature to remove: with no path named, the row would have
             // nothing to change. It is published before the row's setup runs.
             t.documents->stationery.insert("verify_signature_path",
                                            QStringLiteral("tenants/%1/signature.png")
                                                .arg(localbackend::demo::tenantId().toString(QUuid::WithoutBraces)));
             t.documents->publish();
             // The same procedure as for the upload, with the opposite result. The removal counts
             // once the path is an explicit null; a key taken out altogether would read as
             // undefined and give 0.
             WriteFaultRow made = t.letterRow(
                 QStringLiteral("orvo_verify_set_signature"), [] {},
                 [&t] { return t.store().removeSignature(t.tenantContext()); },
                 [&t] { return int(t.documents->stationery.value("verify_signature_path").isNull()); },
                 [&t]() -> const std::optional<QString> & { return t.store().stationery().error; });
             made.anotherChange = [&t] { t.colleagueEditsLetterhead(); };
             made.anotherChangeLost = [&t] { return t.colleaguesLetterheadLost(); };
             made.checkRead = stationeryRead();
             return made;
         }},
    };
    return table;
}

TEST_P(PublishingWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    // The row is made here, on this test's own fixture, so any seeding in its entry happens now
    // and does not reach other cases. An index outside the table throws from at instead of reading
    // past its end.
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

// The cases and their names come from the same table, so a row added there is run and named
// without a change here.
INSTANTIATE_TEST_SUITE_P(PublishingLetters, PublishingWriteFaultTest,
                         writeFaultCases(PublishingWriteFaultTest::rows()),
                         writeFaultCaseName(PublishingWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
