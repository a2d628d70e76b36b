#pragma once

#include "design/theme/ThemeManager.h"
#include "support/ScreenshotGuard.h"
#include "directory/DirectoryState.h"
#include "directory/views/DirectoryRecordFeedback.h"
#include "directory/views/DirectoryRecordHeader.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"
#include "support/ScreenRefresh.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace orvo::test {

inline DirectoryMember directoryViewsMember(const QString &id, const QString &name,
                                            const QString &status = QStringLiteral("confirmed"),
                                            std::optional<QString> city = std::nullopt,
                                            std::optional<QString> presence = std::nullopt,
                                            std::optional<QString> approval = std::nullopt, bool vip = false)
{
    QJsonObject row{{QStringLiteral("connection_id"), QStringLiteral("c-") + id},
                    {QStringLiteral("member_id"), id},
                    {QStringLiteral("display_name"), name},
                    {QStringLiteral("is_vip"), vip},
                    {QStringLiteral("relationship_status"), status},
                    {QStringLiteral("connected_since"), QStringLiteral("2026-01-01T00:00:00.000Z")},
                    {QStringLiteral("tenant_is_vip"), vip},
                    {QStringLiteral("pending_active_upgrade"), false},
                    {QStringLiteral("role_title"), QStringLiteral("Photographer")}};
    if (city)
        row.insert(QStringLiteral("primary_city"), *city);
    if (presence)
        row.insert(QStringLiteral("presence_city"), *presence);
    if (approval)
        row.insert(QStringLiteral("approval_status"), *approval);
    return DirectoryMember::fromJson(JsonReader(row));
}

inline LegacyContact directoryViewsLegacy(const QString &name, std::optional<QUuid> linkedTo = std::nullopt,
                                          std::optional<QString> email = std::nullopt,
                                          std::optional<QString> city = std::nullopt,
                                          std::optional<QString> organization = std::nullopt)
{
    LegacyContact contact;
    contact.id = QUuid::createUuid();
    contact.firstName = name;
    contact.displayName = name;
    contact.orvoMemberId = linkedTo;
    contact.primaryEmail = email;
    contact.city = city;
    contact.organization = organization;
    return contact;
}

// Whether a widget shows under `page` or will once the event loop shows the
// children added since: only a widget or ancestor hidden on purpose is out.
inline bool shownOrAboutToShow(const QWidget &widget, const QWidget &page)
{
    for (const QWidget *w = &widget; w && w != &page; w = w->parentWidget())
        if (w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden))
            return false;
    return true;
}

// Whether a person page's sections are still on their first reads: the brand
// panel's "Loading…" (the line stays in the panel, hidden, once its read is
// done) or a section's spinner.
inline bool personPageLoading(QWidget &page)
{
    for (QWidget *line : page.findChildren<QWidget *>(QStringLiteral("panelProgress")))
        if (shownOrAboutToShow(*line, page))
            return true;
    for (QProgressBar *bar : page.findChildren<QProgressBar *>())
        if (shownOrAboutToShow(*bar, page))
            return true;
    return false;
}

// Saves a widget's picture under the build folder's screenshots.
inline bool saveDirectoryScreenshot(QWidget &widget, const QString &name)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/directory"));
    QDir().mkpath(dir);
    return screenshotMayBeSaved(name) && widget.grab().toImage().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Sets the theme for a test and puts the previous one back.
class DirectoryThemeScope
{
public:
    explicit DirectoryThemeScope(const QString &mode)
        : m_previous(ThemeManager::shared().mode())
    {
        ThemeManager::shared().setMode(mode);
    }
    ~DirectoryThemeScope() { ThemeManager::shared().setMode(m_previous); }

private:
    QString m_previous;
};

// A record page at work for the refresh table: its record (the scroll area
// of this name) scrolled half way and the record actions' group button
// focused.
inline ScreenWork directoryRecordPageAtWork(QWidget &page, const QString &scrollName)
{
    auto *scroll = page.findChild<QScrollArea *>(scrollName);
    EXPECT_NE(scroll, nullptr);
    auto *actions = page.findChild<DirectoryRecordActions *>();
    EXPECT_NE(actions, nullptr);
    if (!scroll || !actions)
        return {};
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the record scrolls";
    actions->groupButton()->setFocus(Qt::TabFocusReason);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 7);
    return ScreenWork{nullptr, nullptr, scroll, {}};
}

// Watches a page's failure line on every change the page hears, right after
// the page has heard it: a line the page made then must already be shown. A
// line left to Qt's queued show is missing from the frame drawn as the
// action ends, and whoever reads the page then takes the failure for done.
class LineShownAsMade
{
public:
    // Made after the page, so its checks run after the page's own handlers.
    LineShownAsMade(DirectoryState &store, QWidget &page, std::function<QLabel *()> line)
        : m_page(&page)
        , m_line(std::move(line))
    {
        const auto look = [this] { check(); };
        m_connections = {QObject::connect(&store, &WorkspaceStore::changed, &page, look),
                         QObject::connect(&DirectoryRecordFeedback::of(store), &DirectoryRecordFeedback::changed, &page, look)};
    }
    ~LineShownAsMade()
    {
        for (const QMetaObject::Connection &c : m_connections)
            QObject::disconnect(c);
    }
    LineShownAsMade(const LineShownAsMade &) = delete;
    LineShownAsMade &operator=(const LineShownAsMade &) = delete;

    // Each line seen made but not yet shown, by its text.
    const QStringList &late() const { return m_late; }

private:
    void check()
    {
        QLabel *line = m_page ? m_line() : nullptr;
        if (line && !line->isVisibleTo(m_page) && !(line->isHidden() && line->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            m_late.append(line->text());
    }

    QPointer<QWidget> m_page;
    std::function<QLabel *()> m_line;
    std::vector<QMetaObject::Connection> m_connections;
    QStringList m_late;
};

} // namespace orvo::test
