/*
 * Splits a multipart/form-data body, held whole in memory, into its parts and picks a single
 * upload out of them. MultipartForm::parse() takes the boundary from the content type, then walks
 * the body from delimiter to delimiter, handing each part's header lines to readPartHead(). Both
 * the content type and the Content-Disposition go through parseHeaderValue(). The first failure
 * ends the parse with nullopt and a text in error, so no partly read form comes back.
 * MultipartUpload::read() works on the finished form.
 */
#include "localbackend/storage/MultipartForm.h"

#include <QByteArrayView>

#include <algorithm>

namespace orvo::localbackend {

namespace multipart_detail {

const QByteArray kCrlf = "\r\n";
const QByteArray kHeadEnd = "\r\n\r\n";

// The size check comes first because sliced() must not be given a position past the end. At
// exactly the end the rest is empty and a non-empty prefix does not match.
bool startsAt(const QByteArray &text, qsizetype pos, QByteArrayView prefix)
{
    return pos <= text.size() && QByteArrayView(text).sliced(pos).startsWith(prefix);
}

// Wider than isTokenChar() by characters such as ':', '/', '=' and the space, so a boundary with
// one of these has to be quoted to get through parseHeaderValue().
bool isBoundaryChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("'()+_,-./:=? ").contains(c);
}

// Leaves out spaces, quotes, ':', ';' and '=', which is why the scans below stop at a separator.
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// "type/subtype; a=b; c=\"d\"": the lower-cased media type, then the
// parameters by lower-cased name. False when a parameter is malformed.
struct HeaderValue {
    QByteArray value;
    QList<std::pair<QByteArray, QByteArray>> params;

    // Names are stored in lower case and compared exactly, so ask in lower case. Of repeated
    // parameters the first one answers.
    std::optional<QByteArray> param(QByteArrayView name) const
    {
        for (const auto &p : params) {
            if (p.first == name)
                return p.second;
        }
        return std::nullopt;
    }
};

// At the top of each pass i stands on a ';' or at the end. form-data; name="a;b" gives the value
// form-data and one parameter, name, holding a;b. A trailing ';' is accepted, but two in a row
// fail because the name between them is empty.
std::optional<HeaderValue> parseHeaderValue(const QByteArray &text)
{
    HeaderValue parsed;
    qsizetype i = text.indexOf(';');
    parsed.value = (i < 0 ? text : text.left(i)).trimmed().toLower();
    while (i >= 0 && i < text.size()) {
        ++i; // past ';'
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i == text.size())
            break; // a trailing ';'
        const qsizetype nameStart = i;
        while (i < text.size() && isTokenChar(text[i]))
            ++i;
        // No space is allowed between the name and '=', nor a parameter without '='.
        if (i == nameStart || i == text.size() || text[i] != '=')
            return std::nullopt;
        const QByteArray name = text.mid(nameStart, i - nameStart).toLower();
        ++i; // past '='
        QByteArray value;
        if (i < text.size() && text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                const char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash is dropped and the character after it taken as it is, so an escaped
                // quote does not close the value.
                if (c == '\\') {
                    if (i == text.size())
                        return std::nullopt;
                    value += text[i++];
                } else {
                    value += c;
                }
            }
            if (!closed)
                return std::nullopt;
        } else {
            const qsizetype valueStart = i;
            while (i < text.size() && isTokenChar(text[i]))
                ++i;
            // An unquoted value may not be empty, while a quoted one may.
            if (i == valueStart)
                return std::nullopt;
            value = text.mid(valueStart, i - valueStart);
        }
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i < text.size() && text[i] != ';')
            return std::nullopt;
        parsed.params.append({name, value});
    }
    return parsed;
}

// Accepts 1 to 70 characters, the last of them not a space.
std::optional<QByteArray> boundaryOf(const QByteArray &contentType)
{
    const std::optional<HeaderValue> parsed = parseHeaderValue(contentType);
    if (!parsed || parsed->value != "multipart/form-data")
        return std::nullopt;
    const std::optional<QByteArray> boundary = parsed->param("boundary");
    if (!boundary || boundary->isEmpty() || boundary->size() > 70 || boundary->endsWith(' ')
        || !std::all_of(boundary->begin(), boundary->end(), isBoundaryChar))
        return std::nullopt;
    return boundary;
}

