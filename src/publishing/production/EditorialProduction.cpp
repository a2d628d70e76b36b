/*
 * Works out what to show about a Story's production: groups of facts, a scope label, an attention
 * flag and one next action with its target. makeProductionProjection first goes through the
 * selected people, then adds the groups in display order, then takes the first rule that fits as
 * the next action; a Story without a content scope returns before most of this.
 * editorialProductionStage answers a single stage from the Story alone, without workspace or
 * candidates. Both keep what could not be read apart from what is merely not there yet.
 */
#include "publishing/production/EditorialProduction.h"

#include "platform/json/UuidText.h"
#include "publishing/records/EditorialStoryRecords.h"
#include "publishing/records/SharedShootLabels.h"

namespace orvo {

namespace {

using Status = EditorialProductionFact::Status;

EditorialProductionFact productionFact(const char *id, const char *title, const char *detail, Status status)
{
    return {QString::fromUtf8(id), QString::fromUtf8(title), QString::fromUtf8(detail), status};
}

// A booking record is not enough, its state must say so. After a true answer the caller may read
// candidate.booking without testing it again.
bool productionBooked(const EditorialCandidate &candidate)
{
    return candidate.booking && candidate.booking->state == QLatin1String("booked");
}

} // namespace

size_t qHash(const ProductionActionTarget &target, size_t seed)
{
    // Whether there is an id is hashed as well, because value_or makes a missing id and a null one
    // look alike.
    return qHashMulti(seed, int(target.kind), target.id.has_value(), target.id.value_or(QUuid()));
}

QString EditorialProductionFact::statusText(Status status)
{
    switch (status) {
    case Status::unassessed: return QStringLiteral("unassessed");
    case Status::missing: return QStringLiteral("missing");
    case Status::unavailable: return QStringLiteral("unavailable");
    case Status::recorded: return QStringLiteral("recorded");
    }
    return {};
}

// Runs statusText backwards, so each word is written in one place. A new status must be added to
// this list too, or its text will not be read back. The match is exact, and an unknown text gives
// no status.
std::optional<EditorialProductionFact::Status> EditorialProductionFact::statusFromText(const QString &text)
{
    for (Status status : {Status::unassessed, Status::missing, Status::unavailable, Status::recorded}) {
        if (statusText(status) == text)
            return status;
    }
    return std::nullopt;
}

QString editorialProductionStageLabel(EditorialProductionStage stage)
{
    switch (stage) {
    case EditorialProductionStage::preparation: return QStringLiteral("Preparation");
    case EditorialProductionStage::commissionReversed: return QStringLiteral("Commission reversed");
    case EditorialProductionStage::commissioned: return QStringLiteral("Commissioned");
    case EditorialProductionStage::shootPlanned: return QStringLiteral("Shoot planned");
    case EditorialProductionStage::shootInProgress: return QStringLiteral("Shoot in progress");
    case EditorialProductionStage::shootCompleted: return QStringLiteral("Shoot completed");
    case EditorialProductionStage::paused: return QStringLiteral("Paused");
    case EditorialProductionStage::stageUnavailable: return QStringLiteral("Stage unavailable");
    }
    return {};
}

EditorialProductionProjection makeProductionProjection(const EditorialStory &story,
                                                       const EditorialStoryWorkspace *workspace,
                                                       const QList<EditorialCandidate> *candidates)
{
    static const QList<EditorialCandidate> none;
    // A null list falls back to the workspace's candidates, while an empty one stands as given and
    // means nobody. No branch copies its list, so the pointers collected below stay good until the
    // return.
    const QList<EditorialCandidate> &considered = candidates ? *candidates : workspace ? workspace->candidates : none;
    QList<const EditorialCandidate *> selected;
    for (const EditorialCandidate &candidate : considered) {
        // The list may hold people of other Stories, and a removed person does not count even if
        // still marked as selected.
        if (candidate.storyId == story.id && !candidate.removed && candidate.selected)
            selected.append(&candidate);
    }
    const qsizetype n = selected.size();
    qsizetype booked = 0;
    // The first of each kind in list order is kept, because the next action has to lead to one
    // particular person.
    const EditorialCandidate *firstWarned = nullptr;
    const EditorialCandidate *firstUnavailable = nullptr;
    const EditorialCandidate *firstUnbooked = nullptr;
    bool warnings = false;
    // One selected person whose booking cannot be read turns this off for the whole team, as a
    // count over the others would mislead. With nobody selected it keeps its starting value.
    bool bookingDetails = workspace && story.commissioningAvailable.value_or(false);
    for (const EditorialCandidate *candidate : selected) {
        if (productionBooked(*candidate)) {
            ++booked;
            if (candidate->booking->routeWarning) {
                warnings = true;
                if (!firstWarned)
                    firstWarned = candidate;
            }
        } else if (!firstUnbooked) {
            firstUnbooked = candidate;
        }
        if (candidate->identity.state != QLatin1String("available") && !firstUnavailable)
            firstUnavailable = candidate;
        if (!candidate->bookingAvailable.value_or(false))
            bookingDetails = false;
    }
    const bool allAvailable = firstUnavailable == nullptr;
    const bool commissioning = story.commissioningAvailable.value_or(false);

    EditorialProductionProjection projection;
    // Paused is the one stage that changes the phase; finer steps are the work of
    // editorialProductionStage.
    projection.phase = story.stage == QLatin1String("paused") ? QStringLiteral("Paused") : QStringLiteral("Preparation");
    // Three things raise it: a selected person who is not available, a route warning on a booking,
    // or a reversed commission while somebody is still booked.
    projection.attention = !allAvailable || warnings
        || (story.commission && story.commission->state == QLatin1String("reversed") && booked > 0);

    // The team.
    EditorialProductionFact commission{QStringLiteral("commission"), QStringLiteral("Editorial commitment"), {},
                                       story.commission ? Status::recorded : Status::missing};
    // Comes before the state is looked at and replaces the status set above, so a commission on
    // the Story is not shown as recorded while its details are unavailable.
    if (!commissioning) {
        commission.detail = QStringLiteral("Commission details are unavailable.");
        commission.status = Status::unavailable;
    } else if (story.commission && story.commission->state == QLatin1String("commissioned")) {
        commission.detail = QStringLiteral("Commissioned. Contributor bookings are separate.");
    } else if (story.commission && story.commission->state == QLatin1String("reversed")) {
        commission.detail = QStringLiteral("Commission reversed. Existing bookings remain until separately released.");
    } else {
        commission.detail = QStringLiteral("This Story has not been commissioned.");
    }
    EditorialProductionFact selection{QStringLiteral("selection"), QStringLiteral("Team selection"), {}, Status::missing};
    // No workspace means the selection cannot be told, which is different from nobody being
    // selected. Candidates handed in without a workspace still count for the attention flag and
    // the next action.
    if (!workspace) {
        selection.detail = QStringLiteral("Team selection is unavailable.");
        selection.status = Status::unavailable;
    } else if (n > 0) {
        selection.detail = QString::number(n) + QStringLiteral(" selected \u00b7 selection does not confirm a booking.");
        selection.status = Status::recorded;
    } else {
        selection.detail = QStringLiteral("Choose the people you want to develop this Story with.");
    }
    EditorialProductionFact engagement{QStringLiteral("engagement"), QStringLiteral("Bookings"), {}, Status::unavailable};
    if (!bookingDetails) {
        engagement.detail = QStringLiteral("Booking details are unavailable.");
    } else {
        // With 5 selected and 2 of them booked this reads "2 booked · 3 selected, not booked."
        engagement.detail = QString::number(booked) + QStringLiteral(" booked \u00b7 ") + QString::number(n - booked)
            + QStringLiteral(" selected, not booked.");
        if (warnings)
            engagement.detail += QStringLiteral(" Review current professional routes.");
        // Readable details with no booking are missing, not unavailable.
        engagement.status = booked > 0 ? Status::recorded : Status::missing;
    }
    projection.groups.append({QStringLiteral("Team"), QStringLiteral("person.2"), {commission, selection, engagement}});

    // The shoots.
    const QList<SharedShoot> shoots = story.shoots.value_or(QList<SharedShoot>{});
    QList<EditorialProductionFact> shootFacts;
    for (const SharedShoot &shoot : shoots) {
        // Only a completed shoot is recorded; one that is planned, partly completed or cancelled
        // shows as unassessed, and its label tells them apart.
        shootFacts.append({uuidText(shoot.id), shoot.title, shootPlanLabel(shoot),
                           shoot.state == QLatin1String("completed") ? Status::recorded : Status::unassessed});
    }
    // Added below only when it holds shoots. The branch for new photography builds its own group,
    // since it also has to explain an empty one.
    const EditorialProductionGroup shootGroup{QStringLiteral("Shoot"), QStringLiteral("camera"), shootFacts};

    // Without a scope the rules at the end do not run, so even a planned shoot or a route warning
    // does not become the next action. The format is asked for first, then the requirements. The
    // attention flag set above still stands.
    if (!story.contentScope) {
        if (!shootFacts.isEmpty())
            projection.groups.append(shootGroup);
        if (!story.formatId) {
            projection.nextAction = QStringLiteral("Choose a Story format");
            projection.actionTarget = ProductionActionTarget::format();
        } else {
            projection.nextAction = QStringLiteral("Define this Story\u2019s requirements");
            projection.actionTarget = ProductionActionTarget::requirements();
        }
        projection.scopeLabel = QStringLiteral("Scope not assessed");
        return projection;
    }

    const EditorialContent &scope = *story.contentScope;
    const bool interview = scope.textRoute == QLatin1String("interview");
    if (scope.images) {
        // Shoots the Story already has take the place of the note that none is needed.
        if (scope.imageRoute == QLatin1String("sourced")) {
            if (!shootFacts.isEmpty())
                projection.groups.append(shootGroup);
            else
                projection.groups.append(
                    {QStringLiteral("Images"), QStringLiteral("photo"),
                     {productionFact("sources", "Sourced images",
                                     "No new shoot is needed. Source, permissions and editorial acceptance are separate.",
                                     Status::unavailable)}});
        } else {
            // No value for the shoots means they could not be read, and an empty list means none
            // is planned. Each puts one explaining fact where the shoots would be.
            EditorialProductionGroup group{QStringLiteral("Shoot"), QStringLiteral("camera"), shootFacts};
            if (!story.shoots)
                group.facts = {productionFact("shoot-unavailable", "Shoot details",
                                              "Shoot tracking is unavailable. Refresh to check access and capability.",
                                              Status::unavailable)};
            else if (shootFacts.isEmpty())
                group.facts = {productionFact("shoot-empty", "New photography",
                                              "No shoot planned. Plan one here when you need it; dates and a Call "
                                              "Sheet can come later.",
                                              Status::unassessed)};
            // Appended after the facts are settled, because the cases above replace the whole
            // list.
            if (scope.imageRoute == QLatin1String("mixed"))
                group.facts.append(productionFact("sources", "Supplied images",
                                                  "Supplied material is separate from new photography. Source and "
                                                  "rights review retain their own workflow.",
                                                  Status::unavailable));
            projection.groups.append(group);
        }
    } else {
        // A Story of text alone still shows the shoots it has, ahead of its text.
        if (!shootFacts.isEmpty())
            projection.groups.append(shootGroup);
        projection.groups.append(
            {interview ? QStringLiteral("Interview") : QStringLiteral("Text"), QStringLiteral("text.alignleft"),
             {{QStringLiteral("text"), interview ? QStringLiteral("Interview") : QStringLiteral("Writing"),
               QStringLiteral("Text delivery and editorial review will appear when those workflows are available."),
               Status::unavailable}}});
    }
    // From here the groups are the same for each scope: Edit, Finals and Delivery, with all their
    // facts unavailable.
    EditorialProductionGroup edit{QStringLiteral("Edit"), QStringLiteral("slider.horizontal.3"), {}};
    // With images the text is a fact of this group; without them it already has a group of its own
    // above, so it appears once.
    if (scope.text && scope.images)
        edit.facts.append({QStringLiteral("text"),
                           interview ? QStringLiteral("Interview & copy") : QStringLiteral("Writing & copy"),
                           QStringLiteral("This Story includes text as well as images. Text delivery and review are "
                                          "not available yet."),
                           Status::unavailable});
    edit.facts.append({QStringLiteral("edit"), scope.images ? QStringLiteral("Image edit") : QStringLiteral("Text edit"),
                       QStringLiteral("Receipt and editorial approval are separate. Version review is not available yet."),
                       Status::unavailable});
    projection.groups.append(edit);
    projection.groups.append(
        {QStringLiteral("Finals"), QStringLiteral("checkmark.circle"),
         {productionFact("finals", "Final material",
                         "Final files must be received and accepted for their current version. Acceptance is not "
                         "available yet.",
                         Status::unavailable)}});
    projection.groups.append(
        {QStringLiteral("Delivery"), QStringLiteral("tray.and.arrow.down"),
         {productionFact("delivery", "Delivery",
                         "An accepted handover is separate from preparing files. Delivery confirmation is not "
                         "available yet.",
                         Status::unavailable)}});
    projection.scopeLabel = scope.text && scope.images ? QStringLiteral("Text & images")
        : scope.text                                   ? QStringLiteral("Text")
                                                       : QStringLiteral("Images");

    // The next action: the first rule that applies.
    for (const SharedShoot &shoot : shoots) {
        // The first open shoot in list order goes ahead of all the rules below, warnings about
        // people included. Completed and cancelled shoots are passed over.
        if (shoot.state == QLatin1String("planned") || shoot.state == QLatin1String("partly_completed")) {
            projection.nextAction = QStringLiteral("Review ") + shoot.title + QStringLiteral(" \u00b7 ")
                + shootPlanLabel(shoot);
            projection.actionTarget = ProductionActionTarget::shoot(shoot.id);
            return projection;
        }
    }
    // The order is the priority: a problem with a booked person, then with a selected one, then
    // the commission, the bookings, the format and the requirements.
    if (firstWarned) {
        projection.nextAction = QStringLiteral("Review a booked person\u2019s professional route");
        projection.actionTarget = ProductionActionTarget::team(firstWarned->id);
    } else if (firstUnavailable) {
        projection.nextAction = QStringLiteral("Review a selected person\u2019s access");
        projection.actionTarget = ProductionActionTarget::team(firstUnavailable->id);
    } else if (commissioning && (!story.commission || story.commission->state != QLatin1String("commissioned"))) {
        // Skipped while commissioning is unavailable, as there would be nothing to review. A
        // reversed commission leads here just as a missing one does.
        projection.nextAction = QStringLiteral("Review the editorial commitment");
        projection.actionTarget = ProductionActionTarget::commitment();
    } else if (n > 0 && firstUnbooked) {
        // With 3 selected and 2 booked the target is the third. Past this branch everybody
        // selected is booked.
        projection.nextAction = QStringLiteral("Review contributor bookings");
        projection.actionTarget = ProductionActionTarget::team(firstUnbooked->id);
    } else if (n > 0 && !story.formatId) {
        projection.nextAction = QStringLiteral("Choose a Story format");
        projection.actionTarget = ProductionActionTarget::format();
    } else if (n > 0) {
        projection.nextAction = QStringLiteral("Review the production requirements");
        projection.actionTarget = ProductionActionTarget::requirements();
    } else {
        // Nobody is selected, so the target names the team without a person.
        projection.nextAction = QStringLiteral("Choose the team");
        projection.actionTarget = ProductionActionTarget::team();
    }
    return projection;
}

// Paused outranks everything; then the shoots decide, and the commission counts only when they
// give no stage.
EditorialProductionStage editorialProductionStage(const EditorialStory &story)
{
    if (story.stage == QLatin1String("paused"))
        return EditorialProductionStage::paused;
    bool inProgress = false;
    bool planned = false;
    // Starts true and stays so when there is no shoot to look at, which is why the answer further
    // down also asks for an active one.
    bool allCompleted = true;
    int active = 0;
    for (const SharedShoot &shoot : story.shoots.value_or(QList<SharedShoot>{})) {
        const QString &state = shoot.state;
        // Cancelled shoots count for nothing: one completed and one cancelled read as completed,
        // while cancelled ones alone leave the stage to the commission.
        if (state == QLatin1String("cancelled"))
            continue;
        ++active;
        inProgress = inProgress || state == QLatin1String("partly_completed");
        planned = planned || state == QLatin1String("planned");
        allCompleted = allCompleted && state == QLatin1String("completed");
    }
    // One partly completed shoot is enough, whatever the others say; a completed one beside a
    // planned one still reads as planned.
    if (inProgress)
        return EditorialProductionStage::shootInProgress;
    if (planned)
        return EditorialProductionStage::shootPlanned;
    if (active > 0 && allCompleted)
        return EditorialProductionStage::shootCompleted;
    if (story.commission && story.commission->state == QLatin1String("reversed"))
        return EditorialProductionStage::commissionReversed;
    // Takes both to be unreadable. A known list of shoots, even an empty one, or available
    // commissioning is enough for one of the stages below.
    if (!story.shoots && !story.commissioningAvailable.value_or(false))
        return EditorialProductionStage::stageUnavailable;
    return story.isCommissioned() ? EditorialProductionStage::commissioned : EditorialProductionStage::preparation;
}

} // namespace orvo
