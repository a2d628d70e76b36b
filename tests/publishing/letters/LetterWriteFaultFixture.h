#pragma once

// The demo workspace with one held letter on the documents stand-in, for the
// letter writes in the fault matrix (see support/WriteFaultMatrix.h).
#include "support/DemoWorkspaceTest.h"
#include "support/WriteFaultMatrix.h"
#include "publishing/StandInRendering.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "publishing/letters/PublishingState.h"

#include <memory>

namespace orvo::test {

inline const QString kFaultTitle = QStringLiteral("Fault Row Letter");

class LetterWriteFaultBase : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        documents = std::make_shared<localbackend::DocumentsStandIn>(localbackend::demo::tenantId());
        QJsonObject row = documents->letterRow({{"project_title", "Held"}, {"bearer_email", "ana@x.org"},
                                                {"bearer_name", "Ana Lis"}, {"bearer_member_id", kMember}});
        documents->storeRenderedLetter(row);
        letterId = QUuid::fromString(row.value(QStringLiteral("id")).toString());
        documents->letters = {row};
        documents->bearers.insert(row.value(QStringLiteral("recipient_id")).toString(),
                                  QJsonObject{{"name", "Ana Lis"}, {"email", "ana@x.org"}, {"member_id", kMember}});
        localbackend::DocumentsStandIn::install(standIn.backend(), documents);
        store().setService(standInRenderingService(appState(), &runs.manager(), standIn.baseUrl()));
    }

    PublishingState &store() { return session->publishingState(); }
    AppState &appState() { return *store().appState(); }
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }
    TenantContext tenantContext() const
    {
        TenantContext made;
        made.tenantId = localbackend::demo::tenantId();
        return made;
    }
    QJsonObject &heldLetter() { return documents->letters.last(); }

    void prepare(const std::function<void()> &then)
    {
        ASSERT_NO_THROW(await(store().loadLetters(tenantContext()), kStandInFinishes));
        store().selectCredential(letterId);
        then();
    }

    // Another operator's amendment of the held letter: its title.
    void colleagueAmendsLetter()
    {
        heldLetter().insert(QStringLiteral("project_title"), QStringLiteral("A colleague's title"));
        heldLetter().insert(QStringLiteral("updated_at"), QStringLiteral("2026-12-02T10:00:00.000Z"));
        documents->publish();
    }
    // Another operator withdrawing the held letter.
    void colleagueWithdrawsLetter()
    {
        heldLetter().insert(QStringLiteral("status"), QStringLiteral("revoked"));
        heldLetter().insert(QStringLiteral("public_state"), QStringLiteral("revoked"));
        heldLetter().insert(QStringLiteral("revoked_at"), QStringLiteral("2026-12-02T10:00:00.000Z"));
        heldLetter().insert(QStringLiteral("send_block_reason"), QStringLiteral("withdrawn"));
        heldLetter().insert(QStringLiteral("is_sendable"), false);
        documents->publish();
    }
    // Another operator's change of the letterhead: the signatory's title.
    void colleagueEditsLetterhead()
    {
        documents->stationery.insert(QStringLiteral("verify_signatory_title"), QStringLiteral("A colleague's title"));
        documents->publish();
    }

    // What of those changes the stand-in no longer holds once the operator's
    // write settled. An amendment sends the whole letter the operator
    // composed, by design, so the operator's own title may take the
    // colleague's place; the title from before both never comes back.
    // A letter the write deleted takes the change along.
    const QJsonObject *storedLetter() const
    {
        for (const QJsonObject &letter : documents->letters) {
            if (QUuid::fromString(letter.value(QStringLiteral("id")).toString()) == letterId)
                return &letter;
        }
        return nullptr;
    }
    QString colleaguesAmendmentLost(bool amending = false)
    {
        const QJsonObject *letter = storedLetter();
        const QString title = letter ? letter->value(QStringLiteral("project_title")).toString() : QString();
        if (letter && title != u"A colleague's title" && !(amending && title == kFaultTitle))
            return QStringLiteral("the colleague's title of the letter, now: ") + title;
        // The letters list shows the letter as it is stored.
        for (const VerifyCredential &shown : store().letters().credentials) {
            if (letter && shown.id == letterId && shown.projectTitle != title)
                return QStringLiteral("the letter's title, shown as ") + shown.projectTitle;
        }
        return {};
    }
    QString colleaguesWithdrawalLost() const
    {
        const QJsonObject *letter = storedLetter();
        if (!letter)
            return {};
        if (letter->value(QStringLiteral("status")).toString() != u"revoked"
            || letter->value(QStringLiteral("revoked_at")).toString() != u"2026-12-02T10:00:00.000Z")
            return QStringLiteral("the colleague's withdrawal of the letter, now: ")
                + letter->value(QStringLiteral("status")).toString();
        return {};
    }
    QString colleaguesLetterheadLost()
    {
        const QString title = documents->stationery.value(QStringLiteral("verify_signatory_title")).toString();
        if (title != u"A colleague's title")
            return QStringLiteral("the colleague's signatory title, now: ") + title;
        // The defaults sheet shows it, as read back or as the check found it.
        const QString shown = store().stationery().signatoryTitleDraft;
        return shown == title ? QString() : QStringLiteral("the colleague's signatory title, shown as ") + shown;
    }

    // The workspace's letters: what the check of a letter write whose answer
    // was lost reads.
    static localbackend::RequestMatch lettersRead()
    {
        return localbackend::RequestMatch::exact(QStringLiteral("GET"),
                                                 QStringLiteral("/rest/v1/orvo_verify_credential_read"));
    }

    static LORDraft faultDraft()
    {
        LORDraft draft;
        draft.bearerName = QStringLiteral("Bo Ray");
        draft.projectTitle = kFaultTitle;
        draft.bodyText = QStringLiteral("Body");
        draft.signatoryName = QStringLiteral("Ed");
        draft.validUntil = QDateTime(QDate(2030, 1, 2), QTime(12, 0), Qt::LocalTime);
        return draft;
    }

    int lettersTitled() const
    {
        int count = 0;
        for (const QJsonObject &letter : documents->letters)
            count += letter.value(QStringLiteral("project_title")).toString() == kFaultTitle;
        return count;
    }

    static constexpr char kMember[] = "4d000000-0000-4000-8000-000000000001";
    std::shared_ptr<localbackend::DocumentsStandIn> documents;
    QUuid letterId;
};

} // namespace orvo::test
