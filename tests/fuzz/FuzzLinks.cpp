// The sign-in link handed in by the desktop: which texts are taken as the
// console's link, and what the link carries.
//   - any text: a link taken is of the scheme exactly and its authority (by
//     RFC 3986) is the host as written, case aside, never a spelling that
//     maps to it; what it carries is what a reference form decoder reads;
//   - a generated link (values of any text, percent-encoded, in the query, the
//     fragment or both, the host in any case): each value reads back exactly.

#include "FuzzKit.h"

#include "platform/backend/auth/AuthCallbackLink.h"
#include "platform/backend/auth/AuthLinkError.h"
#include "platform/ipc/SchemeLink.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <iterator>
#include <optional>

namespace {

using orvo::AuthCallbackLink;
using orvo::AuthLinkError;
using orvo::fuzz::FuzzInput;

const QString kScheme = QStringLiteral("zazazidor");
const QString kHost = QStringLiteral("auth-callback");

// The authority of a URL as written, by RFC 3986 §3.2: after "scheme://", up
// to the first "/", "?" or "#". A link of ours has the host alone there.
std::optional<QString> referenceAuthority(const QString &text)
{
    const QString start = kScheme + QStringLiteral("://");
    if (!text.startsWith(start))
        return std::nullopt;
    QString authority = text.mid(start.size());
    const qsizetype end = authority.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0)
        authority.truncate(end);
    return authority;
}

// Form decoding of one part: pairs split at "&", a key from its value at the
// first "=", "+" a space, then percent-decoding; the first non-empty value of
// a key counts.
QHash<QString, QString> referencePairs(const QString &part)
{
    QHash<QString, QString> pairs;
    for (const QString &item : part.split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        const auto decoded = [](QString text) {
            text.replace(u'+', u' ');
            return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
        };
        const QString key = decoded(equals >= 0 ? item.left(equals) : item);
        const QString value = equals >= 0 ? decoded(item.mid(equals + 1)) : QString();
        if (!value.isEmpty() && !pairs.contains(key))
            pairs.insert(key, value);
    }
    return pairs;
}

struct Carried
{
    std::optional<AuthLinkError::Reason> refusal;
    QString text; // the code, or the refusal's description
    QString error;
    QString errorCode;
    bool operator==(const Carried &) const = default;
};

Carried carriedBy(const QUrl &url)
{
    try {
        return {std::nullopt, AuthCallbackLink::parse(url).authCode, {}, {}};
    } catch (const AuthLinkError &error) {
        return {error.reason(), error.description(), error.error(), error.errorCode()};
    }
}

// What the link must carry, read by the reference decoder; the refusals'
// fixed descriptions are the reader's own.
Carried wantedBy(const QUrl &url, const Carried &read)
{
    QHash<QString, QString> pairs = referencePairs(url.fragment(QUrl::FullyEncoded));
    const QHash<QString, QString> query = referencePairs(url.query(QUrl::FullyEncoded));
    for (auto it = query.begin(); it != query.end(); ++it)
        pairs.insert(it.key(), it.value());
    const QString error = pairs.value(QStringLiteral("error"));
    const QString errorCode = pairs.value(QStringLiteral("error_code"));
    const QString description = pairs.value(QStringLiteral("error_description"));
    if (!error.isEmpty() || !errorCode.isEmpty() || !description.isEmpty())
        return {AuthLinkError::Reason::ErrorInLink,
                !description.isEmpty() ? description : !error.isEmpty() ? error : errorCode, error, errorCode};
    if (pairs.contains(QStringLiteral("access_token")) || pairs.contains(QStringLiteral("refresh_token")))
        return {AuthLinkError::Reason::TokensInLink, read.text, {}, {}};
    if (pairs.value(QStringLiteral("code")).isEmpty())
        return {AuthLinkError::Reason::MissingCode, read.text, {}, {}};
    return {std::nullopt, pairs.value(QStringLiteral("code")), {}, {}};
}

std::string describe(const Carried &carried)
{
    return (carried.refusal ? "refused (" + std::to_string(int(*carried.refusal)) + "): " : std::string("code: "))
        + orvo::fuzz::shown(carried.text) + " / " + orvo::fuzz::shown(carried.error) + " / "
        + orvo::fuzz::shown(carried.errorCode);
}

void expectCarriedAsDecoded(const QUrl &url, const QString &text)
{
    const Carried read = carriedBy(url);
    const Carried wanted = wantedBy(url, read);
    ORVO_FUZZ_EXPECT(read == wanted, "read:   " + describe(read) + "\nwanted: " + describe(wanted)
                                         + "\nlink: " + orvo::fuzz::shown(text, 400));
}

