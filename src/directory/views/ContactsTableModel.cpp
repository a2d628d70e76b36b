#include "directory/views/ContactsTableModel.h"

#include "design/images/TovelImageCache.h"

namespace orvo {

ContactsTableModel::ContactsTableModel(Images images, QObject *parent)
    : QAbstractListModel(parent)
    , m_images(std::move(images))
{
}

ContactsTableModel::~ContactsTableModel() = default;

void ContactsTableModel::setContacts(const ContactRows &contacts)
{
    // The store hands out its cached rows until an input changes: the same
    // shared rows mean nothing is rebuilt.
    if (contacts.sharesRowsWith(m_contacts))
        return;
    beginResetModel();
    m_contacts = contacts;
    m_facts.clear();
    endResetModel();
}

void ContactsTableModel::setContacts(const ContactRows *built, const std::function<const ContactRows &()> &rows)
{
    if (built) {
        setContacts(*built);
        return;
    }
    beginResetModel();
    m_contacts = ContactRows();
    m_facts.clear();
    m_contacts = rows();
    endResetModel();
}

const UnifiedContactRowFacts &ContactsTableModel::facts(int row) const
{
    auto it = m_facts.find(row);
    if (it == m_facts.end())
        it = m_facts.insert(row, UnifiedContactRowFacts::of(m_contacts.at(row)));
    return *it;
}

std::optional<int> ContactsTableModel::rowOfId(const QString &id) const
{
    // A book's row ids are unique (a member's, a contact's), so a row whose
    // place in the table is known is in the list exactly when its place is:
    // the top row looked for after each keystroke costs a search of the
    // places, not a read of every row's record (milliseconds at 200,000).
    // The place is trusted only while the table holds that id there.
    if (m_idPlace && m_idPlace->id == id) {
        const QList<UnifiedContact> &table = m_contacts.table();
        if (m_idPlace->position < table.size() && table.at(m_idPlace->position).id == id) {
            const std::optional<qsizetype> row = m_contacts.rowOfPosition(m_idPlace->position);
            return row ? std::optional<int>(int(*row)) : std::nullopt;
        }
    }
    // Else a pass over the ids: cheaper than indexing a list that each
    // keystroke replaces.
    for (qsizetype i = 0; i < m_contacts.size(); ++i) {
        if (m_contacts.at(i).id == id) {
            m_idPlace = IdPlace{id, m_contacts.position(i)};
            return int(i);
        }
    }
    return std::nullopt;
}

QImage ContactsTableModel::avatar(int row) const
{
    const UnifiedContact &contact = m_contacts.at(row);
    const auto held = m_avatars.constFind(contact.id);
    if (held != m_avatars.cend())
        return *held;
    TovelImageCache *cache = m_images ? m_images() : nullptr;
    if (!cache)
        return {};
    QImage image = cache->memoryImage(contact.avatarUrl, contact.id);
    if (!image.isNull()) {
        m_avatars.insert(contact.id, image);
        return image;
    }
    if (!m_requested.contains(contact.id)) {
        m_requested.insert(contact.id);
        auto *self = const_cast<ContactsTableModel *>(this);
        loadAvatar(QPointer<ContactsTableModel>(self), QPointer<TovelImageCache>(cache), contact.avatarUrl, contact.id,
                   m_generation);
    }
    return {};
}

QCoro::Task<void> ContactsTableModel::loadAvatar(QPointer<ContactsTableModel> self, QPointer<TovelImageCache> cache,
                                                 std::optional<QString> url, QString id, quint64 generation)
{
    if (!cache)
        co_return;
    QCoro::Task<QImage> loading = cache->image(std::move(url), id);
    const QImage image = co_await std::move(loading);
    if (!self || self->m_generation != generation || image.isNull())
        co_return;
    self->m_avatars.insert(id, image);
    if (const std::optional<int> row = self->rowOfId(id)) {
        const QModelIndex at = self->index(*row);
        emit self->dataChanged(at, at, {Qt::DecorationRole});
    }
}

int ContactsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_contacts.size());
}

QModelIndex ContactsTableModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || column != 0 || row < 0 || row >= m_contacts.size())
        return {};
    return createIndex(row, column);
}

QVariant ContactsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_contacts.size())
        return {};
    const UnifiedContact &contact = m_contacts.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return contact.displayName;
    case IdRole:
        m_idPlace = IdPlace{contact.id, m_contacts.position(index.row())};
        return contact.id;
    default:
        return {};
    }
}

} // namespace orvo
