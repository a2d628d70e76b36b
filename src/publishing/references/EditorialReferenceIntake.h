#pragma once

#include "publishing/references/EditorialAssetJournal.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

class QMutex;

namespace orvo {

// A chosen file after its checks: its bytes as read once, its name as the
// file system gives it, its content type and where to find it again.
struct EditorialReferenceFile
{
    QByteArray bytes;
    QString name;
    QString mime;
    EditorialFileBookmark bookmark;
};

namespace reference_intake {

constexpr qint64 kMaxImageBytes = 8 * 1024 * 1024;
constexpr qint64 kMaxPdfBytes = 10 * 1024 * 1024;
constexpr qint64 kMaxSide = 8192;
constexpr qint64 kMaxPixels = 16'000'000;
constexpr qint64 kMaxPages = 100;
constexpr qsizetype kMaxNameScalars = 200;

// The content type the extension names; empty for any other.
QString mimeForName(const QString &name);
// Whether a name passes: not blank, at most 200 scalars, no control or format character.
bool nameIsPlain(const QString &name);

// The checks, in order; throws EditorialAssetFailure ("file_type",
// "file_limits", "file_name", "source_changed", "asset_invalid_pdf",
// "asset_invalid_image"). Synchronous: run it off the GUI thread.
EditorialReferenceFile checkFileNow(const QString &path);

} // namespace reference_intake

// Held by every use of the PDF engine, which is not safe from two threads at once.
QMutex &referencePdfLock();

// The checks of one chosen file (an absolute path the operator chose), off the GUI thread.
QCoro::Task<EditorialReferenceFile> checkReferenceFile(QString path);
// The file a journalled bookmark names, checked again; "source_changed" when
// it is no longer the file the bookmark was made of.
QCoro::Task<EditorialReferenceFile> checkBookmarkedReferenceFile(EditorialFileBookmark bookmark);

} // namespace orvo
