#pragma once

#include "platform/json/WireField.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

class JsonReader;

// One dated industry event of the season calendar (fashion weeks, art fairs,
// biennales), as orvo_get_season_calendar answers it. The day texts are kept
// exactly as received: every comparison of days is a plain text comparison,
// which for valid day texts is calendar order.
struct TovelSeasonEvent
{
    QUuid id;
    QString title;
    // "fashion_week", "art_fair", "biennale"; any other code is carried.
    QString category;
    QString citySlug;
    QString cityName;
    QString countryCode;
    QString startsOn;
    QString endsOn; // inclusive
    std::optional<QString> sourceURL;

    static TovelSeasonEvent fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const TovelSeasonEvent &) const = default;

    // Both days real "yyyy-MM-dd" texts and the last not before the first.
    bool hasValidDays() const;

    template <typename R = TovelSeasonEvent>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"title", &R::title),
            field(u"category", &R::category),
            field(u"city_slug", &R::citySlug),
            field(u"city_name", &R::cityName),
            field(u"country_code", &R::countryCode),
            field(u"starts_on", &R::startsOn),
            field(u"ends_on", &R::endsOn),
            field(u"source_url", &R::sourceURL),
        };
    }
};

// A day text as a date: exactly "yyyy-MM-dd" and a day that exists, so
// 2026-2-3, 2026-02-30 and trailing characters are all refused.
std::optional<QDate> seasonDayDate(const QString &text);
// The day of the instant on this machine's calendar, as "yyyy-MM-dd".
QString seasonDayKey(const QDateTime &instant);

} // namespace orvo
