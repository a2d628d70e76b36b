// The census of the world's tables (ctest's `census`, after the rest of the
// suite): every screen and sheet a read-only or gate-flip row opened, and every document the document table printed, is in the
// hostile-text table, the shown-times table and the module-right table (by
// its class, or the document's name). A screen missing from one is a gap:
// listed by name in tests/data/census-world-gaps.txt it is said, not failed;
// a gap not listed fails, and a listed one no longer missing is said, to be
// taken off, so the list only shrinks. A screen whose area's access answer
// carries no right of the operator's is declared so with the reason
// (support/NoModuleRight.h) and counts as in the module-right table; one that
// shows no time is proved so by the rows that open it (support/ShownNoTime.h,
// a `shown-time` line of its own).
#include "support/Census.h"
#include "support/NoModuleRight.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <set>
#include <string>

namespace orvo::test {
namespace {

struct WorldCoverage
{
    // Screens and sheets by class; documents by name.
    QSet<QString> screens;
    QSet<QString> documents;
    QSet<QString> hostile;
    QSet<QString> shownTimes;
    QSet<QString> moduleRights;
    int files = 0;
};

WorldCoverage readWorldCoverage()
{
    WorldCoverage coverage;
    // A document's rows give it the world's text between them: right to
    // left in one, Japanese in another.
    QSet<QString> rightToLeft;
    QSet<QString> japanese;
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
            if (kind == QLatin1String("readonly-screen") && f.size() >= 3)
                coverage.screens.insert(f.at(2));
            else if (kind == QLatin1String("gateflip-sheet") && f.size() >= 2)
                coverage.screens.insert(f.at(1));
            else if (kind == QLatin1String("document") && f.size() >= 4) {
                coverage.documents.insert(f.at(1));
                if (!f.at(2).isEmpty())
                    rightToLeft.insert(f.at(1));
                if (!f.at(3).isEmpty())
                    japanese.insert(f.at(1));
            } else if (kind == QLatin1String("hostile-screen") && f.size() >= 2)
                coverage.hostile.insert(f.at(1));
            else if (kind == QLatin1String("shown-time") && f.size() >= 2)
                coverage.shownTimes.insert(f.at(1));
            else if (kind == QLatin1String("readonly-right") && f.size() >= 4)
                coverage.moduleRights.insert(f.at(3));
        }
    }
    coverage.hostile.unite(rightToLeft & japanese);
    return coverage;
}

TEST(Census, EveryScreenAndDocumentIsInTheWorldsTables)
{
    if (!std::getenv("ORVO_CENSUS_RUN")) {
        GTEST_SKIP() << "the census runs as ctest's `census`, after the tables have run";
    }
    const WorldCoverage coverage = readWorldCoverage();
    if (coverage.screens.isEmpty()) {
        GTEST_SKIP() << "no table has run in this build yet (" << censusDirectory().toStdString()
                     << "): run the suite, the census comes last";
    }
    std::set<std::string> missing;
    // A screen declared without a module right and also in a module-right
    // row contradicts itself: one of the two is wrong.
    std::string contradicted;
    for (const NoModuleRightArea &area : areasWithoutModuleRight()) {
        int opened = 0;
        for (const char *screen : area.screens) {
            const QString name = QString::fromLatin1(screen);
            if (coverage.moduleRights.contains(name))
                contradicted += std::string("\n  ") + screen + " (declared under " + area.area + ")";
            opened += coverage.screens.contains(name) ? 1 : 0;
        }
        std::cout << "[ CENSUS   ] no module right for " << area.area << " (" << opened << " of "
                  << area.screens.size() << " screens opened): " << area.reason << "\n";
    }
    EXPECT_TRUE(contradicted.empty()) << "screens declared without a module right that have a module-right row "
                                      << "(take the declaration off, or the row):" << contradicted;
    WorldCoverage declared = coverage;
    for (const NoModuleRightArea &area : areasWithoutModuleRight()) {
        for (const char *screen : area.screens)
            declared.moduleRights.insert(QString::fromLatin1(screen));
    }
    const auto check = [&](const char *table, const QSet<QString> &rows, const QString &what) {
        if (!rows.contains(what))
            missing.insert(std::string(table) + ": " + what.toStdString());
    };
    for (const QString &screen : coverage.screens) {
        check("hostile-text", coverage.hostile, screen);
        check("shown-times", coverage.shownTimes, screen);
        check("module-right", declared.moduleRights, screen);
    }
    // A document has no controls: the text and times tables only.
    for (const QString &document : coverage.documents) {
        check("hostile-text", coverage.hostile, document);
        check("shown-times", coverage.shownTimes, document);
    }

    std::set<std::string> listed;
    if (const char *data = std::getenv("ORVO_TEST_DATA")) {
        QFile file(QString::fromLocal8Bit(data) + QStringLiteral("/census-world-gaps.txt"));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (!line.trimmed().isEmpty() && !line.startsWith('#'))
                    listed.insert(line.trimmed().toStdString());
            }
        }
    }
    std::string text;
    std::size_t known = 0;
    for (const std::string &line : missing) {
        if (listed.count(line))
            ++known;
        else
            text += "\n  " + line;
    }
    for (const std::string &line : listed) {
        // A screen no row opened this time (a page that showed less) is
        // neither missing nor in its table: only a row seen is said.
        const std::string what = line.substr(line.find(": ") + 2);
        const QString screen = QString::fromStdString(what);
        if (!missing.count(line) && (coverage.screens.contains(screen) || coverage.documents.contains(screen)))
            std::cout << "[ CENSUS   ] in its table now, take it off census-world-gaps.txt: " << line << "\n";
    }
    std::cout << "[ CENSUS   ] " << coverage.screens.size() << " screens and " << coverage.documents.size()
              << " documents, in " << coverage.files << " files; " << known
              << " listed gaps of the hostile-text, shown-times and module-right tables "
                 "(tests/data/census-world-gaps.txt)\n";
    EXPECT_TRUE(text.empty()) << "screens and documents in none of the row's table, and not listed as gaps "
                              << "(add the row, or list it in tests/data/census-world-gaps.txt):" << text;
}

} // namespace
} // namespace orvo::test
