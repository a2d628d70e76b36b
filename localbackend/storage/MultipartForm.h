#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace orvo::localbackend {

// Bounds on a multipart/form-data body beyond the request's own size limit.
struct MultipartLimits {
    qsizetype maxParts = 1000;
    qsizetype maxPartHeadBytes = 16 * 1024;   // one part's header lines and the blank line
    qsizetype maxFieldBytes = 1024 * 1024;    // a part without a file name
};

// One part of a form: a field, or a file when its Content-Disposition names one.
struct MultipartPart {
    QString name;
    bool isFile = false;
    QString fileName;
    QByteArray contentType; // as sent, parameters included; empty when absent
    QByteArray data;
};

// A multipart/form-data body read strictly (RFC 2046, RFC 7578): the boundary
// from the content type, CRLF line ends, every part with a form-data
// Content-Disposition and a name, and a closing delimiter. Anything else is
// refused with a short reason.
struct MultipartForm {
    QList<MultipartPart> parts;

    // Whether the content type says multipart/form-data (parameters aside).
    static bool isFormData(const QByteArray &contentType);
    static std::optional<MultipartForm> parse(const QByteArray &contentType, const QByteArray &body,
                                              const MultipartLimits &limits, QString *error);
};

// What a storage upload sent as a form carries, read as the hosted storage
// reads it: the first file part is the object; only the fields before it
// count (the hosted server streams the form and stops at the file), where
// `contentType` overrides the part's type and `cacheControl` (seconds)
// becomes "max-age=N". A part without a type counts as text/plain.
struct MultipartUpload {
    QByteArray data;
    QByteArray contentType;
    QString cacheControl;

    // Null with the reason when the form is malformed or holds no file.
    static std::optional<MultipartUpload> read(const QByteArray &contentType, const QByteArray &body,
                                               QString *error);
};

} // namespace orvo::localbackend
