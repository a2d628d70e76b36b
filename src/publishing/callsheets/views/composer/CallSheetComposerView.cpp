#include "publishing/callsheets/views/composer/CallSheetComposerView.h"

#include "appstate/AppState.h"
#include "design/controls/AddressAutocompleteField.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/ComposerFrame.h"
#include "design/document/DocumentKit.h"
#include "design/document/LivePDFPreview.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "design/time/CityTimeZone.h"
#include "maps/OrvoMapsRecords.h"
#include "publishing/callsheets/CallSheetBeatLabels.h"
#include "publishing/callsheets/views/composer/CallSheetBeatLabelField.h"
#include "publishing/callsheets/views/composer/CallSheetTimeField.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamEditor.h"
#include "workspace/WorkspaceWrites.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

DynamicColor ground() { return palette::entry(palette::Name::canvas); }
DynamicColor secondary() { return palette::entry(palette::Name::textSecondary); }
DynamicColor tertiary() { return palette::entry(palette::Name::textMuted); }

QLabel *composerCaption(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.5), secondary(), parent);
}

QLabel *description(const QString &text, QWidget *parent)
{
    QLabel *label = themedLabel(text, interFont(12), secondary(), parent);
    label->setWordWrap(true);
    return label;
}

QWidget *stack(QWidget *parent, int spacing, QVBoxLayout **layout = nullptr)
{
    auto *holder = new QWidget(parent);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    if (layout)
        *layout = column;
    return holder;
}

// The team's shape the schedule's call times follow: keys, slots,
// departments and whether a name is there.
QString teamFingerprint(const QList<CallSheetTeamRow> &team)
{
    QStringList rows;
    for (const CallSheetTeamRow &row : team)
        rows.append(row.key + u':' + QString::number(row.slot) + u':' + row.department + u':'
                    + (row.name.isEmpty() ? u'0' : u'1'));
    return rows.join(u'|');
}

CallSheetNamedLocation *locationWithId(CallSheetDraft &draft, const QUuid &id)
{
    for (CallSheetNamedLocation &location : draft.locations) {
        if (location.id == id)
            return &location;
    }
    return nullptr;
}

CallSheetScheduleBeat *beatWithId(CallSheetDraft &draft, const QUuid &id)
{
    for (CallSheetScheduleBeat &beat : draft.schedule) {
        if (beat.id == id)
            return &beat;
    }
    return nullptr;
}

void setLineText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

QCoro::Task<std::optional<QByteArray>> noRendering() { co_return std::nullopt; }

} // namespace

