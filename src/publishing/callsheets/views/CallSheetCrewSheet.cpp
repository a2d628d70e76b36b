/*
 * Edits one crew person through a draft that lives in the store, not in the widgets. An edit in a
 * field writes its member of m_state.crewDraft and emits crewDraftEdited, and refresh() answers by
 * copying the draft back into the fields whose value differs. The store's changed() leads to the
 * same refresh(), so search results, saving and failures reach the screen by one path. Saving, and
 * the two answers to a matching row, are coroutines of the store. When adding, the sheet also has
 * the Directory search, its matches and the save-contact toggle; when editing, those widgets are
 * never made.
 */
#include "publishing/callsheets/views/CallSheetCrewSheet.h"

#include "design/controls/AddressAutocompleteField.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "design/document/KeepInDirectoryToggle.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "maps/OrvoMapsRecords.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetTexts.h"
#include "publishing/records/CallSheetRules.h"
#include "workspace/WorkspaceWrites.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

DynamicColor crewSecondary() { return palette::entry(palette::Name::textSecondary); }

QLabel *caption(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.5), crewSecondary(), parent);
}

} // namespace

// The mode is fixed for the sheet's life. With editing true, m_searching, m_matches,
// m_matchColumn, m_useTyped and m_keep stay null, so code that touches them must test the mode or
// the pointer first. The store's signals are connected at the very end, once the widgets refresh()
// reads exist.
CallSheetCrewSheet::CallSheetCrewSheet(bool editing, CallSheetState &state, TenantContext context, AppState *app,
                                       QWidget *parent)
    : QWidget(parent)
    , m_editing(editing)
    , m_state(state)
    , m_context(std::move(context))
    , m_app(app)
{
    setObjectName(QStringLiteral("CallSheetCrewSheet"));
    setMinimumSize(480, 520);
    resize(520, 640);
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    m_title = themedLabel(editing ? QStringLiteral("EDIT PERSON") : QStringLiteral("ADD PERSON"),
                          withTracking(monoFont(11, FontWeight::Bold), 0.5), crewSecondary(), this);
    m_role = themedLabel({}, monoFont(10, FontWeight::Bold), crewSecondary(), this);
    // A custom role's label is typed by hand, so plain text keeps characters such as < or & as
    // they were written.
    m_role->setTextFormat(Qt::PlainText);
    header->addWidget(m_title);
    header->addStretch(1);
    header->addWidget(m_role);
    column->addLayout(header);
    column->addWidget(themedDivider(this));

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The form has no parent until scroll->setWidget(form) below, which makes the scroll area its
    // owner.
    auto *form = new QWidget;
    setThemedBackground(form, palette::entry(palette::Name::canvas));
    setThemedBackground(scroll->viewport(), palette::entry(palette::Name::canvas));
    auto *items = new QVBoxLayout(form);
    items->setContentsMargins(24, 24, 24, 24);
    items->setSpacing(16);
    CallSheetCrewDraft &draft = m_state.crewDraft;
    // Makes a text field tied to one QString member of the draft. The pointer to member is
    // captured by value and the draft is looked up through m_state at each edit, so the handler
    // keeps no reference to this constructor's locals. The first text is set before the connection
    // is made, so filling the field cannot count as an edit.
    const auto labeled = [&](const QString &label, QString CallSheetCrewDraft::*member, QWidget *owner) {
        auto *made = new LORLabeledField(label, {}, false, owner);
        // The label doubles as the key: field() finds a field by this object name, and refresh()
        // lists the same labels again. Renaming one here means renaming it there.
        made->setObjectName(label);
        made->setText(draft.*member);
        connect(made, &LORLabeledField::textEdited, this, [this, member](const QString &text) {
            m_state.crewDraft.*member = text;
            // refresh() runs within this emit. The draft already holds the text, so the comparison
            // there leaves this field alone.
            emit m_state.crewDraftEdited();
        });
        m_fields.append(made);
        return made;
    };

    // A custom role: its name and department.
    m_customRole = new QWidget(form);
    auto *custom = new QVBoxLayout(m_customRole);
    custom->setContentsMargins(0, 0, 0, 0);
    custom->setSpacing(16);
    custom->addWidget(labeled(QStringLiteral("Role name"), &CallSheetCrewDraft::roleLabel, m_customRole));
    auto *department = new QVBoxLayout;
    department->setSpacing(2);
    department->addWidget(caption(QStringLiteral("DEPARTMENT"), m_customRole));
    m_department = new QComboBox(m_customRole);
    m_department->setAccessibleName(QStringLiteral("Department"));
    // The label is what the list shows; the wire value goes along as item data and is what the
    // draft stores and refresh() searches for.
    for (const auto &[label, wire] : callSheetDepartmentOptions())
        m_department->addItem(label, wire);
    // activated comes from the user's choice and not from setCurrentIndex, so refresh() can move
    // the picker without writing to the draft.
    connect(m_department, &QComboBox::activated, this, [this](int index) {
        m_state.crewDraft.customDepartment = m_department->itemData(index).toString();
        emit m_state.crewDraftEdited();
    });
    department->addWidget(m_department);
    custom->addLayout(department);
    items->addWidget(m_customRole);

    // The name; while adding, it searches the Directory as it is typed.
    auto *name = new QVBoxLayout;
    name->setSpacing(2);
    LORLabeledField *nameField = labeled(QStringLiteral("Name"), &CallSheetCrewDraft::fullName, form);
    name->addWidget(nameField);
    if (!editing) {
        // This is the field's second textEdited handler. Qt runs handlers in the order they were
        // connected, so the one made in labeled() has already put the new name in the draft when
        // crewNameChanged() runs.
        connect(nameField, &LORLabeledField::textEdited, this, [this] { m_state.crewNameChanged(); });
        m_searching = themedLabel(QStringLiteral("Searching Directory\u2026"), interFont(11),
                                  palette::entry(palette::Name::textMuted), form);
        name->addWidget(m_searching);
        m_matches = new QWidget(form);
        m_matches->setContentsMargins(8, 8, 8, 8);
        setThemedPlate(m_matches, ThemedPlate{palette::entry(palette::Name::surfaceInset), std::nullopt, 6});
        auto *matches = new QVBoxLayout(m_matches);
        matches->setContentsMargins(0, 0, 0, 0);
        matches->setSpacing(0);
        // The match rows get a container of their own, so showMatches() can empty m_matchColumn
        // completely without removing the [ USE TYPED NAME ] button below it.
        auto *rows = new QWidget(m_matches);
        m_matchColumn = new QVBoxLayout(rows);
        m_matchColumn->setContentsMargins(0, 0, 0, 0);
        m_matchColumn->setSpacing(0);
        matches->addWidget(rows);
        matches->addSpacing(6);
        m_useTyped = new OrvoSecondaryButton(QStringLiteral("[ USE TYPED NAME ]"), m_matches);
        connect(m_useTyped, &QAbstractButton::clicked, this, [this] { m_state.unlinkCrewContact(); });
        matches->addWidget(m_useTyped, 0, Qt::AlignLeft);
        name->addWidget(m_matches);
    }
    items->addLayout(name);
    if (!editing) {
        m_keep = new KeepInDirectoryToggle(false, false, QStringLiteral("SAVE CONTACT"),
                                           QStringLiteral("Save this contact in your Directory for future use."), form);
        connect(m_keep, &KeepInDirectoryToggle::toggled, this, [this](bool on) {
            m_state.crewDraft.keepInDirectory = on;
            emit m_state.crewDraftEdited();
        });
        items->addWidget(m_keep);
    }
    items->addWidget(labeled(QStringLiteral("Email"), &CallSheetCrewDraft::email, form));
    items->addWidget(labeled(QStringLiteral("Phone"), &CallSheetCrewDraft::phoneOverride, form));
    m_onSet = new QCheckBox(QStringLiteral("On set"), form);
    m_onSet->setFont(interFont(13));
    // toggled also fires when refresh() calls setChecked, which the comparison absorbs. If the
    // store turns onSet from false to true, refresh() checks the box, the handler finds the draft
    // already true and returns, and no second round of crewDraftEdited starts.
    connect(m_onSet, &QCheckBox::toggled, this, [this](bool on) {
        if (m_state.crewDraft.onSet == on)
            return;
        m_state.crewDraft.onSet = on;
        emit m_state.crewDraftEdited();
    });
    items->addWidget(m_onSet);
    items->addWidget(labeled(QStringLiteral("Own location name"), &CallSheetCrewDraft::callLocationName, form));
    auto *place = new QVBoxLayout;
    place->setSpacing(2);
    place->addWidget(caption(QStringLiteral("OWN LOCATION"), form));
    m_address = new AddressAutocompleteField(QStringLiteral("Place/time for this person only."), form);
    // Set before addressEdited is connected: that handler drops the place id and the coordinates,
    // which a stored location must keep when the sheet opens.
    m_address->setAddress(draft.callLocationAddress);
    connect(m_address, &AddressAutocompleteField::addressEdited, this, [this](const QString &text) {
        CallSheetCrewDraft &crew = m_state.crewDraft;
        crew.callLocationAddress = text;
        // An address typed by hand is no longer the place that was picked.
        crew.callLocationPlaceId.clear();
        // The place id, latitude and longitude describe one picked place, so they are cleared
        // together and addressPicked() fills them together.
        crew.callLocationLat.reset();
        crew.callLocationLng.reset();
        emit m_state.crewDraftEdited();
    });
    connect(m_address, &AddressAutocompleteField::addressSelected, this, &CallSheetCrewSheet::addressPicked);
    place->addWidget(m_address);
    items->addLayout(place);
    items->addWidget(labeled(QStringLiteral("Personal note"), &CallSheetCrewDraft::personalNote, form));
    m_error = themedLabel({}, interFont(12), palette::entry(palette::Name::warning), form);
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    items->addWidget(m_error);
    items->addStretch(1);
    scroll->setWidget(form);
    column->addWidget(scroll, 1);
    column->addWidget(themedDivider(this));

    const SheetButtonRow buttons = sheetButtonRow(this, SheetButtonsPlacement::trailing, {});
    buttons.row->setContentsMargins(16, 16, 16, 16);
    m_cancel = buttons.cancel;
    m_confirm = new OrvoPrimaryButton(editing ? QStringLiteral("[ SAVE ]") : QStringLiteral("[ ADD ]"), this);
    // Before CANCEL, shown only while a lost add's choice waits.
    m_keepMatching = new OrvoSecondaryButton(QStringLiteral("[ KEEP THAT ROW ]"), this);
    m_keepMatching->setAccessibleName(QStringLiteral("Keep the matching crew row as yours"));
    m_addAnother = new OrvoSecondaryButton(QStringLiteral("[ ADD ANOTHER ]"), this);
    m_addAnother->setAccessibleName(QStringLiteral("Add another crew row"));
    // Both buttons go in at CANCEL's old index, so the one inserted last ends up first. With
    // CANCEL at n, the row reads [ KEEP THAT ROW ] at n, [ ADD ANOTHER ] at n + 1, CANCEL at n +
    // 2, and the confirm button after it.
    const int cancelAt = buttons.row->indexOf(m_cancel);
    buttons.row->insertWidget(cancelAt, m_addAnother);
    buttons.row->insertWidget(cancelAt, m_keepMatching);
    buttons.row->addWidget(m_confirm);
    connect(m_keepMatching, &QAbstractButton::clicked, this, [this] {
        QPointer<CallSheetState> store(&m_state);
        // The store is the context of the continuation, not this sheet, so the sheet may be gone
        // by the time the call ends. The continuation is empty because refresh() reads the outcome
        // from the store.
        QCoro::connect(m_state.keepMatchingCrewRow(m_context.tenantId), store.data(), [] {});
    });
    connect(m_addAnother, &QAbstractButton::clicked, this, [this] {
        QPointer<CallSheetState> store(&m_state);
        QCoro::connect(m_state.addAnotherCrewRow(m_context.tenantId), store.data(), [] {});
    });
    column->addLayout(buttons.row);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        // The same flag makes refusesClose() hold the sheet, so CANCEL cannot get round it while a
        // save is out.
        if (m_state.savingCrew)
            return;
        // One sheet class serves both adding and editing, so both flags are cleared whichever of
        // them opened it. changed() goes out last, when the flags and the search are already
        // reset.
        m_state.showCrewAdd = false;
        m_state.showCrewEdit = false;
        m_state.resetCrewSearch();
        emit m_state.changed();
    });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        // A second press while the first save is out sends nothing.
        if (m_state.savingCrew)
            return;
        QPointer<CallSheetState> store(&m_state);
        QCoro::connect(m_state.saveCrew(m_context.tenantId), store.data(), [] {});
    });
    connect(&m_state, &CallSheetState::changed, this, &CallSheetCrewSheet::refresh);
    connect(&m_state, &CallSheetState::crewDraftEdited, this, &CallSheetCrewSheet::refresh);
    // Access to the workspace can change while the sheet is open, and the buttons and their
    // tooltips depend on it.
    followWorkspaceWrites(m_app, this, [this] { refresh(); });
    refresh();
}

