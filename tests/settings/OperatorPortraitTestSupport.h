#pragma once

#include "support/Await.h"
#include "support/DemoWorkspaceTest.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/rest/RestService.h"
#include "settings/OperatorPortraitStore.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

namespace orvo::test {

// The demo workspace open and ready, its portrait store bound to the
// signed-in operator, and the stand-in's portrait rows.
class OperatorPortraitStoreTest : public DemoWorkspaceTest
{
protected:
    static constexpr char kTable[] = "orvo_operator_portraits";

    OperatorPortraitStore &portraits() { return session->operatorPortraits(); }
    QUuid tenant() const { return localbackend::demo::tenantId(); }
    QUuid actor() const { return *session->appState().workspaceUserId(); }
    localbackend::RestService &rest() { return standIn.rest(); }

    // How many photo reads reached the stand-in.
    qsizetype reads() const
    {
        return standIn.rpcRequests(QLatin1String(OperatorPortraitStore::kReadProcedure)).size();
    }
    // A demo operator with a drawn photo (the desk's colleagues and owners).
    static QUuid demoOperator(const char *what)
    {
        return localbackend::demo::demo_directory_detail::stableId(QLatin1String(what));
    }
    static QByteArray pngBytes(QSize size, QColor colour = Qt::darkCyan)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // Replaces the operator's stored photo on the stand-in.
    void putPortrait(const QUuid &user, const QByteArray &bytes)
    {
        QJsonArray rows;
        for (const QJsonValue &row : rest().tableRows(QLatin1String(kTable))) {
            if (QUuid(row.toObject().value("user_id").toString()) != user)
                rows.append(row);
        }
        rows.append(QJsonObject{{"tenant_id", tenant().toString(QUuid::WithoutBraces)},
                                {"user_id", user.toString(QUuid::WithoutBraces)},
                                {"image_base64", QString::fromLatin1(bytes.toBase64())}});
        rest().setTable(QLatin1String(kTable), rows,
                        localbackend::RestService::TableSpec{{{QStringLiteral("tenant_id"), localbackend::ColumnType::Uuid},
                                                              {QStringLiteral("user_id"), localbackend::ColumnType::Uuid}},
                                                             QStringLiteral("tenant_id")});
    }
    // The operator's photo text on the stand-in; none when none is stored.
    std::optional<QString> storedText(const QUuid &user)
    {
        for (const QJsonValue &row : rest().tableRows(QLatin1String(kTable))) {
            if (QUuid(row.toObject().value("user_id").toString()) == user)
                return row.toObject().value("image_base64").toString();
        }
        return std::nullopt;
    }

    template <typename T>
    T run(QCoro::Task<T> task)
    {
        return await(std::move(task), std::chrono::seconds(30));
    }
};

} // namespace orvo::test
