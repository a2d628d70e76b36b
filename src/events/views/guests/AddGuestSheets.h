#pragma once

#include "design/sheet/SheetHost.h"

#include <QPointer>
#include <QWidget>

#include <QElapsedTimer>
#include <QPoint>

#include <functional>
#include <utility>
#include <optional>

class QAbstractButton;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace orvo {

class AppState;

class AddContactModel;
class AddLegacyGuestModel;
class AddMemberGuestModel;
class EventsState;
class QuietSpinner;

// The frame the three add sheets share: a header with title, subtitle and
// close button, the search row, the message lines, the scrolling hits and
// the "[ CLOSE ]" footer (Escape). Subclasses fill the hits. While an add it
// sent is out the sheet stays, whichever way out is tried, and says why.
class GuestSearchSheet : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    ~GuestSearchSheet() override;
    bool refusesClose() const override { return isAdding(); }
    QLineEdit *searchField() const { return m_search; }
    QVBoxLayout *hitsColumn() const { return m_hits; }
    QScrollArea *hitsArea() const { return m_area; }
    // The texts of the message lines shown now (success, warning, failure).
    QString messageText() const;
    // Buttons of the hits, for checks: "[ ADD ]" buttons by hit order.
    QList<QAbstractButton *> addButtons() const;
    QStringList hitTexts() const;

signals:
    void closeRequested();

protected:
    // An add this sheet sent has not ended yet.
    virtual bool isAdding() const = 0;
    GuestSearchSheet(const QString &objectName, const QString &title, const QString &subtitle, bool amberSubtitle,
                     const QString &placeholder, QSize size, QWidget *parent);
    void setSearching(bool searching);
    void setMessages(const std::optional<QString> &success, const std::optional<QString> &warning,
                     const std::optional<QString> &failure);
    void clearHits();
    void setEmptyText(const std::optional<QString> &text);
    // The hits' [ ADD ] follow the workspace while the sheet is open.
    void followWrites(const AppState *app);
    void applyWriteRefusal();
    // The row's [ ADD ] of hit `hitKey`: the second click of a quick double
    // click on it belongs to the hit under the first click, so a click that
    // lands on another hit's [ ADD ] (the hits moved in between) adds nothing.
    void watchHitPress(QWidget *row, const QString &hitKey);
    // The hits as one stop of the keyboard, as long lists are: Tab passes
    // them once; Up, Down, Home and End move the current hit, Return or
    // Space adds it, Alt+Down opens its address menu. Each hit reads by its texts, the
    // list by `name`, with the current hit as its description.
    void makeHitsOneStop(const QString &name);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    QWidget *m_hitsHost = nullptr;

private:
    // Its own close symbol and [ CLOSE ]: refused as Escape is while an add is out.
    void requestClose();
    QLineEdit *m_search = nullptr;
    QWidget *m_spinner = nullptr;
    QLabel *m_success = nullptr;
    QWidget *m_warning = nullptr;
    QLabel *m_warningText = nullptr;
    QLabel *m_failure = nullptr;
    QScrollArea *m_area = nullptr;
    QVBoxLayout *m_hits = nullptr;
    QLabel *m_empty = nullptr;
    const AppState *m_app = nullptr;
    // The hit that held the focus while the hits are built again: its
    // place, the control's name in it, and whether the keyboard put it there.
    struct HitFocus
    {
        int index = -1;
        QString control;
        bool keyboard = false;
    };
    HitFocus m_hitFocus;
    void restoreHitFocus();
    // The one-stop list: the rows by hit key in order, and the current one.
    bool m_oneStop = false;
    QList<std::pair<QString, QPointer<QWidget>>> m_rowsByKey;
    QString m_currentHit;
    int m_currentIndex = 0;
    bool hitListKey(QKeyEvent *event);
    void showCurrentHit(bool reveal);
    // The last click on a hit's [ ADD ]: whose, where (on the screen), when.
    struct HitPress
    {
        QString key;
        QPoint at;
        QElapsedTimer since;
    };
    std::optional<HitPress> m_lastHitPress;
};

// Adds members and workspace contacts from one search, filtered by kind.
class AddContactSheet final : public GuestSearchSheet
{
    Q_OBJECT

public:
    AddContactSheet(EventsState &state, QUuid eventId, QWidget *parent = nullptr);
    AddContactModel *model() const { return m_model; }
    QAbstractButton *filterChip(int index) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool isAdding() const override;

private:
    void sync();
    void askNextPage();

    QPointer<EventsState> m_state;
    AddContactModel *m_model = nullptr;
    QList<QAbstractButton *> m_chips;
    bool m_appeared = false;
};

// Adds members of the network one at a time.
class AddGuestSheet final : public GuestSearchSheet
{
    Q_OBJECT

public:
    AddGuestSheet(EventsState &state, QUuid eventId, QWidget *parent = nullptr);
    AddMemberGuestModel *model() const { return m_model; }

protected:
    bool isAdding() const override;

private:
    void sync();

    QPointer<EventsState> m_state;
    AddMemberGuestModel *m_model = nullptr;
};

// Adds the workspace's own contacts one at a time, with a chosen address.
class AddLegacyGuestSheet final : public GuestSearchSheet
{
    Q_OBJECT

public:
    AddLegacyGuestSheet(EventsState &state, QUuid eventId, QWidget *parent = nullptr);
    AddLegacyGuestModel *model() const { return m_model; }

protected:
    bool isAdding() const override;

private:
    void sync();

    QPointer<EventsState> m_state;
    AddLegacyGuestModel *m_model = nullptr;
};

} // namespace orvo
