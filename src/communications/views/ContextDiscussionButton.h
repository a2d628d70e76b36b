#pragma once

#include "communications/ContextDestination.h"
#include "communications/discussion/ContextRecords.h"
#include "communications/discussion/ContextTransport.h"
#include "communications/views/ContextConversationsPanel.h"
#include "communications/views/ContextDiscussionPopover.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/FocusMark.h"

#include <QPointer>
#include <QTimer>

#include <optional>

namespace orvo {

// A record's team discussion on an editorial screen: a compact button with the
// discussion's note count (selected while a colleague's note is unread) that
// opens the thread in a popover. It reads the count every 5 s while it is on
// screen and its popover is closed. Without read access it is off with the
// reason as its tooltip, marked refused as the console's write controls are. A
// route the screen hands it for this record, operator and workspace opens the
// popover at the route's thread and message; closing the popover while the
// route still names the record reports routeClosed(). The popover goes when
// the button leaves the screen (its sheet hidden by a paused session or
// another module) and comes back with it (once the button is on again, when it
// shows off), the typed input read back from its protected copy and the keys
// on the control they were on.
class ContextDiscussionButton final : public OrvoCompactButton
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kCountInterval{5'000};
    static constexpr char kCaption[] = "TEAM DISCUSSION";

    // Who reads: the operator and workspace of the desk's access, whether it
    // may read, and the reason it may not.
    struct Access
    {
        std::optional<QUuid> actor;
        std::optional<QUuid> tenant;
        bool canRead = false;
        QString reason;
        bool operator==(const Access &) const = default;
    };

    ContextDiscussionButton(ContextSubject subject, bool expandedLabel, ContextTransport transport,
                            ConversationThreadMaker makeThread, QWidget *parent = nullptr);
    ~ContextDiscussionButton() override;

    const ContextSubject &subject() const noexcept { return m_subject; }
    void setAccess(Access access);
    const Access &access() const noexcept { return m_access; }
    // The route the screen holds (any record's); none: no route.
    void setRoute(std::optional<ContextDestination> route);
    // The route when it names this record for this operator and workspace.
    std::optional<ContextDestination> routedDestination() const;

    const std::optional<qint64> &count() const noexcept { return m_count; }
    bool unread() const noexcept { return m_unread; }
    bool isPresented() const { return m_popover != nullptr; }
    ContextDiscussionPopover *popover() const noexcept { return m_popover; }
    void setCountInterval(std::chrono::milliseconds interval) { m_interval = interval; }

    // Reads the count once now (the watch's step).
    QCoro::Task<void> readCount();

signals:
    void routeClosed();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void present();
    void restartWatch();
    void sync();
    // Takes the count from a page of this record's shared discussion for
    // this operator, read for the count or shown by the open thread; false
    // (and nothing changed) for any other page.
    bool countFrom(const ContextPage &page, bool fromThread);

    ContextSubject m_subject;
    bool m_expanded;
    ContextTransport m_transport;
    ConversationThreadMaker m_makeThread;
    Access m_access;
    std::optional<ContextDestination> m_route;
    std::optional<qint64> m_count;
    // The conversation the count was read from.
    std::optional<QUuid> m_countThread;
    bool m_unread = false;
    // Raised whenever the watch starts over: a late read of an earlier one
    // changes nothing.
    qint64 m_watch = 0;
    bool m_watchEnded = false;
    QTimer m_tick;
    std::chrono::milliseconds m_interval = kCountInterval;
    QPointer<ContextDiscussionPopover> m_popover;
    // The popover closed because the button left the screen.
    bool m_reopenOnShow = false;
    // The control the keys were on in that popover (its class and names),
    // given back in the one that opens again, once its window is up.
    FocusMark m_heldStop;
    bool m_givingBack = false;
    void giveBackHeldStop(int triesLeft);
};

} // namespace orvo
