#pragma once

#include "design/theme/Palette.h"
#include "publishing/records/SharedShootRecords.h"

#include <QFont>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace orvo {

// One line of a day's schedule, as the work calendar and the Shoot panel's
// cards both show it: the heading when given, the status ("Shoot completed"
// in the positive green, "Cancelled", or the day's schedule), the completion
// line, the zone, the location, and for a day that follows a Call Sheet its
// title (with the document symbol) and, when the schedule comes from it,
// where its date and details are edited.
struct ShootDayLine
{
    enum class Role { heading, status, completion, zone, location, sheet, sheetNote };
    Role role = Role::status;
    QString text;
    QFont font;
    DynamicColor color;
    QString symbol; // drawn before the text; empty for none
    // The object name a label of the line takes.
    QString name() const;
};
QList<ShootDayLine> shootDayScheduleLines(const SharedShootDay &day, const std::optional<QString> &heading);

// The schedule block of one shoot day: the heading when given, the day's
// status line (completed, cancelled, or its schedule), the completion line,
// the schedule's zone and the location; for a day that follows a call sheet,
// that sheet's title and, when the schedule comes from it, where its date and
// details are edited. Plain labels, rebuilt when the day changes.
class ShootDaySchedule final : public QWidget
{
    Q_OBJECT

public:
    explicit ShootDaySchedule(SharedShootDay day, std::optional<QString> heading = std::nullopt,
                              QWidget *parent = nullptr);

    const SharedShootDay &day() const noexcept { return m_day; }
    // Shows another answer for the day; the same one changes nothing.
    void setDay(const SharedShootDay &day);
    // Every line's text, top to bottom (what a reader sees).
    QStringList texts() const;

private:
    void build();

    SharedShootDay m_day;
    std::optional<QString> m_heading;
    QVBoxLayout *m_column = nullptr;
};

} // namespace orvo
