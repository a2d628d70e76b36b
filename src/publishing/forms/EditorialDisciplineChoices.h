#pragma once

#include <QString>
#include <QStringList>

namespace orvo {

// A person's disciplines in the editorial forms: talent-type wire values in
// the order chosen, at most three chosen here. Keys that are no talent type
// (from stored records) are kept and shown nowhere.
inline constexpr int kEditorialDisciplineLimit = 3;

// "Choose disciplines" for an empty list, else the labels joined by " · ".
QString editorialDisciplineSummary(const QStringList &keys);
// Turning a discipline on appends it (not past the limit); off removes every copy.
QStringList editorialDisciplinesToggled(const QStringList &keys, const QString &key, bool on);
// A chosen discipline can always be undone; others only below the limit.
bool editorialDisciplineEnabled(const QStringList &keys, const QString &key);

} // namespace orvo
