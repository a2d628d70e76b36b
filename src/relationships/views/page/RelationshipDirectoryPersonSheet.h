#pragma once

#include "design/sheet/SheetHost.h"
#include "editorial/EditorialIdentity.h"
#include "relationships/views/leads/TovelRelationshipDirectoryDestination.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace orvo {

// A SheetHost over `host` under `gate` (the application state; none counts as open).
SheetHost *relationshipPageSheetHost(QWidget *host, QObject *gate, SheetHost::Content content,
                                     std::function<void()> dismissed);

// One person's Directory record in a sheet over a screen: shown while the
// screen gives a person, its content a fresh Directory destination for each
// person key (a person with the same key keeps the destination and is handed
// to it). The destination's back, Escape and the sheet's dismissal all run
// `close`, in which the screen clears its person; the sheet keeps no person
// of its own beyond the copy it shows.
class RelationshipDirectoryPersonSheet final : public QObject
{
    Q_OBJECT

public:
    RelationshipDirectoryPersonSheet(QWidget *host, QObject *gate,
                                     TovelRelationshipDirectoryDestination::DirectoryFactory makeDirectory,
                                     TovelRelationshipDirectoryDestination::PersonRecord record,
                                     std::function<void()> close);
    ~RelationshipDirectoryPersonSheet() override;

    // The person the screen names now; none takes the sheet away without running `close`.
    void setPerson(const std::optional<EditorialIdentity> &person);
    const std::optional<EditorialIdentity> &person() const noexcept { return m_person; }

    SheetHost *sheet() const { return m_sheet; }
    TovelRelationshipDirectoryDestination *destination() const { return m_destination; }

private:
    QWidget *makeContent(QWidget &dialog);
    void placeDestination();
    void closed();

    TovelRelationshipDirectoryDestination::DirectoryFactory m_makeDirectory;
    TovelRelationshipDirectoryDestination::PersonRecord m_record;
    std::function<void()> m_close;
    std::optional<EditorialIdentity> m_person;
    QPointer<QWidget> m_holder;
    QPointer<TovelRelationshipDirectoryDestination> m_destination;
    SheetHost *m_sheet = nullptr;
};

} // namespace orvo
