#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

namespace orvo::localbackend {

class LocalBackend;

// The invitation e-mail preview function "orvo-preview-event-mail" as the
// stand-in answers it: it checks the request body strictly (400 with an
// "error" text for a missing, unknown or mistyped key, a revision that is not
// 32 lower-case hex digits or a kind other than "invite"/"std"), then renders
// a simple HTML mail from the draft (every text escaped), echoing the
// revision. A local hero is referenced through the preview's private scheme;
// a saved one is left out with "artwork": "unavailable". Anonymous callers
// get 401.
//
// Tests make a later call slow or fail with plan(); the demo leaves it
// answering promptly.
class EventPreviewStandIn
{
public:
    enum class Outcome {
        rendered,
        // 200 {"ok": false, "state": "failed"}.
        notRendered,
        // 200, ok, but the revision of another draft.
        otherRevision,
        // 200, ok, without "revision".
        missingRevision,
        // 200, ok, "html": "".
        emptyHtml,
        // `status` with {"error": errorText}.
        refused,
        // 500 with a body that is no JSON.
        serverError,
    };

    struct Plan
    {
        Outcome outcome = Outcome::rendered;
        std::chrono::milliseconds delay{0};
        int status = 422;
        QString errorText;
    };

    static constexpr char kFunction[] = "orvo-preview-event-mail";

    static void install(LocalBackend &backend, const std::shared_ptr<EventPreviewStandIn> &preview);

    // The next calls take these plans in order; later ones render at once.
    void plan(Plan next) { m_plans.push_back(std::move(next)); }
    // Bodies of the calls that passed the checks, oldest first.
    QList<QJsonObject> requests;

    // The HTML the stand-in renders for a checked request body.
    static QString renderMail(const QJsonObject &body);
    // Why a body is refused; none for a valid one.
    static std::optional<QString> bodyProblem(const QJsonObject &body);

    Plan takePlan();

private:
    std::deque<Plan> m_plans;
};

} // namespace orvo::localbackend
