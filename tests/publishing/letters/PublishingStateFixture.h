/*
 * Gives tests a PublishingState wired to the documents service of one backend workspace, with
 * helpers that seed a letter, run a read to its end and fill a draft. SetUp needs the base's http
 * and service first, and TearDown drops the store before the base takes its own turn. addLetter
 * changes the backend only, so the store lists the letter after its next read.
 */
#pragma once

#include "publishing/DocumentsServiceTestSupport.h"
#include "editorial/EditorialService.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "publishing/letters/PublishingState.h"

#include <QJsonObject>

#include <memory>

namespace orvo::test {

// The Publishing store over the documents of one workspace on the stand-in.
class PublishingStateTest : public DocumentsServiceTest
{
protected:
    void SetUp() override
    {
        DocumentsServiceTest::SetUp();
        store = std::make_unique<PublishingState>(std::nullopt, std::make_shared<EditorialService>(*http), keychain);
        store->setService(*service);
    }

    void TearDown() override
    {
        store.reset();
        DocumentsServiceTest::TearDown();
    }

    static TenantContext context(bool readOnly = false)
    {
        TenantContext made;
        made.tenantId = tenant();
        made.isReadOnly = readOnly;
        return made;
    }

    // A letter on the stand-in, published; answers its id.
    QUuid addLetter(const QJsonObject &facts)
    {
        const QJsonObject row = documents->letterRow(facts);
        documents->letters.append(row);
        publish();
        // Taken from the stored row, so it equals the id the store will read.
        return QUuid::fromString(row.value(QStringLiteral("id")).toString());
    }

    void load() { run(store->loadLetters(context())); }

    // What a complete composer holds.
    static LORDraft validDraft(const QString &bearer = QStringLiteral("Ana Lis"))
    {
        // Built anew on each call, so a test may blank a field freely.
        LORDraft draft;
        draft.bearerName = bearer;
        draft.bearerEmail = QStringLiteral("ana@example.org");
        draft.projectTitle = QStringLiteral("Linen");
        draft.bodyText = QStringLiteral("Body");
        draft.signatoryName = QStringLiteral("Ed");
        draft.validUntil = QDateTime(QDate(2030, 6, 30), QTime(12, 0), Qt::LocalTime);
        return draft;
    }

    InMemoryKeychainStore keychain;
    std::unique_ptr<PublishingState> store;
};

} // namespace orvo::test
