// The letters' list on the Documents page as the operator and a screen
// reader meet it: each row named by what it shows, the keys' row on the
// chosen letter, and the place in the list kept when the letters are read
// anew with another letter among them.
#include "publishing/letters/LettersPageFixture.h"

#include "publishing/letters/views/LettersListView.h"
#include "publishing/screens/documents/PublishingDocumentsPage.h"
#include "support/Await.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

TEST_F(LettersPageTest, TheListsRowsAreNamedFollowTheChosenLetterAndKeepTheirPlace)
{
    QList<QUuid> ids;
    for (int i = 0; i < 40; ++i)
        ids.append(addLetter({{"project_title", QStringLiteral("Linen %1").arg(i)}, {"bearer_name", "Camille Moreau"},
                              {"issue_label", "Issue 7"}}));
    makePage();
    LettersListView &view = list();
    ASSERT_EQ(view.rows().size(), ids.size());
    EXPECT_EQ(view.accessibleName(), QStringLiteral("Letters"));

    const std::optional<int> at = view.rowOf(ids.at(25));
    ASSERT_TRUE(at);
    const QString named = view.model()->index(*at, 0).data(Qt::AccessibleTextRole).toString();
    for (const char *part : {"CAMILLE MOREAU", "Linen 25", "Issue 7"})
        EXPECT_TRUE(named.contains(QString::fromUtf8(part))) << named.toStdString();

    // Chosen by the store: painted chosen, and the keys stand on its row.
    select(ids.at(25));
    EXPECT_TRUE(view.rows().at(*at).selected);
    EXPECT_EQ(view.currentIndex().row(), *at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.verticalScrollBar()->value() > 0; }, 5000))
        << "a new selection is brought into view";

    // Read anew with a colleague's letter among them: the list is made
    // again, and stands where it stood, on the same letter.
    const int place = view.verticalScrollBar()->value();
    addLetter({{"project_title", "A colleague's letter"}});
    load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.rows().size() == ids.size() + 1; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.verticalScrollBar()->value(), place);
    ASSERT_TRUE(view.rowOf(ids.at(25)));
    EXPECT_EQ(view.currentIndex().row(), *view.rowOf(ids.at(25)));
}

} // namespace
} // namespace orvo::test
