/*
 * Holds the records a workspace's publishing settings arrive in, and the enums that name its
 * subareas and document kinds. Each record lists its wire keys and members once, in wireFields,
 * and the JSON coding defined in the source file goes by that list. The stationery record also
 * derives its select list from the same keys, so the columns asked for and the fields decoded stay
 * in step. Its sender methods build on each other: the one without an argument supplies the
 * default sender, and both depend on the domain check.
 */
#pragma once

#include "platform/json/WireField.h"

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>
#include <tuple>

namespace orvo {

class JsonReader;

// The workspace's letterhead stationery as letters need it.
struct LORStationery
{
    // Every field here may be missing. Without lorSenderEmail, senderDomain or domainStatus a
    // letter goes out from the default sender.
    std::optional<QString> signaturePath;
    std::optional<QString> letterheadFooter;
    std::optional<QString> signatoryName;
    std::optional<QString> signatoryTitle;
    std::optional<QString> lorSenderEmail;
    std::optional<QString> senderDomain;
    std::optional<QString> domainStatus; // "verified" in any case may be used

    static LORStationery fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const LORStationery &) const = default;

    // False as well when the domain is missing or holds only blanks, whatever the status says.
    bool isSendingDomainVerified() const;
    // The workspace's sender when it belongs to its verified sending domain,
    // else `defaultSender`.
    QString senderAddress(const QString &defaultSender) const;
    // The same with the process's default sender setting.
    QString senderAddress() const;

    static QString selectList();

    template <typename R = LORStationery>
    static auto wireFields()
    {
        using wire::field;
        // The order here is the order of the columns in selectList, from "verify_signature_path"
        // to "domain_status". A renamed key changes both the query and the decoding.
        return std::tuple{field(u"verify_signature_path", &R::signaturePath),
                          field(u"verify_letterhead_footer", &R::letterheadFooter),
                          field(u"verify_signatory_name", &R::signatoryName),
                          field(u"verify_signatory_title", &R::signatoryTitle),
                          field(u"verify_lor_sender_email", &R::lorSenderEmail),
                          field(u"sender_domain", &R::senderDomain), field(u"domain_status", &R::domainStatus)};
    }
};

// Which document services a workspace has.
struct DocumentServices
{
    bool verifyEnabled = false;
    bool sheetsEnabled = false;
    bool explicitlySet = false;

    static DocumentServices fromJson(const JsonReader &reader);
    bool operator==(const DocumentServices &) const = default;

    template <typename R = DocumentServices>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"verify_enabled", &R::verifyEnabled), field(u"sheets_enabled", &R::sheetsEnabled),
                          field(u"explicit", &R::explicitlySet)};
    }
};

// The answer row of the letter-sender procedure.
struct LetterSenderAnswer
{
    bool success = false;
    std::optional<QString> message;

    static LetterSenderAnswer fromJson(const JsonReader &reader);

    template <typename R = LetterSenderAnswer>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"success", &R::success), field(u"message", &R::message)};
    }
};

enum class PublishingSubarea { editorialDesk, documents };
QString publishingSubareaRawValue(PublishingSubarea subarea);
// None for text that is not exactly one of the raw values, so a caller has to handle an unknown
// subarea.
std::optional<PublishingSubarea> publishingSubareaFromRawValue(QStringView raw);

enum class PublishingDocumentKind { letters, callSheets };
QString publishingDocumentKindRawValue(PublishingDocumentKind kind);
std::optional<PublishingDocumentKind> publishingDocumentKindFromRawValue(QStringView raw);

} // namespace orvo