CallSheetComposerView::CallSheetComposerView(CallSheetState &state, TenantContext context, AppState *app,
                                             QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_context(std::move(context))
    , m_app(app)
    , m_teamFingerprint(teamFingerprint(state.draft.team))
{
    setObjectName(QStringLiteral("CallSheetComposer"));
    QWidget *form = buildForm();
    QWidget *preview = buildPreview();
    m_frame = ComposerFrame::build(*this, contextual(), titleFor(editing()), form, preview, discardFor(editing()));
    m_title = m_frame.title;
    m_close = m_frame.close;
    m_status = m_frame.status;
    m_cancel = m_frame.cancel;
    m_primary = m_frame.primary;
    m_discard = m_frame.discard;
    m_discardMessage = m_frame.discardMessage;
    m_keepEditing = m_frame.keepEditing;
    m_discardButton = m_frame.discardButton;

    connect(m_close, &QToolButton::clicked, this, [this] { m_state.requestClose(); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_state.requestClose(); });
    connect(m_keepEditing, &QAbstractButton::clicked, this, [this] {
        m_state.showDiscardConfirm = false;
        emit m_state.changed();
    });
    connect(m_discardButton, &QAbstractButton::clicked, this, [this] { m_state.closeComposer(); });
    connect(m_primary, &QAbstractButton::clicked, this, [this] {
        // The mode as the store holds it now: a sheet this composer created is updated, never made again.
        if (!m_state.sheetMode)
            return;
        QPointer<CallSheetState> store(&m_state);
        QCoro::connect(m_state.save(m_context.tenantId, *m_state.sheetMode), store.data(), [](bool) {});
    });
    connect(&m_state, &CallSheetState::changed, this, &CallSheetComposerView::refresh);
    followWorkspaceWrites(m_app, this, [this] { refresh(); });
    if (m_app)
        connect(m_app.data(), &AppState::sessionGateChanged, this, &CallSheetComposerView::refresh);
    refresh();
}

bool CallSheetComposerView::contextual() const { return static_cast<bool>(m_state.contextualSubmit); }

bool CallSheetComposerView::editing() const
{
    // A closed composer keeps the words it last had.
    if (m_state.sheetMode)
        m_editing = m_state.sheetMode->mode == CallSheetState::Mode::edit;
    return m_editing;
}

QString CallSheetComposerView::titleFor(bool editing)
{
    return editing ? QStringLiteral("EDIT CALL SHEET") : QStringLiteral("NEW CALL SHEET");
}

QString CallSheetComposerView::discardFor(bool editing)
{
    return editing ? QStringLiteral("These edits have not been saved. Closing leaves the stored sheet unchanged.")
                   : QStringLiteral("This sheet has not been saved. Closing discards the draft.");
}

LORLabeledField *CallSheetComposerView::textField(const QString &label, const QString &placeholder,
                                                  QString CallSheetDraft::*member)
{
    auto *field = new LORLabeledField(label, placeholder, false);
    field->setObjectName(label);
    field->setText(m_state.draft.*member);
    connect(field, &LORLabeledField::textEdited, this, [this, member](const QString &text) {
        m_state.draft.*member = text;
        edited();
    });
    m_fields.append({field, member});
    return field;
}

QWidget *CallSheetComposerView::buildForm()
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setMinimumWidth(contextual() ? 360 : 520);
    setThemedBackground(scroll->viewport(), ground());
    auto *content = new QWidget;
    setThemedBackground(content, ground());
    auto *blocks = new QVBoxLayout(content);
    blocks->setContentsMargins(32, 24, 32, 24);
    blocks->setSpacing(32);
    if (!editing()) {
        m_notice = themedLabel(m_state.contextualSaveNote.value_or(
                                   QStringLiteral("Saved as a draft. The preview is the same PDF the sheet will print.")),
                               interFont(14), secondary(), content);
        m_notice->setWordWrap(true);
        blocks->addWidget(m_notice);
    }
    blocks->addWidget(new LORFormSection(QStringLiteral("Production"), production(content), content));
    m_team = new CallSheetTeamEditor(m_state, [this] { edited(); }, content);
    blocks->addWidget(new LORFormSection(QStringLiteral("Team"), m_team, content));
    blocks->addWidget(new LORFormSection(QStringLiteral("Location"), location(content), content));
    blocks->addWidget(new LORFormSection(QStringLiteral("Day contacts"), dayContacts(content), content));
    blocks->addWidget(new LORFormSection(QStringLiteral("Schedule"), schedule(content), content));
    blocks->addWidget(new LORFormSection(QStringLiteral("Safety"), safety(content), content));
    blocks->addWidget(new LORFormSection(QStringLiteral("Notes"), notes(content), content));
    blocks->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QWidget *CallSheetComposerView::production(QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *holder = stack(parent, 24, &column);
    column->addWidget(textField(QStringLiteral("Title"), QStringLiteral("Day 1 \u2014 studio"),
                                &CallSheetDraft::productionTitle));
    column->addLayout(
        ComposerFrame::fieldPair(textField(QStringLiteral("Unit"), QStringLiteral("Main unit"), &CallSheetDraft::unitLabel),
                                 textField(QStringLiteral("Client"), {}, &CallSheetDraft::clientName)));

    QVBoxLayout *dateColumn = nullptr;
    QWidget *date = stack(holder, 8, &dateColumn);
    dateColumn->addWidget(composerCaption(QStringLiteral("DATE"), date));
    if (contextual()) {
        m_contextualDate = new LORDateField({}, true, {}, date);
        m_contextualDate->setClearable(true);
        dateColumn->addWidget(m_contextualDate, 0, Qt::AlignLeft);
        connect(m_contextualDate, &LORDateField::dateChanged, this, [this](const std::optional<QDateTime> &chosen) {
            // Clearing leaves the stored date underneath, unconfirmed.
            m_state.contextualDateConfirmed = chosen.has_value();
            if (chosen)
                m_state.draft.productionDate = chosen->date();
            edited();
        });
    } else {
        m_datePicker = new QDateEdit(date);
        m_datePicker->setCalendarPopup(true);
        m_datePicker->setDisplayFormat(QStringLiteral("d MMM yyyy"));
        m_datePicker->setDate(m_state.draft.productionDate.value_or(QDate::currentDate()));
        dateColumn->addWidget(m_datePicker, 0, Qt::AlignLeft);
        connect(m_datePicker, &QDateEdit::userDateChanged, this, [this](QDate chosen) {
            if (m_state.draft.productionDate == chosen)
                return;
            m_state.draft.productionDate = chosen;
            edited();
        });
    }
    QVBoxLayout *zoneColumn = nullptr;
    QWidget *zone = stack(holder, 8, &zoneColumn);
    zoneColumn->addWidget(composerCaption(QStringLiteral("TIMEZONE"), zone));
    m_timezone = new QComboBox(zone);
    m_timezone->setAccessibleName(QStringLiteral("Timezone"));
    zoneColumn->addWidget(m_timezone, 0, Qt::AlignLeft);
    syncTimezones();
    connect(m_timezone, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= m_timezoneEntries.size())
            return;
        const QString chosen = m_timezoneEntries.at(index).first;
        if (chosen == m_state.draft.timezone)
            return;
        m_state.draft.timezone = chosen;
        edited();
    });
    column->addLayout(ComposerFrame::fieldPair(date, zone));

    m_generalCall = new CallSheetTimeField(QStringLiteral("General call"), {}, holder);
    m_estimatedWrap = new CallSheetTimeField(
        QStringLiteral("Estimated wrap"),
        QStringLiteral("A wrap time earlier than the call time is treated as the following day."), holder);
    m_generalCall->setTime(m_state.draft.generalCall);
    m_estimatedWrap->setTime(m_state.draft.estimatedWrap);
    connect(m_generalCall, &CallSheetTimeField::timeChanged, this, [this](const std::optional<QTime> &time) {
        m_state.draft.generalCall = time;
        edited();
    });
    connect(m_estimatedWrap, &CallSheetTimeField::timeChanged, this, [this](const std::optional<QTime> &time) {
        m_state.draft.estimatedWrap = time;
        edited();
    });
    column->addLayout(ComposerFrame::fieldPair(m_generalCall, m_estimatedWrap));
    return holder;
}

