#include "publishing/shoots/views/ShootDaySchedule.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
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

void ShootDaySchedule::build()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget())
            delete widget;
        delete item;
    }
    const auto line = [](QWidget *parent, QVBoxLayout *into, const QString &text, const QFont &font, DynamicColor color,
                         const QString &name) {
        QLabel *label = themedLabel(text, font, std::move(color), parent, name);
        label->setWordWrap(true);
        into->addWidget(label);
        return label;
    };

    auto *top = new QWidget(this);
    auto *stack = new QVBoxLayout(top);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(5);
    if (m_heading)
        line(top, stack, *m_heading, monoFont(9), scheduleMuted(), QStringLiteral("shootDayHeading"));
    const bool completed = m_day.state == QLatin1String("completed");
    const bool cancelled = m_day.state == QLatin1String("cancelled");
    const QString status = completed   ? QStringLiteral("Shoot completed")
                           : cancelled ? QStringLiteral("Cancelled")
                                       : shootDayScheduleLabel(m_day);
    line(top, stack, status, interFont(14, FontWeight::Medium),
         completed ? palette::entry(palette::Name::accent) : scheduleInk(), QStringLiteral("shootDayStatus"));
    if (completed)
        line(top, stack,
             (m_day.occurredOn ? shootDisplayDate(*m_day.occurredOn) : QStringLiteral("Actual date not recorded"))
                 + QStringLiteral(" \u00b7 ") + m_day.occurrenceSource,
             interFont(12), scheduleMuted(), QStringLiteral("shootDayCompletion"));
    if (m_day.scheduleTimezone)
        line(top, stack, QString(*m_day.scheduleTimezone).replace(u'_', u' '), monoFont(9), scheduleMuted(),
             QStringLiteral("shootDayZone"));
    if (m_day.location && !m_day.location->isEmpty())
        line(top, stack, *m_day.location, interFont(12), scheduleMuted(), QStringLiteral("shootDayLocation"));
    m_column->addWidget(top);

    if (!m_day.sheetDesignated)
        return;
    auto *sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("shootDaySheet"));
    auto *row = new QHBoxLayout(sheet);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *icon = new QLabel(sheet);
    setTintedSymbol(icon, QStringLiteral("doc.text"), 12, scheduleMuted());
    row->addWidget(icon, 0, Qt::AlignVCenter);
    QLabel *title = themedLabel(m_day.sheetTitle.value_or(QStringLiteral("Linked Call Sheet")), interFont(12), scheduleMuted(),
                                sheet, QStringLiteral("shootDaySheetTitle"));
    title->setWordWrap(true);
    row->addWidget(title, 1);
    m_column->addWidget(sheet);
    if (m_day.scheduleSource == QLatin1String("call_sheet"))
        line(this, m_column,
             QStringLiteral("Date and operational details follow this Call Sheet. Edit them in Call Sheets."),
             interFont(11), scheduleMuted(), QStringLiteral("shootDaySheetNote"));
}

} // namespace orvo
