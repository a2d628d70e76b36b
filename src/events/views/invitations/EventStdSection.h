#pragma once

#include "appstate/TenantContext.h"
#include "events/records/EventRow.h"
#include "events/views/invitations/StdSectionTexts.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QDialog;
class QVBoxLayout;

namespace orvo {

class SheetHost;
class EventsState;
class TovelImageCache;

// The save-the-date band of the event detail: a dashed card offering to
// enable the date-hold, or the "SAVE THE DATE STATUS" frame reporting the
// e-mail to legacy guests and the in-app card for members, with their
// counters and actions (send, activate, deactivate, disable, edit the
// save-the-date's own image). Everything shown comes from the events store;
// every change goes through a store operation, and an action is disabled
// while its call runs.
class EventStdSection final : public QWidget
{
    Q_OBJECT

public:
    EventStdSection(EventsState &state, std::optional<TenantContext> context, TovelImageCache *images, EventRow event,
                    QWidget *parent = nullptr);
    ~EventStdSection() override;

    const EventRow &event() const noexcept { return m_event; }
    std_section::Inputs inputs() const;
    bool isExpanded() const noexcept { return m_expanded; }
    void setExpanded(bool expanded);

    SheetHost *heroSheet() const { return m_heroSheet; }
    SheetHost *sendSheet() const { return m_sendSheet; }
    SheetHost *activateSheet() const { return m_activateSheet; }
    SheetHost *deactivateSheet() const { return m_deactivateSheet; }
    // One of its sheets is asked for or on screen: the band is the
    // operator's while it is.
    bool hasOpenSheet() const;

signals:
    // One of its sheets was closed.
    void sheetEnded();

public:

    // The texts and buttons shown now, by object name (for checks).
    QString textOf(const QString &objectName) const;
    QAbstractButton *button(const QString &objectName) const;

private:
    void sync();
    void rebuild();
    QWidget *buildDisabledCard(QWidget *parent);
    QWidget *buildStatusFrame(QWidget *parent);
    QWidget *buildLegacyBlock(QWidget *parent);
    QWidget *buildMemberBlock(QWidget *parent);
    enum class Confirm { send, activate, deactivate };
    QWidget *confirmation(QDialog &dialog, Confirm kind);
    // Read-only, or the session paused: nothing here may change now.
    bool readOnly() const;

    QPointer<EventsState> m_state;
    std::optional<TenantContext> m_context;
    QPointer<TovelImageCache> m_images;
    EventRow m_event;
    bool m_expanded = false;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_body;
    SheetHost *m_heroSheet = nullptr;
    SheetHost *m_sendSheet = nullptr;
    SheetHost *m_activateSheet = nullptr;
    SheetHost *m_deactivateSheet = nullptr;
};

} // namespace orvo
