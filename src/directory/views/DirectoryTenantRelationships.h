#pragma once

#include "editorial/EditorialIdentity.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace orvo {

class DirectoryState;

// Builds the representation section of a person page over the store; the
// representation area offers it (the Directory does not include that area).
using DirectoryTenantRelationshipsFactory =
    std::function<QWidget *(DirectoryState &store, const EditorialIdentity &person, bool includesMemberShared,
                            QWidget *parent)>;
void setDirectoryTenantRelationshipsFactory(DirectoryState &store, DirectoryTenantRelationshipsFactory factory);
// The member-app side alone, read-only; offered the same way.
using DirectoryMemberSharedFactory =
    std::function<QWidget *(DirectoryState &store, const EditorialIdentity &person, QWidget *parent)>;
void setDirectoryMemberSharedFactory(DirectoryState &store, DirectoryMemberSharedFactory factory);
// The member-app side's section for a page, or null without a factory.
QWidget *directoryMemberSharedRepresentation(DirectoryState &store, const EditorialIdentity &person, QWidget *parent);

// The person's workspace relationships on a record page: the representation
// section (who represents the person, and, when asked, whom the member
// shares; whom they represent), built by the offered factory; nothing
// without one. While on screen it keeps the workspace's organisations
// loaded: once when shown and again each time the store drops its cached
// representations.
class DirectoryTenantRelationships final : public QWidget
{
    Q_OBJECT

public:
    // `keeper` is the record page, which outlives the rebuilds of its
    // content: while a rebuild has no place for the section (the record
    // loads again), the section waits in it, hidden, with any sheet open
    // over it, until the next build takes it back.
    DirectoryTenantRelationships(DirectoryState &state, EditorialIdentity person, bool includesMemberShared,
                                 QWidget *keeper, QWidget *parent = nullptr);

    // The section the factory built; null without one.
    QWidget *section() const { return m_section; }
    // Before a page takes its content down: each block's section moves into
    // its page, where the next build (through the factory) takes it back.
    static void keepSectionsOf(QWidget *content);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadOrganisations();

    QPointer<DirectoryState> m_state;
    QPointer<QWidget> m_keeper;
    QPointer<QWidget> m_section;
    bool m_shown = false;
};

} // namespace orvo
