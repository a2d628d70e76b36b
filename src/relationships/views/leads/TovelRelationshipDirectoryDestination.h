#pragma once

#include "editorial/EditorialIdentity.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace orvo {

class DirectoryState;

// A person named on a lead, opened in place on their Directory record: it
// opens a Directory store of its own and shows the Directory's record page
// for the person (a linked contact, a contact or a member); "← Back" or
// Escape leaves it.
class TovelRelationshipDirectoryDestination final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 580;
    static constexpr int kHeight = 600;
    static constexpr char kUnavailableText[] = "Directory entry unavailable";
    static constexpr char kFailedText[] = "Directory could not be opened.";
    static constexpr char kOpeningText[] = "Opening Directory\u2026";

    using DirectoryFactory = std::function<QCoro::Task<DirectoryState *>(QObject *owner)>;
    // A person's record page over a Directory store (the Directory's own).
    using PersonRecord = std::function<QWidget *(DirectoryState &directory, const EditorialIdentity &person, QWidget *parent)>;

    enum class Record { linkedContact, contact, member, unavailable };
    // Which record the person's ids name.
    static Record recordFor(const EditorialIdentity &person);

    TovelRelationshipDirectoryDestination(EditorialIdentity person, DirectoryFactory makeDirectory,
                                          std::function<void()> back, PersonRecord record, QWidget *parent = nullptr);
    ~TovelRelationshipDirectoryDestination() override;
    // The destination at its fixed sheet size.
    static TovelRelationshipDirectoryDestination *framed(EditorialIdentity person, DirectoryFactory makeDirectory,
                                                         std::function<void()> back, PersonRecord record,
                                                         QWidget *parent = nullptr);

    // Opens the Directory store again; only the latest run decides what shows.
    void open();
    // Another person: their record replaces the one shown, read afresh.
    void setPerson(EditorialIdentity person);

    DirectoryState *directory() const;
    bool failed() const noexcept { return m_failed; }
    const EditorialIdentity &person() const noexcept { return m_person; }
    // The content shown now: the record page, the failure block or the progress.
    QWidget *content() const { return m_content; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QCoro::Task<void> runOpen(QPointer<TovelRelationshipDirectoryDestination> self, quint64 run,
                                     DirectoryFactory make);
    void showContent();
    void leave();

    EditorialIdentity m_person;
    DirectoryFactory m_makeDirectory;
    std::function<void()> m_back;
    PersonRecord m_record;
    // The store made for the latest run (a DirectoryState).
    QPointer<QObject> m_directory;
    bool m_failed = false;
    quint64 m_run = 0;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace orvo
