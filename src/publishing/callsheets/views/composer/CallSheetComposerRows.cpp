// The call sheet composer's sections made of rows the operator adds: the
// locations (each with its verified address) and the schedule's beats.
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"

#include "design/controls/AddressAutocompleteField.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "maps/OrvoMapsRecords.h"
#include "publishing/callsheets/CallSheetBeatLabels.h"
#include "publishing/callsheets/views/composer/CallSheetBeatLabelField.h"
#include "publishing/callsheets/views/composer/CallSheetComposerParts.h"
#include "publishing/callsheets/views/composer/CallSheetTimeField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Ranges over the draft's own list without const, so the pointer leads to the draft's element and
// not to a copy. It holds only until locations is next appended to, cut or replaced, so callers
// look the id up again each time they act. Null means that no location has the id.
CallSheetNamedLocation *locationWithId(CallSheetDraft &draft, const QUuid &id)
{
    for (CallSheetNamedLocation &location : draft.locations) {
        if (location.id == id)
            return &location;
    }
    return nullptr;
}

// Works as locationWithId does, for the beats: a pointer into schedule that holds until the list
// changes, or null once the beat is gone.
CallSheetScheduleBeat *beatWithId(CallSheetDraft &draft, const QUuid &id)
{
    for (CallSheetScheduleBeat &beat : draft.schedule) {
        if (beat.id == id)
            return &beat;
    }
    return nullptr;
}

} // namespace

QWidget *CallSheetComposerView::location(QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *holder = callsheet_composer::stack(parent, 24, &column);
    column->addWidget(textField(QStringLiteral("Location name"), QStringLiteral("Studio"), &CallSheetDraft::locationName));
    QVBoxLayout *addressColumn = nullptr;
    QWidget *address = callsheet_composer::stack(holder, 2, &addressColumn);
    addressColumn->addWidget(callsheet_composer::composerCaption(QStringLiteral("ADDRESS"), address));
    m_mainAddress =
        new AddressAutocompleteField(QStringLiteral("Places search. Typing an address by hand is still valid."), address);
    m_mainAddress->lineEdit()->setAccessibleName(QStringLiteral("Address"));
    // The text goes in before the connections below exist, so nothing the field announces while it
    // is filled can reach the draft.
    m_mainAddress->setAddress(m_state.draft.locationAddress);
    addressColumn->addWidget(m_mainAddress);
    column->addWidget(address);
    connect(m_mainAddress, &AddressAutocompleteField::addressEdited, this, [this](const QString &text) {
        CallSheetDraft &draft = m_state.draft;
        // The same text again is no change. Without this return, a repeat of the stored address
        // would wipe the place id and coordinates of a picked place and count as an edit.
        if (text == draft.locationAddress)
            return;
        // A changed address is no longer the picked place.
        draft.locationAddress = text;
        draft.locationPlaceId.clear();
        draft.locationLat.reset();
        draft.locationLng.reset();
        edited();
    });
    // The city is kept in the view only: it is not written to the draft and calls no edited(). The
    // cards of the additional locations write the same m_locationCity, so the field that reported
    // last decides it.
    connect(m_mainAddress, &AddressAutocompleteField::cityChanged, this, [this](const QString &city) { m_locationCity = city; });
    connect(m_mainAddress, &AddressAutocompleteField::addressSelected, this, &CallSheetComposerView::applyMainPlace);
    column->addWidget(textField(QStringLiteral("Location notes"), QStringLiteral("Entrance on the courtyard"),
                                &CallSheetDraft::locationNotes));

    // This column keeps a fixed shape: the caption first, the button last and the cards between
    // them. syncLocations() counts on the button being last when it inserts a card.
    QWidget *extra = callsheet_composer::stack(holder, 8, &m_locationColumn);
    m_locationColumn->addWidget(callsheet_composer::composerCaption(QStringLiteral("ADDITIONAL LOCATIONS"), extra));
    m_addLocation = new OrvoSecondaryButton(QStringLiteral("[ ADD LOCATION ]"), extra);
    m_locationColumn->addWidget(m_addLocation, 0, Qt::AlignLeft);
    column->addWidget(extra);
    // Only the draft is changed here. The card follows when edited() leads to refresh() and from
    // there to syncLocations(), which sees an id it has no card for.
    connect(m_addLocation, &QAbstractButton::clicked, this, [this] {
        CallSheetNamedLocation added;
        added.id = QUuid::createUuid();
        m_state.draft.locations.append(added);
        edited();
    });
    // Makes the cards for locations the draft already holds. It has to come after the button is in
    // the column, because cards are inserted in front of the last item.
    syncLocations();
    return holder;
}

