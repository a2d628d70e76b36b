#pragma once

#include "relationships/RelationshipRecords.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelPersonAssociation.h"

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace orvo {

class EditorialClient;
class KeychainStore;

// The "Brand & representation" block of a person's record: the brands and
// creative agencies the store links to the person, the way into the library
// at one of them, and the start of the organisation link flow. It writes
// nothing itself; the sheets it opens do.
class TovelContactBrandAssociations final : public QObject
{
    Q_OBJECT

public:
    struct Inputs
    {
        bool includesBrands = true;
        bool allowEditing = true;
        EditorialIdentity person;
        // The host's store; without one the panel makes its own over `client`.
        TovelRelationshipState *shared = nullptr;
        std::shared_ptr<EditorialClient> client;
        KeychainStore *keychain = nullptr;
        std::function<void()> linkRepresentative;
        std::function<QCoro::Task<void>()> retryRead;
        // Why the representative may not be linked now (the host's record read
        // without the right to change it); none when it may. Asked again each
        // time `followRepresentative` reports a move.
        std::function<std::optional<QString>()> representativeRefusal;
        // Calls the given function (for as long as `context` lives) whenever
        // the host's answer above may have changed.
        std::function<void(QObject *context, std::function<void()> moved)> followRepresentative;
    };
    struct Row
    {
        TovelOrganisationKind kind;
        QUuid organisation;
        QString caption; // "Brand" or "Agency"
        QString name;
        QString detail;
        bool enabled = true;
    };
    struct LibrarySelection
    {
        TovelOrganisationKind kind;
        QUuid id;
    };

    explicit TovelContactBrandAssociations(Inputs inputs, QObject *parent = nullptr);
    ~TovelContactBrandAssociations() override;

    const Inputs &inputs() const noexcept { return m_inputs; }
    TovelRelationshipState &store() const { return *m_store; }
    bool usesSharedRelationships() const noexcept { return m_inputs.shared != nullptr; }
    // The shared store is the session's, which no Directory host keeps
    // current here: the panel reads it on appear, as the relationship page does.
    void setReadsShared(bool reads) { m_readsShared = reads; }

    QString caption() const;
    bool canAssociate() const;
    // Why neither a brand or agency nor a representative may be linked now,
    // as the link button says it on itself; none while one of them may.
    std::optional<QString> linkRefusal() const;
    // Why the representative item is off: the console's write refusal, then
    // the host's; none when it may be used or there is no representative flow.
    std::optional<QString> representativeRefusal() const;
    bool canLinkRepresentative() const;
    static constexpr char kNotEditableHereText[] = "This person's record can't be changed here.";
    QList<Row> rows() const;

    // The link flow: the destination on its link page with a fresh draft.
    void startLink(TovelOrganisationKind kind);
    TovelOrganisationKind linkKind() const noexcept { return m_kind; }
    const std::optional<TovelAssociationPage> &associationPage() const noexcept { return m_page; }
    void navigate(std::optional<TovelAssociationPage> page);
    TovelAssociationDraft &draft() noexcept { return m_draft; }
    // The destination's create page finished: back to the link page with the
    // new organisation chosen.
    void organisationCreated(QUuid id);

    const std::optional<LibrarySelection> &librarySelection() const noexcept { return m_library; }
    void openLibrary(const Row &row);
    void closeLibrary();

    // The panel's own read (none for a shared store); [ TRY AGAIN ].
    QCoro::Task<void> load();
    QCoro::Task<void> retry();

signals:
    void changed();

private:
    QCoro::Task<void> readStore();

    Inputs m_inputs;
    bool m_readsShared = false;
    std::unique_ptr<TovelRelationshipState> m_owned;
    QPointer<TovelRelationshipState> m_store;
    TovelOrganisationKind m_kind = TovelOrganisationKind::brand();
    std::optional<TovelAssociationPage> m_page;
    TovelAssociationDraft m_draft;
    std::optional<LibrarySelection> m_library;
};

} // namespace orvo
