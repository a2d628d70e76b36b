#pragma once

#include "events/records/EventRow.h"
#include "events/roster/GuestRoster.h"
#include "events/views/overview/EventOverviewActions.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QGridLayout;
class QDialog;
class QLabel;

namespace orvo {

class SheetHost;
class EventsState;
class GuestSnapshotCard;

// The overview tab of the event detail: EVENT DETAILS, GUEST SNAPSHOT and
// RSVP AND ACCESS, the danger zone (archive, permanent deletion, cancellation
// with a reason) while the event is not archived, and the hero media column
// beside them from 1000 points of width, below them under that. It follows
// the store: the shown event is the store's while it is the same event, the
// totals follow the roster, the media follow the signed addresses.
//
// The danger zone's actions run one at a time through EventOverviewActions:
// the running one shows its progress on its button, a failure shows under
// the buttons, and no button answers meanwhile. "[ EDIT MEDIA ]" only asks
// the store for the edit sheet at its hero section.
class EventOverviewTab final : public QWidget
{
    Q_OBJECT

public:
    EventOverviewTab(EventsState &state, EventRow event, bool isReadOnly, QWidget *parent = nullptr);
    ~EventOverviewTab() override;

    EventRow shownEvent() const;
    bool isTwoColumns() const noexcept { return m_twoColumns; }
    EventOverviewActions &actions() const { return *m_actions; }
    SheetHost *archiveSheet() const { return m_archiveSheet; }
    SheetHost *deleteSheet() const { return m_deleteSheet; }
    SheetHost *cancelSheet() const { return m_cancelSheet; }
    const QString &cancellationReason() const noexcept { return m_cancellationReason; }
    // The text of a label or button shown now, for checks.
    QString textOf(const QString &objectName) const;
    QAbstractButton *button(const QString &objectName) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // What each part is drawn from; a part is rebuilt only when its inputs
    // change, and the guest snapshot and the danger zone change in place.
    // The media column shows the event's media and none of its other fields.
    struct MediaInputs
    {
        QUuid eventId;
        std::optional<QString> invitationMediaPath;
        std::optional<QString> heroImagePath;
        std::optional<QString> invitationMediaUrl;
        std::optional<QString> invitationMediaKind;
        std::optional<QUrl> heroURL;
        qint64 heroRevision = 0;
        std::optional<QUrl> stdURL;
        bool stdEnabled = false;
        bool operator==(const MediaInputs &) const = default;
    };

    void sync();
    void arrange(int width);
    void showLeft(const EventRow &event);
    QWidget *buildDangerZone(QWidget *parent);
    void showDangerZone(const EventRow &event);
    QWidget *archiveConfirmation(QDialog &dialog);
    QWidget *deleteConfirmation(QDialog &dialog);
    QWidget *cancelConfirmation(QDialog &dialog);
    // A sheet's confirm follows the workspace's writes while the sheet is up
    // (off, saying why, while they are refused) and `ready` (empty: always);
    // answers the check, to run again when `ready` may have changed.
    std::function<void()> followWrites(QWidget &content, std::function<bool()> ready);
    void editMedia();

    QPointer<EventsState> m_state;
    EventRow m_event;
    // Read-only as made; m_isReadOnly also while the session pauses writes.
    bool m_madeReadOnly = false;
    bool m_isReadOnly = false;
    QString m_cancellationReason;
    EventOverviewActions *m_actions = nullptr;
    SheetHost *m_archiveSheet = nullptr;
    SheetHost *m_deleteSheet = nullptr;
    SheetHost *m_cancelSheet = nullptr;
    QGridLayout *m_grid = nullptr;
    QPointer<QWidget> m_left;
    QPointer<QWidget> m_details;
    QPointer<QWidget> m_rsvp;
    GuestSnapshotCard *m_snapshot = nullptr;
    QPointer<QWidget> m_danger;
    QLabel *m_dangerError = nullptr;
    // The event the details and the RSVP card show.
    std::optional<EventRow> m_cardsEvent;
    QPointer<QWidget> m_media;
    std::optional<MediaInputs> m_mediaInputs;
    bool m_twoColumns = false;
    std::optional<bool> m_arrangedTwoColumns;
};

} // namespace orvo