void CallSheetComposerView::syncTimezones()
{
    QList<QPair<QString, QString>> entries;
    if (contextual())
        entries.append({QString(), QStringLiteral("Choose timezone")});
    for (const CityTimeZone &city : cityTimeZones(m_state.draft.timezone))
        entries.append({city.id, city.label});
    if (entries != m_timezoneEntries) {
        m_timezoneEntries = entries;
        const QSignalBlocker quiet(m_timezone);
        m_timezone->clear();
        for (const auto &entry : std::as_const(m_timezoneEntries))
            m_timezone->addItem(entry.second, entry.first);
    }
    // A stored zone text the database does not know shows no choice.
    const QSignalBlocker quiet(m_timezone);
    m_timezone->setCurrentIndex(m_timezone->findData(m_state.draft.timezone));
}

QWidget *CallSheetComposerView::location(QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *holder = stack(parent, 24, &column);
    column->addWidget(textField(QStringLiteral("Location name"), QStringLiteral("Studio"), &CallSheetDraft::locationName));
    QVBoxLayout *addressColumn = nullptr;
    QWidget *address = stack(holder, 2, &addressColumn);
    addressColumn->addWidget(composerCaption(QStringLiteral("ADDRESS"), address));
    m_mainAddress =
        new AddressAutocompleteField(QStringLiteral("Places search. Typing an address by hand is still valid."), address);
    m_mainAddress->setAddress(m_state.draft.locationAddress);
    addressColumn->addWidget(m_mainAddress);
    column->addWidget(address);
    connect(m_mainAddress, &AddressAutocompleteField::addressEdited, this, [this](const QString &text) {
        CallSheetDraft &draft = m_state.draft;
        if (text == draft.locationAddress)
            return;
        // A changed address is no longer the picked place.
        draft.locationAddress = text;
        draft.locationPlaceId.clear();
        draft.locationLat.reset();
        draft.locationLng.reset();
        edited();
    });
    connect(m_mainAddress, &AddressAutocompleteField::cityChanged, this, [this](const QString &city) { m_locationCity = city; });
    connect(m_mainAddress, &AddressAutocompleteField::addressSelected, this, &CallSheetComposerView::applyMainPlace);
    column->addWidget(textField(QStringLiteral("Location notes"), QStringLiteral("Entrance on the courtyard"),
                                &CallSheetDraft::locationNotes));

    QWidget *extra = stack(holder, 8, &m_locationColumn);
    m_locationColumn->addWidget(composerCaption(QStringLiteral("ADDITIONAL LOCATIONS"), extra));
    m_addLocation = new OrvoSecondaryButton(QStringLiteral("[ ADD LOCATION ]"), extra);
    m_locationColumn->addWidget(m_addLocation, 0, Qt::AlignLeft);
    column->addWidget(extra);
    connect(m_addLocation, &QAbstractButton::clicked, this, [this] {
        CallSheetNamedLocation added;
        added.id = QUuid::createUuid();
        m_state.draft.locations.append(added);
        edited();
    });
    syncLocations();
    return holder;
}

