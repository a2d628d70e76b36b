// The invitation e-mail preview function of the stand-in.
#include "localbackend/events/EventPreviewStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/functions/FunctionsService.h"
#include "platform/async/CancelToken.h"
#include "platform/async/SleepFor.h"
#include "platform/json/IsoDateTime.h"

#include <QJsonValue>
#include <QLocale>
#include <QTimeZone>
#include <QRegularExpression>
#include <QStringList>

namespace orvo::localbackend {

namespace event_preview_standin_detail {

HttpResponse previewJson(int status, const QJsonObject &object)
{
    return HttpResponse::json(status, object);
}

// A missing or non-string value gives empty text, which renderMail() uses to drop optional
// sections. Angle brackets, ampersands and double quotes are escaped, so draft text cannot open a
// tag or end an attribute.
QString escaped(const QJsonObject &draft, const char *key)
{
    return draft.value(QLatin1String(key)).toString().toHtmlEscaped();
}

// The start as a guest reads it: the event's own day and time of day in its
// zone ("Friday, March 6 · 7:00 PM"); an unknown zone leaves the server's.
QString whenText(const QJsonObject &draft)
{
    // A missing, empty or unparsable start ends here, before the zone is looked at.
    const std::optional<QDateTime> start = parseIsoDateTime(draft.value(QStringLiteral("starts_at")).toString());
    if (!start)
        return QStringLiteral("Date TBC");
    const QTimeZone zone(draft.value(QStringLiteral("timezone")).toString().toUtf8());
    // The conversion can move the date as well as the hour: 2026-03-07T00:00:00Z in
    // America/New_York becomes Friday, March 6, 7:00 PM.
    const QDateTime local = zone.isValid() ? start->toTimeZone(zone) : start->toLocalTime();
    // A fixed locale keeps day names and AM/PM in English whatever the machine's settings are.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(local.date(), QStringLiteral("dddd, MMMM d")) + QString::fromUtf8(" \u00b7 ")
        + english.toString(local.time(), QStringLiteral("h:mm AP"));
}

// Builds the full successful answer first; the outcomes that imitate a broken success then alter
// one field of it, and the others ignore it. Expects a body that bodyProblem() has accepted, since
// nothing is checked again here.
HttpResponse answerFor(const EventPreviewStandIn::Plan &plan, const QJsonObject &body)
{
    const QString revision = body.value(QStringLiteral("revision")).toString();
    const QJsonObject draft = body.value(QStringLiteral("draft")).toObject();
    const bool saved = draft.value(QStringLiteral("hero")).toString() == QLatin1String("saved");
    QJsonObject rendered{{QStringLiteral("ok"), true},
                         {QStringLiteral("state"), QStringLiteral("rendered")},
                         {QStringLiteral("revision"), revision},
                         {QStringLiteral("html"), EventPreviewStandIn::renderMail(body)}};
    // Only a "saved" hero is reported as unavailable, matching renderMail(), which draws no image
    // for it. A draft with hero "none" still reports "included".
    if (saved)
        rendered.insert(QStringLiteral("artwork"), QStringLiteral("unavailable"));
    else
        rendered.insert(QStringLiteral("artwork"), QStringLiteral("included"));

    using Outcome = EventPreviewStandIn::Outcome;
    switch (plan.outcome) {
    case Outcome::rendered:
        return previewJson(200, rendered);
    case Outcome::notRendered:
        // The failure travels in a 200 answer, so a client has to read "ok" or "state" to notice
        // it.
        return previewJson(200, {{QStringLiteral("ok"), false},
                                 {QStringLiteral("state"), QStringLiteral("failed")},
                                 {QStringLiteral("revision"), revision}});
    case Outcome::otherRevision:
        // Swaps the first digit for one that surely differs, so the result keeps its length and
        // stays hexadecimal: "3fa…" becomes "0fa…", and "0fa…" becomes "1fa…".
        rendered.insert(QStringLiteral("revision"), QString(revision).replace(0, 1, revision.startsWith(u'0') ? u'1' : u'0'));
        return previewJson(200, rendered);
    case Outcome::missingRevision:
        rendered.remove(QStringLiteral("revision"));
        return previewJson(200, rendered);
    case Outcome::emptyHtml:
        rendered.insert(QStringLiteral("html"), QString());
        return previewJson(200, rendered);
    case Outcome::refused:
        // Status and text both come from the plan, and the answer carries no revision.
        return previewJson(plan.status, {{QStringLiteral("error"), plan.errorText}});
    case Outcome::serverError:
        return HttpResponse::text(500, QByteArrayLiteral("upstream renderer crashed"));
    }
    // Reached only by an outcome value without a case above, since each case returns.
    return previewJson(500, {});
}

// Takes plan and body by value because both are used after the wait, when the caller's objects may
// be gone.
QCoro::Task<HttpResponse> answerLater(EventPreviewStandIn::Plan plan, QJsonObject body)
{
    co_await sleepFor(plan.delay, CancelToken());
    co_return answerFor(plan, body);
}

QCoro::Task<HttpResponse> handlePreview(std::shared_ptr<EventPreviewStandIn> preview, FunctionCall call)
{
    if (!call.claims)
        co_return previewJson(401, {{QStringLiteral("error"), QStringLiteral("Unauthorized")}});
    const QJsonValue value = call.request.jsonBody();
    if (!value.isObject())
        co_return previewJson(400, {{QStringLiteral("error"), QStringLiteral("a JSON object is required")}});
    const QJsonObject body = value.toObject();
    if (const std::optional<QString> problem = EventPreviewStandIn::bodyProblem(body))
        co_return previewJson(400, {{QStringLiteral("error"), *problem}});
    preview->requests.append(body);
    // Taken before any delay, so overlapping calls get their plans in the order they arrived, not
    // the order they finish.
    const EventPreviewStandIn::Plan plan = preview->takePlan();
    // Without a delay the answer is produced straight away, with no sleep in between.
    if (plan.delay.count() > 0) {
        auto awaited = co_await answerLater(plan, body);
        co_return awaited;
    }
    co_return answerFor(plan, body);
}

} // namespace event_preview_standin_detail

// Plans are used once each, in queue order. An empty queue is no error: the call gets a
// default-constructed Plan.
EventPreviewStandIn::Plan EventPreviewStandIn::takePlan()
{
    if (m_plans.empty())
        return Plan{};
    Plan next = std::move(m_plans.front());
    m_plans.pop_front();
    return next;
}

// Returns the text of the first problem found, or nullopt when there is none. The checks run from
// the outside in: top-level keys, then their values, then the draft's keys, types and allowed
// words. A body with several problems reports just one, so the order decides which message a test
// sees.
std::optional<QString> EventPreviewStandIn::bodyProblem(const QJsonObject &body)
{
    static const QStringList topKeys{QStringLiteral("kind"), QStringLiteral("event_id"), QStringLiteral("revision"),
                                     QStringLiteral("draft")};
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (!topKeys.contains(it.key()))
            return QStringLiteral("unexpected key ") + it.key();
    }
    // A missing or non-string kind reads as empty text and is refused by the same test.
    const QString kind = body.value(QStringLiteral("kind")).toString();
    if (kind != QLatin1String("invite") && kind != QLatin1String("std"))
        return QStringLiteral("kind must be invite or std");
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    if (!body.value(QStringLiteral("revision")).isString()
        || !hex.match(body.value(QStringLiteral("revision")).toString()).hasMatch())
        return QStringLiteral("revision must be 32 lower-case hex digits");
    // The only optional top-level key: it may be absent, but when present it must be a string, so
    // an explicit null is refused.
    if (body.contains(QStringLiteral("event_id")) && !body.value(QStringLiteral("event_id")).isString())
        return QStringLiteral("event_id must be a string");
    if (!body.value(QStringLiteral("draft")).isObject())
        return QStringLiteral("draft must be an object");
    const QJsonObject draft = body.value(QStringLiteral("draft")).toObject();
    static const QStringList texts{QStringLiteral("title"),        QStringLiteral("starts_at"),
                                   QStringLiteral("timezone"),     QStringLiteral("venue_name"),
                                   QStringLiteral("address"),      QStringLiteral("city"),
                                   QStringLiteral("location"),     QStringLiteral("event_type"),
                                   QStringLiteral("guest_ground"), QStringLiteral("presented_as"),
                                   QStringLiteral("personal_note"), QStringLiteral("about"),
                                   QStringLiteral("hero")};
    static const QStringList flags{QStringLiteral("personal_note_enabled"), QStringLiteral("about_enabled"),
                                   QStringLiteral("hero_is_video")};
    // Unknown keys are looked for before missing ones, so a misspelt key is reported by its own
    // name rather than as the absent field it was meant to be.
    for (auto it = draft.begin(); it != draft.end(); ++it) {
        if (!texts.contains(it.key()) && !flags.contains(it.key()))
            return QStringLiteral("unexpected draft key ") + it.key();
    }
    // Each text must be present, as an absent key yields an undefined value that is not a string.
    // Empty text passes here; only guest_ground and hero are held to fixed words below.
    for (const QString &key : texts) {
        if (!draft.value(key).isString())
            return QStringLiteral("draft.") + key + QStringLiteral(" must be a string");
    }
    // The flags are required in the same way, and 0, 1 or "true" do not count as booleans.
    for (const QString &key : flags) {
        if (!draft.value(key).isBool())
            return QStringLiteral("draft.") + key + QStringLiteral(" must be a boolean");
    }
    const QString ground = draft.value(QStringLiteral("guest_ground")).toString();
    if (ground != QLatin1String("light") && ground != QLatin1String("dark"))
        return QStringLiteral("draft.guest_ground must be light or dark");
    const QString hero = draft.value(QStringLiteral("hero")).toString();
    if (hero != QLatin1String("none") && hero != QLatin1String("local") && hero != QLatin1String("saved"))
        return QStringLiteral("draft.hero must be none, local or saved");
    return std::nullopt;
}

