// The archived contacts sheet: its list and search, the narrowing ask past
// five hundred answers, restores one at a time, failures and a read-only
// workspace.
#include "DirectoryViewsTestSupport.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialFormHeader.h"
#include "directory/views/ArchivedContactsView.h"
#include "directory/views/DirectoryScreenState.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendTestSupport.h"
#include "support/Await.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// The archived sheet over an answer the test gives, with no debounce wait.
class ArchivedContactsTest : public ::testing::Test
{
protected:
    // The operations go in before a test opens a sheet. They capture the fixture and read its
    // fields at each call, so a test can change the archive or switch a failure on between two
    // calls.
    void SetUp() override
    {
        screen = &DirectoryScreenState::of(store);
        DirectoryContactOperations ops;
        // The query is recorded before the failure check, so a call that fails is counted too. The
        // limit of 500 is what the sheet must ask for, and the ask to narrow depends on the same
        // number.
        ops.listArchivedContacts = [this](QString query, qint64 limit) -> QCoro::Task<QList<LegacyContact>> {
            queries.append(query);
            EXPECT_EQ(limit, 500);
            if (listFailure)
                throw BackendError(*listFailure);
            QList<LegacyContact> out;
            for (const LegacyContact &c : archived) {
                // The query is used untrimmed and without regard to case, on the display name
                // only; an empty one lists the whole archive.
                if (query.isEmpty() || c.displayName.contains(query, Qt::CaseInsensitive))
                    out.append(c);
            }
            co_return out;
        };
        // The pause keeps the first restore under way while a test looks at restoring() and sends
        // a second request. The flag is false because a restore takes the contact out of the
        // archive.
        ops.setLegacyContactArchived = [this](bool archivedFlag, QUuid id) -> QCoro::Task<bool> {
            EXPECT_FALSE(archivedFlag);
            // A restore takes a moment, as on the server.
            QCoro::Task<void> waiting = sleepFor(std::chrono::milliseconds(50), CancelToken());
            co_await std::move(waiting);
            // A failed restore leaves the archive as it was, so a later reload still lists the
            // contact.
            if (!restoreSucceeds)
                co_return false;
            archived.removeIf([id](const LegacyContact &c) { return c.id == id; });
            co_return true;
        };
        screen->setOperations(ops);
        // Ana has an address, Bram an organisation and Cato neither, which covers the kinds of
        // second line. The restore test takes the first and the last of them.
        archived = {directoryViewsLegacy(QStringLiteral("Ana"), std::nullopt, QStringLiteral("ana@x.test")),
                    directoryViewsLegacy(QStringLiteral("Bram"), std::nullopt, std::nullopt, std::nullopt,
                                         QStringLiteral("Bram & Co")),
                    directoryViewsLegacy(QStringLiteral("Cato"))};
    }

    // The wait is replaced before show(), so no search on this sheet can start with the real
    // delay.
    std::unique_ptr<ArchivedContactsView> open(bool readOnly = false)
    {
        auto view = std::make_unique<ArchivedContactsView>(store, readOnly, [this] { ++closes; });
        view->setWait([](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; });
        view->show();
        return view;
    }

    // An error ends the wait as well as a list does, so true does not promise contacts. It judges
    // what the sheet holds at that moment and gives up with false after five seconds.
    static bool loaded(ArchivedContactsView &view)
    {
        return waitUntil([&] { return view.contacts().has_value() || view.error().has_value(); },
                         std::chrono::seconds(5));
    }

    DirectoryState store;
    DirectoryScreenState *screen = nullptr;
    QList<LegacyContact> archived;
    QStringList queries;
    // While set, each list call throws a BackendError with this text.
    std::optional<QString> listFailure;
    bool restoreSucceeds = true;
    int closes = 0;
};

TEST_F(ArchivedContactsTest, LoadsAtOnceListsAndSearches)
{
    auto view = open();
    EXPECT_FALSE(view->contacts().has_value()) << "the sheet opens loading";
    ASSERT_TRUE(loaded(*view));
    EXPECT_EQ(view->contacts()->size(), 3);
    // One empty entry means exactly one call, made without a search.
    EXPECT_EQ(queries, QStringList{QString()});
    EXPECT_EQ(view->header()->titleLabel()->text(), QStringLiteral("ARCHIVED CONTACTS"));
    // Rows are counted by their "second" labels: three contacts but two labels, since Cato has
    // nothing to show there.
    const QList<QLabel *> seconds = view->findChildren<QLabel *>(QStringLiteral("second"));
    QStringList secondLines;
    for (QLabel *l : seconds)
        secondLines.append(l->text());
    EXPECT_TRUE(secondLines.contains(QStringLiteral("ana@x.test")));
    EXPECT_TRUE(secondLines.contains(QStringLiteral("Bram & Co"))) << "an organisation shows as typed";
    EXPECT_EQ(secondLines.size(), 2) << "a contact with neither shows its name alone";

    view->setQuery(QStringLiteral("zz"));
    ASSERT_TRUE(loaded(*view));
    EXPECT_TRUE(view->contacts()->isEmpty());
    EXPECT_EQ(view->emptyLabel()->text(), QStringLiteral("No matching archived contacts."));
    view->setQuery(QStringLiteral("   "));
    ASSERT_TRUE(loaded(*view));
    EXPECT_EQ(queries.last(), QStringLiteral("   ")) << "a query of spaces is sent as typed";
    // With nothing archived and no query the text drops the word "matching", so the two empty
    // states can be told apart.
    archived.clear();
    view->setQuery(QString());
    ASSERT_TRUE(loaded(*view));
    EXPECT_EQ(view->emptyLabel()->text(), QStringLiteral("No archived contacts."));
    view->header()->closeButton()->click();
    EXPECT_EQ(closes, 1);
}

