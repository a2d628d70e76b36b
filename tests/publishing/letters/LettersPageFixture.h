/*
 * Builds a Documents page over the base fixture's store and gives tests short ways to reach its
 * letter list and detail. A test adds letters, calls makePage to show the page and load them, then
 * moves the store's selection with select. The accessors dereference the current page, so one has
 * to exist before they are called. Documents load after the selection changes, so checks on them
 * wait for canvasSettled.
 */
#pragma once

// The Documents page on its letters offscreen over the stand-in, for the
// letters page's tests.
#include "publishing/letters/PublishingStateFixture.h"

#include "design/document/DocumentKit.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/letters/views/LetterDetailColumn.h"
#include "publishing/letters/views/LetterDetailView.h"
#include "publishing/letters/views/LetterDocumentCanvas.h"
#include "publishing/letters/views/LettersListView.h"
#include "publishing/screens/documents/PublishingDocumentsPage.h"
#include "support/Await.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

namespace orvo::test {

class LettersPageTest : public PublishingStateTest
{
protected:
    void TearDown() override
    {
        // The page was built over the base fixture's store, so it is destroyed before the base
        // class starts its own teardown.
        page.reset();
        PublishingStateTest::TearDown();
    }

    // A null tenantName keeps the name that context() supplies. A second call replaces the earlier
    // page, which lives until the new one is constructed.
    PublishingDocumentsPage &makePage(bool readOnly = false, const char *tenantName = "Salt & Cedar")
    {
        TenantContext made = context(readOnly);
        if (tenantName)
            made.tenantName = QString::fromUtf8(tenantName);
        page = std::make_unique<PublishingDocumentsPage>(*store, callSheets, made, nullptr);
        page->resize(1200, 900);
        page->show();
        run(store->loadLetters(made));
        return *page;
    }
    LettersListView &list() { return *page->letterList(); }
    LetterDetailView &detail() { return *page->letterDetail()->detail(); }
    QStringList titles()
    {
        QStringList shown;
        for (const LetterRowText &row : list().rows())
            shown.append(row.title);
        return shown;
    }
    // A letter with its rendered PDF stored.
    QUuid addRendered(QJsonObject facts)
    {
        QJsonObject row = documents->letterRow(facts);
        documents->storeRenderedLetter(row);
        documents->letters.append(row);
        publish();
        return QUuid::fromString(row.value(QStringLiteral("id")).toString());
    }
    void select(const QUuid &id)
    {
        store->selectCredential(id);
        QCoreApplication::processEvents();
    }
    // A letter without a PDF settles too, so this alone does not mean that a document is shown.
    bool canvasSettled()
    {
        return !detail().canvas()->isLoading();
    }
    // The page on a revoked letter whose detail is longer than its view: the
    // detail's bar once its document is shown (null if it never is).
    QScrollBar *openLongRevokedLetter()
    {
        const QUuid id = addRendered({{"project_title", "Linen"},
                                      {"body_text", QStringLiteral("linen ").repeated(200)},
                                      {"status", "revoked"},
                                      {"public_state", "revoked"}});
        makePage();
        // Withdrawn, it is listed under Past.
        store->setSegment(LettersSegment::past);
        select(id);
        if (!waitUntil([&] { return canvasSettled() && detail().canvas()->hasDocument(); }, kStandInFinishes))
            return nullptr;
        // The document's preview is a scroll area as well, so a recursive search could return the
        // wrong bar.
        auto *area = detail().findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
        return area ? area->verticalScrollBar() : nullptr;
    }

    // Declared before page, so that reverse-order destruction would also drop the page first.
    CallSheetState callSheets;
    std::unique_ptr<PublishingDocumentsPage> page;
};

} // namespace orvo::test
