/*
 * Decides which address a workspace's letters are sent from, builds the column list that reads its
 * stationery, and turns the two publishing enums into text and back. The sender choice falls back
 * step by step: the workspace's own address is used only when its domain is verified and the
 * address lies in that domain, otherwise the default sender is returned. The enum readers compare
 * against the writers' text, so each raw string is spelled in one place.
 */
#include "publishing/records/StationeryRecords.h"

#include "platform/json/WireRecord.h"
#include "publishing/records/WireText.h"
#include "publishing/records/PublishingSettings.h"

#include <QStringList>

namespace orvo {

ORVO_WIRE_DEFINE_CODING(LORStationery)
ORVO_WIRE_DEFINE_DECODING(DocumentServices)
ORVO_WIRE_DEFINE_DECODING(LetterSenderAnswer)

namespace {

bool stationeryIsBlank(QChar c)
{
    // isSpace is also true for line breaks, so they are taken out again here; the last three are
    // Unicode's line separator, paragraph separator and next line.
    return c.isSpace() && c != u'\n' && c != u'\r' && c != u'\v' && c != u'\f' && c != QChar(0x2028)
        && c != QChar(0x2029) && c != QChar(0x85);
}

// Blanks at both ends only: a line break is not trimmed here.
QString stationeryTrimmedBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && stationeryIsBlank(text.at(start)))
        ++start;
    while (end > start && stationeryIsBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

bool LORStationery::isSendingDomainVerified() const
{
    if (!senderDomain || stationeryTrimmedBlanks(*senderDomain).isEmpty())
        return false;
    return domainStatus && domainStatus->toLower() == QLatin1String("verified");
}

QString LORStationery::senderAddress(const QString &defaultSender) const
{
    if (!isSendingDomainVerified() || !lorSenderEmail)
        return defaultSender;
    const QString address = stationeryTrimmedBlanks(*lorSenderEmail);
    if (address.isEmpty())
        return defaultSender;
    // An address of nothing but "@" leaves no pieces, and last() needs at least one. Only the
    // comparison is in lower case: a domain part "Desk.Test" matches the domain "desk.test", and
    // the address returned keeps its capitals.
    const QStringList pieces = address.toLower().split(u'@', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return defaultSender;
    return pieces.last() == senderDomain->toLower() ? address : defaultSender;
}

QString LORStationery::senderAddress() const
{
    return senderAddress(PublishingSettings::process().defaultSender);
}

QString LORStationery::selectList()
{
    return wireColumnList<LORStationery>();
}

QString publishingSubareaRawValue(PublishingSubarea subarea)
{
    return subarea == PublishingSubarea::editorialDesk ? QStringLiteral("Editorial Desk") : QStringLiteral("Documents");
}

std::optional<PublishingSubarea> publishingSubareaFromRawValue(QStringView raw)
{
    // The match is exact and case-sensitive: "Documents" is found, "documents" is not. A new
    // subarea needs a place in this list and its own branch in the writer, which gives "Documents"
    // for whatever is not the editorial desk.
    for (const PublishingSubarea subarea : {PublishingSubarea::editorialDesk, PublishingSubarea::documents}) {
        if (raw == publishingSubareaRawValue(subarea))
            return subarea;
    }
    return std::nullopt;
}

QString publishingDocumentKindRawValue(PublishingDocumentKind kind)
{
    return kind == PublishingDocumentKind::letters ? QStringLiteral("LOR") : QStringLiteral("Call Sheets");
}

std::optional<PublishingDocumentKind> publishingDocumentKindFromRawValue(QStringView raw)
{
    for (const PublishingDocumentKind kind : {PublishingDocumentKind::letters, PublishingDocumentKind::callSheets}) {
        if (raw == publishingDocumentKindRawValue(kind))
            return kind;
    }
    return std::nullopt;
}

} // namespace orvo
