#pragma once

// The files the import walk chooses: people written as spreadsheets write
// them (a byte-order mark, CRLF, quoted line breaks and commas, a stray
// quote, cells beyond the header, addresses of every kind), with the cells
// and the file's lines of each person as written.

#include "support/SeededWalk.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace orvo::test::directory_import_walk {

// One person of a file as the walk wrote them: the cells and the file's
// lines the person's row takes.
struct FilePerson
{
    QString first;
    QString last;
    QString email;
    QString organization;
    QString notes;
    int line = 0;
    int lastLine = 0;
    // A quote opened in this row runs into the rows after it.
    bool strayQuote = false;
};

struct WrittenFile
{
    QString path;
    QList<FilePerson> people;
    bool big = false;
};

// A cell as a spreadsheet writes it: quoted when it holds the delimiter, a quote or a line break.
inline QString csvCell(const QString &value)
{
    if (value.contains(u',') || value.contains(u'"') || value.contains(u'\n') || value.contains(u'\r'))
        return u'"' + QString(value).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return value;
}

inline bool looksLikeOneAddress(const QString &email)
{
    const QString trimmed = email.trimmed();
    const qsizetype at = trimmed.indexOf(u'@');
    return at > 0 && at == trimmed.lastIndexOf(u'@') && at < trimmed.size() - 1
        && !std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isSpace() || c == u',' || c == u';'; });
}

// A file of a few people (or the big one), written as a spreadsheet does.
inline WrittenFile writeImportFile(WalkRandom &random, bool big, const QString &path, int serial, int bigFile)
{
    WrittenFile file;
    file.big = big;
    file.path = path;
    const bool crlf = random.chance(30);
    const QString end = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = random.chance(20) ? QString(QChar(0xFEFF)) : QString();
    text += QStringLiteral("First Name,Last Name,Email,Organization,Notes") + end;
    int line = 2;
    const int count = big ? bigFile : 1 + random.below(5);
    for (int i = 0; i < count; ++i) {
        FilePerson person;
        person.first = QStringLiteral("P%1x%2 ").arg(serial).arg(i) + (big ? QStringLiteral("Big") : walk_values::name(random, 30).trimmed());
        person.first = person.first.simplified();
        person.last = big ? QStringLiteral("Person") : walk_values::text(random, 30).simplified();
        if (big) {
            person.email = QStringLiteral("known%1@book.test").arg(i);
        } else {
            switch (random.below(7)) {
            case 0: person.email = QStringLiteral("p%1x%2@import.test").arg(serial).arg(i); break;
            case 1: person.email = QStringLiteral("ada@walk.test"); break;
            case 2: person.email = file.people.isEmpty() ? QString() : file.people.first().email; break;
            case 3: person.email = QStringLiteral("mia@members.test"); break;
            case 4: person.email = QStringLiteral("not-an-email"); break;
            case 5: person.email = QString(); break;
            default: person.email = QStringLiteral("P%1X%2@Import.test").arg(serial).arg(i); break;
            }
            person.organization = random.chance(40) ? walk_values::text(random, 20).simplified() : QString();
            person.notes = random.chance(20) ? QStringLiteral("Met in Paris,\nlikes tea") : QString();
        }
        person.line = line;
        QString row = csvCell(person.first) + u',' + csvCell(person.last) + u',' + csvCell(person.email) + u',';
        // A stray quote: opened in the organisation, closed two rows later.
        if (!big && i + 2 < count && random.chance(15)) {
            person.strayQuote = true;
            row += u'"' + person.organization.replace(u'"', u'\'');
        } else {
            row += csvCell(person.organization);
        }
        row += u',' + csvCell(person.notes);
        if (!big && random.chance(10))
            row += QStringLiteral(",beyond the header");
        line += 1 + int(person.notes.count(u'\n'));
        person.lastLine = line - 1;
        text += row + end;
        file.people.append(person);
    }
    for (qsizetype i = 0; i < file.people.size(); ++i) {
        if (file.people[i].strayQuote) {
            // Closed in the row two below (a quote inside its notes cell).
            const qsizetype closing = i + 2;
            QStringList lines = text.split(end);
            // Line numbers are the file's (the header is line 1).
            const int index = file.people[closing].line - 1;
            if (index < lines.size())
                lines[index] += u'"';
            text = lines.join(end);
            for (qsizetype j = i; j <= closing; ++j)
                file.people[j].strayQuote = true;
            file.people[i].lastLine = file.people[closing].lastLine;
            break;
        }
    }
    QFile out(file.path);
    out.open(QIODevice::WriteOnly);
    out.write(text.toUtf8());
    out.close();
    return file;
}

} // namespace orvo::test::directory_import_walk
