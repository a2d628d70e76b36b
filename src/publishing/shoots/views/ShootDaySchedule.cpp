#include "publishing/shoots/views/ShootDaySchedule.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/theme/Fonts.h"
#include "publishing/records/SharedShootLabels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

namespace {

DynamicColor scheduleInk()
{
    return palette::entry(palette::Name::textPrimary);
}

DynamicColor scheduleMuted()
{
    return palette::entry(palette::Name::textSecondary);
}

} // namespace

ShootDaySchedule::ShootDaySchedule(SharedShootDay day, std::optional<QString> heading, QWidget *parent)
    : QWidget(parent)
    , m_day(std::move(day))
    , m_heading(std::move(heading))
{
    setObjectName(QStringLiteral("shootDaySchedule"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    build();
}

void ShootDaySchedule::setDay(const SharedShootDay &day)
{
    if (day == m_day)
        return;
    m_day = day;
    build();
}

QStringList ShootDaySchedule::texts() const
{
    QStringList out;
    for (QLabel *label : findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            out << label->text();
    }
    return out;
}

QString ShootDayLine::name() const
{
    switch (role) {
    case Role::heading: return QStringLiteral("shootDayHeading");
    case Role::status: return QStringLiteral("shootDayStatus");
    case Role::completion: return QStringLiteral("shootDayCompletion");
    case Role::zone: return QStringLiteral("shootDayZone");
    case Role::location: return QStringLiteral("shootDayLocation");
    case Role::sheet: return QStringLiteral("shootDaySheetTitle");
    case Role::sheetNote: return QStringLiteral("shootDaySheetNote");
    }
    return {};
}

QList<ShootDayLine> shootDayScheduleLines(const SharedShootDay &day, const std::optional<QString> &heading)
{
    using Role = ShootDayLine::Role;
    QList<ShootDayLine> lines;
    const auto add = [&lines](Role role, QString text, QFont font, DynamicColor color, QString symbol = {}) {
        lines.append(ShootDayLine{role, std::move(text), std::move(font), std::move(color), std::move(symbol)});
    };
    if (heading)
        add(Role::heading, *heading, monoFont(9), scheduleMuted());
    const bool completed = day.state == QLatin1String("completed");
    const bool cancelled = day.state == QLatin1String("cancelled");
    const QString status = completed   ? QStringLiteral("Shoot completed")
                           : cancelled ? QStringLiteral("Cancelled")
                                       : shootDayScheduleLabel(day);
    add(Role::status, status, interFont(14, FontWeight::Medium),
        completed ? palette::entry(palette::Name::accent) : scheduleInk());
    if (completed)
        add(Role::completion,
            (day.occurredOn ? shootDisplayDate(*day.occurredOn) : QStringLiteral("Actual date not recorded"))
                + QStringLiteral(" \u00b7 ") + day.occurrenceSource,
            interFont(12), scheduleMuted());
    if (day.scheduleTimezone)
        add(Role::zone, QString(*day.scheduleTimezone).replace(u'_', u' '), monoFont(9), scheduleMuted());
    if (day.location && !day.location->isEmpty())
        add(Role::location, *day.location, interFont(12), scheduleMuted());
    if (!day.sheetDesignated)
        return lines;
    add(Role::sheet, day.sheetTitle.value_or(QStringLiteral("Linked Call Sheet")), interFont(12), scheduleMuted(),
        QStringLiteral("doc.text"));
    if (day.scheduleSource == QLatin1String("call_sheet"))
        add(Role::sheetNote,
            QStringLiteral("Date and operational details follow this Call Sheet. Edit them in Call Sheets."),
            interFont(11), scheduleMuted());
    return lines;
}

void ShootDaySchedule::build()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget())
            delete widget;
        delete item;
    }
    using Role = ShootDayLine::Role;
    auto *top = new QWidget(this);
    auto *stack = new QVBoxLayout(top);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(5);
    m_column->addWidget(top);
    for (const ShootDayLine &line : shootDayScheduleLines(m_day, m_heading)) {
        // Server text as plain text: "&" shows as typed.
        if (line.role == Role::sheet) {
            auto *sheet = new QWidget(this);
            sheet->setObjectName(QStringLiteral("shootDaySheet"));
            auto *row = new QHBoxLayout(sheet);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(6);
            auto *icon = new QLabel(sheet);
            setTintedSymbol(icon, line.symbol, 12, line.color);
            row->addWidget(icon, 0, Qt::AlignVCenter);
            QLabel *title = new WrappingLabel(line.text, line.font, line.color, sheet, line.name());
            row->addWidget(title, 1);
            m_column->addWidget(sheet);
            continue;
        }
        QWidget *into = line.role == Role::sheetNote ? this : top;
        // Data lines wrap, a run without spaces breaking too.
        QLabel *label = new WrappingLabel(line.text, line.font, line.color, into, line.name());
        if (line.role == Role::sheetNote)
            m_column->addWidget(label);
        else
            stack->addWidget(label);
    }
}

} // namespace orvo
