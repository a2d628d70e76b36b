#include "localbackend/documents/DocumentsPrint.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <initializer_list>

namespace orvo::localbackend {

namespace documents_print_records {
namespace {

QString text(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 12);
    return {};
}

// A stored list travels as an array or as text holding one.
QJsonArray list(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isArray())
        return value.toArray();
    if (value.isString())
        return QJsonDocument::fromJson(value.toString().toUtf8()).array();
    return {};
}

// The stored record names each field the preview sends, in snake case.
QByteArray storedName(const char *previewName)
{
    QByteArray name;
    for (const char *c = previewName; *c; ++c) {
        if (*c >= 'A' && *c <= 'Z') {
            name += '_';
            name += char(*c - 'A' + 'a');
        } else {
            name += *c;
        }
    }
    return name;
}

// What a preview body and a stored sheet hold alike (the crew apart).
void readSheetFields(SheetPrint &sheet, const QJsonObject &object, bool stored)
{
    const auto key = [stored](const char *previewName) {
        return stored ? storedName(previewName) : QByteArray(previewName);
    };
    const auto field = [&](const char *previewName) { return text(object, key(previewName).constData()); };
    sheet.title = field("productionTitle");
    sheet.unit = field("unitLabel");
    sheet.client = field("clientName");
    sheet.date = field("productionDate");
    sheet.timezone = field("timezone");
    sheet.generalCall = field("generalCall");
    sheet.estimatedWrap = field("estimatedWrap");
    sheet.locationName = field("locationName");
    sheet.locationAddress = field("locationAddress");
    sheet.locationNotes = field("locationNotes");
    for (const QJsonValue &value : list(object, "locations"))
        sheet.locations.append({text(value.toObject(), "label"), text(value.toObject(), "address")});
    sheet.hospitalName = field("hospitalName");
    sheet.hospitalAddress = field("hospitalAddress");
    sheet.hospitalPhone = field("hospitalPhone");
    sheet.weatherNote = field("weatherNote");
    sheet.generalNotes = field("generalNotes");
    for (const QJsonValue &value : list(object, "schedule"))
        sheet.schedule.append({text(value.toObject(), "time"), text(value.toObject(), "label")});
    for (const QJsonValue &value : list(object, "contacts")) {
        const QJsonObject row = value.toObject();
        sheet.contacts.append({text(row, "name"), text(row, "role"), text(row, "phone"), text(row, "email")});
    }
    sheet.publicState = field("publicState");
    sheet.revision = object.value(QStringLiteral("revision")).toInteger();
}

} // namespace
} // namespace documents_print_records

SheetPrint SheetPrint::fromPreview(const QJsonObject &body)
{
    using namespace documents_print_records;
    SheetPrint sheet;
    readSheetFields(sheet, body, false);
    for (const QJsonValue &value : list(body, "team")) {
        const QJsonObject row = value.toObject();
        Person person;
        person.roleKey = text(row, "key");
        person.slot = row.value(QStringLiteral("slot")).toInteger(1);
        person.roleLabel = text(row, "customLabel");
        person.department = text(row, "department");
        person.name = text(row, "name");
        person.email = text(row, "email");
        person.phone = text(row, "phone");
        person.onSet = row.value(QStringLiteral("onSet")).toBool(true);
        // A person's own call (the schedule's for them), else the general call.
        const QString own = text(row, "callTime");
        person.callTime = own.trimmed().isEmpty() ? sheet.generalCall : own;
        person.callLocationName = text(row, "callLocationName");
        person.callLocationAddress = text(row, "callLocationAddress");
        person.personalNote = text(row, "personalNote");
        sheet.team.append(person);
    }
    sheet.letterheadFooter = text(body, "letterheadFooter");
    return sheet;
}

SheetPrint SheetPrint::fromStored(const QJsonObject &stored, const QList<QJsonObject> &crew)
{
    using namespace documents_print_records;
    SheetPrint sheet;
    readSheetFields(sheet, stored, true);
    for (const QJsonObject &row : crew) {
        Person person;
        person.roleKey = text(row, "role_key");
        person.slot = row.value(QStringLiteral("slot_index")).toInteger(1);
        person.roleLabel = text(row, "role_label");
        person.department = text(row, "department");
        person.name = text(row, "full_name");
        person.email = text(row, "email");
        person.phone = text(row, "phone_override").trimmed().isEmpty() ? text(row, "phone") : text(row, "phone_override");
        person.onSet = row.value(QStringLiteral("on_set")).toBool(true);
        const QString own = text(row, "effective_call_time").isEmpty() ? text(row, "call_time")
                                                                       : text(row, "effective_call_time");
        person.callTime = own.trimmed().isEmpty() ? sheet.generalCall : own;
        person.callLocationName = text(row, "call_location_name");
        person.callLocationAddress = text(row, "call_location_address");
        person.personalNote = text(row, "personal_note");
        sheet.team.append(person);
    }
    return sheet;
}

LetterPrint LetterPrint::fromPreview(const QJsonObject &body)
{
    using namespace documents_print_records;
    LetterPrint letter;
    letter.addresseeMode = text(body, "addresseeMode");
    letter.bearerName = text(body, "bearerName");
    letter.projectTitle = text(body, "projectTitle");
    letter.issueLabel = text(body, "issueLabel");
    letter.issuedPlace = text(body, "issuedPlace");
    letter.issuedOn = text(body, "issuedOn");
    letter.bodyText = text(body, "bodyText");
    letter.signatoryName = text(body, "signatoryName");
    letter.signatoryTitle = text(body, "signatoryTitle");
    return letter;
}

