#include "localbackend/documents/DocumentsPrint.h"

#include "localbackend/documents/DocumentsPages.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>
#include <QPageSize>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace orvo::localbackend {

// The printing's own helpers, apart from the stand-in's other files (which
// share a translation unit in a unity build).
namespace documents_print {
namespace {

using Person = SheetPrint::Person;
using Place = SheetPrint::Place;
using Line = SheetPrint::Line;
using Contact = SheetPrint::Contact;

QString shortTime(const QString &time)
{
    return time.trimmed().left(5);
}

QString longDay(const QString &day)
{
    const QDate date = QDate::fromString(day.trimmed().left(10), Qt::ISODate);
    if (!date.isValid())
        return day.trimmed();
    return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(date, QStringLiteral("dddd d MMMM yyyy"));
}

// The roles a sheet enables, in print order: key, label, department, repeatable.
struct Role
{
    const char *key;
    const char *label;
    const char *department;
    bool repeatable;
};

const QList<Role> &roles()
{
    static const QList<Role> all{
        {"photographer", "Photographer", "photo", false},
        {"photographer_agent", "Photographer agent", "photo", false},
        {"photographer_producer", "Photographer Producer", "photo", false},
        {"digital_operator", "Digital Operator", "photo", false},
        {"photo_assistant", "Photo assistant", "photo", true},
        {"stylist", "Stylist", "styling", false},
        {"stylist_agent", "Stylist Agent", "styling", false},
        {"stylist_producer", "Stylist Producer", "styling", false},
        {"stylist_assistant", "Stylist assistant", "styling", true},
        {"talent", "Talent", "talent", false},
        {"talent_agent", "Talent agent", "talent", false},
        {"casting_director", "Casting director", "talent", false},
        {"hair", "Hair Stylist", "beauty", false},
        {"hair_agent", "Hair Agent", "beauty", false},
        {"hair_producer", "Hair Producer", "beauty", false},
        {"hair_assistant", "Hair assistant", "beauty", true},
        {"make_up", "Makeup Artist", "beauty", false},
        {"make_up_agent", "Makeup Agent", "beauty", false},
        {"make_up_producer", "Makeup Producer", "beauty", false},
        {"make_up_assistant", "Makeup assistant", "beauty", true},
        {"manicurist", "Manicurist", "beauty", false},
        {"manicurist_assistant", "Manicurist assistant", "beauty", true},
        {"groomer", "Groomer", "beauty", false},
        {"groomer_agent", "Groomer Agent", "beauty", false},
        {"groomer_assistant", "Groomer assistant", "beauty", true},
        {"producer", "Producer", "production", false},
        {"production_assistant", "Production assistant", "production", true},
        {"creative_director", "Creative director", "production", false},
        {"art_director", "Art Director", "production", false},
        {"editor_in_chief", "Editor-In-Chief", "production", false},
        {"creative_director_assistant", "Creative director assistant", "production", true},
        {"movement_director", "Movement director", "production", false},
        {"movement_director_assistant", "Movement director assistant", "production", true},
        {"set_designer", "Set designer", "production", false},
        {"set_designer_assistant", "Set designer assistant", "production", true},
        {"driver", "Driver", "production", false},
        {"location_contact", "Location contact", "production", false},
        {"catering_contact", "Catering contact", "catering", false},
    };
    return all;
}

const QStringList &departmentOrder()
{
    static const QStringList order{QStringLiteral("photo"),      QStringLiteral("styling"),  QStringLiteral("talent"),
                                   QStringLiteral("beauty"),     QStringLiteral("production"), QStringLiteral("catering"),
                                   QStringLiteral("other")};
    return order;
}

QString departmentLabel(const QString &key)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("photo"), QStringLiteral("Photo")},         {QStringLiteral("styling"), QStringLiteral("Styling")},
        {QStringLiteral("talent"), QStringLiteral("Talent")},       {QStringLiteral("beauty"), QStringLiteral("Beauty")},
        {QStringLiteral("production"), QStringLiteral("Production")}, {QStringLiteral("catering"), QStringLiteral("Catering")},
        {QStringLiteral("other"), QStringLiteral("Other")}};
    return labels.value(key, QStringLiteral("Other"));
}

qsizetype roleRank(const QString &key)
{
    for (qsizetype i = 0; i < roles().size(); ++i) {
        if (key == QLatin1String(roles().at(i).key))
            return i;
    }
    return roles().size();
}

QString roleLabel(const Person &person)
{
    if (person.roleKey == QLatin1String("custom"))
        return person.roleLabel.trimmed().isEmpty() ? QStringLiteral("Custom") : person.roleLabel;
    for (const Role &role : roles()) {
        if (person.roleKey == QLatin1String(role.key)) {
            const QString label = QString::fromLatin1(role.label);
            return role.repeatable ? label + u' ' + QString::number(person.slot) : label;
        }
    }
    return person.roleKey;
}

