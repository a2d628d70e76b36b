/*
 * Keeps a list of discipline keys and mirrors it in a menu of checkable actions. A click passes
 * the list through editorialDisciplinesToggled(), refreshes the menu and then emits
 * valuesChanged(); setValues() replaces the list and refreshes without emitting.
 */
#include "publishing/forms/views/EditorialDisciplinePicker.h"

#include "design/controls/OrvoFilterMenu.h"
#include "editorial/DiscoveryTalentType.h"
#include "publishing/forms/EditorialDisciplineChoices.h"
#include "publishing/shared/views/EditorialFormParts.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

namespace orvo {

EditorialDisciplinePicker::EditorialDisciplinePicker(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    column->addWidget(editorialFormCaption(QStringLiteral("DISCIPLINES"), this));
    m_menu = new OrvoFilterMenu(this);
    m_menu->setActive(true);
    m_menu->setAccessibilityTitle(QStringLiteral("Disciplines"));
    for (const DiscoveryTalentType type : allDiscoveryTalentTypes()) {
        QAction *toggle = m_menu->addChoice(discoveryTalentLabel(type), discoveryTalentWireValue(type));
        toggle->setCheckable(true);
        const QString key = discoveryTalentWireValue(type);
        connect(toggle, &QAction::triggered, this, [this, key](bool on) {
            // Qt has already flipped the check mark by now. The returned list decides, so sync()
            // clears the mark again if the key is not in it.
            m_values = editorialDisciplinesToggled(m_values, key, on);
            sync();
            emit valuesChanged(m_values);
        });
    }
    column->addWidget(m_menu, 0, Qt::AlignLeft);
    column->addWidget(editorialFormNote(QStringLiteral("Choose up to three."), this));
    sync();
}

// Emits nothing, so a form can put back the list it just received without starting a loop.
void EditorialDisciplinePicker::setValues(const QStringList &values)
{
    if (m_values == values)
        return;
    m_values = values;
    sync();
}

void EditorialDisciplinePicker::sync()
{
    m_menu->setValue(editorialDisciplineSummary(m_values));
    for (QAction *toggle : m_menu->menu()->actions()) {
        const QString key = toggle->data().toString();
        // setChecked() does not emit triggered, so refreshing the marks never reenters the toggle
        // handler. Each action's data is read as its key.
        toggle->setChecked(m_values.contains(key));
        toggle->setEnabled(editorialDisciplineEnabled(m_values, key));
    }
}

} // namespace orvo