void CallSheetComposerView::applyMainPlace(const OrvoVerifiedAddress &place)
{
    CallSheetDraft &draft = m_state.draft;
    draft.locationAddress = m_mainAddress->address();
    draft.locationPlaceId = place.googlePlaceId;
    draft.locationLat = place.lat;
    draft.locationLng = place.lng;
    if (draft.locationName.trimmed().isEmpty())
        draft.locationName = place.addressLine1;
    edited();
}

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
            auto *card = new QWidget;
            card->setObjectName(QStringLiteral("locationCard"));
            setThemedPlate(card, ThemedPlate{palette::entry(palette::Name::surfaceRaised), std::nullopt, 6});
            auto *column = new QVBoxLayout(card);
            column->setContentsMargins(16, 16, 16, 16);
            column->setSpacing(16);
            auto *name = new LORLabeledField(QStringLiteral("Name"), QStringLiteral("HMU / base camp"), false, card);
            name->setObjectName(QStringLiteral("Name"));
            column->addWidget(name);
            QVBoxLayout *addressColumn = nullptr;
            QWidget *address = stack(card, 8, &addressColumn);
            addressColumn->addWidget(composerCaption(QStringLiteral("ADDRESS"), address));
            auto *field = new AddressAutocompleteField(QStringLiteral("Address"), address);
            addressColumn->addWidget(field);
            column->addWidget(address);
            auto *remove = new OrvoSecondaryButton(QStringLiteral("[ REMOVE LOCATION ]"), card);
            column->addWidget(remove, 0, Qt::AlignLeft);
            if (const CallSheetNamedLocation *shown = locationWithId(m_state.draft, id)) {
                name->setText(shown->label);
                field->setAddress(shown->address);
            }
            connect(name, &LORLabeledField::textEdited, this, [this, id](const QString &text) {
                if (CallSheetNamedLocation *target = locationWithId(m_state.draft, id)) {
                    target->label = text;
                    edited();
                }
            });
            connect(field, &AddressAutocompleteField::addressEdited, this, [this, id](const QString &text) {
                CallSheetNamedLocation *target = locationWithId(m_state.draft, id);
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
            m_locationColumn->insertWidget(m_locationColumn->count() - 1, card);
            m_locationCards.append(card);
        }
    }
    for (qsizetype i = 0; i < m_locationCards.size(); ++i) {
        const CallSheetNamedLocation &shown = m_state.draft.locations.at(i);
        if (auto *name = m_locationCards.at(i)->findChild<LORLabeledField *>(QStringLiteral("Name")))
            setLineText(name->field(), shown.label);
        if (auto *field = m_locationCards.at(i)->findChild<AddressAutocompleteField *>();
            field && field->address() != shown.address)
            field->setAddress(shown.address);
    }
}

QWidget *CallSheetComposerView::dayContacts(QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *holder = stack(parent, 24, &column);
    column->addWidget(description(QStringLiteral("Main contacts for the day."), holder));
    column->addLayout(ComposerFrame::fieldPair(
        textField(QStringLiteral("Production contact"), QStringLiteral("Name"), &CallSheetDraft::productionContactName),
        textField(QStringLiteral("Production phone"), QStringLiteral("+33\u2026"), &CallSheetDraft::productionContactPhone)));
    column->addLayout(ComposerFrame::fieldPair(
        textField(QStringLiteral("Location contact"), QStringLiteral("Name"), &CallSheetDraft::locationContactName),
        textField(QStringLiteral("Location phone"), QStringLiteral("+33\u2026"), &CallSheetDraft::locationContactPhone)));
    return holder;
}