// Takes over a suggestion as one unit: text, place id and coordinates. The place's first address
// line also becomes the location name, but only when that name is empty or just spaces.
void CallSheetCrewSheet::addressPicked(const OrvoVerifiedAddress &address)
{
    CallSheetCrewDraft &crew = m_state.crewDraft;
    // The text is read from the field rather than from the suggestion, so the draft equals what is
    // on screen and refresh() has nothing to write back.
    crew.callLocationAddress = m_address->address();
    crew.callLocationPlaceId = address.googlePlaceId;
    crew.callLocationLat = address.lat;
    crew.callLocationLng = address.lng;
    // A name the operator typed stays.
    if (crew.callLocationName.trimmed().isEmpty())
        crew.callLocationName = address.addressLine1;
    emit m_state.crewDraftEdited();
}

// Copies the draft and the store's state to the widgets, never the other way. Values are compared
// before they are set, so a field in use is not rewritten on each keystroke and a signal raised by
// setting a widget does not start a loop. It may run at any moment, also in the middle of a save.
void CallSheetCrewSheet::refresh()
{
    const CallSheetCrewDraft &draft = m_state.crewDraft;
    m_role->setText(callSheetRoleLabel(draft.roleKey, draft.slotIndex, draft.roleLabel).toUpper());
    m_customRole->setVisible(draft.roleKey == QLatin1String("custom"));
    // findData gives -1 for a department that is not in the list; the picker then keeps its
    // current entry.
    const int department = m_department->findData(draft.customDepartment);
    if (department >= 0 && department != m_department->currentIndex())
        m_department->setCurrentIndex(department);
    // The keys must match the labels given to labeled() in the constructor. A label with no field
    // is skipped in the loop, but the lookups of "Name" and "Email" further down use the result
    // directly, so those two must exist.
    const QList<std::pair<QString, QString CallSheetCrewDraft::*>> bound{
        {QStringLiteral("Role name"), &CallSheetCrewDraft::roleLabel},
        {QStringLiteral("Name"), &CallSheetCrewDraft::fullName},
        {QStringLiteral("Email"), &CallSheetCrewDraft::email},
        {QStringLiteral("Phone"), &CallSheetCrewDraft::phoneOverride},
        {QStringLiteral("Own location name"), &CallSheetCrewDraft::callLocationName},
        {QStringLiteral("Personal note"), &CallSheetCrewDraft::personalNote}};
    for (const auto &[label, member] : bound) {
        if (LORLabeledField *shown = field(label); shown && shown->text() != draft.*member)
            shown->setText(draft.*member);
    }
    if (m_address->address() != draft.callLocationAddress)
        m_address->setAddress(draft.callLocationAddress);
    if (m_onSet->isChecked() != draft.onSet)
        m_onSet->setChecked(draft.onSet);
    // What an edit does not send cannot be typed.
    field(QStringLiteral("Name"))->setFieldDisabled(m_editing);
    field(QStringLiteral("Email"))->setFieldDisabled(m_editing);
    m_department->setEnabled(!m_editing);
    if (!m_editing) {
        m_searching->setVisible(m_state.crewSearching);
        showMatches();
        // Saving to the Directory is offered for a typed name only. Once the draft has a contactId
        // the toggle hides, and a name of spaces does not count as typed.
        const bool offers = !draft.contactId && !draft.fullName.trimmed().isEmpty();
        m_keep->setVisible(offers);
        if (m_keep->isOn() != draft.keepInDirectory)
            m_keep->setOn(draft.keepInDirectory);
    }
    m_error->setText(m_state.crewError.value_or(QString()));
    m_error->setVisible(m_state.crewError.has_value());
    const bool saving = m_state.savingCrew;
    // Works with refusesClose(): CANCEL and the sheet's own closing are both tied to savingCrew.
    holdSheetOpenWhileSending({m_cancel}, saving);
    m_confirm->setText(saving ? QStringLiteral("[ SAVING\u2026 ]")
                       : m_editing ? QStringLiteral("[ SAVE ]")
                                   : QStringLiteral("[ ADD ]"));
    const bool savable = !draft.fullName.trimmed().isEmpty() && !draft.roleKey.isEmpty();
    // The session's access now, not the flag the sheet was opened with.
    std::optional<QString> refusal = m_state.authorRefusal();
    // A refusal for the author's rights comes first and keeps its own text; the read-only text is
    // used only when there is none.
    if (!refusal && workspaceContextReadOnly(m_app, m_context))
        refusal = workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly);
    // While the question about a matching row waits, the confirm button is off, so the person must
    // answer with one of the two buttons or cancel.
    const bool choosing = !m_editing && m_state.matchingCrewRowOffered();
    m_confirm->setEnabled(!saving && savable && !refusal && !choosing);
    m_confirm->setToolTip(refusal ? plainToolTip(*refusal) : QString());
    m_keepMatching->setVisible(choosing);
    m_addAnother->setVisible(choosing);
    const bool writable = !saving && !refusal;
    m_keepMatching->setEnabled(choosing && writable);
    // Adding another row needs more than keeping the match: a name and a role in the draft, and
    // the store's leave to add again.
    m_addAnother->setEnabled(choosing && writable && savable && m_state.mayAddAnotherCrewRow());
    for (OrvoSecondaryButton *answer : {m_keepMatching, m_addAnother})
        answer->setToolTip(refusal ? plainToolTip(*refusal) : QString());
}

