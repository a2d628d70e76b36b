#pragma once

// The inventory CSV a showroom imports: UTF-8, comma-separated, its own
// quoting, a header naming the columns and at most 500 rows. Unlike the
// Directory's reader it detects nothing: one format, or one message why not.

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

class QIODevice;

namespace orvo {

// One data row, every value trimmed; an absent optional column reads empty.
struct SamplesCsvRecord
{
    QString reference;
    QString piece;
    QString brand;
    QString collection;
    QString size;
    QString description;
    QString label;

    bool operator==(const SamplesCsvRecord &) const = default;
};

// The records in file order, or the one message that rejects the file.
struct SamplesCsvParse
{
    QList<SamplesCsvRecord> records;
    std::optional<QString> invalid;
};

// The file's bytes decoded, or the message the sheet shows instead.
struct SamplesCsvFile
{
    QString text;
    std::optional<QString> invalid;
};

inline constexpr qsizetype kSamplesCsvMaxBytes = 2 * 1024 * 1024;
inline constexpr qsizetype kSamplesCsvMaxRows = 500;

// A header cell's key: lower case, letters only ("SAMPLE-ID 1" is "sampleid").
QString samplesCsvColumnKey(QStringView cell);

SamplesCsvParse parseSamplesInventoryCsv(QString text);

// Reads at most the cap plus one byte, whatever size the file reports, and
// decodes it as strict UTF-8.
SamplesCsvFile readSamplesInventoryCsv(QIODevice &device);
SamplesCsvFile readSamplesInventoryCsvFile(const QString &path);

} // namespace orvo
