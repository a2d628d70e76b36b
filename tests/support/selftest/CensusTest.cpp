// The census (ctest's `census`, run after the rest of the suite): every write
// control the console shows on its modules' pages is judged by a read-only
// row; every sheet with typed input those pages open is in a gate-flip row;
// every list the pages read is read by a paging row (or is newest-N by
// design); every store write of the fault matrix is walked. What the tables
// ran over comes from their census lines (support/Census.h); what the
// product has is found here, the console open on the demo in its shell,
// each module and sub-page visited and each control that opens a sheet
// pressed; every screen a read-only row and every sheet a gate-flip row
// opened must be shown by a keyboard row too. It fails with the list of what
// is missing, and with the entries of the list below that are no longer
// missing.
#include "CensusGaps.h"
#include "CensusProduct.h"

#include "support/Census.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <string>

namespace orvo::test {
namespace {

// What the tables recorded in this build's census folder, but for files a
// binary built since wrote.
struct Coverage
{
    struct Control
    {
        QString module, name, caption;
    };
    std::vector<Control> controls;
    QSet<QString> sheets;
    std::vector<QStringList> pagedReads; // method, path, exact|prefix
    std::vector<QStringList> walked;     // method, path, exact|prefix, store, write|read, screen
    std::vector<QStringList> writes;     // method, path, exact|prefix, case
    // The screens and sheets the read-only and gate-flip rows opened (class,
    // the row that did), and the classes the keyboard rows' windows showed.
    std::map<QString, QString> screens;
    QSet<QString> keyboardShown;
    int files = 0;
};

Coverage readCoverage()
{
    Coverage coverage;
    const QDir dir(censusDirectory());
    for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("*.txt")}, QDir::Files)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        if (lines.isEmpty() || !lines.first().startsWith(QLatin1String("binary\t")))
            continue;
        const QFileInfo binary(lines.first().section(u'\t', 1));
        if (!binary.exists() || binary.lastModified() > info.lastModified())
            continue;
        ++coverage.files;
        for (const QString &line : lines) {
            const QStringList f = line.split(u'\t');
            const QString &kind = f.first();
            if (kind == QLatin1String("readonly-control") && f.size() >= 4)
                coverage.controls.push_back({f.at(1), f.at(2), f.at(3)});
            else if (kind == QLatin1String("gateflip-sheet") && f.size() >= 2) {
                coverage.sheets.insert(f.at(1));
                if (f.size() >= 3)
                    coverage.screens.emplace(f.at(1), f.at(2));
            } else if (kind == QLatin1String("keyboard-screen") && f.size() >= 2)
                coverage.keyboardShown.insert(f.at(1));
            else if (kind == QLatin1String("readonly-screen") && f.size() >= 4)
                coverage.screens.emplace(f.at(2), f.at(3));
            else if (kind == QLatin1String("paging-read") && f.size() >= 4)
                coverage.pagedReads.push_back(f.mid(1, 3));
            else if (kind == QLatin1String("walk-request") && f.size() >= 7)
                coverage.walked.push_back(f.mid(1, 6));
            else if (kind == QLatin1String("matrix-write") && f.size() >= 5)
                coverage.writes.push_back(f.mid(1, 4));
        }
    }
    return coverage;
}

bool requestMatches(const QStringList &match, const QString &method, const QString &path)
{
    if (!match.at(0).isEmpty() && match.at(0) != method)
        return false;
    return match.at(2) == QLatin1String("prefix") ? localbackend::pathHasPrefix(path, match.at(1)) : match.at(1) == path;
}

// The entries of the known list, by kind and what.
bool listed(const char *kind, const QString &what)
{
    for (const CensusGap &gap : censusGaps()) {
        if (QLatin1String(gap.kind) == QLatin1String(kind) && what == QString::fromUtf8(gap.what))
            return true;
    }
    return false;
}