// Rebuilds the offered contacts only when their ids or their order changed. refresh() calls this
// on each draft edit, so without the comparison the buttons would be replaced while someone is
// about to press one.
void CallSheetCrewSheet::showMatches()
{
    QList<QUuid> ids;
    for (const LegacyContact &contact : m_state.crewMatches)
        ids.append(contact.id);
    // Set before the early return, so the plate's visibility follows the list even when no rows
    // are rebuilt.
    m_matches->setVisible(!ids.isEmpty());
    if (ids == m_shownMatches)
        return;
    m_shownMatches = ids;
    // takeAt hands over the layout item, which is deleted here, but not the widget. The widget is
    // deleted later because a press on a match calls pickCrewContact(), and that can lead back
    // here while the pressed button is still handling its click.
    while (QLayoutItem *item = m_matchColumn->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_matchButtons.clear();
    for (const LegacyContact &contact : m_state.crewMatches) {
        auto *row = new QPushButton(m_matchColumn->parentWidget());
        row->setFlat(true);
        row->setAccessibleName(contact.displayName);
        auto *label = new QVBoxLayout(row);
        label->setContentsMargins(0, 6, 0, 6);
        label->setSpacing(2);
        QLabel *nameLine = themedLabel(contact.displayName, interFont(13), palette::entry(palette::Name::textPrimary), row);
        nameLine->setTextFormat(Qt::PlainText);
        // Joined with a dot only when both parts exist: an e-mail and a phone give "e-mail ·
        // phone", one of them stands alone, and neither leaves the line empty.
        QStringList detail;
        if (contact.primaryEmail)
            detail.append(*contact.primaryEmail);
        if (contact.phone)
            detail.append(*contact.phone);
        QLabel *detailLine = themedLabel(detail.join(QStringLiteral(" \u00b7 ")), monoFont(10), crewSecondary(), row);
        detailLine->setTextFormat(Qt::PlainText);
        for (QLabel *part : {nameLine, detailLine}) {
            // The labels lie on top of the button, so they let the mouse through; otherwise a
            // click on the text would not press the row.
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
            label->addWidget(part);
        }
        // A push button takes its size hint from its own text and icon, which are empty here, so
        // the height of the two lines is set by hand.
        row->setMinimumHeight(label->sizeHint().height());
        // Captured as a copy, since the store may replace crewMatches while this row is still on
        // screen.
        const LegacyContact picked = contact;
        connect(row, &QAbstractButton::clicked, this, [this, picked] { m_state.pickCrewContact(picked); });
        m_matchColumn->addWidget(row);
        m_matchButtons.append(row);
    }
}

QString CallSheetCrewSheet::titleText() const { return m_title->text(); }
QString CallSheetCrewSheet::roleText() const { return m_role->text(); }
// isHidden() tells whether the widget itself was hidden, so these answers hold even before the
// sheet is shown; isVisible() would be false until its parents are.
bool CallSheetCrewSheet::showsCustomRole() const { return !m_customRole->isHidden(); }
bool CallSheetCrewSheet::showsSearching() const { return m_searching && !m_searching->isHidden(); }
QString CallSheetCrewSheet::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

// Returns null for a label that was never made.
LORLabeledField *CallSheetCrewSheet::field(const QString &label) const
{
    for (LORLabeledField *made : m_fields) {
        if (made->objectName() == label)
            return made;
    }
    return nullptr;
}

// Reads the store's list, in the order showMatches() uses for its buttons.
QStringList CallSheetCrewSheet::matchNames() const
{
    QStringList names;
    for (const LegacyContact &contact : m_state.crewMatches)
        names.append(contact.displayName);
    return names;
}

bool CallSheetCrewSheet::refusesClose() const
{
    return m_state.savingCrew;
}

} // namespace orvo