// The part's header lines (without the blank line ending them).
bool readPartHead(const QByteArray &head, MultipartPart &part, QString *error)
{
    // Exactly one Content-Disposition is required: a second one fails in the loop, a missing one
    // after it.
    bool sawDisposition = false;
    for (const QByteArray &line : head.split('\n')) {
        // Every line ended in CRLF; a lone CR or LF, a folded line or a
        // nameless header is malformed.
        if (!line.endsWith('\r') || line.count('\r') != 1 || line.startsWith(' ') || line.startsWith('\t')) {
            *error = QStringLiteral("Malformed part header");
            return false;
        }
        const QByteArray text = line.chopped(1);
        const qsizetype colon = text.indexOf(':');
        // Covers both a missing colon (-1) and an empty name (0). A space before the colon fails
        // too, as it is no token character.
        if (colon <= 0 || !std::all_of(text.begin(), text.begin() + colon, isTokenChar)) {
            *error = QStringLiteral("Malformed part header");
            return false;
        }
        const QByteArray name = text.left(colon).toLower();
        const QByteArray value = text.mid(colon + 1).trimmed();
        if (name == "content-disposition") {
            const std::optional<HeaderValue> disposition = parseHeaderValue(value);
            const std::optional<QByteArray> fieldName = disposition ? disposition->param("name") : std::nullopt;
            if (sawDisposition || !disposition || disposition->value != "form-data" || !fieldName) {
                *error = QStringLiteral("Malformed part header");
                return false;
            }
            sawDisposition = true;
            part.name = QString::fromUtf8(*fieldName);
            // The presence of filename makes the part a file, even when the name is empty. With
            // only filename* the part is still a file, but its name is not read.
            if (const std::optional<QByteArray> fileName = disposition->param("filename")) {
                part.isFile = true;
                part.fileName = QString::fromUtf8(*fileName);
            } else if (disposition->param("filename*")) {
                part.isFile = true;
            }
        } else if (name == "content-type") {
            part.contentType = value;
        }
    }
    if (!sawDisposition) {
        *error = QStringLiteral("Malformed part header");
        return false;
    }
    return true;
}

} // namespace multipart_detail