TEST(Census, EveryWriteControlSheetListAndStoreWriteIsInItsTable)
{
    if (!std::getenv("ORVO_CENSUS_RUN")) {
        GTEST_SKIP() << "the census runs as ctest's `census`, after the tables have run";
    }
    const Coverage coverage = readCoverage();
    if (coverage.files == 0) {
        GTEST_SKIP() << "no table has run in this build yet (" << censusDirectory().toStdString()
                     << "): run the suite, the census comes last";
    }
    const CensusProduct product = censusTheProduct();
    ASSERT_FALSE(product.controls.empty()) << "the console showed its modules";
    std::cout << "[ CENSUS   ] the console showed " << product.controls.size() << " write controls, opened "
              << product.sheets.size() << " sheets and read " << product.lists.size() << " lists; the tables ran over "
              << coverage.controls.size() << " controls, " << coverage.sheets.size() << " sheets, "
              << coverage.pagedReads.size() << " paged reads, " << coverage.writes.size() << " matrix writes and "
              << coverage.walked.size() << " walked requests, in " << coverage.files << " files\n";

    std::set<std::string> missing;
    // What the census saw missing, and what it saw in its table.
    QSet<QString> found;
    QSet<QString> seenInTable;
    const auto gap = [&](const char *kind, const QString &what) {
        found.insert(QString::fromLatin1(kind) + u'|' + what);
        if (!listed(kind, what))
            missing.insert(std::string(kind) + ": " + what.toStdString());
    };
    const auto inTable = [&](const char *kind, const QString &what) {
        seenInTable.insert(QString::fromLatin1(kind) + u'|' + what);
    };

    // Write controls: a read-only row's screen showed it, on its module (the
    // shell's own bars on any).
    for (const CensusProduct::Control &control : product.controls) {
        const bool covered = std::any_of(coverage.controls.cbegin(), coverage.controls.cend(), [&](const Coverage::Control &c) {
            const bool same = control.name.isEmpty() ? c.caption == control.caption : c.name == control.name;
            return same && (control.chrome || c.module == control.module);
        });
        if (!covered)
            gap("control", control.key());
        else
            inTable("control", control.key());
    }
    // Sheets with typed input: a gate-flip row opened the same sheet.
    for (const CensusProduct::Sheet &sheet : product.sheets) {
        const QString what = sheet.className + QStringLiteral(" (") + sheet.openedBy + u')';
        if (sheet.holdsTypedInput && !coverage.sheets.contains(sheet.className))
            gap("sheet", what);
        else if (sheet.holdsTypedInput)
            inTable("sheet", what);
    }
    // Lists read: a paging row reads it.
    for (const CensusProduct::Read &read : product.lists) {
        const bool covered = std::any_of(coverage.pagedReads.cbegin(), coverage.pagedReads.cend(),
                                         [&](const QStringList &m) { return requestMatches(m, read.method, read.path); });
        if (!covered)
            gap("list", read.method + u' ' + read.path);
        else
            inTable("list", read.method + u' ' + read.path);
    }
    // Store writes of the matrix: a walked store sends it.
    std::map<QString, QString> writeCases;
    for (const QStringList &write : coverage.writes)
        writeCases.emplace(write.at(0) + u' ' + write.at(1), write.at(3).section(u'.', 0, 0));
    for (const auto &[request, suite] : writeCases) {
        const QString method = request.section(u' ', 0, 0);
        const QString path = request.section(u' ', 1);
        const bool walked = std::any_of(coverage.walked.cbegin(), coverage.walked.cend(), [&](const QStringList &w) {
            return w.at(4) == QLatin1String("write")
                && (requestMatches(w, method, path) || requestMatches({method, path, QStringLiteral("exact")}, w.at(0), w.at(1)));
        });
        if (!walked)
            gap("write", suite + u' ' + request);
        else
            inTable("write", suite + u' ' + request);
    }

    // Screens and sheets: a keyboard row's window showed the same class.
    for (const auto &[screen, row] : coverage.screens) {
        if (!coverage.keyboardShown.contains(screen))
            gap("keyboard", screen);
        else
            inTable("keyboard", screen);
    }

    std::string text;
    for (const std::string &line : missing)
        text += "\n  " + line;
    EXPECT_TRUE(missing.empty()) << missing.size() << " not in their table (add the row, or a line to CensusGaps.h "
                                 << "saying why):" << text;
    // An entry seen in its table now is taken off; one not seen at all this
    // time (a page that showed less) is only said.
    std::string stale;
    for (const CensusGap &entry : censusGaps()) {
        const QString key = QString::fromLatin1(entry.kind) + u'|' + QString::fromUtf8(entry.what);
        if (seenInTable.contains(key))
            stale += "\n  " + std::string(entry.kind) + ": " + entry.what;
        else if (!found.contains(key))
            std::cout << "[ CENSUS   ] not seen this time: " << entry.kind << ": " << entry.what << '\n';
    }
    EXPECT_TRUE(stale.empty()) << "in their table now: take them off CensusGaps.h:" << stale;
}

} // namespace
} // namespace orvo::test
