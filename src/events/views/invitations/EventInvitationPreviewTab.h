#pragma once

#include "appstate/TenantContext.h"
#include "events/records/EventRow.h"
#include "events/views/invitations/InvitationTabTexts.h"

#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;

namespace orvo {

class EventsState;
class InvitationPreviewPane;
class TovelImageCache;

// The Invitations tab of the event detail: the invitation preview pane
// (the member-app card in its phone frame, or the rendered e-mail) beside a
// read-only summary of the event's invitation fields. It edits nothing; it
// follows the store's copy of its event and the hero and wordmark addresses
// the store publishes. Expanding the pane hides the summary.
class EventInvitationPreviewTab final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kCardScale = 0.72;

    EventInvitationPreviewTab(EventsState &state, std::optional<TenantContext> context, TovelImageCache *images,
                              EventRow event, QWidget *parent = nullptr);
    ~EventInvitationPreviewTab() override;

    InvitationPreviewPane *pane() const noexcept { return m_pane; }
    bool previewExpanded() const noexcept { return m_expanded; }
    const EventRow &event() const noexcept { return m_event; }
    // The summary as shown (empty while the pane is expanded).
    QList<invitation_tab::SummaryRow> shownSummary() const;
    QWidget *summary() const noexcept { return m_summary; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct CardInputs
    {
        EventRow event;
        QString tenantName;
        std::optional<QUrl> hero;
        std::optional<QUrl> wordmark;
        bool operator==(const CardInputs &) const = default;
    };

    void sync();
    void setExpanded(bool expanded);
    void rebuildSummary();
    QWidget *makeMemberContent(const CardInputs &inputs);
    CardInputs cardInputs() const;
    void applyPaneHeight();

    QPointer<EventsState> m_state;
    std::optional<TenantContext> m_context;
    QPointer<TovelImageCache> m_images;
    EventRow m_event;
    bool m_expanded = false;
    std::optional<CardInputs> m_card;
    QList<invitation_tab::SummaryRow> m_rows;
    QScrollArea *m_scroll = nullptr;
    InvitationPreviewPane *m_pane = nullptr;
    QWidget *m_summary = nullptr;
};

} // namespace orvo
