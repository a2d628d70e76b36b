/*
 * Edits part of one team row, named by m_rowId, directly in the shared draft. Data runs two ways:
 * a widget's signal looks the row up again, writes its value and calls m_edited, while sync()
 * copies the row back into the widgets. The row pointer is not kept between calls, because the
 * draft's list can change in the meantime. sync() sets the text fields only where they differ from
 * the row, so an edit that comes back round leaves the typed text alone.
 */
#include "publishing/callsheets/views/composer/team/CallSheetTeamDetails.h"

#include "design/controls/AddressAutocompleteField.h"
#include "design/document/DocumentKit.h"
#include "design/document/KeepInDirectoryToggle.h"
#include "maps/OrvoMapsRecords.h"
#include "publishing/callsheets/views/composer/team/CallSheetDietaryEditor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orvo {

CallSheetTeamDetails::CallSheetTeamDetails(CallSheetState &state, QUuid rowId, callsheetteam::Edited edited, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_rowId(rowId)
    , m_edited(std::move(edited))
{
    auto *column = callsheetteam::column(this, 8);

    // Caption and label share one wrapper, so sync() hides both with a single call.
    m_department = new QWidget(this);
    auto *department = callsheetteam::column(m_department, 2);
    department->addWidget(callsheetteam::caption(QStringLiteral("TEAM"), m_department));
    m_departmentLabel = themedLabel({}, interFont(13), palette::entry(palette::Name::textPrimary), m_department);
    department->addWidget(m_departmentLabel);
    column->addWidget(m_department);

    m_saveContact = new KeepInDirectoryToggle(false, false, QStringLiteral("SAVE CONTACT"),
                                              QStringLiteral("Save this contact in your Directory for future use."), this);
    column->addWidget(m_saveContact);
    connect(m_saveContact, &KeepInDirectoryToggle::toggled, this, [this](bool on) {
        if (CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId)) {
            row->keepInDirectory = on;
            m_edited();
        }
    });

    m_email = new LORLabeledField(QStringLiteral("Email"), {}, false, this);
    column->addWidget(m_email);
    connect(m_email, &LORLabeledField::textEdited, this, [this](const QString &text) {
        CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId);
        // A signal that repeats the stored text stops here, before it can unlink the person.
        if (!row || row->email == text)
            return;
        // Another address is another person.
        row->detachPerson();
        // Written after the detach, so the typed text is what the row ends up with.
        row->email = text;
        m_edited();
    });
    m_phone = new LORLabeledField(QStringLiteral("Phone"), {}, false, this);
    column->addWidget(m_phone);
    connect(m_phone, &LORLabeledField::textEdited, this, [this](const QString &text) {
        if (CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId)) {
            row->phone = text;
            m_edited();
        }
    });
    m_onSet = new QCheckBox(QStringLiteral("On set"), this);
    m_onSet->setFont(interFont(13));
    column->addWidget(m_onSet);
    connect(m_onSet, &QCheckBox::toggled, this, [this](bool on) {
        if (CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId)) {
            row->onSet = on;
            m_edited();
        }
    });

    auto *location = new QWidget(this);
    auto *locationColumn = callsheetteam::column(location, 2);
    locationColumn->addWidget(callsheetteam::caption(QStringLiteral("CALL LOCATION"), location));
    m_callLocation = new AddressAutocompleteField(QStringLiteral("Call location, if not the shoot"), location);
    m_callLocation->lineEdit()->setAccessibleName(QStringLiteral("Call location"));
    locationColumn->addWidget(m_callLocation);
    column->addWidget(location);
    connect(m_callLocation, &AddressAutocompleteField::addressEdited, this, [this](const QString &text) {
        CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId);
        // Without this check, a signal repeating the stored text would wipe a picked place. With
        // "Mill Studio" stored, the same text returns here, while "Mill Studi" goes on and clears
        // the place id and both coordinates.
        if (!row || row->callLocationAddress == text)
            return;
        // A changed address is no longer the picked place.
        row->callLocationAddress = text;
        row->callLocationPlaceId.clear();
        row->callLocationLat.reset();
        row->callLocationLng.reset();
        m_edited();
    });
    connect(m_callLocation, &AddressAutocompleteField::cityChanged, this,
            [this](const QString &city) { m_locationCity = city; });
    connect(m_callLocation, &AddressAutocompleteField::addressSelected, this, &CallSheetTeamDetails::applyCallLocation);

    m_dietary = new CallSheetDietaryEditor(m_state, m_rowId, m_edited, this);
    column->addWidget(m_dietary);
    m_note = new LORLabeledField(QStringLiteral("Personal note"), {}, false, this);
    column->addWidget(m_note);
    connect(m_note, &LORLabeledField::textEdited, this, [this](const QString &text) {
        if (CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId)) {
            row->personalNote = text;
            m_edited();
        }
    });
    // Comes last because sync() uses the member widgets built above.
    sync();
}

// Stores a picked place: text, id and coordinates go in together, so they describe the same spot.
// Does nothing once the row is gone.
void CallSheetTeamDetails::applyCallLocation(const OrvoVerifiedAddress &place)
{
    CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId);
    if (!row)
        return;
    // Takes the field's own text rather than one from the place, so the comparison in sync() finds
    // them equal and leaves the field alone.
    row->callLocationAddress = m_callLocation->address();
    row->callLocationPlaceId = place.googlePlaceId;
    row->callLocationLat = place.lat;
    row->callLocationLng = place.lng;
    // A name of spaces alone counts as none and is filled in; a name already given is kept.
    if (row->callLocationName.trimmed().isEmpty())
        row->callLocationName = place.addressLine1;
    m_edited();
}

void CallSheetTeamDetails::sync()
{
    const CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId);
    // With the row gone, the widgets keep what they last showed.
    if (!row)
        return;
    // A key other than "custom" gives no department, which hides the header; so does a stored
    // value that yields none.
    const std::optional<CallSheetDepartment> department =
        row->key == QLatin1String("custom") ? callSheetDepartmentFromRaw(row->department) : std::nullopt;
    m_department->setVisible(department.has_value());
    if (department)
        m_departmentLabel->setText(callSheetDepartmentLabel(*department));
    m_saveContact->setVisible(row->offersKeepInDirectory());
    m_saveContact->setOn(row->keepInDirectory);
    if (m_email->text() != row->email)
        m_email->setText(row->email);
    if (m_phone->text() != row->phone)
        m_phone->setText(row->phone);
    if (m_onSet->isChecked() != row->onSet) {
        // setChecked emits toggled just as a click does; without the blocker, a sync would write
        // the row and announce an edit nobody made.
        const QSignalBlocker quiet(m_onSet);
        m_onSet->setChecked(row->onSet);
    }
    if (m_callLocation->address() != row->callLocationAddress)
        m_callLocation->setAddress(row->callLocationAddress);
    if (m_note->text() != row->personalNote)
        m_note->setText(row->personalNote);
    m_dietary->sync();
}

} // namespace orvo