// Takes the address text from the field and the id and coordinates from the picked place. Once the
// draft holds that text, an addressEdited that repeats it returns early and leaves the place in
// force.
void CallSheetComposerView::applyMainPlace(const OrvoVerifiedAddress &place)
{
    CallSheetDraft &draft = m_state.draft;
    draft.locationAddress = m_mainAddress->address();
    draft.locationPlaceId = place.googlePlaceId;
    draft.locationLat = place.lat;
    draft.locationLng = place.lng;
    // A name the operator gave is kept, and only a blank one is filled: "Studio B" stays, while
    // two spaces give way to the first address line.
    if (draft.locationName.trimmed().isEmpty())
        draft.locationName = place.addressLine1;
    edited();
}

// Unlike applyMainPlace(), this does not write the address text, which reaches the draft only
// through the card's addressEdited handler. That text has to arrive first: a different text
// reported afterwards clears the place id and coordinates set here.
void CallSheetComposerView::applyLocationPlace(const QUuid &locationId, const OrvoVerifiedAddress &place)
{
    // A pick answered after its card was removed changes nothing.
    CallSheetNamedLocation *location = locationWithId(m_state.draft, locationId);
    if (!location)
        return;
    location->placeId = place.googlePlaceId;
    location->lat = place.lat;
    location->lng = place.lng;
    if (location->label.trimmed().isEmpty())
        location->label = place.addressLine1;
    edited();
}