QWidget *CallSheetComposerView::schedule(QWidget *parent)
{
    QWidget *holder = stack(parent, 16, &m_beatColumn);
    m_beatColumn->addWidget(description(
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

void CallSheetComposerView::syncSchedule()
{
    QList<QUuid> ids;
    for (const CallSheetScheduleBeat &beat : m_state.draft.schedule)
        ids.append(beat.id);
    if (ids != m_beatIds) {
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
                const QString text = callSheetHourMinute(value);
                if (text == target->time)
                    return;
                target->time = text;
                m_state.draft.adoptScheduleCallTimesIfNeeded();
                edited();
            });
            connect(remove, &QAbstractButton::clicked, this, [this, id] {
                m_state.draft.schedule.removeIf([&id](const CallSheetScheduleBeat &b) { return b.id == id; });
                m_state.draft.adoptScheduleCallTimesIfNeeded();
                edited();
            });
            m_beatColumn->insertWidget(m_beatColumn->count() - 1, row);
            m_beatRows.append(row);
        }
    }
    for (qsizetype i = 0; i < m_beatRows.size(); ++i) {
        const CallSheetScheduleBeat &shown = m_state.draft.schedule.at(i);
        if (auto *label = m_beatRows.at(i)->findChild<CallSheetBeatLabelField *>()) {
            label->setTeam(m_state.draft.team);
            label->setLabel(shown.label);
        }
        if (auto *time = m_beatRows.at(i)->findChild<CallSheetTimeField *>())
            time->setTime(callSheetParseTime(shown.time));
    }
}

QWidget *CallSheetComposerView::safety(QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *holder = stack(parent, 24, &column);
    column->addWidget(textField(QStringLiteral("Hospital"), {}, &CallSheetDraft::hospitalName));
    column->addWidget(textField(QStringLiteral("Hospital address"), {}, &CallSheetDraft::hospitalAddress));
    column->addWidget(textField(QStringLiteral("Hospital phone"), {}, &CallSheetDraft::hospitalPhone));
    column->addWidget(textField(QStringLiteral("Weather note"), QStringLiteral("Bring rain covers"),
                                &CallSheetDraft::weatherNote));
    return holder;
}

QWidget *CallSheetComposerView::notes(QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *holder = stack(parent, 8, &column);
    column->addWidget(composerCaption(QStringLiteral("GENERAL NOTES"), holder));
    m_notes = new QPlainTextEdit(holder);
    m_notes->setFont(interFont(13));
    m_notes->setMinimumHeight(140);
    m_notes->setPlainText(m_state.draft.generalNotes);
    column->addWidget(m_notes);
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_notes->toPlainText();
        if (text == m_state.draft.generalNotes)
            return;
        m_state.draft.generalNotes = text;
        edited();
    });
    return holder;
}

QWidget *CallSheetComposerView::buildPreview()
{
    m_previewArea = new QWidget;
    m_previewArea->setMinimumHeight(520);
    auto *areaColumn = new QVBoxLayout(m_previewArea);
    areaColumn->setContentsMargins(0, 0, 0, 0);
    m_previewNotice = themedLabel(QStringLiteral("Set the production date to preview this Call Sheet."), interFont(14),
                                  tertiary(), m_previewArea);
    m_previewNotice->setAlignment(Qt::AlignCenter);
    m_previewNotice->setWordWrap(true);
    areaColumn->addWidget(m_previewNotice, 1);
    m_live = new LivePDFPreview(520, QStringLiteral("The call sheet will appear here."),
                                LivePDFPreview::Superseded::clearsLoading, m_previewArea);
    areaColumn->addWidget(m_live, 1);
    return ComposerFrame::previewColumn(contextual(), m_previewArea, QStringLiteral("Changes apply when you save."));
}

void CallSheetComposerView::edited()
{
    // The schedule's call times follow the team's shape, not its every keystroke.
    const QString fingerprint = teamFingerprint(m_state.draft.team);
    if (fingerprint != m_teamFingerprint) {
        m_teamFingerprint = fingerprint;
        m_state.draft.adoptScheduleCallTimesIfNeeded();
    }
    emit m_state.changed();
}

