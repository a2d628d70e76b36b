/*
 * Shows one row's dietary answer as controls and writes changes back to that row in the shared
 * call sheet state. The constructor builds the controls once, and sync() then fills, shows or
 * hides them from the row. A change by the user goes to a setter, which finds the row by id,
 * updates its fields and ends in changedRow(), which reports the edit and syncs again. The row is
 * the only store of the answer, so sync() must be able to set check boxes without setting off the
 * setters.
 */
#include "publishing/callsheets/views/composer/team/CallSheetDietaryEditor.h"

#include "design/access/ConsoleKeys.h"
#include "design/document/DocumentKit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

// Any one of the three conditions is enough: facts not loaded yet, a failed load, or a source
// marked "failed". sync() hides the editing controls on this result, and writable() refuses writes
// on it.
bool isUnavailable(const CallSheetTeamRow &row)
{
    return !row.dietaryLoaded || row.dietaryLoadFailed || row.dietarySource == QLatin1String("failed");
}

bool fromMember(const CallSheetTeamRow &row) { return row.dietarySource == QLatin1String("member"); }

// Blocks the box's signals while it is set. Without that, toggled would reach setters such as
// setOption(), and merely showing a row would mark it as touched and report an edit.
void setChecked(QCheckBox *box, bool on)
{
    if (box->isChecked() != on) {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
}

} // namespace

// The first of each pair is the value kept in the row's selections and the key of m_options, so
// changing it would detach answers already stored under it. The second is only the label. The list
// is built on the first call and shared afterwards.
const QList<QPair<QString, QString>> &CallSheetDietaryEditor::options()
{
    static const QList<QPair<QString, QString>> list{
        {QStringLiteral("vegetarian"), QStringLiteral("Vegetarian")},
        {QStringLiteral("vegan"), QStringLiteral("Vegan")},
        {QStringLiteral("pescatarian"), QStringLiteral("Pescatarian")},
        {QStringLiteral("no_red_meat"), QStringLiteral("No red meat")},
        {QStringLiteral("no_pork"), QStringLiteral("No pork")},
        {QStringLiteral("gluten_free"), QStringLiteral("Gluten-free")},
        {QStringLiteral("dairy_free"), QStringLiteral("Dairy-free")},
        {QStringLiteral("egg_free"), QStringLiteral("Egg-free")},
        {QStringLiteral("nut_allergy"), QStringLiteral("Nut allergy")},
        {QStringLiteral("shellfish"), QStringLiteral("Shellfish allergy")},
        {QStringLiteral("kosher"), QStringLiteral("Kosher")},
        {QStringLiteral("halal"), QStringLiteral("Halal")},
    };
    return list;
}

