#pragma once

// The documents the stand-in's renderer prints: a call sheet and a letter of
// responsibility, drawn with Qt's PDF writer in the bundled faces, every text
// as it was given. The same input gives the same bytes (the writer's creation
// date is fixed), so a preview that is asked again for an unchanged draft
// gets the document it already shows.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace orvo::localbackend {

// A call sheet as printed. Texts are as given; times are "HH:mm" or as
// stored, the date "yyyy-MM-dd".
struct SheetPrint
{
    struct Person
    {
        QString roleKey;
        qint64 slot = 1;
        QString roleLabel; // a custom role's own label
        QString department;
        QString name;
        QString email;
        QString phone;
        bool onSet = true;
        QString callTime;
        QString callLocationName;
        QString callLocationAddress;
        QString personalNote;
    };
    struct Place
    {
        QString label;
        QString address;
    };
    struct Line
    {
        QString time;
        QString label;
    };
    struct Contact
    {
        QString name;
        QString role;
        QString phone;
        QString email;
    };

    QString title;
    QString unit;
    QString client;
    QString date;
    QString timezone;
    QString generalCall;
    QString estimatedWrap;
    QString locationName;
    QString locationAddress;
    QString locationNotes;
    QList<Place> locations;
    QString hospitalName;
    QString hospitalAddress;
    QString hospitalPhone;
    QString weatherNote;
    QString generalNotes;
    QList<Person> team;
    QList<Line> schedule;
    QList<Contact> contacts;
    QString publicState;
    qint64 revision = 0;
    QString letterheadFooter;

    // The renderer's preview body (the console's draft): a team row's
    // "callTime" is that person's call, the general call when it has none.
    static SheetPrint fromPreview(const QJsonObject &body);
    // A stored sheet (view row) and its active crew rows.
    static SheetPrint fromStored(const QJsonObject &sheet, const QList<QJsonObject> &crew);
};

// A letter as printed.
struct LetterPrint
{
    QString addresseeMode;
    QString bearerName;
    QString projectTitle;
    QString issueLabel;
    QString seasonLabel;
    QString expectedRelease;
    QString pageExtent;
    QString photographerName;
    QString talentName;
    QString shootDate;
    QString shootLocation;
    QString issuedPlace;
    QString issuedOn; // "yyyy-MM-dd"; empty prints today
    QString validFrom;
    QString validUntil;
    QString bodyText;
    QString signatoryName;
    QString signatoryTitle;
    QString letterheadFooter;
    QString token; // a stored letter's verification token; none in a preview
    QString verificationLink; // its public page, which the printed code leads to

    // The renderer's preview body (the console's draft).
    static LetterPrint fromPreview(const QJsonObject &body);
    // A stored letter (view row).
    static LetterPrint fromStored(const QJsonObject &letter);
};

// What one document may hold. Above it the renderer answers a refusal
// instead of laying out pages nobody could read in one sitting; under it a
// document prints in well under a second.
constexpr qsizetype kPrintCharacterCap = 1'000'000;
constexpr qsizetype kPrintRowCap = 5'000;
// Why the document is refused, in words an operator can act on; none when it prints.
std::optional<QString> printRefusal(const SheetPrint &sheet);
// The catering list: the sheet and its crew's dietary records (in crew order).
std::optional<QString> cateringPrintRefusal(const SheetPrint &sheet, const QList<QJsonObject> &dietary);
std::optional<QString> printRefusal(const LetterPrint &letter);

// The PDFs; none without a GUI application (the faces need one), so callers
// fall back to a plain one-line document.
std::optional<QByteArray> printCallSheet(const SheetPrint &sheet);
std::optional<QByteArray> printLetter(const LetterPrint &letter);
// The catering list of a stored sheet: who is on it and what they eat.
std::optional<QByteArray> printCatering(const SheetPrint &sheet, const QList<QJsonObject> &dietary);

} // namespace orvo::localbackend