// Builds the page from the body alone, without touching plans or recorded requests, so equal
// bodies give equal pages on the same machine. It does not validate: a guest_ground other than
// "light" falls to the dark colours, and a kind other than "std" to the invitation.
QString EventPreviewStandIn::renderMail(const QJsonObject &body)
{
    using event_preview_standin_detail::escaped;
    const QJsonObject draft = body.value(QStringLiteral("draft")).toObject();
    const bool light = draft.value(QStringLiteral("guest_ground")).toString() == QLatin1String("light");
    const bool saveTheDate = body.value(QStringLiteral("kind")).toString() == QLatin1String("std");
    const QString ground = light ? QStringLiteral("#F5F5F5") : QStringLiteral("#0F0F0F");
    const QString ink = light ? QStringLiteral("#111111") : QStringLiteral("#F4F4F1");
    const QString muted = light ? QStringLiteral("#6B6B6B") : QStringLiteral("#A0A0A0");
    const QString panel = light ? QStringLiteral("#FFFFFF") : QStringLiteral("#1A1A1A");

    QStringList where;
    // The parts are escaped here, so the joined line is inserted below without a second escaping.
    // Empty parts are left out: venue "Hall", no address and city "Oslo" give "Hall, Oslo".
    for (const char *key : {"venue_name", "address", "city"}) {
        const QString text = escaped(draft, key);
        if (!text.isEmpty())
            where.append(text);
    }
    // The free-form location serves only when venue, address and city are all empty; it is never
    // added to them.
    if (where.isEmpty() && !escaped(draft, "location").isEmpty())
        where.append(escaped(draft, "location"));

    QString hero;
    // Only a "local" hero yields an image, and its address is a fixed placeholder rather than
    // anything from the draft. For "none" and "saved" the string stays empty and adds nothing to
    // the page.
    if (draft.value(QStringLiteral("hero")).toString() == QLatin1String("local"))
        hero = QStringLiteral("<img class=\"hero\" src=\"orvo-preview-local://hero\" alt=\"\">");

    // All five values go into one arg() call, which fills the places in a single pass. A title
    // containing "%2" therefore stays as typed, whereas chained calls would replace it with a
    // later value.
    QString html = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title><style>"
        "body{margin:0;background:%2;color:%3;font-family:Helvetica,Arial,sans-serif}"
        ".wrap{max-width:560px;margin:0 auto;padding:32px 24px}"
        ".kicker{font:700 11px monospace;letter-spacing:2px;color:%4;text-transform:uppercase}"
        "h1{font-size:30px;margin:12px 0 8px}"
        ".hero{display:block;width:100%;height:auto;border-radius:8px;margin:16px 0}"
        ".panel{background:%5;border-radius:8px;padding:18px 20px;margin:16px 0}"
        ".label{font:700 10px monospace;letter-spacing:1px;color:%4}"
        ".value{font-size:16px;margin-top:6px}"
        ".note{font-family:Georgia,serif;font-size:17px;line-height:1.5}"
        ".button{display:inline-block;background:#12B866;color:#0F0F0F;font:700 13px monospace;"
        "padding:14px 28px;border-radius:6px;text-decoration:none}"
        "</style></head><body><div class=\"wrap\">")
                       .arg(escaped(draft, "title"), ground, ink, muted, panel);
    html += QStringLiteral("<div class=\"kicker\">%1</div>")
                .arg(saveTheDate ? QStringLiteral("Save the date") : QStringLiteral("You are invited"));
    html += QStringLiteral("<h1>%1</h1>").arg(escaped(draft, "title"));
    if (!escaped(draft, "presented_as").isEmpty())
        html += QStringLiteral("<div class=\"kicker\">Presented by %1</div>").arg(escaped(draft, "presented_as"));
    html += hero;
    // The time text is escaped here because whenText() returns plain text, while the place parts
    // already are. The same single-pass arg() keeps a "%2" in either value from being replaced.
    html += QStringLiteral("<div class=\"panel\"><div class=\"label\">WHEN</div><div class=\"value\">%1</div>"
                           "<div class=\"label\" style=\"margin-top:14px\">WHERE</div><div class=\"value\">%2</div></div>")
                .arg(event_preview_standin_detail::whenText(draft).toHtmlEscaped(),
                     where.isEmpty() ? QStringLiteral("TBC") : where.join(QStringLiteral(", ")));
    // A section needs both its flag and some text, so an enabled but empty note leaves no blank
    // paragraph. The about panel follows the same rule.
    if (draft.value(QStringLiteral("personal_note_enabled")).toBool() && !escaped(draft, "personal_note").isEmpty())
        html += QStringLiteral("<p class=\"note\">%1</p>").arg(escaped(draft, "personal_note"));
    if (draft.value(QStringLiteral("about_enabled")).toBool() && !escaped(draft, "about").isEmpty())
        html += QStringLiteral("<div class=\"panel\"><div class=\"label\">ABOUT THIS EVENT</div>"
                               "<div class=\"value\">%1</div></div>")
                    .arg(escaped(draft, "about"));
    // A save-the-date asks for no reply, so the button appears only in the invitation.
    if (!saveTheDate)
        html += QStringLiteral("<p><a class=\"button\" href=\"https://orvo-tovel.test/rsvp\">RSVP</a></p>");
    html += QStringLiteral("</div></body></html>");
    return html;
}

void EventPreviewStandIn::install(LocalBackend &backend, const std::shared_ptr<EventPreviewStandIn> &preview)
{
    auto *functions = backend.service<FunctionsService>();
    if (!functions)
        return;
    functions->setFunctionAsync(QString::fromLatin1(kFunction), [preview](FunctionCall call) {
        return event_preview_standin_detail::handlePreview(preview, std::move(call));
    });
}

} // namespace orvo::localbackend