CallSheetDietaryEditor::CallSheetDietaryEditor(CallSheetState &state, QUuid rowId, callsheetteam::Edited edited, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_rowId(rowId)
    , m_edited(std::move(edited))
{
    auto *column = callsheetteam::column(this, 6);
    column->addWidget(callsheetteam::caption(QStringLiteral("DIETARY REQUIREMENTS"), this));

    // The failure row and m_ready are siblings in the column. sync() shows at most one of them,
    // and with both hidden the caption stands alone.
    m_failureRow = new QWidget(this);
    auto *failure = new QHBoxLayout(m_failureRow);
    failure->setContentsMargins(0, 0, 0, 0);
    failure->setSpacing(8);
    m_failure = themedLabel(QStringLiteral("Dietary requirements could not be read. Nothing was cleared."), interFont(12),
                            palette::entry(palette::Name::danger), m_failureRow);
    m_failure->setWordWrap(true);
    m_retry = new QPushButton(QStringLiteral("Retry"), m_failureRow);
    m_retry->setFont(interFont(12));
    takeKeysFromTabOnly(*m_retry);
    failure->addWidget(m_failure, 1);
    failure->addWidget(m_retry);
    column->addWidget(m_failureRow);
    connect(m_retry, &QPushButton::clicked, this, &CallSheetDietaryEditor::retry);

    m_ready = new QWidget(this);
    auto *ready = callsheetteam::column(m_ready, 6);
    m_member = themedLabel(QStringLiteral("Managed in Orvo ID."), interFont(12), callsheetteam::secondary(), m_ready);
    ready->addWidget(m_member);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    for (qsizetype i = 0; i < options().size(); ++i) {
        const QString value = options().at(i).first;
        auto *box = new QCheckBox(options().at(i).second, m_ready);
        box->setFont(interFont(12));
        // Fills two columns row by row: option 5, "Gluten-free", gets row 5 / 2 = 2 and column 5 %
        // 2 = 1.
        grid->addWidget(box, int(i / 2), int(i % 2), Qt::AlignLeft);
        m_options.insert(value, box);
        // The value is captured by copy, because the loop variable is gone by the time the box is
        // toggled.
        connect(box, &QCheckBox::toggled, this, [this, value](bool on) { setOption(value, on); });
    }
    ready->addLayout(grid);
    m_memberNote = themedLabel({}, interFont(12), palette::entry(palette::Name::textPrimary), m_ready);
    m_memberNote->setWordWrap(true);
    ready->addWidget(m_memberNote);
    m_savedCaption = callsheetteam::caption(QStringLiteral("SAVED CONTACT NOTE"), m_ready);
    ready->addWidget(m_savedCaption);
    m_savedNote = themedLabel({}, interFont(12), palette::entry(palette::Name::textPrimary), m_ready);
    m_savedNote->setWordWrap(true);
    ready->addWidget(m_savedNote);
    m_note = new LORLabeledField(QStringLiteral("Note for this shoot"), {}, false, m_ready);
    ready->addWidget(m_note);
    connect(m_note, &LORLabeledField::textEdited, this, &CallSheetDietaryEditor::setNote);
    m_none = new QCheckBox(QStringLiteral("No dietary requirements"), m_ready);
    m_none->setFont(interFont(12));
    ready->addWidget(m_none);
    connect(m_none, &QCheckBox::toggled, this, &CallSheetDietaryEditor::setConfirmedNone);
    m_clear = new QPushButton(QStringLiteral("Clear requirements"), m_ready);
    m_clear->setFont(interFont(12));
    takeKeysFromTabOnly(*m_clear);
    ready->addWidget(m_clear, 0, Qt::AlignLeft);
    connect(m_clear, &QPushButton::clicked, this, &CallSheetDietaryEditor::clearRequirements);
    m_replace = new QCheckBox(QStringLiteral("Save preferences to contact"), m_ready);
    m_replace->setFont(interFont(12));
    ready->addWidget(m_replace);
    connect(m_replace, &QCheckBox::toggled, this, &CallSheetDietaryEditor::setReplaceContact);
    m_hint = themedLabel(QStringLiteral("Preferences will also be saved to this contact."), interFont(12), callsheetteam::secondary(),
                         m_ready);
    ready->addWidget(m_hint);
    column->addWidget(m_ready);
    // Fills the controls at once, since until here they show neither the row's values nor the
    // right visibility.
    sync();
}

// Reads the row and never writes it, so it may run after any change to the state. If the row no
// longer exists, the controls stay as they were.
void CallSheetDietaryEditor::sync()
{
    const CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId);
    if (!row)
        return;
    const bool unavailable = isUnavailable(*row);
    m_failureRow->setVisible(unavailable && row->dietaryLoadFailed);
    m_ready->setVisible(!unavailable);
    if (unavailable)
        return;
    const bool member = fromMember(*row);
    m_member->setVisible(member);
    // An answer from the member has its own list and is shown read-only. Otherwise the boxes show
    // the selections stored on the row, which setOption() edits.
    const QStringList &shown = member ? row->dietaryMemberSelections : row->dietarySelections;
    for (auto it = m_options.cbegin(); it != m_options.cend(); ++it) {
        setChecked(it.value(), shown.contains(it.key()));
        it.value()->setEnabled(!member);
    }
    m_memberNote->setText(row->dietaryMemberNote);
    m_memberNote->setVisible(member && !row->dietaryMemberNote.isEmpty());
    const bool savedNote = !member && !row->dietaryApplicableContactNote.isEmpty();
    m_savedCaption->setVisible(savedNote);
    m_savedNote->setVisible(savedNote);
    m_savedNote->setText(row->dietaryApplicableContactNote);
    // Sets the text only when it differs. While the user types, setNote() has already stored the
    // same text, so the field is not reset under the cursor.
    if (m_note->text() != row->dietaryNote)
        m_note->setText(row->dietaryNote);
    m_none->setVisible(!member);
    setChecked(m_none, row->dietaryConfirmedNone);
    // Offered only when there is something to clear: a confirmed "none", a selection, a note or
    // the contact's saved note. clearRequirements() empties all four, so the button hides itself
    // after use.
    m_clear->setVisible(!member
                        && (row->dietaryConfirmedNone || !row->dietarySelections.isEmpty() || !row->dietaryNote.isEmpty()
                            || !row->dietaryApplicableContactNote.isEmpty()));
    // Both "recorded" and "none" count as an answer already saved on the contact, so overwriting
    // it takes the explicit check box. With "unset" there is nothing to overwrite, and the hint
    // appears instead once the row has a contact and either a selection or a confirmed "none".
    const bool saved = row->dietaryContactState == QLatin1String("recorded")
                       || row->dietaryContactState == QLatin1String("none");
    m_replace->setVisible(!member && saved);
    setChecked(m_replace, row->dietaryReplaceContact);
    m_hint->setVisible(!member && !saved && row->dietaryContactState == QLatin1String("unset") && row->contactId
                       && (row->dietaryConfirmedNone || !row->dietarySelections.isEmpty()));
}

