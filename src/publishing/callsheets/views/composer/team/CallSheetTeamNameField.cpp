/*
 * Edits a team row's name and offers contacts that match it. Typing runs setName(), which unlinks
 * the person, stores the text and has scheduleSearch() start a delayed search; its result fills
 * m_matches, and showMatches() turns that into buttons. A click leads to choose(), which hands the
 * contact to the store to write into the row. m_search holds the current search, and it is
 * cancelled before another begins or a match is taken.
 */
#include "publishing/callsheets/views/composer/team/CallSheetTeamNameField.h"

#include "design/kit/FieldText.h"
#include "platform/async/SleepFor.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <chrono>

namespace orvo {

namespace {

DynamicColor green() { return palette::entry(palette::Name::accent); }

// Joins organization and e-mail with a middle dot. Blank parts are left out, so a contact with
// just one of them shows no stray dot.
QString matchDetail(const LegacyContact &contact)
{
    QStringList parts;
    for (const OptionalText *text : {&contact.organization, &contact.primaryEmail}) {
        const QString trimmed = text->value_or(QString()).trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

} // namespace

CallSheetTeamNameField::CallSheetTeamNameField(CallSheetState &state, QUuid rowId, callsheetteam::Edited edited, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_rowId(rowId)
    , m_edited(std::move(edited))
{
    auto *column = callsheetteam::column(this, 4);
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    m_edit = new QLineEdit(this);
    m_edit->setPlaceholderText(QStringLiteral("Name"));
    m_edit->setFont(interFont(13));
    m_edit->setAccessibleName(QStringLiteral("Name"));
    line->addWidget(m_edit, 1);
    // One slot as wide as "ON FILE", so the field keeps its width.
    auto *mark = new QWidget(this);
    auto *marks = new QStackedLayout(mark);
    // StackAll leaves both labels' visibility to sync(); the default mode would show and hide them
    // by current index.
    marks->setStackingMode(QStackedLayout::StackAll);
    m_onFile = themedLabel(QStringLiteral("ON FILE"), withTracking(monoFont(8, FontWeight::Bold), 0.4), green(), mark);
    m_busy = themedLabel(QStringLiteral("\u2026"), monoFont(8), callsheetteam::tertiary(), mark);
    marks->addWidget(m_onFile);
    marks->addWidget(m_busy);
    mark->setFixedWidth(m_onFile->sizeHint().width());
    line->addWidget(mark);
    column->addLayout(line);
    m_panel = new QWidget(this);
    setThemedPlate(m_panel, ThemedPlate{palette::entry(palette::Name::surfaceRaised),
                                        palette::entry(palette::Name::border), 6});
    m_panelColumn = new QVBoxLayout(m_panel);
    m_panelColumn->setContentsMargins(0, 2, 0, 2);
    m_panelColumn->setSpacing(0);
    m_panel->hide();
    column->addWidget(m_panel);
    // textEdited fires for typing but not for setText, so text set by code does not come back as a
    // new name.
    connect(m_edit, &QLineEdit::textEdited, this, &CallSheetTeamNameField::setName);
    sync();
}

QString CallSheetTeamNameField::markText() const
{
    // Reads the mark from the labels themselves, so it reports what sync() last decided.
    if (!m_onFile->isHidden())
        return m_onFile->text();
    if (!m_busy->isHidden())
        return m_busy->text();
    return {};
}

void CallSheetTeamNameField::sync()
{
    const CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId);
    if (!row)
        return;
    if (m_edit->text() != row->name)
        showFieldText(*m_edit, row->name);
    const bool linked = row->contactId.has_value();
    m_onFile->setVisible(linked);
    // The marks share one spot, so a linked row hides the busy sign even while a search runs.
    m_busy->setVisible(!linked && m_searching);
}

void CallSheetTeamNameField::setName(const QString &text)
{
    CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId);
    // Text equal to the stored name must not unlink the person or start a search.
    if (!row || text == row->name)
        return;
    row->detachPerson();
    row->name = text;
    m_edited();
    // Comes after the name is stored, because the query is read back from the row.
    scheduleSearch();
    sync();
}

void CallSheetTeamNameField::scheduleSearch()
{
    // Cancelled first, so an answer to the earlier text cannot arrive over the new one.
    m_search.cancel();
    const CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId);
    const QString query = row ? row->name.trimmed() : QString();
    // Counted after trimming: " A " has one character and clears the list, while "Al" starts a
    // search. Matches on view stay until the new answer replaces them.
    if (query.size() >= 2) {
        m_search.start([this, query](CancelToken token) { return search(query, std::move(token)); });
        return;
    }
    m_matches.clear();
    m_searching = false;
    showMatches();
}

QCoro::Task<void> CallSheetTeamNameField::search(QString query, CancelToken token)
{
    // The widget may be destroyed during either wait, so self is checked before a member is
    // touched again.
    QPointer<CallSheetTeamNameField> self(this);
    QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(300), token);
    // Another keystroke within these 300 ms cancels this search before it asks the store. Typing
    // "Anna" with 100 ms between letters therefore sends one query.
    co_await std::move(pause);
    if (!self || token.isCancelled())
        co_return;
    m_searching = true;
    sync();
    QPointer<CallSheetState> store(&m_state);
    QCoro::Task<QList<LegacyContact>> asking = m_state.searchTeamContacts(query);
    QList<LegacyContact> found = co_await std::move(asking);
    // A cancelled search leaves m_matches and m_searching alone, as they now belong to whoever
    // cancelled it.
    if (!self || !store || token.isCancelled())
        co_return;
    m_matches = std::move(found);
    m_searching = false;
    showMatches();
}

