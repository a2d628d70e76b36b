#pragma once

// What the shared tables ran over in this process, for the census
// (tests/support/selftest/CensusTest.cpp, ctest's `census`, which runs after
// the rest of the suite): one line per screen, control, sheet, paged read,
// write and walked request, in <build>/census/<binary>.<shard>.<filter>.txt
// (ORVO_CENSUS_DIR elsewhere). The file starts afresh with each process and
// names its binary, so the census leaves out what a binary built since wrote.

#include "localbackend/RequestMatch.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace orvo::test {

inline QString censusDirectory()
{
    if (const char *dir = std::getenv("ORVO_CENSUS_DIR"))
        return QString::fromLocal8Bit(dir);
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../census");
}

namespace census_detail {

struct CensusFile
{
    std::unique_ptr<QFile> file;
    QSet<QString> written;
};

inline CensusFile &censusFile()
{
    static CensusFile census;
    if (census.file)
        return census;
    const QString directory = censusDirectory();
    QDir().mkpath(directory);
    const char *shard = std::getenv("GTEST_SHARD_INDEX");
    const QByteArray filter = QByteArray::fromStdString(GTEST_FLAG_GET(filter));
    const QString name = QStringLiteral("%1.%2.%3.txt")
                             .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                  shard ? QString::fromLatin1(shard) : QStringLiteral("all"),
                                  QString::fromLatin1(QCryptographicHash::hash(filter, QCryptographicHash::Md5).toHex().left(8)));
    census.file = std::make_unique<QFile>(directory + u'/' + name);
    if (census.file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        census.file->write(QStringLiteral("binary\t%1\n").arg(QCoreApplication::applicationFilePath()).toUtf8());
    return census;
}

inline QString field(QString text)
{
    return text.replace(u'\t', u' ').replace(u'\n', u' ');
}

} // namespace census_detail

// Notes one thing a table ran over: its kind and its fields.
inline void censusRecord(const QString &kind, const QStringList &fields)
{
    if (!QCoreApplication::instance())
        return;
    census_detail::CensusFile &census = census_detail::censusFile();
    if (!census.file || !census.file->isOpen())
        return;
    QStringList parts{kind};
    for (const QString &f : fields)
        parts.append(census_detail::field(f));
    const QString line = parts.join(u'\t');
    if (census.written.contains(line))
        return;
    census.written.insert(line);
    census.file->write(line.toUtf8() + '\n');
    census.file->flush();
}

// A request as the census reads it: method, path, and whether it is a prefix.
inline QStringList censusRequest(const localbackend::RequestMatch &match)
{
    return {match.method, match.path, match.isPrefix ? QStringLiteral("prefix") : QStringLiteral("exact")};
}

// The running case's suite and name, for a line that names its row.
inline QString censusCaseName()
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? QString::fromStdString(std::string(info->test_suite_name()) + '.' + info->name()) : QString();
}

} // namespace orvo::test
