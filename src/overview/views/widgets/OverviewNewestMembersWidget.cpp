/*
 * Shows the newest members as pages of rows inside a list frame that handles loading, error and
 * empty states. The store drives it: its changed signal runs follow(), which passes the state and
 * the item identities to the frame, and the frame calls back into makePages() for the rows. The
 * first show starts a single load, whose result comes back through that same signal. A press on a
 * row goes to openMember(), which hands the selection over as a callback.
 */
#include "overview/views/widgets/OverviewNewestMembersWidget.h"

#include "appstate/AppState.h"
#include "design/brand/IridescentWordmark.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/plate/WidgetPersonMark.h"
#include "design/surfaces/OrvoIridescentRevealBorderModifier.h"
#include "design/theme/Fonts.h"
#include "design/theme/MotionPreference.h"
#include "discovery/DiscoveryState.h"
#include "overview/feeds/OverviewPeopleLines.h"
#include "overview/feeds/OverviewWidgetPages.h"
#include "overview/views/widgets/OverviewCardKit.h"
#include "overview/views/widgets/OverviewListWidgetFrame.h"
#include "overview/views/widgets/OverviewWidgetRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

OverviewNewestMembersWidget::OverviewNewestMembersWidget(WidgetSize size, bool isEditing, AppState *app,
                                                         DiscoveryState *discovery, ConnectionMonitor *monitor,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_editing(isEditing)
    , m_app(app)
    , m_discovery(discovery)
{
    setObjectName(QStringLiteral("newestMembers"));
    // The motion preference is read once, so a later change does not reach a wordmark already
    // built.
    auto *wordmark = new IridescentWordmark(QStringLiteral("NEW TO ORVO"), 12,
                                            !MotionPreference::shared().reduceMotion());
    wordmark->setUsesToolbarPadding(true);
    wordmark->setContentsMargins(-18, -2, 0, -2);
    m_frame = new OverviewListWidgetFrame(wordmark, 18, 0, QStringLiteral("Nobody new."), monitor, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
    // Installed before the first follow(), so the frame has its page maker by the time it receives
    // any content.
    m_frame->scroller()->setPageMaker([this](QSize page, QWidget *owner) { return makePages(page, owner); });
    if (m_discovery)
        connect(m_discovery, &WorkspaceStore::changed, this, &OverviewNewestMembersWidget::follow);
    follow();
}

void OverviewNewestMembersWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loadAsked || !m_discovery || !m_app)
        return;
    // Set just before the load starts, so hiding and showing the widget again does not repeat the
    // request.
    m_loadAsked = true;
    m_app->runDetached(m_discovery->loadNewestMembers(kNewestLimit));
}

void OverviewNewestMembersWidget::follow()
{
    if (!m_discovery) {
        m_frame->showContent({});
        return;
    }
    const QList<DiscoveryMember> &members = m_discovery->newestMembers();
    m_frame->showContent({m_discovery->newestLoading(), m_discovery->newestError(), !members.isEmpty()});
    QStringList ids;
    QStringList shown;
    for (const DiscoveryMember &member : members) {
        ids.append(member.memberId);
        // One string per member, matching `ids` by position. It joins what the row displays, so a
        // new name or a new picture changes it; a missing picture leaves the part after the line
        // break empty.
        shown.append(member.displayName + QLatin1Char('\n') + member.avatarUrl.value_or(QString()));
    }
    m_frame->noteItems(ids, shown);
}

bool OverviewNewestMembersWidget::openMember(const DiscoveryMember &member)
{
    if (!m_app || !m_discovery)
        return false;
    // The callback holds a guarded pointer and its own copy of the id, never this widget, so it
    // depends on neither the widget nor the list entry still existing.
    QPointer<DiscoveryState> discovery(m_discovery);
    return openFromOverview(*m_app, TovelDestination::moduleOnly(TovelModule::discovery),
                            [discovery, id = member.memberId] {
                                if (discovery)
                                    discovery->setSelectedMemberId(id);
                            });
}

QList<QWidget *> OverviewNewestMembersWidget::makePages(QSize pageSize, QWidget *parent)
{
    QList<QWidget *> built;
    if (!m_discovery)
        return built;
    const auto pages = cutOverviewPages(m_discovery->newestMembers(), m_size,
                                        [](const DiscoveryMember &member) { return member.memberId; });
    const int rows = overviewRowsPerPage(m_size);
    // Divided by the rows a full page holds, so a shorter last page keeps the same row height. The
    // division drops the remainder: 200 over 3 rows gives 66 each and leaves 2 over.
    const int rowHeight = pageSize.height() / rows;
    const qreal markSize = m_size == WidgetSize::s ? 36 : 32;
    for (const auto &page : pages) {
        QList<QWidget *> shown;
        for (const DiscoveryMember &member : page.items) {
            // One answer feeds both the mark and the border, so they light up together.
            const bool lit = m_frame->isGlowing(member.memberId);
            OverviewWidgetRow::Parts parts;
            parts.mark = new WidgetPersonMark(member.avatarUrl, member.displayName, markSize, lit);
            parts.name = member.displayName;
            parts.line = overviewMemberLine(member);
            auto *row = new OverviewWidgetRow(std::move(parts), m_editing, nullptr);
            row->setObjectName(QStringLiteral("member-") + member.memberId);
            auto *border = new OrvoIridescentRevealBorderModifier(row, lit);
            Q_UNUSED(border);
            // The member is captured by value, because the store may replace its list while the
            // row is still on screen.
            connect(row, &OverviewWidgetRow::opened, this, [this, member] { openMember(member); });
            shown.append(row);
        }
        built.append(overviewRowPage(page.id, shown, rowHeight, parent));
    }
    return built;
}

} // namespace orvo
