/*
 * Pairs a line edit with a list of suggestions drawn from its text and the team. Typing, a new
 * label, a new team or gaining focus recomputes the list through offer; focus also shows and hides
 * it. Typed text leaves as labelEdited and a picked entry as suggestionChosen, without choose
 * writing it into the edit.
 */
#include "publishing/callsheets/views/composer/CallSheetBeatLabelField.h"

#include "design/kit/FieldText.h"
#include "design/kit/ThemedWidgets.h"
#include "design/suggestions/TovelSearchSuggestions.h"
#include "design/theme/Fonts.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvo {

CallSheetBeatLabelField::CallSheetBeatLabelField(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(themedLabel(QStringLiteral("BEAT"), withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                  palette::entry(palette::Name::textSecondary), this));
    m_edit = new QLineEdit(this);
    m_edit->setPlaceholderText(QStringLiteral("Photo, a name, or lunch"));
    m_edit->setAccessibleName(QStringLiteral("Beat"));
    column->addWidget(m_edit);
    m_suggestions = new TovelSearchSuggestions(m_edit, true, [this] { m_edit->setFocus(Qt::OtherFocusReason); });
    m_edit->installEventFilter(this);
    // QLineEdit emits textEdited for the user's edits and not for setText. The list is refreshed
    // before the signal goes out, so listeners find it matching the new text.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        offer();
        emit labelEdited(text);
    });
    connect(m_suggestions, &TovelSearchSuggestions::selected, this, &CallSheetBeatLabelField::choose);
    offer();
}

// The suggestions follow the label and the team alone: the composer hands
// both to every line at each of its refreshes, a key in any field included.
void CallSheetBeatLabelField::setLabel(const QString &label)
{
    // Handing back the text just typed stops here, leaving the cursor and the choices alone.
    if (m_edit->text() == label)
        return;
    showFieldText(*m_edit, label);
    offer();
}

void CallSheetBeatLabelField::setTeam(const QList<CallSheetTeamRow> &team)
{
    if (m_team == team)
        return;
    m_team = team;
    offer();
}

void CallSheetBeatLabelField::offer()
{
    // Kept because the choices carry only ids; choose looks the full suggestion up here.
    m_offered = callSheetBeatSuggestions(m_edit->text(), m_team);
    QList<TovelSearchSuggestion> choices;
    for (const CallSheetBeatSuggestion &suggestion : std::as_const(m_offered))
        choices.append({suggestion.id(), suggestion.title, suggestion.detail.toUpper(), {}});
    m_suggestions->setChoices(std::move(choices));
}

void CallSheetBeatLabelField::choose(const QString &id)
{
    for (const CallSheetBeatSuggestion &suggestion : std::as_const(m_offered)) {
        if (suggestion.id() != id)
            continue;
        // Copied because a listener may set the label or team in response, and offer would then
        // replace the list this reference points into.
        const CallSheetBeatSuggestion chosen = suggestion;
        m_suggestions->setPresented(false);
        emit suggestionChosen(chosen);
        return;
    }
}

bool CallSheetBeatLabelField::eventFilter(QObject *watched, QEvent *event)
{
    // Focus lost to a popup keeps the list shown; other losses hide it. The event is not consumed,
    // so the edit still handles its own focus.
    if (watched == m_edit && event->type() == QEvent::FocusIn) {
        offer();
        m_suggestions->setPresented(true);
    } else if (watched == m_edit && event->type() == QEvent::FocusOut
               && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        m_suggestions->setPresented(false);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvo
