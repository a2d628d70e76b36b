// The protected form of the composer's call sheet: what a Story's document
// journal keeps while a sheet is being edited, read back after a restart.
#include "publishing/records/CallSheetDraft.h"

#include "editorial/EditorialWire.h" // the agent's representation fact reads as everywhere else
#include "platform/json/IsoDateTime.h"
#include "platform/json/JsonReader.h"
#include "platform/json/WireRecord.h"

namespace orvo {

namespace {

void storedFormPutTime(QJsonObject &object, const char16_t *key, const std::optional<QDateTime> &instant)
{
    if (instant && instant->isValid())
        object.insert(QStringView(key), formatIsoDateTime(*instant, IsoFraction::Milliseconds));
}

} // namespace

CallSheetTeamRow CallSheetTeamRow::fromJson(const JsonReader &reader)
{
    CallSheetTeamRow row = wire::decode<CallSheetTeamRow>(reader);
    row.callTime = reader.optionalDateTime(u"callTime");
    if (const std::optional<QJsonObject> agents = reader.optionalObject(u"rememberAgents")) {
        const JsonReader kept(*agents, reader.keyPath(u"rememberAgents"));
        QMap<QUuid, QUuid> remembered;
        for (auto it = agents->begin(); it != agents->end(); ++it) {
            const QUuid contact = QUuid::fromString(it.key());
            if (contact.isNull())
                kept.fail(it.key(), QStringLiteral("not a UUID key"));
            remembered.insert(contact, kept.uuid(it.key()));
        }
        row.rememberAgents = remembered;
    }
    return row;
}

QJsonObject CallSheetTeamRow::toJson() const
{
    QJsonObject object = wire::encode(*this);
    storedFormPutTime(object, u"callTime", callTime);
    if (rememberAgents) {
        QJsonObject agents;
        for (auto it = rememberAgents->begin(); it != rememberAgents->end(); ++it)
            agents.insert(uuidText(it.key()), uuidText(it.value()));
        object.insert(QStringLiteral("rememberAgents"), agents);
    }
    return object;
}

CallSheetDraft CallSheetDraft::fromJson(const JsonReader &reader)
{
    CallSheetDraft draft = wire::decode<CallSheetDraft>(reader);
    if (reader.hasValue(u"productionDate"))
        draft.productionDate = reader.dateTime(u"productionDate");
    draft.generalCall = reader.optionalDateTime(u"generalCall");
    draft.estimatedWrap = reader.optionalDateTime(u"estimatedWrap");
    if (const std::optional<QString> digest = reader.optionalString(u"representationPayloadDigest"))
        draft.representationPayloadDigest = QByteArray::fromBase64(digest->toLatin1());
    return draft;
}

QJsonObject CallSheetDraft::toJson() const
{
    QJsonObject object = wire::encode(*this);
    storedFormPutTime(object, u"productionDate", productionDate);
    storedFormPutTime(object, u"generalCall", generalCall);
    storedFormPutTime(object, u"estimatedWrap", estimatedWrap);
    if (representationPayloadDigest)
        object.insert(QStringLiteral("representationPayloadDigest"),
                      QString::fromLatin1(representationPayloadDigest->toBase64()));
    return object;
}

} // namespace orvo
