// The refresh table's own cases: what it must catch in a screen that lays a
// piece out late, shown on the stand-in's notes (ToyNote.h).
#include "ToyNote.h"

#include "support/Await.h"
#include "support/DemoWorkspaceTest.h"
#include "support/ScreenRefresh.h"

#include <QHash>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace orvo::test {
namespace {

// The notes in a column, one line each, and a card at the column's end that
// sums them up, made anew whenever what it says changes. The card goes in
// before the lines change, so Qt's queued show of it comes before the layout
// pass the change asks for, unless something lays the column out first.
class ToyNoteColumn : public QScrollArea
{
public:
    // Starts with no card and no lines; the first load() fills them in. The client is kept by
    // reference, so it must outlive the column.
    ToyNoteColumn(const BackendClient &client, bool showsNewCard) : m_client(client), m_showsNewCard(showsNewCard)
    {
        auto *column = new QWidget;
        m_layout = new QVBoxLayout(column);
        setWidget(column);
        setWidgetResizable(true);
        resize(400, 400);
    }

    // A coroutine that goes on using this column after its answer lands, so the column has to stay
    // alive until the task ends; the cases below await it each time.
    QCoro::Task<void> load()
    {
        QCoro::Task<QJsonValue> listing = m_client.rest().rpc(QString::fromLatin1(kToyList), QJsonObject{});
        const QJsonValue rows = co_await std::move(listing);
        take(rows.toArray());
    }

    // An id with no line yet gives an empty string, so a check made too early compares unequal
    // instead of reading a null label.
    QString line(const QString &id) const { return m_lines.contains(id) ? m_lines.value(id)->text() : QString(); }

private:
    void take(const QJsonArray &rows)
    {
        qsizetype letters = 0;
        for (const QJsonValue &row : rows)
            letters += row.toObject().value("text").toString().size();
        const QString summary = QStringLiteral("%1 notes, %2 letters").arg(rows.size()).arg(letters);
        // The card is remade only if the summary differs. Putting "Rose & Thorn, longer" in place
        // of "Note 5" takes that note from 6 letters to 20, spaces and punctuation counted, so the
        // card is replaced; reading the same rows again keeps it.
        if (!m_card || m_card->text() != summary) {
            QLabel *old = m_card;
            m_card = new QLabel(summary);
            m_card->setFixedHeight(240);
            m_layout->addWidget(m_card);
            // Until it is shown, a new card takes no room in the layout. If the column is laid out
            // in that gap, with the old card already hidden, it comes out 240 pixels shorter and a
            // scroll near its end is clamped.
            if (m_showsNewCard)
                m_card->show();
            if (old) {
                // Hiding frees the old card's room at once, while the deletion waits for the event
                // loop; without it both cards would take up room until then.
                old->hide();
                old->deleteLater();
            }
        }
        for (const QJsonValue &row : rows) {
            const QString id = row.toObject().value("id").toString();
            // A reference into the hash: a new id gets a null entry, and the label made below is
            // stored through it. Nothing may be inserted into m_lines while it is in use.
            QLabel *&line = m_lines[id];
            if (!line) {
                line = new QLabel;
                // A line's height never depends on its text, so an edited note changes the
                // column's height only through the card. Thirty lines take 1200 pixels, well over
                // the 400 of the view.
                line->setFixedHeight(40);
                // The card is already last in the layout, so this index puts the line just above
                // it and after the earlier lines.
                m_layout->insertWidget(m_layout->count() - 1, line);
                line->show();
            }
            line->setText(row.toObject().value("text").toString());
        }
    }

    const BackendClient &m_client;
    bool m_showsNewCard;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QLabel> m_card;
    QHash<QString, QLabel *> m_lines;
};

class ScreenRefreshSelfTest : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        notes = installToyNotes(standIn);
    }

    // What the table reported of the column, not failing this test.
    std::vector<std::string> reported(bool showsNewCard)
    {
        // Ids are padded to two digits, n00 to n29, so the later changes to n05 and n01 rewrite
        // lines that exist and add none.
        for (int i = 0; i < 30; ++i)
            notes->byId.insert(QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Note %1").arg(i));
        const BackendClient &client = runs.manager().client();
        std::unique_ptr<ToyNoteColumn> column;
        const ScreenRefreshRow row{
            "a column of notes",
            [&]() -> QWidget * {
                // The column is owned outside the row, because the later steps and checks reach it
                // through the same pointer.
                column = std::make_unique<ToyNoteColumn>(client, showsNewCard);
                column->show();
                await(column->load());
                return column.get();
            },
            [&](QWidget &) { return ScreenWork{nullptr, nullptr, column.get(), {}}; },
            [&] { await(column->load()); },
            [&] {
                notes->byId.insert(QStringLiteral("n05"), QStringLiteral("Rose & Thorn, longer"));
                await(column->load());
            },
            [&] {
                QCoro::Task<QJsonValue> saving = client.rest().rpc(
                    QString::fromLatin1(kToySave), {{"p_id", "n01"}, {"p_text", "Linen, kept"}});
                await(std::move(saving));
                await(column->load());
            },
            [&](QWidget &) { return column->line(QStringLiteral("n05")) == QStringLiteral("Rose & Thorn, longer"); },
            [&](QWidget &) { return column->line(QStringLiteral("n01")) == QStringLiteral("Linen, kept"); },
        };
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            runScreenRefreshRow(row);
        }
        std::vector<std::string> failures;
        for (int i = 0; i < results.size(); ++i) {
            // Keeps fatal and non-fatal failures alike and drops other results.
            if (results.GetTestPartResult(i).failed())
                failures.emplace_back(results.GetTestPartResult(i).message());
        }
        return failures;
    }

    std::shared_ptr<ToyNotes> notes;
};

TEST_F(ScreenRefreshSelfTest, APieceMadeAnewAndLeftToItsQueuedShowMovesTheScroll)
{
    const struct
    {
        const char *name;
        bool showsNewCard;
        bool fails;
    } cases[] = {
        {"the card shown as it goes in", true, false},
        {"the card left to its queued show", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> failures = reported(c.showsNewCard);
        // Looks for this one rule's words, so another failure cannot pass for a moved scroll.
        const bool scrollMoved = std::any_of(failures.cbegin(), failures.cend(), [](const std::string &f) {
            return f.find("the view stays where it was put") != std::string::npos;
        });
        EXPECT_EQ(scrollMoved, c.fails);
        // The sound column must give no failure of any kind, so whatever was intercepted is raised
        // again here as this test's own.
        if (!c.fails) {
            for (const std::string &f : failures)
                ADD_FAILURE() << f;
        }
    }
}

} // namespace
} // namespace orvo::test
