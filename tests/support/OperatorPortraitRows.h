#pragma once

#include "localbackend/rest/RestService.h"
#include "support/EncodedImage.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <optional>

namespace orvo::test {

// The operators' photos as the stand-in keeps them (one row per workspace
// and operator), and what a test draws and looks for in them.
inline constexpr char kOperatorPortraitTable[] = "orvo_operator_portraits";

// A PNG of one colour.
inline QByteArray portraitPng(QSize size, QColor colour = Qt::red)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return encodedImage(image, "PNG");
}

// Pixels of a grab that are plainly red: where a photo drawn all red shows.
inline int redPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 200 && c.green() < 40 && c.blue() < 40 ? 1 : 0;
        }
    }
    return count;
}

// Replaces the operator's stored photo in the workspace.
inline void putOperatorPortrait(localbackend::RestService &rest, const QUuid &tenant, const QUuid &user,
                                const QByteArray &bytes)
{
    QJsonArray rows;
    for (const QJsonValue &row : rest.tableRows(QLatin1String(kOperatorPortraitTable))) {
        if (QUuid(row.toObject().value(QStringLiteral("user_id")).toString()) != user)
            rows.append(row);
    }
    rows.append(QJsonObject{{QStringLiteral("tenant_id"), tenant.toString(QUuid::WithoutBraces)},
                            {QStringLiteral("user_id"), user.toString(QUuid::WithoutBraces)},
                            {QStringLiteral("image_base64"), QString::fromLatin1(bytes.toBase64())}});
    rest.setTable(QLatin1String(kOperatorPortraitTable), rows,
                  localbackend::RestService::TableSpec{{{QStringLiteral("tenant_id"), localbackend::ColumnType::Uuid},
                                                        {QStringLiteral("user_id"), localbackend::ColumnType::Uuid}},
                                                       QStringLiteral("tenant_id")});
}

// The operator's stored photo text; none when none is stored.
inline std::optional<QString> storedOperatorPortrait(const localbackend::RestService &rest, const QUuid &user)
{
    for (const QJsonValue &row : rest.tableRows(QLatin1String(kOperatorPortraitTable))) {
        if (QUuid(row.toObject().value(QStringLiteral("user_id")).toString()) == user)
            return row.toObject().value(QStringLiteral("image_base64")).toString();
    }
    return std::nullopt;
}

} // namespace orvo::test