void CallSheetComposerView::refresh()
{
    // The store's draft may have been replaced (an opening, a host's restore).
    const CallSheetDraft &draft = m_state.draft;
    m_teamFingerprint = teamFingerprint(draft.team);
    for (const auto &[field, member] : std::as_const(m_fields))
        setLineText(field->field(), draft.*member);
    if (m_datePicker && draft.productionDate && m_datePicker->date() != *draft.productionDate) {
        const QSignalBlocker quiet(m_datePicker);
        m_datePicker->setDate(*draft.productionDate);
    }
    if (m_contextualDate) {
        const std::optional<QDateTime> shown =
            m_state.contextualDateConfirmed && draft.productionDate
                ? std::optional<QDateTime>(draft.productionDate->startOfDay())
                : std::nullopt;
        if (m_contextualDate->date() != shown) {
            const QSignalBlocker quiet(m_contextualDate);
            m_contextualDate->setDate(shown);
        }
        m_contextualDate->setHint(m_state.contextualDateConfirmed ? QString()
                                                                  : QStringLiteral("Set the production date before saving."));
    }
    syncTimezones();
    m_generalCall->setTime(draft.generalCall);
    m_estimatedWrap->setTime(draft.estimatedWrap);
    if (m_mainAddress->address() != draft.locationAddress)
        m_mainAddress->setAddress(draft.locationAddress);
    syncLocations();
    syncSchedule();
    if (m_notes->toPlainText() != draft.generalNotes)
        m_notes->setPlainText(draft.generalNotes);
    const bool previewWaits = contextual() && !m_state.contextualDateConfirmed;
    m_previewNotice->setVisible(previewWaits);
    m_live->setVisible(!previewWaits);
    if (!previewWaits) {
        const QPair<QString, qint64> content = previewContent();
        const QString publicState = content.first;
        const qint64 revision = content.second;
        QPointer<CallSheetState> store(&m_state);
        // No coroutine lambda: its captures would have to outlive the request.
        m_live->request(draft.previewSignature(publicState, revision),
                        [store, draft, publicState, revision]() -> QCoro::Task<std::optional<QByteArray>> {
                            if (!store)
                                return noRendering();
                            return store->previewDraft(draft, publicState, revision);
                        });
    }

    // A save may have turned a new sheet into a stored one under this composer.
    const bool stored = editing();
    if (m_title->text() != titleFor(stored))
        m_title->setText(titleFor(stored));
    if (m_discardMessage->text() != discardFor(stored))
        m_discardMessage->setText(discardFor(stored));
    if (m_notice)
        m_notice->setVisible(!stored);
    const std::optional<QString> problem = callSheetDraftProblem(draft);
    m_frame.showStatus(m_state.saveError, problem);
    const bool saving = m_state.saving;
    m_primary->setText(saving ? (editing() ? QStringLiteral("[ SAVING\u2026 ]") : QStringLiteral("[ CREATING\u2026 ]"))
                              : (editing() ? QStringLiteral("[ SAVE SHEET ]") : QStringLiteral("[ CREATE DRAFT ]")));
    // Hosted in a Story too: a save pressed while the session is paused only
    // meets the request guard's refusal (the host's journal keeps the input
    // meanwhile), so the button waits for the session and says why.
    const std::optional<QString> refusal = m_context.isReadOnly
                                               ? std::optional(workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly))
                                               : workspaceWriteRefusalSentence(m_app);
    setWriteControlState(*m_primary, !saving && !problem && m_state.contextualDateConfirmed, refusal);
    m_cancel->setEnabled(!saving);
    m_close->setEnabled(!saving);
    m_frame.showDiscard(*this, m_state.showDiscardConfirm);
}

void CallSheetComposerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_discard->setGeometry(rect());
}

QPair<QString, qint64> CallSheetComposerView::previewContent() const
{
    const std::optional<CallSheetRead> sheet = editing() ? m_state.selectedSheet() : std::nullopt;
    if (!sheet)
        return {QStringLiteral("draft"), 0};
    const qint64 revision = sheet->revision.value_or(0);
    switch (callSheetPublicStateFromRaw(sheet->publicState).value_or(CallSheetPublicState::Active)) {
    case CallSheetPublicState::Draft:
        return {QStringLiteral("draft"), revision};
    case CallSheetPublicState::Cancelled:
        return {QStringLiteral("cancelled"), revision};
    case CallSheetPublicState::Past:
        return {QStringLiteral("past"), revision};
    case CallSheetPublicState::Active:
        break;
    }
    return {QStringLiteral("active"), revision};
}

bool CallSheetComposerView::holdsInput() const
{
    return m_state.contextualRestoredInput || (m_state.openingDraft() && m_state.draft != *m_state.openingDraft());
}

bool CallSheetComposerView::refusesClose() const { return m_state.saving; }

QString CallSheetComposerView::titleText() const { return m_title->text(); }
QString CallSheetComposerView::noticeText() const { return m_notice ? m_notice->text() : QString(); }
QString CallSheetComposerView::statusText() const { return m_status->isHidden() ? QString() : m_status->text(); }
QString CallSheetComposerView::discardText() const { return m_discardMessage->text(); }

LORLabeledField *CallSheetComposerView::field(const QString &label) const
{
    for (const auto &[shown, member] : m_fields) {
        if (shown->objectName() == label)
            return shown;
    }
    return nullptr;
}

} // namespace orvo
