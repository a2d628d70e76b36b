#pragma once

#include "relationships/RelationshipRecords.h"
#include "relationships/brands/BrandPeopleRows.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

class TovelRelationshipState;

// The read a relationship screen starts when it is shown: it joins the read
// after a receipt already running, else reads the workspace once.
QCoro::Task<void> refreshRelationshipsOnAppear(QPointer<TovelRelationshipState> state);

// The brand library of one kind (brands, or creative agencies): the state the
// screen holds and everything it derives from the store, its people rows, the
// unlink and set-relationship confirmations, the record's archive and annual
// partner writes, and Escape. It reads the relationship store and writes only
// through it; the widgets are the library view's.
class TovelBrandLibrary final : public QObject
{
    Q_OBJECT

public:
    struct Opener
    {
        TovelOrganisationKind kind = TovelOrganisationKind::brand();
        std::optional<QUuid> startingBrand;
        // When set, the record offers "[ SELECT … ]", handing the id over.
        std::function<void(QUuid)> choose;
        std::optional<EditorialIdentity> fixedPerson;
        std::function<void()> close;
    };
    // A record's link field ("Website", "Instagram"): the value, and a link
    // only for a web address with a host.
    struct LinkField
    {
        QString label;
        QString value;
        std::optional<QUrl> link;
    };
    enum class Escape { closedClassification, closedUnlink, ignored, closedDirectoryRecord, closedLibrary };

    TovelBrandLibrary(TovelRelationshipState &state, Opener opener, QObject *parent = nullptr);

    TovelRelationshipState &state() const;
    // What the host can show over the library: the link form of "[ + CONTACT ]"
    // and a person's Directory record. Without them those controls are off.
    void setHostOffers(bool linkForm, bool directoryRecord);
    bool offersLinkForm() const noexcept { return m_linkForm; }
    bool offersDirectoryRecord() const noexcept { return m_directoryRecord; }
    TovelOrganisationKind kind() const noexcept { return m_opener.kind; }
    bool isAgency() const noexcept { return m_opener.kind == TovelOrganisationKind::agency(); }
    const Opener &opener() const noexcept { return m_opener; }

    // --- kind texts ---
    QString pluralWord() const;
    QString singularWord() const;
    QString eyebrow() const;
    QString title() const;
    QString progressText() const;
    QString searchPlaceholder() const;
    QString newOrganisationCaption() const;
    QString closeLabel() const;
    // The record column's text while no organisation is shown.
    QString promptText() const;

    // --- selectors ---
    QList<TovelBrand> organisations() const;
    QList<TovelBrandAssociation> kindAssociations() const;
    bool isSelected(const TovelBrand &organisation) const;
    std::optional<TovelBrand> selectedOrganisation() const;
    std::optional<EditorialIdentity> directoryIdentity() const;
    bool matchesListFilter(const TovelBrand &organisation) const;
    // Filtered by the archive switch and the query, sorted.
    QList<TovelBrand> visibleOrganisations() const;
    QList<BrandContactRow> contactRows(const QUuid &organisation, BrandPeopleGroup group) const;
    bool talentRosterKnown() const;

    // --- view-local state ---
    const std::optional<QUuid> &selected() const noexcept { return m_selected; }
    const QString &query() const noexcept { return m_query; }
    bool archived() const noexcept { return m_archived; }
    const QString &editor() const noexcept { return m_editor; }
    const std::optional<TovelBrand> &linkingOrganisation() const noexcept { return m_linking; }
    const std::optional<TovelBrand> &historyBrand() const noexcept { return m_history; }
    const std::optional<TovelDirectoryTarget> &directoryTarget() const noexcept { return m_directoryTarget; }
    void select(std::optional<QUuid> id);
    void setQuery(QString query);
    void setArchived(bool archived);
    void setEditor(QString editor);
    void setLinkingOrganisation(std::optional<TovelBrand> organisation);
    void setHistoryBrand(std::optional<TovelBrand> brand);
    void openDirectoryRecord(const BrandContactRow &row);
    // The record sheet's back action or dismissal: cleared, then read again.
    void directoryRecordClosed();