QString departmentOf(const Person &person)
{
    if (departmentOrder().contains(person.department))
        return person.department;
    for (const Role &role : roles()) {
        if (person.roleKey == QLatin1String(role.key))
            return QString::fromLatin1(role.department);
    }
    return QStringLiteral("other");
}

// An American time zone prints on US Letter; every other on A4.
QPageSize::PageSizeId paperFor(const QString &zone)
{
    for (const char *prefix : {"America/", "US/", "Canada/"}) {
        if (zone.startsWith(QLatin1String(prefix)))
            return QPageSize::Letter;
    }
    return QPageSize::A4;
}

QString joined(const QStringList &parts, const QString &separator = QStringLiteral(" \u00b7 "))
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            kept.append(part);
    }
    return kept.join(separator);
}

void fact(Pages &pages, const QString &label, const QString &value)
{
    if (value.trimmed().isEmpty())
        return;
    const qreal labelWidth = 130;
    pages.row({{label, monoFont(8), kMuted, labelWidth},
               {value, textFont(10), kInk, pages.width() - labelWidth}},
              3);
}

} // namespace
} // namespace documents_print

std::optional<QByteArray> printCallSheet(const SheetPrint &sheet)
{
    using namespace documents_print;
    const QString title = sheet.title.isEmpty() ? QStringLiteral("Call sheet") : sheet.title;
    return printPages(title, paperFor(sheet.timezone), sheet.letterheadFooter, [&sheet, &title](Pages &pages) {
        // The header: what, which day, whose.
        QString state;
        if (sheet.publicState == QLatin1String("draft"))
            state = QStringLiteral("DRAFT");
        else if (sheet.publicState == QLatin1String("cancelled"))
            state = QStringLiteral("CANCELLED");
        else if (sheet.publicState == QLatin1String("past"))
            state = QStringLiteral("PAST");
        const QString kicker = joined({QStringLiteral("CALL SHEET"), state,
                                       sheet.revision > 0 ? QStringLiteral("REVISION %1").arg(sheet.revision) : QString()});
        pages.block(kicker, monoFont(8.5, true), kMuted, 0, 6);
        pages.block(title, textFont(22, true), kInk, 0, 4);
        pages.block(joined({sheet.unit, sheet.client}), textFont(11), kMuted, 0, 2);
        pages.block(longDay(sheet.date), textFont(11), kInk, 0, 12);

        // The day at a glance: the general call, the wrap, the zone.
        const qreal third = pages.width() / 3;
        pages.row({{QStringLiteral("GENERAL CALL"), monoFont(8, true), kMuted, third},
                   {QStringLiteral("ESTIMATED WRAP"), monoFont(8, true), kMuted, third},
                   {QStringLiteral("TIME ZONE"), monoFont(8, true), kMuted, third}},
                  2);
        pages.row({{sheet.generalCall.isEmpty() ? QStringLiteral("\u2014") : shortTime(sheet.generalCall),
                    textFont(26, true), kInk, third},
                   {sheet.estimatedWrap.isEmpty() ? QStringLiteral("\u2014") : shortTime(sheet.estimatedWrap),
                    textFont(16, true), kInk, third},
                   {sheet.timezone, textFont(11), kInk, third}},
                  8);

        const bool hasPlace = !sheet.locationName.trimmed().isEmpty() || !sheet.locationAddress.trimmed().isEmpty()
                              || !sheet.locationNotes.trimmed().isEmpty() || !sheet.locations.isEmpty();
        if (hasPlace) {
            pages.heading(QStringLiteral("Locations"));
            if (!sheet.locationName.trimmed().isEmpty())
                pages.block(sheet.locationName, textFont(12, true), kInk, 0, 1);
            if (!sheet.locationAddress.trimmed().isEmpty())
                pages.block(sheet.locationAddress, textFont(10), kInk, 0, 2);
            if (!sheet.locationNotes.trimmed().isEmpty())
                pages.paragraphs(sheet.locationNotes, textFont(10), kMuted, 0, 4);
            for (qsizetype i = 0; i < sheet.locations.size(); ++i) {
                const Place &place = sheet.locations.at(i);
                fact(pages, place.label.trimmed().isEmpty() ? QStringLiteral("Location %1").arg(i + 1) : place.label,
                     place.address);
            }
        }

        QList<Line> lines;
        for (const Line &line : sheet.schedule) {
            if (!line.label.trimmed().isEmpty() || !line.time.trimmed().isEmpty())
                lines.append(line);
        }
        if (!lines.isEmpty()) {
            pages.heading(QStringLiteral("Schedule"));
            for (const Line &line : lines)
                pages.row({{shortTime(line.time), monoFont(10, true), kInk, 70},
                           {line.label, textFont(10), kInk, pages.width() - 70}},
                          3);
        }

        // The team by department; empty slots do not print.
        QList<Person> team;
        for (const Person &person : sheet.team) {
            if (!person.name.trimmed().isEmpty())
                team.append(person);
        }
        if (!team.isEmpty()) {
            pages.heading(QStringLiteral("Team"));
            std::stable_sort(team.begin(), team.end(), [](const Person &a, const Person &b) {
                const qsizetype da = departmentOrder().indexOf(departmentOf(a));
                const qsizetype db = departmentOrder().indexOf(departmentOf(b));
                if (da != db)
                    return da < db;
                if (roleRank(a.roleKey) != roleRank(b.roleKey))
                    return roleRank(a.roleKey) < roleRank(b.roleKey);
                return a.slot < b.slot;
            });
            const qreal roleWidth = 130;
            const qreal callWidth = 56;
            const qreal nameWidth = pages.width() - roleWidth - callWidth;
            QString department;
            for (const Person &person : team) {
                if (departmentOf(person) != department) {
                    department = departmentOf(person);
                    pages.keep(40);
                    pages.space(4);
                    pages.block(departmentLabel(department).toUpper(), monoFont(8, true), kInk, 0, 3);
                }
                QStringList details{person.name};
                const QString reach = joined({person.phone, person.email});
                if (!reach.isEmpty())
                    details.append(reach);
                const QString place = joined({person.callLocationName, person.callLocationAddress}, QStringLiteral(", "));
                if (!place.isEmpty())
                    details.append(QStringLiteral("Call at ") + place);
                if (!person.onSet)
                    details.append(QStringLiteral("Not on set"));
                pages.row({{roleLabel(person), textFont(9), kMuted, roleWidth},
                           {details.join(u'\n'), textFont(10), kInk, nameWidth},
                           {person.callTime.trimmed().isEmpty() ? QStringLiteral("\u2014") : shortTime(person.callTime),
                            monoFont(10, true), kInk, callWidth, Qt::AlignRight}},
                          person.personalNote.trimmed().isEmpty() ? 6 : 1);
                if (!person.personalNote.trimmed().isEmpty())
                    pages.paragraphs(person.personalNote, textFont(9), kMuted, roleWidth, 6);
            }
        }

        QList<Contact> contacts;
        for (const Contact &contact : sheet.contacts) {
            if (!joined({contact.name, contact.phone, contact.email}).isEmpty())
                contacts.append(contact);
        }
        if (!contacts.isEmpty()) {
            pages.heading(QStringLiteral("Contacts"));
            for (const Contact &contact : contacts) {
                QString role = contact.role.trimmed();
                if (role.compare(QLatin1String("production"), Qt::CaseInsensitive) == 0)
                    role = QStringLiteral("Production contact");
                else if (role.compare(QLatin1String("location"), Qt::CaseInsensitive) == 0)
                    role = QStringLiteral("Location contact");
                pages.row({{role, textFont(9), kMuted, 130},
                           {joined({contact.name, contact.phone, contact.email}), textFont(10), kInk, pages.width() - 130}},
                          3);
            }
        }

        const bool safety = !joined({sheet.hospitalName, sheet.hospitalAddress, sheet.hospitalPhone}).isEmpty();
        if (safety || !sheet.weatherNote.trimmed().isEmpty()) {
            pages.heading(QStringLiteral("Safety and weather"));
            fact(pages, QStringLiteral("HOSPITAL"), sheet.hospitalName);
            fact(pages, QStringLiteral("ADDRESS"), sheet.hospitalAddress);
            fact(pages, QStringLiteral("PHONE"), sheet.hospitalPhone);
            fact(pages, QStringLiteral("WEATHER"), sheet.weatherNote);
        }

        if (!sheet.generalNotes.trimmed().isEmpty()) {
            pages.heading(QStringLiteral("Notes"));
            pages.paragraphs(sheet.generalNotes, textFont(10), kInk);
        }
    });
}

