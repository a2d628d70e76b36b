#pragma once

#include "relationships/RelationshipRecords.h"
#include "relationships/brands/OwnRelationshipWrite.h"

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

class TovelRelationshipState;

// The search draft of the organisation link flow, kept by the host so that
// it outlives the sheet being swapped for the brand editor.
struct TovelAssociationDraft
{
    QString query;
    std::optional<QUuid> selected;

    friend bool operator==(const TovelAssociationDraft &, const TovelAssociationDraft &) = default;
};

// The page of the organisation destination: the link sheet, or the brand
// editor creating a new organisation. Only "link" and "create" read.
enum class TovelAssociationPage { link, create };
std::optional<TovelAssociationPage> associationPageFromText(const QString &text);
QString associationPageText(TovelAssociationPage page);

// Links one person to one brand (associated with) or creative agency
// (represented by): search the organisations of the kind, pick one, confirm.
// The search text and selection are the host's draft. It sends one
// "association_add" through the store and closes when the store completes
// that operation.
class TovelPersonAssociation final : public QObject
{
    Q_OBJECT

public:
    TovelPersonAssociation(TovelRelationshipState &state, EditorialIdentity person, TovelOrganisationKind kind,
                           TovelAssociationDraft &draft, std::function<void()> add, std::function<void()> close,
                           QObject *parent = nullptr);

    TovelRelationshipState &state() const;
    const EditorialIdentity &person() const noexcept { return m_person; }
    TovelOrganisationKind kind() const noexcept { return m_kind; }
    const TovelAssociationDraft &draft() const noexcept { return m_draft; }

    QString pluralWord() const;
    QString singularWord() const;
    QString fieldLabel() const;
    QString title() const;
    QString associationKey() const;
    QString searchText() const;
    QString createCaption() const;
    static QString confirmCaption();
    static QString outOfSearchText();

    // Not archived, name containing the query as typed; the store's order.
    QList<TovelBrand> organisations() const;
    std::optional<QUuid> selectedOrganisationId() const;
    std::optional<TovelBrand> selectedOrganisation() const;
    std::optional<TovelBrandAssociation> existingAssociation() const;
    bool canConfirm() const;
    bool canCreate() const;
    // The status under the search: progress, no match, or nothing.
    enum class Status { none, opening, noMatch };
    Status status() const;
    QString statusText() const;
    bool showsOutOfSearch() const;
    std::optional<QString> duplicateText() const;

    void setQuery(QString query);
    // The search field's pick: an id text (no UUID: no selection).
    void choose(const QString &idText);
    bool presented() const noexcept { return m_presented; }
    void setPresented(bool presented);
    void create();
    // Escape: an open suggestion list first, then the sheet unless busy.
    void exitCommand();
    void requestClose();

    EditorialJSON::Object payload(const QUuid &organisation) const;
    QCoro::Task<void> confirm();
    // Waits for a read already in flight, else reads.
    QCoro::Task<void> appearanceLoad();
    bool attempted() const noexcept { return m_write.attempted(); }

signals:
    void changed();

private:
    void storeChanged();

    QPointer<TovelRelationshipState> m_state;
    EditorialIdentity m_person;
    TovelOrganisationKind m_kind;
    TovelAssociationDraft &m_draft;
    std::function<void()> m_add;
    std::function<void()> m_close;
    bool m_presented = false;
    OwnRelationshipWrite m_write;
};

} // namespace orvo
