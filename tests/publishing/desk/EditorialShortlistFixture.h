#pragma once

// The Team Shortlist page over EditorialDeskTest's desk, offscreen, with the
// removal notice and confirmation above it: the fixture of the shortlist's
// view tests, its typed people and screenshots in both themes under
// build/tests/publishing/desk/screenshots/editorial-shortlist/.
#include "publishing/EditorialDeskFixture.h"

#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"
#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/desk/EditorialShortlistRules.h"
#include "publishing/screens/desk/EditorialRemovalConfirmation.h"
#include "publishing/screens/desk/EditorialRemovalNotice.h"
#include "publishing/screens/desk/EditorialShortlistPage.h"
#include "publishing/screens/desk/EditorialShortlistRows.h"
#include "support/ScreenshotGuard.h"

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QJsonArray>
#include <QSettings>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>

namespace orvo::test {

// The number is padded to two digits: shortlistId(7) ends in 000000000107. Values from 0 to 99
// keep the last group at twelve digits; 100 would make it thirteen and no longer a UUID.
inline QString shortlistId(int n)
{
    return QStringLiteral("7e000000-0000-4000-8000-0000000001%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Padded in the same way, under a different first group, so a colleague never shares an id with an
// entry.
inline QString colleagueId(int n)
{
    return QStringLiteral("7b000000-0000-4000-8000-0000000000%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A typed person: no Directory lookups, so the rows show what the test says.
inline QJsonObject shortlistPerson(const QString &name, const QJsonObject &extra = {})
{
    QJsonObject identity{{"state", "available"}, {"kind", "manual"}, {"name", name}, {"reference_revision", 1}};
    // Extra fields go in last and insert replaces an existing key, so a test can override the
    // defaults, such as the state, as well as add to them.
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        identity.insert(it.key(), it.value());
    return identity;
}

// Here the extra fields land on the entry, beside the identity and not inside it: a city given to
// shortlistPerson belongs to the person, a current_city given here to the entry.
inline QJsonObject shortlistEntry(int n, const QJsonObject &identity, const QJsonObject &extra = {},
                           const QString &issue = kDeskIssueA)
{
    QJsonObject entry = deskEntryJson(shortlistId(n), issue, identity);
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        entry.insert(it.key(), it.value());
    return entry;
}

class EditorialShortlistTest : public EditorialDeskTest
{
protected:
    void SetUp() override
    {
        EditorialDeskTest::SetUp();
        registerBundledFonts();
        // QSettings outlasts a test, so a sort order stored by one would otherwise still be there
        // for the next.
        QSettings().remove(QStringLiteral("tovel.editorial.shortlist.sort"));
        QSettings().remove(QStringLiteral("tovel.editorial.shortlist.ascending"));
    }
    void TearDown() override
    {
        // The widgets go before the base TearDown because they were built over its desk.
        m_page.reset();
        m_window.reset();
        ThemeManager::shared().setMode(QStringLiteral("dark"));
        EditorialDeskTest::TearDown();
    }

    // Four people on Issue A whose names, cities, disciplines and interests
    // tell every sort apart; the operator picked the second.
    void fourPeople()
    {
        // Number-aware order puts Item 2 before Item 10, plain character order the reverse. The
        // lower-case item 3 falls between them only if case is ignored too, and the two named Item
        // 2 force a tie.
        data->entries = {
            shortlistEntry(1, shortlistPerson("Item 10", {{"city", "Paris"}, {"disciplines", QJsonArray{"writer"}}})),
            shortlistEntry(2, shortlistPerson("Item 2", {{"disciplines", QJsonArray{"stylist"}}}),
                           {{"current_city", "Amsterdam"}, {"agency_label", "North & Co"}}),
            shortlistEntry(3, shortlistPerson("item 3", {{"city", "Berlin"}, {"disciplines", QJsonArray{"art_director"}}})),
            shortlistEntry(4, shortlistPerson("Item 2", {{"city", "Paris"}, {"disciplines", QJsonArray{"writer"}}})),
        };
        // Two on the second counting the operator's pick, as on the fourth.
        interested(2, 1);
        interested(3, 1);
        interested(4, 2);
        loaded();
        // The operator's own pick, under the id the stand-in knows them by.
        QJsonObject picks = data->picks.value(shortlistId(2));
        // The pick waits until after loaded() because it needs the signed-in actor's id. value()
        // returned a copy, so the changed object is written back, and the second load brings it
        // into the desk.
        picks.insert(lowerUuidText(*desk().access()->actorId),
                     QJsonObject{{"starred", true}, {"revision", 1}, {"name", "Dena Okoro"}});
        data->picks.insert(shortlistId(2), picks);
        load(true);
    }
    // `count` colleagues interested in entry n; the fourth one has left.
    void interested(int n, int count)
    {
        // Replaces whatever picks entry n had. Count may run from 0 to 5, the number of names; a
        // count of 4 gives three active colleagues and one inactive.
        QJsonObject picks;
        const char *names[] = {"Ada One", "Bo Two", "Cy Three", "Dee Four", "Eli Five"};
        for (int i = 0; i < count; ++i) {
            QJsonObject pick{{"starred", true}, {"revision", 1}, {"name", names[i]}};
            if (i == 3)
                pick.insert(QStringLiteral("active"), false);
            picks.insert(colleagueId(i), pick);
        }
        data->picks.insert(shortlistId(n), picks);
    }

    QStringList visibleNames() const
    {
        // The last digit of the id is added to the name, so the two people called Item 2 read as
        // Item 2/2 and Item 2/4.
        QStringList names;
        for (const EditorialEntry &entry : visibleShortlist(const_cast<EditorialShortlistTest *>(this)->desk(), view))
            names.append(entry.identity.name + QLatin1Char('/') + uuidText(entry.id).right(1));
        return names;
    }

    EditorialShortlistPage &page(QSize size = {1100, 520})
    {
        // The size counts only when the window is built; later calls return the existing page and
        // ignore it. Use rebuildPage to change it.
        if (!m_page) {
            m_window = std::make_unique<QWidget>();
            auto *layout = new QVBoxLayout(m_window.get());
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            m_notice = new EditorialRemovalNotice(desk(), view, m_window.get());
            layout->addWidget(m_notice);
            m_confirmation = new EditorialRemovalConfirmation(desk(), view, m_window.get());
            layout->addWidget(m_confirmation);
            m_page = std::make_unique<EditorialShortlistPage>(desk(), view, m_window.get());
            layout->addWidget(m_page.get());
            m_window->resize(size);
            m_window->show();
            QApplication::setActiveWindow(m_window.get());
            QApplication::processEvents();
        }
        return *m_page;
    }
    void rebuildPage(QSize size)
    {
        // The page is a child of the window but is also held by its own pointer. Dropping the
        // window first would delete the page and leave that pointer to delete it again.
        m_page.reset();
        m_window.reset();
        page(size);
    }
    QWidget *viewport() { return page().table()->listView()->viewport(); }
    QPoint rowPoint(int row) { return page().rowRect(row).topLeft() + QPoint(120, 30); }
    void clickRow(int row) { QTest::mouseClick(viewport(), Qt::LeftButton, {}, rowPoint(row)); }
    QString rowName(int row) { return page().model()->entry(row).identity.name; }
    std::optional<QString> helpAt(const QPoint &at)
    {
        // The help event is sent straight to the viewport, so no hover delay has to pass. No value
        // means that no tooltip is showing.
        QHelpEvent help(QEvent::ToolTip, at, viewport()->mapToGlobal(at));
        QApplication::sendEvent(viewport(), &help);
        if (!QToolTip::isVisible())
            return std::nullopt;
        return QToolTip::text();
    }
    QList<QJsonObject> mutations(const char *action) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &call : standIn.callsOf(procedure(EditorialDeskState::kMutateProcedure))) {
            if (call.value(QStringLiteral("p_action")).toString() == QLatin1String(action))
                found.append(call.value(QStringLiteral("p_payload")).toObject());
        }
        return found;
    }
    void setFilter(const std::function<void(EditorialDeskState::Filters &)> &change)
    {
        // Works on a copy and hands it back whole, so filters that the change leaves alone keep
        // their values.
        EditorialDeskState::Filters filters = desk().filters();
        change(filters);
        desk().setFilters(filters);
    }

    void screenshots(const QString &name, const std::function<void()> &arrange = {})
    {
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/editorial-shortlist"));
        QDir().mkpath(dir);
        for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
            // The theme is set before page() so that a page built in this pass starts out in it.
            ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
            OrvoProxyStyle style;
            page();
            m_window->setPalette(orvoQPalette(a));
            m_window->setAutoFillBackground(true);
            for (QWidget *w : m_window->findChildren<QWidget *>())
                w->setStyle(&style);
            // Runs in both passes, because the first one's page is gone by the second and anything
            // arranged on it went too.
            if (arrange)
                arrange();
            QApplication::processEvents();
            const QString file = QStringLiteral("%1-%2.png").arg(name, a == Appearance::Dark ? "dark" : "light");
            EXPECT_TRUE(orvo::test::saveScreenshot(m_window->grab(), QDir(dir).filePath(file))) << file.toStdString();
            // setStyle does not take ownership, and the style ends with this pass, so the widgets
            // using it must be destroyed first.
            m_page.reset();
            m_window.reset();
        }
    }

    EditorialDeskViewState view{EditorialDeskInputs{}};
    EditorialRemovalNotice *m_notice = nullptr;
    EditorialRemovalConfirmation *m_confirmation = nullptr;

private:
    // Declared before the page so that it is destroyed after it, members being destroyed in
    // reverse order.
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<EditorialShortlistPage> m_page;
};

} // namespace orvo::test