std::optional<QByteArray> printLetter(const LetterPrint &letter)
{
    using namespace documents_print;
    const QString title = letter.projectTitle.isEmpty() ? QStringLiteral("Letter of responsibility") : letter.projectTitle;
    return printPages(title, QPageSize::A4, letter.letterheadFooter, [&letter](Pages &pages) {
        // The letterhead: the workspace's own line heads the page too.
        if (!letter.letterheadFooter.trimmed().isEmpty()) {
            pages.block(letter.letterheadFooter.simplified(), textFont(9), kMuted, 0, 4);
            pages.rule(18);
        }
        pages.block(QStringLiteral("LETTER OF RESPONSIBILITY"), monoFont(9, true), kMuted, 0, 6);
        pages.block(letter.projectTitle, textFont(20, true), kInk, 0, 2);
        pages.block(joined({letter.issueLabel, letter.seasonLabel}), textFont(11), kMuted, 0, 14);

        const QString day = letter.issuedOn.trimmed().isEmpty() ? QDate::currentDate().toString(Qt::ISODate)
                                                                : letter.issuedOn;
        pages.block(joined({letter.issuedPlace, longDay(day)}, QStringLiteral(", ")), textFont(10), kInk, 0, 12);

        const bool named = letter.addresseeMode != QLatin1String("unaddressed");
        fact(pages, QStringLiteral("BEARER"), named ? letter.bearerName : QStringLiteral("To whom it may concern"));
        fact(pages, QStringLiteral("PROJECT"), letter.projectTitle);
        fact(pages, QStringLiteral("ISSUE"), letter.issueLabel);
        fact(pages, QStringLiteral("SEASON"), letter.seasonLabel);
        fact(pages, QStringLiteral("RELEASE"), letter.expectedRelease);
        fact(pages, QStringLiteral("PAGES"), letter.pageExtent);
        fact(pages, QStringLiteral("PHOTOGRAPHER"), letter.photographerName);
        fact(pages, QStringLiteral("TALENT"), letter.talentName);
        fact(pages, QStringLiteral("SHOOT DATE"), letter.shootDate.isEmpty() ? QString() : longDay(letter.shootDate));
        fact(pages, QStringLiteral("SHOOT LOCATION"), letter.shootLocation);
        fact(pages, QStringLiteral("VALID FROM"), letter.validFrom.isEmpty() ? QString() : longDay(letter.validFrom));
        fact(pages, QStringLiteral("VALID UNTIL"), letter.validUntil.isEmpty() ? QString() : longDay(letter.validUntil));
        pages.space(14);

        pages.paragraphs(letter.bodyText, textFont(11), kInk, 0, 28);

        // Room to sign above the name; the verification code beside it (a
        // stand-in for the code the page answers, of the same size).
        pages.keep(110);
        // The code a reader scans leads to the letter's verification page;
        // a preview, which has no token yet, keeps its place empty.
        const QImage code = letter.verificationLink.isEmpty() ? QImage() : qrImage(letter.verificationLink);
        pages.picture(72, code, letter.token.isEmpty() ? QStringLiteral("VERIFICATION CODE")
                                                       : QStringLiteral("VERIFY ") + letter.token.left(8).toUpper());
        pages.space(40);
        pages.rule(6, pages.width() / 2);
        pages.block(letter.signatoryName, textFont(11, true), kInk, 0, 1);
        pages.block(letter.signatoryTitle, textFont(10), kMuted, 0, 2);
    });
}

