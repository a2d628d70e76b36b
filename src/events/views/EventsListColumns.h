#pragma once

// The events list's columns, shared by its header and its rows.
#include "design/kit/ElidedLabel.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "events/views/EventsViewKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QWidget>

#include <iterator>

namespace orvo {

// Column widths shared by the header and the rows; 0 takes the rest.
struct EventsColumn
{
    const char *heading;
    int width;
    Qt::Alignment alignment;
};
inline constexpr EventsColumn kEventsColumns[] = {
    {"REF_DATE", 80, Qt::AlignLeft},    {"EVENT", 0, Qt::AlignLeft},     {"LOCATION", 110, Qt::AlignLeft},
    {"GUESTS", 60, Qt::AlignHCenter},   {"LAST_CHECK-IN", 90, Qt::AlignHCenter},
    {"STATUS", 70, Qt::AlignHCenter},   {"ACTION", 70, Qt::AlignRight}};

// A cell's label placed in its column: a fixed width, or the rest of the row.
inline QLabel *placeEventsCell(QLayout *row, int column, QLabel *label)
{
    const EventsColumn &columnSpan = kEventsColumns[column];
    label->setAlignment(columnSpan.alignment | Qt::AlignVCenter);
    if (columnSpan.width > 0) {
        label->setFixedWidth(columnSpan.width);
    } else {
        label->setMinimumWidth(40);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    static_cast<QHBoxLayout *>(row)->addWidget(label, columnSpan.width > 0 ? 0 : 1);
    return label;
}

inline QLabel *eventsCell(QLayout *row, int column, const QString &text, const QFont &font, DynamicColor color, QWidget *parent)
{
    return placeEventsCell(row, column, themedLabel(text, font, std::move(color), parent));
}

// A cell whose text is cut with "…" to the width its column has now.
inline ElidedLabel *eventsElidedCell(QLayout *row, int column, const QFont &font, DynamicColor color, QWidget *parent)
{
    auto *label = new ElidedLabel(QString(), font, std::move(color), Qt::ElideRight, parent);
    placeEventsCell(row, column, label);
    return label;
}

inline QWidget *eventsColumnHeader(QWidget *parent)
{
    auto *header = new QWidget(parent);
    header->setObjectName(QStringLiteral("columnHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(0);
    for (int i = 0; i < int(std::size(kEventsColumns)); ++i)
        eventsCell(row, i, QString::fromLatin1(kEventsColumns[i].heading),
                   withTracking(monoFont(9, FontWeight::Bold), 0.5), events_colors::tertiary(), header);
    return header;
}

} // namespace orvo
