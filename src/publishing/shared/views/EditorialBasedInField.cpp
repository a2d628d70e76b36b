/*
 * A line edit with a suggestion panel below it, driven by the desk's city catalogue. Typing, key
 * presses, focus changes and the desk's changed signal all end in sync(), which recomputes the
 * matches and redraws the panel from m_slug, m_choice and m_dismissed. m_slug is the recorded
 * city, m_choice the row highlighted by keyboard, and m_dismissed hides the panel until the next
 * typed edit. Handlers therefore set these members first and call sync() afterwards. Owners hear
 * of user changes through cityChanged, while setCity stays silent.
 */
#include "publishing/shared/views/EditorialBasedInField.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/suggestions/SuggestionRules.h"
#include "design/suggestions/TovelSearchSuggestions.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/shared/EditorialBasedInRules.h"
#include "publishing/shared/views/EditorialFormParts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace orvo {

namespace {

// The pointer is taken by value so that it lives in the coroutine's own frame; callers start the
// load and do not wait for it. The result reaches the field through the desk's changed signal.
QCoro::Task<void> basedInLoadCities(QPointer<EditorialDeskState> desk)
{
    if (desk)
        co_await desk->loadCities();
}

} // namespace

EditorialBasedInField::EditorialBasedInField(EditorialDeskState &desk, QWidget *parent) : QWidget(parent), m_desk(&desk)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(editorialFormCaption(QStringLiteral("BASED IN"), this));
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(QStringLiteral("Search city or country (optional)"));
    m_field->setAccessibleName(QStringLiteral("Based in"));
    applyEditorialPlainFieldStyle(m_field);
    m_field->installEventFilter(this);
    column->addWidget(m_field);

    m_panel = new QWidget(this);
    auto *panel = new QVBoxLayout(m_panel);
    panel->setContentsMargins(0, 4, 0, 0);
    m_status = editorialFormNote(QString(), m_panel);
    m_status->setContentsMargins(12, 12, 12, 12);
    panel->addWidget(m_status);
    m_retry = new OrvoSecondaryButton(QStringLiteral("[ TRY AGAIN ]"), m_panel);
    panel->addWidget(m_retry, 0, Qt::AlignLeft);
    m_list = new EditorialSuggestionSurface(m_panel);
    panel->addWidget(m_list);
    column->addWidget(m_panel);

    // textEdited fires for typing but not for setText, so setCity and take do not run this handler
    // and can set the slug themselves.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_slug = editorialBasedInSlugAfterEdit(m_desk->cities(), m_slug, text);
        m_dismissed = false;
        sync();
        emit cityChanged(text, m_slug);
    });
    QPointer<EditorialDeskState> guard(&desk);
    connect(m_retry, &QAbstractButton::clicked, this, [guard] { basedInLoadCities(guard); });
    connect(m_list, &EditorialSuggestionSurface::rowClicked, this, &EditorialBasedInField::take);
    connect(&desk, &EditorialDeskState::changed, this, &EditorialBasedInField::sync);
    sync();
}

void EditorialBasedInField::setCity(const QString &city, const std::optional<QString> &slug)
{
    m_slug = slug;
    // Setting an equal text would still move the cursor to the end and drop the undo history,
    // which would disturb someone typing when the owner hands the same city back.
    if (m_field->text() != city)
        m_field->setText(city);
    sync();
}

bool EditorialBasedInField::listShown() const
{
    // A highlighted row keeps the panel up without focus, but a dismissal overrides both
    // conditions.
    return (m_field->hasFocus() || m_choice) && !m_dismissed;
}

void EditorialBasedInField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Any phase but loaded starts a load, so showing the field again after a failure tries once
    // more.
    if (m_desk->citiesPhase() != EditorialLoad::loaded)
        basedInLoadCities(m_desk);
}

bool EditorialBasedInField::eventFilter(QObject *watched, QEvent *event)
{
    // Focus decides whether the panel shows, so both directions need a sync. The event itself is
    // not consumed and goes on to the line edit.
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        sync();
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const QList<EditorialCity> matches = editorialBasedInMatches(m_desk->cities(), m_field->text());
    QStringList slugs;
    for (const EditorialCity &city : matches)
        slugs.append(city.slug);
    // With no panel on screen the keys belong to the line edit. A first Escape closes the panel
    // and is consumed; a second one passes through here.
    if (m_dismissed || !listShown())
        return false;
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
        m_choice = steppedSuggestionHighlight(slugs, m_choice, key == Qt::Key_Down ? 1 : -1);
        sync();
        return true;
    }
    // The highlight survives typing, so it may name a city that no longer matches. Return takes it
    // only while it is among the current matches, and otherwise goes to the field.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_choice && slugs.contains(*m_choice)) {
        take(*m_choice);
        return true;
    }
    if (key == Qt::Key_Escape) {
        m_dismissed = true;
        m_choice.reset();
        sync();
        return true;
    }
    return false;
}

void EditorialBasedInField::take(const QString &slug)
{
    // Called from the key handler, slug refers to the string inside m_choice, so it must not be
    // read once m_choice is reset. The return at the end of the branch keeps the loop from
    // comparing it again. A slug the catalogue lacks changes nothing.
    for (const EditorialCity &city : m_desk->cities()) {
        if (city.slug != slug)
            continue;
        m_field->setText(city.name);
        m_slug = city.slug;
        m_dismissed = true;
        m_choice.reset();
        // Clearing the focus runs sync() through the event filter at once, so the text, slug and
        // dismissal have to be in place before it.
        m_field->clearFocus();
        sync();
        emit cityChanged(city.name, m_slug);
        return;
    }
}

void EditorialBasedInField::sync()
{
    const EditorialLoad phase = m_desk->citiesPhase();
    const QList<EditorialCity> matches = editorialBasedInMatches(m_desk->cities(), m_field->text());
    m_panel->setVisible(listShown());
    m_retry->setVisible(phase == EditorialLoad::failed);
    // Rows are filled only when the phase is neither loading nor failed and something matches. In
    // the other cases they stay empty and the status text explains why.
    QList<TovelSearchSuggestion> rows;
    if (phase == EditorialLoad::loading)
        m_status->setText(QStringLiteral("Loading cities…"));
    else if (phase == EditorialLoad::failed)
        m_status->setText(QStringLiteral("Cities could not be loaded. Your recorded location is kept."));
    else if (matches.isEmpty())
        m_status->setText(QStringLiteral(
            "No matching city. Keep an existing recorded location, or leave this optional field blank."));
    else
        for (const EditorialCity &city : matches)
            rows.append({city.slug, editorialBasedInLabel(city), QString(),
                         m_slug == city.slug ? QStringLiteral("✓") : QString()});
    // Status and list exclude each other, with the empty row list as the single switch.
    m_status->setVisible(rows.isEmpty());
    m_list->setVisible(!rows.isEmpty());
    m_list->setChoices(rows);
    m_list->setHighlighted(m_choice);
    // Three loaded rows give 132; beyond four the height stops at 200.
    m_list->setFixedHeight(editorialBasedInListHeight(phase, int(rows.size())));
}

} // namespace orvo