void anyText(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    const std::optional<QUrl> taken = orvo::acceptedLink(text, kScheme, kHost);
    const QStringList arguments = orvo::linkArguments({QStringLiteral("orvo-tovel"), text, text}, kScheme, kHost);
    ORVO_FUZZ_EXPECT(arguments == (taken ? QStringList{text, text} : QStringList{}),
                     "the arguments taken are not the texts taken: " + orvo::fuzz::shown(text));
    if (!taken)
        return;
    ORVO_FUZZ_EXPECT(text.startsWith(kScheme + u':') && taken->scheme() == kScheme,
                     "taken with another scheme: " + orvo::fuzz::shown(text));
    const QString authority = referenceAuthority(text).value_or(QString());
    ORVO_FUZZ_EXPECT(authority.compare(kHost, Qt::CaseInsensitive) == 0,
                     "taken with another authority: " + orvo::fuzz::shown(text) + " (it names " + orvo::fuzz::shown(authority) + ")");
    expectCarriedAsDecoded(*taken, text);
}

const QStringList kPieces{QStringLiteral("abc"), QStringLiteral("A-b_c.9~"), QStringLiteral(" "), QStringLiteral("+"),
                          QStringLiteral("&"), QStringLiteral("="), QStringLiteral("%"), QStringLiteral("%41"),
                          QStringLiteral("#"), QStringLiteral("?"), QStringLiteral("/"), QStringLiteral(";"),
                          QStringLiteral("é"), QStringLiteral("東京"), QStringLiteral("مرحبا"), QStringLiteral("😀"),
                          QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("\\"), QStringLiteral("\t")};

QString generatedValue(FuzzInput &in)
{
    QString value;
    const int pieces = 1 + int(in.below(6));
    for (int i = 0; i < pieces; ++i)
        value += kPieces.at(qsizetype(in.below(std::size_t(kPieces.size()))));
    return value;
}

const char *const kKeys[] = {"code", "error", "error_code", "error_description", "access_token", "refresh_token",
                             "state", "type"};

void generatedLink(FuzzInput &in)
{
    struct Pair
    {
        QString key;
        QString value;
        bool inQuery;
    };
    QList<Pair> pairs;
    const int count = 1 + int(in.below(5));
    for (int i = 0; i < count; ++i)
        pairs.append({QString::fromLatin1(kKeys[in.below(std::size(kKeys))]), generatedValue(in), in.coin()});
    // Encoded as a form: everything but the unreserved characters, a space as
    // "%20" or "+".
    const bool plus = in.coin();
    const auto encoded = [plus](const QString &text) {
        QByteArray bytes = QUrl::toPercentEncoding(text);
        if (plus)
            bytes.replace("%20", "+");
        return QString::fromLatin1(bytes);
    };
    QStringList query;
    QStringList fragment;
    for (const Pair &pair : pairs)
        (pair.inQuery ? query : fragment).append(pair.key + u'=' + encoded(pair.value));
    QString host = kHost;
    if (in.coin())
        host = host.toUpper();
    QString text = kScheme + QStringLiteral("://") + host + (in.coin() ? QStringLiteral("/") : QString());
    if (!query.isEmpty())
        text += u'?' + query.join(u'&');
    if (!fragment.isEmpty())
        text += u'#' + fragment.join(u'&');

    const std::optional<QUrl> taken = orvo::acceptedLink(text, kScheme, kHost);
    ORVO_FUZZ_EXPECT(taken.has_value(), "a well-formed link refused: " + orvo::fuzz::shown(text, 400));
    // The values as generated: the first of each key in the query, else in
    // the fragment.
    QHash<QString, QString> sent;
    for (const bool inQuery : {true, false}) {
        for (const Pair &pair : pairs) {
            if (pair.inQuery == inQuery && !sent.contains(pair.key))
                sent.insert(pair.key, pair.value);
        }
    }
    const Carried read = carriedBy(*taken);
    const bool errorSent = sent.contains(QStringLiteral("error")) || sent.contains(QStringLiteral("error_code"))
        || sent.contains(QStringLiteral("error_description"));
    if (errorSent) {
        ORVO_FUZZ_EXPECT(read.refusal == AuthLinkError::Reason::ErrorInLink
                             && read.error == sent.value(QStringLiteral("error"))
                             && read.errorCode == sent.value(QStringLiteral("error_code"))
                             && (!sent.contains(QStringLiteral("error_description"))
                                 || read.text == sent.value(QStringLiteral("error_description"))),
                         "an error link read otherwise: " + describe(read) + "\nlink: " + orvo::fuzz::shown(text, 400));
    } else if (sent.contains(QStringLiteral("access_token")) || sent.contains(QStringLiteral("refresh_token"))) {
        ORVO_FUZZ_EXPECT(read.refusal == AuthLinkError::Reason::TokensInLink,
                         "a link with tokens read otherwise: " + describe(read));
    } else if (sent.contains(QStringLiteral("code"))) {
        ORVO_FUZZ_EXPECT(!read.refusal && read.text == sent.value(QStringLiteral("code")),
                         "the code read back otherwise: " + describe(read) + "\nsent: "
                             + orvo::fuzz::shown(sent.value(QStringLiteral("code"))) + "\nlink: " + orvo::fuzz::shown(text, 400));
    } else {
        ORVO_FUZZ_EXPECT(read.refusal == AuthLinkError::Reason::MissingCode, "a link without a code taken: " + describe(read));
    }
    expectCarriedAsDecoded(*taken, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    if (in.byte() < 128)
        anyText(in.rest());
    else
        generatedLink(in);
    return 0;
}
