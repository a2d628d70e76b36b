#pragma once

#include "directory/representation/PersonRepresentation.h"
#include "editorial/EditorialIdentity.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace orvo {

class DirectoryState;

// The person's workspace relationships on a record page: who represents
// them (linked representatives with capacity, agency and scope, then the
// representatives typed in, and, when asked, those the member shares) and
// whom they represent. Read from the store's person representation; a failed
// read says so and offers a retry. Read-only here.
class DirectoryTenantRelationships final : public QWidget
{
    Q_OBJECT

public:
    enum class Phase { loading, failed, ready };

    DirectoryTenantRelationships(DirectoryState &state, EditorialIdentity person, bool includesMemberShared,
                                 QWidget *parent = nullptr);

    Phase phase() const noexcept { return m_phase; }
    void reload();

private:
    void show(Phase phase);
    void render(const PersonRepresentation &answer);
    void renderRows(const PersonRepresentation &answer);
    void showRows();

    QPointer<DirectoryState> m_state;
    EditorialIdentity m_person;
    bool m_includesMemberShared = false;
    Phase m_phase = Phase::loading;
    qint64 m_read = 0;
    QVBoxLayout *m_rows = nullptr;
};

} // namespace orvo