LetterPrint LetterPrint::fromStored(const QJsonObject &row)
{
    using namespace documents_print_records;
    LetterPrint letter;
    letter.addresseeMode = text(row, "addressee_mode");
    letter.bearerName = text(row, "bearer_name");
    letter.projectTitle = text(row, "project_title");
    letter.issueLabel = text(row, "issue_label");
    letter.seasonLabel = text(row, "season_label");
    letter.expectedRelease = text(row, "expected_release");
    letter.pageExtent = text(row, "page_extent");
    letter.photographerName = text(row, "photographer_name");
    letter.talentName = text(row, "talent_name");
    letter.shootDate = text(row, "shoot_date");
    letter.shootLocation = text(row, "shoot_location");
    letter.issuedPlace = text(row, "issued_place");
    letter.issuedOn = text(row, "issued_on");
    letter.validFrom = text(row, "valid_from");
    letter.validUntil = text(row, "valid_until");
    letter.bodyText = text(row, "body_text");
    letter.signatoryName = text(row, "signatory_name");
    letter.signatoryTitle = text(row, "signatory_title");
    letter.token = text(row, "token");
    return letter;
}

namespace {

qsizetype charactersOf(std::initializer_list<const QString *> texts)
{
    qsizetype total = 0;
    for (const QString *text : texts)
        total += text->size();
    return total;
}

QString tooLong(qsizetype characters)
{
    return QStringLiteral("This document is too long to print: it holds %1 characters, and a document holds at most %2.")
        .arg(characters)
        .arg(kPrintCharacterCap);
}

qsizetype sheetRows(const SheetPrint &sheet)
{
    return sheet.team.size() + sheet.schedule.size() + sheet.contacts.size() + sheet.locations.size();
}

QString tooManyRows(qsizetype rows)
{
    return QStringLiteral("This document is too long to print: it has %1 rows (team, schedule, contacts and "
                          "locations), and a document has at most %2.")
        .arg(rows)
        .arg(kPrintRowCap);
}

qsizetype sheetCharacters(const SheetPrint &sheet)
{
    qsizetype characters = charactersOf({&sheet.title, &sheet.unit, &sheet.client, &sheet.date, &sheet.timezone,
                                         &sheet.generalCall, &sheet.estimatedWrap, &sheet.locationName,
                                         &sheet.locationAddress, &sheet.locationNotes, &sheet.hospitalName,
                                         &sheet.hospitalAddress, &sheet.hospitalPhone, &sheet.weatherNote,
                                         &sheet.generalNotes, &sheet.publicState, &sheet.letterheadFooter});
    for (const SheetPrint::Person &person : sheet.team)
        characters += charactersOf({&person.roleKey, &person.roleLabel, &person.department, &person.name, &person.email,
                                    &person.phone, &person.callTime, &person.callLocationName,
                                    &person.callLocationAddress, &person.personalNote});
    for (const SheetPrint::Place &place : sheet.locations)
        characters += charactersOf({&place.label, &place.address});
    for (const SheetPrint::Line &line : sheet.schedule)
        characters += charactersOf({&line.time, &line.label});
    for (const SheetPrint::Contact &contact : sheet.contacts)
        characters += charactersOf({&contact.name, &contact.role, &contact.phone, &contact.email});
    return characters;
}

} // namespace

std::optional<QString> printRefusal(const SheetPrint &sheet)
{
    if (const qsizetype rows = sheetRows(sheet); rows > kPrintRowCap)
        return tooManyRows(rows);
    if (const qsizetype characters = sheetCharacters(sheet); characters > kPrintCharacterCap)
        return tooLong(characters);
    return std::nullopt;
}

std::optional<QString> cateringPrintRefusal(const SheetPrint &sheet, const QList<QJsonObject> &dietary)
{
    if (const qsizetype rows = sheetRows(sheet); rows > kPrintRowCap)
        return tooManyRows(rows);
    // The catering list prints each person's choices and note besides the sheet.
    qsizetype characters = sheetCharacters(sheet);
    for (const QJsonObject &record : dietary) {
        characters += record.value(QStringLiteral("out_note")).toString().size();
        for (const QJsonValue &choice : record.value(QStringLiteral("out_selections")).toArray())
            characters += choice.toString().size();
    }
    if (characters > kPrintCharacterCap)
        return tooLong(characters);
    return std::nullopt;
}

std::optional<QString> printRefusal(const LetterPrint &letter)
{
    const qsizetype characters = charactersOf(
        {&letter.addresseeMode, &letter.bearerName, &letter.projectTitle, &letter.issueLabel, &letter.seasonLabel,
         &letter.expectedRelease, &letter.pageExtent, &letter.photographerName, &letter.talentName, &letter.shootDate,
         &letter.shootLocation, &letter.issuedPlace, &letter.issuedOn, &letter.validFrom, &letter.validUntil,
         &letter.bodyText, &letter.signatoryName, &letter.signatoryTitle, &letter.letterheadFooter, &letter.token});
    if (characters > kPrintCharacterCap)
        return tooLong(characters);
    return std::nullopt;
}

} // namespace orvo::localbackend
