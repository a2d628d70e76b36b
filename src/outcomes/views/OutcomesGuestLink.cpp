/*
 * Lets an evidence item's guest be shown, removed or picked from a search, and keeps the result
 * for the sheet to read. The ids held here decide which half is visible, and sync rebuilds the
 * widget from them after each change of link or search text. Picks and removals stay in this
 * widget; nothing is written to the state, which is only read for the event's guests.
 */
#include "outcomes/views/OutcomesGuestLink.h"

#include "design/kit/ActionText.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "outcomes/OutcomeRecordText.h"
#include "outcomes/OutcomesState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

using palette::Name;

OutcomesGuestLink::OutcomesGuestLink(OutcomesState &state, std::optional<QUuid> guestId,
                                     std::optional<QUuid> legacyGuestId, std::optional<QString> storedName,
                                     QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_guestId(std::move(guestId))
    , m_legacyGuestId(std::move(legacyGuestId))
    , m_storedName(std::move(storedName))
{
    auto *guest = new QVBoxLayout(this);
    guest->setContentsMargins(0, 0, 0, 0);
    guest->setSpacing(0);
    m_selectedRow = new QWidget(this);
    auto *selectedLayout = new QHBoxLayout(m_selectedRow);
    selectedLayout->setContentsMargins(8, 6, 8, 6);
    setThemedPlate(m_selectedRow, {palette::entry(Name::mutedSurface), std::nullopt, 4});
    auto *person = new QLabel(m_selectedRow);
    setTintedSymbol(person, QStringLiteral("person.fill"), 10, palette::entry(Name::textSecondary));
    selectedLayout->addWidget(person);
    m_selectedName = themedLabel(QString(), interFont(12), palette::entry(Name::textPrimary), m_selectedRow,
                                 QStringLiteral("evidenceSelectedGuest"));
    selectedLayout->addWidget(m_selectedName, 1);
    auto *remove = new QToolButton(m_selectedRow);
    remove->setObjectName(QStringLiteral("evidenceRemoveGuest"));
    remove->setAutoRaise(true);
    remove->setIcon(tintedSymbolIcon(QStringLiteral("xmark.circle.fill"), palette::entry(Name::textMuted)));
    remove->setToolTip(plainToolTip(QStringLiteral("Remove the guest")));
    connect(remove, &QToolButton::clicked, this, [this] {
        // Both ids go, whichever was set, because either one alone counts as a link. The cleared
        // mark then tells a removed guest from one never linked.
        m_guestId.reset();
        m_legacyGuestId.reset();
        m_cleared = true;
        sync();
    });
    m_remove = remove;
    selectedLayout->addWidget(remove);
    guest->addWidget(m_selectedRow);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("evidenceGuestSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search guests\u2026"));
    m_search->setFont(interFont(12));
    connect(m_search, &QLineEdit::textChanged, this, &OutcomesGuestLink::sync);
    guest->addWidget(m_search);
    m_choices = new QWidget(this);
    m_choicesLayout = new QVBoxLayout(m_choices);
    m_choicesLayout->setContentsMargins(0, 0, 0, 0);
    m_choicesLayout->setSpacing(0);
    guest->addWidget(m_choices);
    // Runs once all the parts exist; until then both the guest's row and the search would show.
    sync();
}

QList<QAbstractButton *> OutcomesGuestLink::choices() const
{
    QList<QAbstractButton *> choices;
    for (int i = 0; i < m_choicesLayout->count(); ++i)
        if (auto *button = qobject_cast<QAbstractButton *>(m_choicesLayout->itemAt(i)->widget()))
            choices.append(button);
    return choices;
}

// Draws the widget again from the ids: the guest's row when one is linked, else the search and its
// choices. The old choices are dropped in both cases.
void OutcomesGuestLink::sync()
{
    const bool linked = m_guestId || m_legacyGuestId;
    m_selectedRow->setVisible(linked);
    m_search->setVisible(!linked);
    while (QLayoutItem *item = m_choicesLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // Deleted later, not at once, because sync also runs from the click of one of these
            // buttons, which must outlive its own signal. Hidden now, so it does not linger until
            // then.
            widget->deleteLater();
        }
        delete item;
    }
    // The state may be destroyed before this widget; the pointer is null then, and no name or
    // choices are filled in.
    if (!m_state)
        return;
    if (linked) {
        m_selectedName->setText(evidenceSelectedGuestName(m_guestId, m_legacyGuestId, m_storedName,
                                                          m_state->eventGuests(), m_state->eventLegacyGuests()));
        return;
    }
    for (const EvidenceGuestChoice &choice :
         evidenceGuestMatches(m_search->text(), m_state->eventGuests(), m_state->eventLegacyGuests())) {
        auto *button = new QToolButton(m_choices);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setText(plainActionText((choice.member ? QStringLiteral("ORVO  ") : QStringLiteral("LGC  ")) + choice.name));
        button->setFont(interFont(11));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The choice is captured by value, as the list it comes from ends with the loop.
        connect(button, &QToolButton::clicked, this, [this, choice] {
            // A pick sets one id and empties the other, so a member and a legacy guest are never
            // both linked by it.
            m_guestId = choice.member ? std::optional<QUuid>(choice.id) : std::nullopt;
            m_legacyGuestId = choice.member ? std::nullopt : std::optional<QUuid>(choice.id);
            m_cleared = false;
            // Clearing a typed text runs sync through textChanged, so the ids must already be set.
            // The call below is still needed: clearing an empty search sends no signal.
            m_search->clear();
            sync();
        });
        m_choicesLayout->addWidget(button);
    }
}

} // namespace orvo