std::optional<QByteArray> printCatering(const SheetPrint &sheet, const QList<QJsonObject> &dietary)
{
    using namespace documents_print;
    const QString title = (sheet.title.isEmpty() ? QStringLiteral("Call sheet") : sheet.title) + QStringLiteral(" \u2014 catering");
    return printPages(title, paperFor(sheet.timezone), sheet.letterheadFooter, [&](Pages &pages) {
        pages.block(QStringLiteral("CATERING"), monoFont(8.5, true), kMuted, 0, 6);
        pages.block(sheet.title, textFont(20, true), kInk, 0, 2);
        pages.block(longDay(sheet.date), textFont(11), kInk, 0, 12);
        pages.heading(QStringLiteral("Team"));
        for (qsizetype i = 0; i < sheet.team.size(); ++i) {
            const Person &person = sheet.team.at(i);
            if (person.name.trimmed().isEmpty())
                continue;
            const QJsonObject record = i < dietary.size() ? dietary.at(i) : QJsonObject();
            QStringList eats;
            for (const QJsonValue &choice : record.value(QStringLiteral("out_selections")).toArray())
                eats.append(choice.toString().replace(u'_', u' '));
            const QString state = record.value(QStringLiteral("out_state")).toString();
            QString said = state == QLatin1String("none") ? QStringLiteral("No requirements")
                           : eats.isEmpty()                ? QStringLiteral("Not provided")
                                                           : eats.join(QStringLiteral(", "));
            const QString note = record.value(QStringLiteral("out_note")).toString();
            if (!note.trimmed().isEmpty())
                said += QStringLiteral(" \u2014 ") + note;
            pages.row({{person.name, textFont(10), kInk, 180},
                       {said, textFont(10), kInk, pages.width() - 180}},
                      4);
        }
    });
}


} // namespace orvo::localbackend
