#pragma once

#include "publishing/records/EditorialCityChoices.h"
#include "publishing/records/EditorialDeskRecords.h"
#include "platform/async/TaskSlot.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

namespace orvo {

class EditorialDeskState;

// The city filter's choices, made off the GUI thread whenever the desk's
// cities or entries change, so a keystroke only filters a ready list. A
// build overtaken by newer lists is dropped; until the latest one lands the
// index keeps the choices it has (the previous lists', or none before the
// first build).
class EditorialCityChoiceIndex final : public QObject
{
    Q_OBJECT

public:
    explicit EditorialCityChoiceIndex(QLocale locale = QLocale(), QObject *parent = nullptr);

    const QLocale &locale() const noexcept { return m_locale; }
    // Starts a build unless these are the lists of the latest one (lists
    // that share their data: a desk read makes new ones).
    void update(const QList<EditorialCity> &cities, const QList<EditorialEntry> &entries);
    // Keeps up with the desk's cities and entries from now on.
    void follow(EditorialDeskState &desk);

    const QList<EditorialCityChoice> &choices() const noexcept { return m_choices; }
    // The choices are those of the latest lists.
    bool isCurrent() const noexcept { return m_current; }

signals:
    // A build landed: choices() changed.
    void built();

private:
    static QCoro::Task<void> build(QPointer<EditorialCityChoiceIndex> self, QList<EditorialCity> cities,
                                   QList<EditorialEntry> entries, QLocale locale, CancelToken token);

    QLocale m_locale;
    QList<EditorialCity> m_cities;
    QList<EditorialEntry> m_entries;
    bool m_requested = false;
    bool m_current = false;
    QList<EditorialCityChoice> m_choices;
    // Last: its task touches the members above.
    TaskSlot m_build;
};

} // namespace orvo