// Brings the cards in line with the draft in two steps. Cards are remade only when the ids or
// their order differ from those last built; otherwise the widgets stay, so typing does not lose
// its focus. With cards for A and B, a new label on B remakes nothing, while adding C remakes all
// three.
void CallSheetComposerView::syncLocations()
{
    QList<QUuid> ids;
    for (const CallSheetNamedLocation &location : m_state.draft.locations)
        ids.append(location.id);
    if (ids != m_locationIds) {
        qDeleteAll(m_locationCards);
        m_locationCards.clear();
        m_locationIds = ids;
        for (const QUuid &id : std::as_const(ids)) {
            // The card is made without a parent; insertWidget() below hands it to the widget that
            // owns the column.
            auto *card = new QWidget;
            card->setObjectName(QStringLiteral("locationCard"));
            setThemedPlate(card, ThemedPlate{palette::entry(palette::Name::surfaceRaised), std::nullopt, 6});
            auto *column = new QVBoxLayout(card);
            column->setContentsMargins(16, 16, 16, 16);
            column->setSpacing(16);
            auto *name = new LORLabeledField(QStringLiteral("Name"), QStringLiteral("HMU / base camp"), false, card);
            // The loop at the end of this method finds the field by this object name, so the two
            // strings must stay the same.
            name->setObjectName(QStringLiteral("Name"));
            column->addWidget(name);
            QVBoxLayout *addressColumn = nullptr;
            QWidget *address = callsheet_composer::stack(card, 8, &addressColumn);
            addressColumn->addWidget(callsheet_composer::composerCaption(QStringLiteral("ADDRESS"), address));
            auto *field = new AddressAutocompleteField(QStringLiteral("Address"), address);
            field->lineEdit()->setAccessibleName(QStringLiteral("Location address"));
            addressColumn->addWidget(field);
            column->addWidget(address);
            auto *remove = new OrvoSecondaryButton(QStringLiteral("[ REMOVE LOCATION ]"), card);
            column->addWidget(remove, 0, Qt::AlignLeft);
            if (const CallSheetNamedLocation *shown = locationWithId(m_state.draft, id)) {
                name->setText(shown->label);
                field->setAddress(shown->address);
            }
            // The handlers of a card hold the location's id, never a pointer or an index, since
            // both go stale when the list changes. If the id is no longer in the draft, the edit
            // is dropped.
            connect(name, &LORLabeledField::textEdited, this, [this, id](const QString &text) {
                if (CallSheetNamedLocation *target = locationWithId(m_state.draft, id)) {
                    target->label = text;
                    edited();
                }
            });
            connect(field, &AddressAutocompleteField::addressEdited, this, [this, id](const QString &text) {
                CallSheetNamedLocation *target = locationWithId(m_state.draft, id);
                // As with the main address, only a text that differs may clear the picked place.
                if (!target || target->address == text)
                    return;
                target->address = text;
                target->placeId.reset();
                target->lat.reset();
                target->lng.reset();
                edited();
            });
            connect(field, &AddressAutocompleteField::cityChanged, this,
                    [this](const QString &city) { m_locationCity = city; });
            connect(field, &AddressAutocompleteField::addressSelected, this,
                    [this, id](const OrvoVerifiedAddress &place) { applyLocationPlace(id, place); });
            connect(remove, &QAbstractButton::clicked, this, [this, id] {
                m_state.draft.locations.removeIf([&id](const CallSheetNamedLocation &l) { return l.id == id; });
                edited();
            });
            // Inserts just before the button, which keeps the draft's order. With caption and
            // button the count is 2, so the first card goes to position 1; the count is then 3 and
            // the second card goes to 2.
            m_locationColumn->insertWidget(m_locationColumn->count() - 1, card);
            m_locationCards.append(card);
        }
    }
    // By now the ids in the draft equal m_locationIds, whether or not the cards were remade, so
    // both lists have the same length and order and index i names the same location in each.
    for (qsizetype i = 0; i < m_locationCards.size(); ++i) {
        const CallSheetNamedLocation &shown = m_state.draft.locations.at(i);
        // setLineText() writes only a text that differs, so the caret stays put in the field being
        // typed in.
        if (auto *name = m_locationCards.at(i)->findChild<LORLabeledField *>(QStringLiteral("Name")))
            callsheet_composer::setLineText(name->field(), shown.label);
        if (auto *field = m_locationCards.at(i)->findChild<AddressAutocompleteField *>();
            field && field->address() != shown.address)
            field->setAddress(shown.address);
    }
}

QWidget *CallSheetComposerView::schedule(QWidget *parent)
{
    // The beat column has the same shape as the location column: the description first, the button
    // last, the rows between.
    QWidget *holder = callsheet_composer::stack(parent, 16, &m_beatColumn);
    m_beatColumn->addWidget(callsheet_composer::description(
        QStringLiteral("Set call times for people or departments, and add breaks or other activities."), holder));
    m_addBeat = new OrvoSecondaryButton(QStringLiteral("[ ADD BEAT ]"), holder);
    m_beatColumn->addWidget(m_addBeat, 0, Qt::AlignLeft);
    connect(m_addBeat, &QAbstractButton::clicked, this, [this] {
        CallSheetScheduleBeat added;
        added.id = QUuid::createUuid();
        m_state.draft.schedule.append(added);
        edited();
    });
    syncSchedule();
    return holder;
}