bool CallSheetDietaryEditor::writable(const CallSheetTeamRow &row) const { return !isUnavailable(row); }

// Last step of the setters. The sync is needed because one change can affect other controls:
// ticking "Vegan" also unticks "No dietary requirements". sync() looks the row up again, so no row
// pointer is held across the m_edited() call.
void CallSheetDietaryEditor::changedRow()
{
    m_edited();
    sync();
}

// Refuses rows whose answer comes from the member, which sync() also shows disabled. Ticking or
// unticking an option makes the answer the row's own, so the marks for a prefilled or adopted
// contact answer are dropped, along with a confirmed "none".
void CallSheetDietaryEditor::setOption(const QString &value, bool on)
{
    CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId);
    if (!row || !writable(*row) || fromMember(*row))
        return;
    row->dietaryTouched = true;
    row->dietaryRequirementsCleared = false;
    row->dietaryPrefilledFromContact = false;
    row->dietaryAdoptedFromContact = false;
    row->dietaryConfirmedNone = false;
    if (on) {
        // Keeps the values unique and in the order they were ticked: ["vegan"] plus "halal" gives
        // ["vegan", "halal"], and a second "halal" changes nothing.
        if (!row->dietarySelections.contains(value))
            row->dietarySelections.append(value);
    } else {
        row->dietarySelections.removeAll(value);
    }
    changedRow();
}

// Unlike setOption(), this accepts a member's row, because the note belongs to the shoot and not
// to the profile. A confirmed "none" also survives, so the two can stand together.
void CallSheetDietaryEditor::setNote(const QString &text)
{
    CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId);
    if (!row || !writable(*row))
        return;
    row->dietaryTouched = true;
    row->dietaryRequirementsCleared = false;
    // A note beside an answer taken from the profile or the contact keeps it taken.
    if (row->dietarySource != QLatin1String("member") && row->dietarySource != QLatin1String("contact")) {
        row->dietaryPrefilledFromContact = false;
        row->dietaryAdoptedFromContact = false;
    }
    row->dietaryNote = text;
    changedRow();
}

void CallSheetDietaryEditor::setConfirmedNone(bool on)
{
    CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId);
    if (!row || !writable(*row))
        return;
    row->dietaryTouched = true;
    row->dietaryRequirementsCleared = false;
    row->dietaryPrefilledFromContact = false;
    row->dietaryAdoptedFromContact = false;
    row->dietaryConfirmedNone = on;
    // Selections and a confirmed "none" exclude each other, and setOption() keeps the same rule
    // from its side. Turning "none" off does not bring earlier selections back, and the note is
    // kept either way.
    if (on)
        row->dietarySelections.clear();
    changedRow();
}

void CallSheetDietaryEditor::clearRequirements()
{
    CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId);
    if (!row)
        return;
    row->dietaryTouched = true;
    // The one place that sets this flag. It tells a deliberate clearing from a row that was simply
    // never filled in, and a later option, note or "none" resets it.
    row->dietaryRequirementsCleared = true;
    row->dietaryPrefilledFromContact = false;
    row->dietaryAdoptedFromContact = false;
    row->dietaryConfirmedNone = false;
    row->dietarySelections.clear();
    row->dietaryNote.clear();
    row->dietaryApplicableContactNote.clear();
    row->dietaryReplaceContact = false;
    changedRow();
}

void CallSheetDietaryEditor::setReplaceContact(bool on)
{
    CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId);
    if (!row || !writable(*row))
        return;
    row->dietaryTouched = true;
    // Changes only whether the contact is overwritten. The answer, its origin marks and the
    // cleared flag stay as they are.
    row->dietaryReplaceContact = on;
    changedRow();
}

void CallSheetDietaryEditor::retry()
{
    QPointer<CallSheetState> store(&m_state);
    // The continuation is empty, so the outcome reaches these controls only when sync() is next
    // called. The state object is the context, which drops the continuation if the state is
    // destroyed first.
    QCoro::connect(m_state.retryRowDietary(m_rowId), store.data(), [] {});
}

} // namespace orvo