    void selectStartingBrand();
    void startNewOrganisation();
    void editorCompleted(QUuid id);
    QCoro::Task<void> reloadWorkspace();

    // --- record ---
    static QString recordCaption(const TovelBrand &organisation, TovelOrganisationKind kind);
    static std::optional<LinkField> websiteField(const TovelBrand &organisation);
    static std::optional<LinkField> instagramField(const TovelBrand &organisation);
    QString archiveCaption(const TovelBrand &organisation) const;
    QString selectCaption() const;
    static EditorialJSON::Object annualPartnerPayload(const TovelBrand &brand, bool value);
    EditorialJSON::Object archivePayload(const TovelBrand &organisation) const;
    void setAnnualPartner(bool value, const TovelBrand &brand);
    void toggleArchive(const TovelBrand &organisation);
    // Whether a link action is offered now (the store allows it, the
    // organisation is not archived).
    bool canChangeLinks(const TovelBrand &organisation, const QString &action) const;
    // Why a write control of the record is off, for its tooltip: the
    // workspace's block (read-only, paused), archived, or no Directory write
    // access; empty otherwise (busy, loading).
    QString writeOffReason(const TovelBrand &organisation, bool archivedCounts = true) const;

    // --- people rows ---
    // "Unlink NAME from ORG" and friends.
    QString unlinkAccessibleName(const TovelBrandAssociation &link, const TovelBrand &organisation) const;
    QString linkActionCaption(const TovelBrandAssociation &link, BrandPeopleGroup group) const;
    // The text of one link line: none when it would repeat a capacity.
    std::optional<QString> linkLineText(const BrandContactRow &row, const TovelBrandAssociation &link) const;
    static QString representationItemCaption(const BrandContactRow &row, const TovelBrandAssociation &link);

    // --- confirmations ---
    void prepareUnlink(const TovelBrandAssociation &link);
    void proposeClassification(const TovelBrandAssociation &link, const QString &association);
    const std::optional<TovelBrandAssociation> &pendingUnlink() const noexcept { return m_pendingUnlink; }
    bool confirmingUnlink() const noexcept { return m_confirmingUnlink; }
    bool confirmingClassification() const noexcept { return m_confirmingClassification; }
    const EditorialJSON::Object &confirmedRepresentatives() const noexcept { return m_confirmedRepresentatives; }
    QString unlinkTitle() const;
    QString unlinkMessage() const;
    QString unlinkConfirmCaption() const;
    QString classificationMessage() const;
    // Cancel (and Escape) clear the proposal; confirm sends it when the
    // selected organisation is still the link's. Answers whether it sent.
    void cancelUnlink();
    bool confirmUnlink();
    void cancelClassification();
    bool confirmClassification();
    EditorialJSON::Object unlinkPayload(const TovelBrandAssociation &link) const;
    EditorialJSON::Object classifyPayload(const TovelBrandAssociation &link, const QString &association) const;

    Escape handleExitCommand();

signals:
    void changed();
    // Only the list's query or archive switch changed (the record stays).
    void filterChanged();

private:
    void startWrite(QString action, EditorialJSON::Object payload);

    QPointer<TovelRelationshipState> m_state;
    Opener m_opener;
    std::optional<TovelBrand> m_history;
    std::optional<QUuid> m_selected;
    std::optional<TovelBrand> m_linking;
    QString m_query;
    QString m_editor;
    bool m_archived = false;
    std::optional<TovelBrandAssociation> m_pendingUnlink;
    bool m_confirmingUnlink = false;
    std::optional<std::pair<TovelBrandAssociation, QString>> m_classification;
    bool m_confirmingClassification = false;
    EditorialJSON::Object m_confirmedRepresentatives;
    std::optional<TovelDirectoryTarget> m_directoryTarget;
    bool m_linkForm = false;
    bool m_directoryRecord = false;
};

} // namespace orvo
