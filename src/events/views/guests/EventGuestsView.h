#pragma once

#include "events/records/EventRow.h"
#include "events/roster/GuestRoster.h"
#include "events/views/guests/GuestTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QHBoxLayout;
class QVBoxLayout;

namespace orvo {

class SheetHost;
class EventsState;
class GuestListActions;

// One figure of the totals strip.
struct GuestTotalsFigure
{
    bool confirmedGroup = false;
    QString label;
    qint64 count = 0;
    bool green = false;
    bool operator==(const GuestTotalsFigure &) const = default;
};
// The figures the strip shows for these totals, in order; hidden ones are left out.
QList<GuestTotalsFigure> guestTotalsFigures(const GuestTotals &totals);

// The strip of invited and confirmed counts, or the text standing in for it
// while the roster loads or after a load failed.
class GuestTotalsStrip final : public QWidget
{
    Q_OBJECT

public:
    explicit GuestTotalsStrip(QWidget *parent = nullptr);

    void setStatus(std::optional<QString> status, const GuestTotals &totals);
    const std::optional<QString> &status() const noexcept { return m_status; }
    const QList<GuestTotalsFigure> &figures() const noexcept { return m_figures; }
    // What an operator reads, in one line (for checks).
    QString text() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QString> m_status;
    QList<GuestTotalsFigure> m_figures;
};

// The guest list tab of an event: the toolbar (search, totals, actions), the
// roster error banner, then the loading or failure state, the empty state or
// the guest table. It follows the store by itself and presents its removal
// and confirmation-e-mail confirmations and the "RSVP Updated" note.
class EventGuestsView final : public QWidget
{
    Q_OBJECT

public:
    EventGuestsView(EventsState &state, EventRow event, QWidget *parent = nullptr);
    ~EventGuestsView() override;

    GuestListActions *actions() const { return m_actions; }
    GuestTableView *table() const { return m_table; }
    GuestTotalsStrip *totals() const { return m_totals; }
    QLineEdit *searchField() const { return m_search; }
    // "loading", "failed", "empty" or "table".
    QString contentState() const;
    // The banner's text, if shown.
    std::optional<QString> bannerText() const;
    QAbstractButton *bannerButton() const { return m_bannerButton; }
    QAbstractButton *button(const QString &objectName) const;
    QString emptyText() const;
    bool isCompactToolbar() const noexcept { return m_compact; }
    SheetHost *removalSheet() const { return m_removalSheet; }
    SheetHost *emailSheet() const { return m_emailSheet; }
    SheetHost *infoSheet() const { return m_infoSheet; }
    // The RSVP menu of a line (built afresh; the caller owns it).
    QMenu *rsvpMenu(const GuestTableLine &line, QWidget *parent);
    QMenu *moreMenu() const { return m_moreMenu; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void sync();
    void syncTable();
    void syncSheets();
    void syncWrites();
    void arrangeToolbar();
    QWidget *buildToolbar();
    QWidget *buildBanner();
    QWidget *buildEmptyState();

    QPointer<EventsState> m_state;
    EventRow m_event;
    GuestListActions *m_actions = nullptr;
    QWidget *m_toolbar = nullptr;
    QHBoxLayout *m_toolbarRow = nullptr;
    QVBoxLayout *m_toolbarColumn = nullptr;
    QWidget *m_searchBox = nullptr;
    QLineEdit *m_search = nullptr;
    GuestTotalsStrip *m_totals = nullptr;
    QWidget *m_actionButtons = nullptr;
    QMenu *m_moreMenu = nullptr;
    // The toolbar's writing buttons with their own tooltips, and the menu's.
    QList<std::pair<QPointer<QAbstractButton>, QString>> m_writeButtons;
    QPointer<QAction> m_saveAsGroup;
    bool m_compact = false;
    QWidget *m_banner = nullptr;
    QLabel *m_bannerText = nullptr;
    QAbstractButton *m_bannerButton = nullptr;
    bool m_bannerIsLoadFailure = false;
    QStackedWidget *m_content = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyHint = nullptr;
    GuestTableView *m_table = nullptr;
    SheetHost *m_removalSheet = nullptr;
    SheetHost *m_emailSheet = nullptr;
    SheetHost *m_infoSheet = nullptr;

    // The inputs the table was last built from; a rebuild happens only when
    // one of them is a different list or value.
    struct TableInputs
    {
        QList<EventGuest> guests;
        QList<LegacyEventGuest> legacyGuests;
        QList<EventInvitation> invitations;
        QList<LegacyEventInvitation> legacyInvitations;
        QList<StdGuestSignal> stdSignals;
        QString query;
        GuestSort sort;
        std::optional<QString> status;
        bool built = false;
    } m_built;
    struct TotalsInputs
    {
        QList<EventGuest> guests;
        QList<EventInvitation> invitations;
        QList<LegacyEventGuest> legacyGuests;
        GuestTotals totals;
        bool built = false;
    } m_totalsOf;
    std::optional<QUuid> m_lastReveal;
};

} // namespace orvo
