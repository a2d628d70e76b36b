#pragma once

#include "design/theme/Palette.h"
#include "events/records/EventRow.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QListView>
#include <QString>
#include <QStyledItemDelegate>
#include <QUuid>

#include <optional>

namespace orvo {

// The texts and colours of one event row, computed once per row.
struct OutcomesEventBadge
{
    enum class Kind { none, past, status };
    Kind kind = Kind::none;
    QString text;
    DynamicColor ink;
};

// "12 Mar 2026" in the operator's locale, the day in the event's own zone
// (this computer's when the event names none it knows), else the text as
// sent.
QString outcomesEventDateText(const EventRow &event);
// "published"/"active" positive, "cancelled" alert red, "planning" caution,
// anything else muted; compared in lower case.
DynamicColor outcomesStatusColor(const QString &status);
// PAST for a past event that is not cancelled, else its status upper-cased.
OutcomesEventBadge outcomesEventBadge(const EventRow &event, const QDateTime &now = QDateTime::currentDateTimeUtc());

// The event list of the Event Outcomes page: the shown events as rows, each
// carrying its event; only the rows in view are painted.
class OutcomesEventListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { TitleRole = Qt::UserRole + 1, CityRole, DateRole, BadgeRole, BadgeKindRole, SelectedRole, IdRole };

    using QAbstractListModel::QAbstractListModel;

    // Shows `shown` (positions in `events`); the rows' texts are made once
    // per `version` of the list. Nothing is announced when the rows shown stay.
    void setEvents(const QList<EventRow> &events, quint64 version, const QList<qsizetype> &shown);
    void setSelectedId(const std::optional<QUuid> &id);
    const EventRow &eventAt(int row) const { return rowAt(row).event; }
    const OutcomesEventBadge &badgeAt(int row) const { return rowAt(row).badge; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    struct Row
    {
        EventRow event;
        QString title;
        QString city;
        QString date;
        OutcomesEventBadge badge;
    };
    const Row &rowAt(int row) const { return m_all.at(m_shown.at(row)); }

    QList<Row> m_all;
    std::optional<quint64> m_version;
    QList<qsizetype> m_shown;
    std::optional<QUuid> m_selected;
};

// Paints one event row: title and city/date on the left, the badge on the right.
class OutcomesEventRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 46;
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace orvo