// Looks at the media type alone, so a true answer does not mean that parse() will find a usable
// boundary.
bool MultipartForm::isFormData(const QByteArray &contentType)
{
    const qsizetype semicolon = contentType.indexOf(';');
    return (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed().toLower() == "multipart/form-data";
}

std::optional<MultipartForm> MultipartForm::parse(const QByteArray &contentType, const QByteArray &body,
                                                  const MultipartLimits &limits, QString *error)
{
    using namespace multipart_detail;
    // Gives the error writes below a target when the caller passes null; readPartHead() also
    // writes through this pointer unchecked.
    QString ignored;
    if (!error)
        error = &ignored;
    const std::optional<QByteArray> boundary = boundaryOf(contentType);
    if (!boundary) {
        *error = QStringLiteral("Multipart: Boundary not found");
        return std::nullopt;
    }
    const QByteArray delimiter = "--" + *boundary;
    const QByteArray nextDelimiter = kCrlf + delimiter;

    // A preamble may precede the first delimiter, which starts a line.
    qsizetype pos = body.startsWith(delimiter) ? 0 : body.indexOf(nextDelimiter);
    if (pos < 0) {
        *error = QStringLiteral("Unexpected end of form");
        return std::nullopt;
    }
    pos += pos == 0 ? delimiter.size() : nextDelimiter.size();

    MultipartForm form;
    for (;;) {
        // At the top of each pass pos is just past a delimiter. What follows decides: "--" ends
        // the form, a line break starts another part.
        if (startsAt(body, pos, "--"))
            return form; // the closing delimiter; an epilogue may follow
        while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t'))
            ++pos; // transport padding
        if (!startsAt(body, pos, kCrlf)) {
            *error = pos >= body.size() ? QStringLiteral("Unexpected end of form")
                                        : QStringLiteral("Malformed part boundary");
            return std::nullopt;
        }
        pos += kCrlf.size();
        // Tested after the closing delimiter, so a form with exactly maxParts parts passes. With a
        // limit of 2, the start of a third part fails.
        if (form.parts.size() >= limits.maxParts) {
            *error = QStringLiteral("Reach parts limit");
            return std::nullopt;
        }

        MultipartPart part;
        // Without this check the search for the blank line would start on the line break itself
        // and could find one inside the content.
        if (startsAt(body, pos, kCrlf)) {
            *error = QStringLiteral("Malformed part header"); // no Content-Disposition at all
            return std::nullopt;
        }
        const qsizetype headEnd = body.indexOf(kHeadEnd, pos);
        // The four bytes of the blank line count towards the limit: at 100, the header lines may
        // take 96. When no end is found, a rest that fits the limit is reported as a cut-off form,
        // a longer one as a malformed head.
        if (headEnd < 0 || headEnd + kHeadEnd.size() - pos > limits.maxPartHeadBytes) {
            *error = headEnd < 0 && body.size() - pos <= limits.maxPartHeadBytes
                ? QStringLiteral("Unexpected end of form")
                : QStringLiteral("Malformed part header");
            return std::nullopt;
        }
        // The lines with their CRs, without the last line's LF.
        if (!readPartHead(body.mid(pos, headEnd + 1 - pos), part, error))
            return std::nullopt;
        const qsizetype contentStart = headEnd + kHeadEnd.size();

        // The line break before the delimiter belongs to the delimiter, so "hi", CRLF and the
        // delimiter yield just "hi". If that line break comes right at contentStart, the part is
        // empty.
        const qsizetype contentEnd = body.indexOf(nextDelimiter, contentStart);
        if (contentEnd < 0) {
            *error = QStringLiteral("Unexpected end of form");
            return std::nullopt;
        }
        // File parts are not measured against this limit.
        if (!part.isFile && contentEnd - contentStart > limits.maxFieldBytes) {
            *error = QStringLiteral("Field value too long");
            return std::nullopt;
        }
        part.data = body.mid(contentStart, contentEnd - contentStart);
        form.parts.append(std::move(part));
        // Moves past the delimiter just found, as the top of the loop expects.
        pos = contentEnd + nextDelimiter.size();
    }
}

// Returns at the first file part, so later files are ignored and the contentType and cacheControl
// fields count only when they come before it. Of a repeated field the last one before the file
// holds.
std::optional<MultipartUpload> MultipartUpload::read(const QByteArray &contentType, const QByteArray &body,
                                                     QString *error)
{
    const std::optional<MultipartForm> form = MultipartForm::parse(contentType, body, MultipartLimits(), error);
    if (!form)
        return std::nullopt;
    QByteArray typeField;
    QString cacheSeconds;
    for (const MultipartPart &part : form->parts) {
        if (!part.isFile) {
            if (part.name == QLatin1String("contentType"))
                typeField = part.data;
            else if (part.name == QLatin1String("cacheControl"))
                cacheSeconds = QString::fromUtf8(part.data);
            continue;
        }
        MultipartUpload upload;
        upload.data = part.data;
        // A non-empty field wins over the part's own header and is used exactly as sent, neither
        // trimmed nor lowered.
        if (!typeField.isEmpty()) {
            upload.contentType = typeField;
        } else {
            // The part's media type without parameters, as the hosted form reader reports it.
            const qsizetype semicolon = part.contentType.indexOf(';');
            upload.contentType = (semicolon < 0 ? part.contentType : part.contentType.left(semicolon)).trimmed().toLower();
            if (upload.contentType.isEmpty())
                upload.contentType = "text/plain";
        }
        // A field of 3600 becomes max-age=3600; an absent or empty one gives no-cache.
        upload.cacheControl = cacheSeconds.isEmpty() ? QStringLiteral("no-cache") : QStringLiteral("max-age=") + cacheSeconds;
        return upload;
    }
    // The null check is needed again, because parse() replaces a null pointer only for itself.
    if (error)
        *error = QStringLiteral("No content provided");
    return std::nullopt;
}

} // namespace orvo::localbackend