TEST_F(ArchivedContactsTest, FiveHundredAnswersAskToNarrow)
{
    // An answer as long as the limit may have been cut off, so 500 shows the ask and 499, which is
    // surely complete, does not.
    for (int count : {499, 500}) {
        archived.clear();
        for (int i = 0; i < count; ++i)
            archived.append(directoryViewsLegacy(QStringLiteral("P%1").arg(i)));
        auto view = open();
        ASSERT_TRUE(loaded(*view));
        EXPECT_EQ(view->limitLabel()->isVisibleTo(view.get()), count == 500) << count;
    }
}

// On one sheet the ask follows each answer: a search that narrows the list
// under five hundred takes it away, clearing the search brings it back.
TEST_F(ArchivedContactsTest, TheAskToNarrowFollowsEachAnswer)
{
    archived.clear();
    for (int i = 0; i < 500; ++i)
        archived.append(directoryViewsLegacy(QStringLiteral("P%1").arg(i)));
    auto view = open();
    ASSERT_TRUE(loaded(*view));
    struct Read
    {
        const char *query;
        qsizetype listed;
        bool asks;
    };
    // The names run from P0 to P499. "P1" matches P1, P10 to P19 and P100 to P199, which is 1 + 10
    // + 100 = 111; "P49" matches P49 and P490 to P499, which is 11.
    const Read reads[] = {{"P1", 111, false}, {"", 500, true}, {"P49", 11, false}};
    for (const Read &read : reads) {
        SCOPED_TRACE(read.query);
        // Counted before the query changes, so the wait below cannot be met by the answer of the
        // previous round.
        const qsizetype sent = queries.size();
        view->setQuery(QString::fromLatin1(read.query));
        ASSERT_TRUE(waitUntil([&] { return queries.size() > sent && view->contacts().has_value(); },
                              std::chrono::seconds(5)));
        EXPECT_EQ(view->contacts()->size(), read.listed);
        EXPECT_EQ(view->limitLabel()->isVisibleTo(view.get()), read.asks);
    }
}

TEST_F(ArchivedContactsTest, RestoresOneAtATimeAndReloads)
{
    auto view = open();
    ASSERT_TRUE(loaded(*view));
    // Copies, since the reload after a restore replaces the list they come from.
    const LegacyContact ana = view->contacts()->first();
    const LegacyContact cato = view->contacts()->last();
    view->restore(ana);
    EXPECT_TRUE(view->restoring().has_value());
    for (OrvoCompactButton *button : view->restoreButtons())
        EXPECT_FALSE(button->isEnabled());
    // This request must be dropped, not queued: had it run too, one contact would remain instead
    // of two.
    view->restore(cato);
    ASSERT_TRUE(waitUntil([&] { return !view->restoring() && view->contacts() && view->contacts()->size() == 2; },
                          std::chrono::seconds(5)));
    EXPECT_EQ(view->revision(), 1);
    EXPECT_EQ(archived.size(), 2) << "the second request during the first did nothing";
}

TEST_F(ArchivedContactsTest, AFailedRestoreOrListShowsItsTextWithRetry)
{
    restoreSucceeds = false;
    auto view = open();
    ASSERT_TRUE(loaded(*view));
    view->restore(view->contacts()->first());
    ASSERT_TRUE(waitUntil([&] { return view->error().has_value(); }, std::chrono::seconds(5)));
    EXPECT_EQ(view->errorLabel()->text(), QStringLiteral("The contact could not be restored."));
    EXPECT_TRUE(view->retryButton()->isVisibleTo(view.get()));

    listFailure = QStringLiteral("The Directory is not reachable.");
    view->retry();
    // The error of the failed restore is still a value here, so waiting for any error could end
    // too early; comparing the text waits for the list's own failure.
    ASSERT_TRUE(waitUntil([&] { return view->error() == listFailure; }, std::chrono::seconds(5)));
    listFailure.reset();
    view->retryButton()->click();
    ASSERT_TRUE(loaded(*view));
    EXPECT_EQ(view->contacts()->size(), 3);
}

TEST_F(ArchivedContactsTest, AReadOnlyWorkspaceSearchesButCannotRestore)
{
    auto view = open(true);
    ASSERT_TRUE(loaded(*view));
    // Without this check the loop would pass on a sheet that shows no restore buttons at all.
    ASSERT_FALSE(view->restoreButtons().isEmpty());
    for (OrvoCompactButton *button : view->restoreButtons())
        EXPECT_FALSE(button->isEnabled());
    // Of the three names only Ana contains "an" when case is ignored.
    view->setQuery(QStringLiteral("an"));
    ASSERT_TRUE(loaded(*view));
    EXPECT_EQ(view->contacts()->size(), 1);
}

} // namespace
} // namespace orvo::test