// Works on two levels: rows are remade when the ids or their order change, and their contents are
// written again when the schedule or the team changes. If neither has changed, it leaves every row
// alone.
void CallSheetComposerView::syncSchedule()
{
    QList<QUuid> ids;
    for (const CallSheetScheduleBeat &beat : m_state.draft.schedule)
        ids.append(beat.id);
    // Kept in a variable because m_beatIds is overwritten below. Rows just made are still empty,
    // so the early return further down must not be taken for them.
    const bool rebuilt = ids != m_beatIds;
    if (rebuilt) {
        qDeleteAll(m_beatRows);
        m_beatRows.clear();
        m_beatIds = ids;
        for (const QUuid &id : std::as_const(ids)) {
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("beatRow"));
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            auto *label = new CallSheetBeatLabelField(row);
            auto *time = new CallSheetTimeField(QStringLiteral("Time"), {}, row);
            auto *remove = new OrvoSecondaryButton(QStringLiteral("[ REMOVE ]"), row);
            auto *removeColumn = new QVBoxLayout;
            removeColumn->setContentsMargins(0, 18, 0, 0);
            removeColumn->addWidget(remove);
            removeColumn->addStretch(1);
            line->addWidget(label, 1, Qt::AlignTop);
            line->addWidget(time, 0, Qt::AlignTop);
            line->addLayout(removeColumn);
            connect(label, &CallSheetBeatLabelField::labelEdited, this, [this, id](const QString &text) {
                if (CallSheetScheduleBeat *target = beatWithId(m_state.draft, id)) {
                    // The label is stored first because the next call is given the beat itself and
                    // would otherwise meet the old text. The call times are adopted here directly,
                    // since edited() does so only when the team's fingerprint changes, and a new
                    // label does not change it by itself.
                    target->label = text;
                    callSheetKeepNamedBeatTargets(*target, m_state.draft.team);
                    m_state.draft.adoptScheduleCallTimesIfNeeded();
                    edited();
                }
            });
            connect(label, &CallSheetBeatLabelField::suggestionChosen, this,
                    [this, id](const CallSheetBeatSuggestion &suggestion) {
                        if (CallSheetScheduleBeat *target = beatWithId(m_state.draft, id)) {
                            callSheetApplyBeatSuggestion(*target, suggestion);
                            m_state.draft.adoptScheduleCallTimesIfNeeded();
                            edited();
                        }
                    });
            connect(time, &CallSheetTimeField::timeChanged, this, [this, id](const std::optional<QTime> &value) {
                CallSheetScheduleBeat *target = beatWithId(m_state.draft, id);
                if (!target)
                    return;
                // The draft keeps a beat's time as text, so the new value is formatted before it
                // is compared. A value that gives the same text is no edit.
                const QString text = callSheetHourMinute(value);
                if (text == target->time)
                    return;
                target->time = text;
                m_state.draft.adoptScheduleCallTimesIfNeeded();
                edited();
            });
            connect(remove, &QAbstractButton::clicked, this, [this, id] {
                m_state.draft.schedule.removeIf([&id](const CallSheetScheduleBeat &b) { return b.id == id; });
                // Runs after the beat has left the list, so the call times are worked out from the
                // beats that remain.
                m_state.draft.adoptScheduleCallTimesIfNeeded();
                edited();
            });
            m_beatColumn->insertWidget(m_beatColumn->count() - 1, row);
            m_beatRows.append(row);
        }
    }
    // A key elsewhere leaves the lines and the team their suggestions read as they were.
    if (!rebuilt && m_state.draft.schedule == m_shownSchedule && m_state.draft.team == m_shownScheduleTeam)
        return;
    // These copies are what the next call compares with. They are QLists, which share their data
    // until the draft's list is changed, so keeping them costs little.
    m_shownSchedule = m_state.draft.schedule;
    m_shownScheduleTeam = m_state.draft.team;
    for (qsizetype i = 0; i < m_beatRows.size(); ++i) {
        const CallSheetScheduleBeat &shown = m_state.draft.schedule.at(i);
        if (auto *label = m_beatRows.at(i)->findChild<CallSheetBeatLabelField *>()) {
            label->setTeam(m_state.draft.team);
            label->setLabel(shown.label);
        }
        // Turns the stored text back into a time, the reverse of what the timeChanged handler
        // does.
        if (auto *time = m_beatRows.at(i)->findChild<CallSheetTimeField *>())
            time->setTime(callSheetParseTime(shown.time));
    }
}

} // namespace orvo