void CallSheetTeamNameField::showMatches()
{
    // choose() gets here from a click on one of these buttons, so they are hidden now and deleted
    // once the event loop is back.
    for (QPushButton *button : std::as_const(m_matchButtons)) {
        button->hide();
        button->deleteLater();
    }
    m_matchButtons.clear();
    for (const LegacyContact &contact : std::as_const(m_matches)) {
        auto *button = new QPushButton(m_panel);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setAccessibleName(contact.displayName);
        auto *line = new QHBoxLayout(button);
        line->setContentsMargins(8, 5, 8, 5);
        line->setSpacing(8);
        line->addWidget(themedLabel(contact.displayName, interFont(12, FontWeight::Medium),
                                    palette::entry(palette::Name::textPrimary), button));
        const QString detail = matchDetail(contact);
        if (!detail.isEmpty())
            line->addWidget(themedLabel(detail, interFont(11), callsheetteam::secondary(), button));
        line->addStretch(1);
        if (contact.orvoMemberId)
            line->addWidget(
                themedLabel(QStringLiteral("ORVO"), withTracking(monoFont(8, FontWeight::Bold), 0.5), green(), button));
        // A QPushButton takes its size from its own text, which is empty here, so the height has
        // to come from the layout inside it.
        button->setMinimumHeight(line->sizeHint().height());
        m_panelColumn->addWidget(button);
        m_matchButtons.append(button);
        // The contact is captured by value because choose() clears m_matches before it uses the
        // contact.
        connect(button, &QPushButton::clicked, this, [this, contact] { choose(contact); });
    }
    m_panel->setVisible(!m_matches.isEmpty());
    sync();
}

void CallSheetTeamNameField::choose(const LegacyContact &contact)
{
    // A search still under way would otherwise refill the list after the choice.
    m_search.cancel();
    m_matches.clear();
    m_searching = false;
    QPointer<CallSheetState> store(&m_state);
    // The store writes the row and announces it before its first wait.
    QCoro::connect(m_state.chooseTeamContact(m_rowId, contact), store.data(), [] {});
    m_edited();
    // With m_matches empty this removes the buttons, hides the panel and, through sync(), brings
    // the row's name and mark into view.
    showMatches();
}

} // namespace orvo
