#pragma once

// The ways into the relationships' pages and sheets over the demo desk in
// the console's shell, as the keyboard and module-right tables open them:
// the Leads page (a lead's inspector), a lead's relationship page, a
// person's brand panel in the desk's inspector and its organisation sheet,
// and the sheet that shows a form. Each answers null when what it waits for
// did not come.

#include "support/Await.h"
#include "support/StandIn.h"
#include "support/SheetGateFlip.h"

#include "design/sheet/SheetHost.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelContactBrandAssociations.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/views/brands/TovelContactBrandAssociationsView.h"
#include "relationships/views/leads/EditorialLeadsView.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/views/page/TovelRelationshipWorkspaceView.h"

#include <QString>
#include <QUuid>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>

namespace orvo::test {

// The desk's Leads page on `kind`'s leads, ready; with `lead`, the lead of
// that title selected and its inspector shown.
inline EditorialLeadsView *shownLeads(EditorialDeskView &view, EditorialDeskState &desk, const QString &kind,
                                      const std::optional<QString> &lead = std::nullopt)
{
    TovelLeadsNavigation &navigation = desk.leadsNavigation();
    navigation.kind = kind;
    if (lead) {
        for (const TovelOpportunity &each : desk.relationships()->data()->opportunities)
            if (each.title == *lead)
                navigation.selected = each.id;
        navigation.inspectorVisible = true;
    }
    navigation.notify();
    desk.showPage(QStringLiteral("Leads"));
    EditorialLeadsView *leads = nullptr;
    const bool shown = waitUntil(
        [&] {
            leads = view.findChild<EditorialLeadsView *>();
            return leads && leads->isVisible() && leads->ready()
                   && (!lead || (leads->inspector() && leads->inspector()->row().o.title == *lead));
        },
        kStandInFinishes);
    return shown ? leads : nullptr;
}

// The relationship page of the demo's portfolio lead in the desk's sheet,
// once its history shows, the store is quiet and `ready` holds of it.
inline TovelRelationshipWorkspaceView *shownPortfolioPage(
    EditorialDeskView &view, EditorialDeskState &desk,
    const std::function<bool(TovelRelationshipWorkspaceView &, SheetHost &)> &ready = {})
{
    TovelRelationshipState *store = desk.relationships();
    if (!store || !store->data())
        return nullptr;
    std::optional<QUuid> portfolio;
    for (const TovelOpportunity &lead : store->data()->opportunities)
        if (lead.title == QLatin1String("Portfolio story"))
            portfolio = lead.id;
    if (!portfolio)
        return nullptr;
    view.viewState().update(view.viewState().discussionOpportunity, portfolio);
    TovelRelationshipWorkspaceView *page = nullptr;
    const bool shown = waitUntil(
        [&] {
            SheetHost &sheet = view.sheets().relationshipSheet();
            page = sheet.isShown() ? qobject_cast<TovelRelationshipWorkspaceView *>(sheet.content()) : nullptr;
            return page && !page->state().historyColumnEvents().isEmpty() && !store->isBusy()
                   && (!ready || ready(*page, sheet));
        },
        kStandInFinishes);
    return shown ? page : nullptr;
}

// The brand panel of the first Directory contact on the desk's shortlist
// (of the selected Issue, available, not archived), in its inspector, once
// the panel has read its brands.
inline TovelContactBrandAssociationsView *shownBrandPanel(EditorialDeskView &view, EditorialDeskState &desk)
{
    if (!desk.workspace() || !desk.selectedIssue())
        return nullptr;
    std::optional<EditorialEntry> contact;
    for (const EditorialEntry &entry : desk.workspace()->entries) {
        if (!contact && entry.identity.contactId && entry.identity.state == QLatin1String("available")
            && entry.issueId == *desk.selectedIssue() && !entry.archived)
            contact = entry;
    }
    if (!contact)
        return nullptr;
    desk.selectEntry(contact->id);
    EditorialDeskState::Filters filters = desk.filters();
    filters.inspectorVisible = true;
    desk.setFilters(filters);
    TovelContactBrandAssociationsView *brands = nullptr;
    const bool shown = waitUntil(
        [&] {
            QWidget *block = view.findChild<QWidget *>(QStringLiteral("deskRepresentationBlock"));
            brands = block ? block->findChild<TovelContactBrandAssociationsView *>() : nullptr;
            return brands && brands->isVisible() && !brands->panel()->store().isBusy()
                   && brands->panel()->store().data().has_value();
        },
        kStandInFinishes);
    return shown ? brands : nullptr;
}

// The organisation sheet of a brand panel: its link page, or (`create`) a
// new organisation's, once shown.
inline TovelOrganisationDestination *shownOrganisationDestination(TovelContactBrandAssociationsView &brands, bool create)
{
    TovelContactBrandAssociations &panel = *brands.panel();
    panel.startLink(TovelOrganisationKind::brand());
    if (create)
        panel.navigate(TovelAssociationPage::create);
    SheetHost *sheet = brands.destinationSheet();
    TovelOrganisationDestination *destination = nullptr;
    const bool shown = waitUntil(
        [&] {
            destination = qobject_cast<TovelOrganisationDestination *>(sheet->content());
            return sheet->isShown() && destination && destination->isVisible()
                   && (create ? destination->createPage() != nullptr : destination->linkPage() != nullptr);
        },
        kStandInFinishes);
    return shown ? destination : nullptr;
}

// A sheet shown over `shell` and the widget of class `form` it shows: its
// content, or a shown widget inside it.
struct ShownForm
{
    SheetHost *sheet = nullptr;
    QWidget *form = nullptr;
};

inline ShownForm shownFormUnder(const QObject &shell, const char *form)
{
    ShownForm found;
    waitUntil(
        [&] {
            found = {};
            SheetHost *sheet = shownSheetUnder(shell);
            QWidget *content = sheet && sheet->isShown() ? sheet->content() : nullptr;
            if (!content || !content->isVisible())
                return false;
            if (content->inherits(form)) {
                found = {sheet, content};
                return true;
            }
            const QList<QWidget *> children = content->findChildren<QWidget *>();
            const auto at = std::find_if(children.cbegin(), children.cend(), [form](const QWidget *child) {
                return child->inherits(form) && child->isVisible();
            });
            if (at != children.cend())
                found = {sheet, *at};
            return found.form != nullptr;
        },
        kStandInFinishes);
    return found;
}

} // namespace orvo::test
