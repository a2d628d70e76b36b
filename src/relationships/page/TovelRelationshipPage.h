#pragma once

#include "relationships/leads/LeadInspectorRecords.h"

#include <QUuid>

namespace orvo {

// How the relationship page was entered: from a lead (an opportunity id) or
// from a brand of the library (a brand id).
struct RelationshipPageEntry
{
    enum class Kind { opportunity, brand };

    Kind kind = Kind::opportunity;
    QUuid id;

    static RelationshipPageEntry opportunity(QUuid id) { return {Kind::opportunity, id}; }
    static RelationshipPageEntry brand(QUuid id) { return {Kind::brand, id}; }

    friend bool operator==(const RelationshipPageEntry &, const RelationshipPageEntry &) = default;
};

// The page the relationship page shows: its base page (`history`) or one of
// its sub-pages. A `story` page is never shown; navigating to it opens the Story.
struct TovelRelationshipPage
{
    enum class Kind { history, event, story, talentContact, update, storyAction, representative, directory };

    Kind kind = Kind::history;
    QUuid id;                                          // event and story
    LeadStoryAction action = LeadStoryAction::develop; // storyAction

    static TovelRelationshipPage history() { return {}; }
    static TovelRelationshipPage event(QUuid id) { return {Kind::event, id, LeadStoryAction::develop}; }
    static TovelRelationshipPage story(QUuid id) { return {Kind::story, id, LeadStoryAction::develop}; }
    static TovelRelationshipPage talentContact() { return {Kind::talentContact, {}, LeadStoryAction::develop}; }
    static TovelRelationshipPage update() { return {Kind::update, {}, LeadStoryAction::develop}; }
    static TovelRelationshipPage storyAction(LeadStoryAction action) { return {Kind::storyAction, {}, action}; }
    static TovelRelationshipPage representative() { return {Kind::representative, {}, LeadStoryAction::develop}; }
    static TovelRelationshipPage directory() { return {Kind::directory, {}, LeadStoryAction::develop}; }

    // Compares the id only for event and story pages, the action only for storyAction.
    friend bool operator==(const TovelRelationshipPage &a, const TovelRelationshipPage &b)
    {
        if (a.kind != b.kind)
            return false;
        if (a.kind == Kind::event || a.kind == Kind::story)
            return a.id == b.id;
        if (a.kind == Kind::storyAction)
            return a.action == b.action;
        return true;
    }
};

} // namespace orvo
