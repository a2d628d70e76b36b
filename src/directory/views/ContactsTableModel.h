#pragma once

#include "directory/records/UnifiedContact.h"
#include "directory/ContactSearchIndex.h"
#include "directory/views/UnifiedContactRow.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

class TovelImageCache;

// The rows of the contacts table: a snapshot of the store's list, replaced
// whole when the store publishes a new one. Rows are painted by a delegate;
// a row's facts are derived when it is first painted, and its portrait is
// asked of the image cache only then (initials while it loads).
class ContactsTableModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1 };
    using Images = std::function<TovelImageCache *()>;

    explicit ContactsTableModel(Images images = {}, QObject *parent = nullptr);
    ~ContactsTableModel() override;

    // Replaces the rows (one model reset) unless they are the same list.
    void setContacts(const ContactRows &contacts);
    void setContacts(QList<UnifiedContact> contacts) { setContacts(ContactRows(std::move(contacts))); }
    // The same for a store's rows: `built` when they are made already (null
    // when asking `rows` makes them). Rows still to be made are made after
    // the rows shown are let go, so a new book's table is never made while
    // the replaced book is still held by this model.
    void setContacts(const ContactRows *built, const std::function<const ContactRows &()> &rows);
    const ContactRows &contacts() const noexcept { return m_contacts; }
    const UnifiedContact &contact(int row) const { return m_contacts.at(row); }
    const UnifiedContactRowFacts &facts(int row) const;
    // The row of a contact id; none when no row carries it. The id last
    // handed out or found (the top row kept across a new list, the
    // selection) is found again by its place in the shared table.
    std::optional<int> rowOfId(const QString &id) const;
    // The portrait held for the row; asks the cache for it the first time.
    QImage avatar(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    // The list asks for every row's index each time it lays itself out (a
    // new list on each keystroke): answered without the base's calls back.
    QModelIndex index(int row, int column = 0, const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    static QCoro::Task<void> loadAvatar(QPointer<ContactsTableModel> self, QPointer<TovelImageCache> cache,
                                        std::optional<QString> url, QString id, quint64 generation);

    Images m_images;
    ContactRows m_contacts;
    // Facts of the rows painted so far; a new list starts empty.
    mutable QHash<int, UnifiedContactRowFacts> m_facts;
    mutable QHash<QString, QImage> m_avatars;
    mutable QSet<QString> m_requested;
    // An id and its place in the table it was read from.
    struct IdPlace
    {
        QString id;
        qsizetype position = 0;
    };
    mutable std::optional<IdPlace> m_idPlace;
    quint64 m_generation = 0;
};

} // namespace orvo
