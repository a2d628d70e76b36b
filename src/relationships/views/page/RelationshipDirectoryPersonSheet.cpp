/*
 * Keeps a Directory record in a sheet in step with the person its screen names. setPerson stores
 * the person first and then asks the sheet to show or hide; makeContent reads that stored person
 * when the sheet wants its content, and placeDestination puts the destination into the holder. The
 * holder and the destination are guarded pointers, so once their widgets are deleted they read as
 * null and the next person starts afresh.
 */
#include "relationships/views/page/RelationshipDirectoryPersonSheet.h"

#include "appstate/AppState.h"
#include "relationships/views/page/RelationshipPageChrome.h"

#include <QDialog>
#include <QVBoxLayout>

namespace orvo {

SheetHost *relationshipPageSheetHost(QWidget *host, QObject *gate, SheetHost::Content content,
                                     std::function<void()> dismissed)
{
    // Anything but the application's state (or none) leaves the sheet ungated.
    return new SheetHost(host, qobject_cast<AppState *>(gate), std::move(content), std::move(dismissed));
}

RelationshipDirectoryPersonSheet::RelationshipDirectoryPersonSheet(
    QWidget *host, QObject *gate, TovelRelationshipDirectoryDestination::DirectoryFactory makeDirectory,
    TovelRelationshipDirectoryDestination::PersonRecord record, std::function<void()> close)
    : QObject(host)
    , m_makeDirectory(std::move(makeDirectory))
    , m_record(std::move(record))
    , m_close(std::move(close))
{
    m_sheet = relationshipPageSheetHost(
        host, gate, [this](QDialog &dialog) { return makeContent(dialog); }, [this] { closed(); });
}

RelationshipDirectoryPersonSheet::~RelationshipDirectoryPersonSheet() = default;

void RelationshipDirectoryPersonSheet::setPerson(const std::optional<EditorialIdentity> &person)
{
    // Compared before m_person is overwritten, since the old copy is what tells a new key from an
    // updated record.
    const bool sameKey = m_person && person && m_person->id() == person->id();
    m_person = person;
    if (!person) {
        m_sheet->setRequested(false);
        return;
    }
    if (m_destination && sameKey) {
        if (m_destination->person() != *person)
            m_destination->setPerson(*person);
    } else if (m_holder) {
        // With no holder yet nothing is placed here: makeContent does it later from m_person.
        placeDestination();
    }
    m_sheet->setRequested(true);
}

QWidget *RelationshipDirectoryPersonSheet::makeContent(QWidget &dialog)
{
    auto *holder = new QWidget(&dialog);
    holder->setObjectName(QStringLiteral("relationshipDirectorySheet"));
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    m_holder = holder;
    // A destination left from an earlier holder is forgotten, not retired, so placeDestination
    // builds a new one in this holder.
    m_destination = nullptr;
    placeDestination();
    return holder;
}

void RelationshipDirectoryPersonSheet::placeDestination()
{
    if (m_destination) {
        retireRelationshipPageWidget(m_destination);
        m_destination = nullptr;
    }
    // Without a person the holder stays empty.
    if (!m_person || !m_holder)
        return;
    m_destination = TovelRelationshipDirectoryDestination::framed(
        *m_person, m_makeDirectory, [this] { closed(); }, m_record, m_holder);
    m_destination->setObjectName(QStringLiteral("relationshipDirectoryDestination"));
    m_holder->layout()->addWidget(m_destination);
    m_destination->show();
    m_destination->setFocus();
}

void RelationshipDirectoryPersonSheet::closed()
{
    // The screen clears its person in `close`; running it twice is harmless.
    if (m_close)
        m_close();
}

} // namespace orvo
