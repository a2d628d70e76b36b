/*
 * Holds the filtered and sorted stories as table rows and answers the view's questions about them.
 * reload() derives the whole list again and picks between a model reset and a data change by
 * comparing ids. Apart from the issue name, which is looked up in the source on each request,
 * cells are answered from the rows of the last reload.
 */
#include "publishing/catalogue/views/EditorialStoryCatalogueModel.h"

#include "platform/json/UuidText.h"

namespace orvo {

EditorialStoryCatalogueModel::EditorialStoryCatalogueModel(EditorialStoryCatalogueSource &source, QObject *parent)
    : QAbstractTableModel(parent)
    , m_source(source)
{
    // Fills the rows at once, so a view attached later starts with the current stories.
    reload();
}

void EditorialStoryCatalogueModel::setLocale(const QLocale &locale)
{
    m_locale = locale;
    reload();
}

void EditorialStoryCatalogueModel::reload()
{
    QList<EditorialStory> next = visibleStories(m_source.storyData(), EditorialStoryFilters::of(m_source), m_locale);
    // Compares length as well as ids in order, so an added, removed or moved story gives a reset.
    // A story with a new title in the same place does not.
    const bool sameRows = std::equal(next.cbegin(), next.cend(), m_stories.cbegin(), m_stories.cend(),
                                     [](const EditorialStory &a, const EditorialStory &b) { return a.id == b.id; });
    if (!sameRows) {
        beginResetModel();
        // The rows change between the begin and end calls, as attached views must not read them
        // halfway.
        m_stories = std::move(next);
        endResetModel();
        return;
    }
    m_stories = std::move(next);
    // Titles, stages or names may differ behind the same ids, so every cell is reported. An empty
    // list has no last row to name.
    if (!m_stories.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

// Searches the current rows one by one. The position holds only until the next reload, so keep the
// id and ask again.
std::optional<qsizetype> EditorialStoryCatalogueModel::rowOf(const QUuid &story) const
{
    for (qsizetype row = 0; row < m_stories.size(); ++row) {
        if (m_stories.at(row).id == story)
            return row;
    }
    return std::nullopt;
}

int EditorialStoryCatalogueModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_stories.size());
}

int EditorialStoryCatalogueModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EditorialStoryCatalogueModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_stories.size())
        return {};
    const EditorialStory &story = m_stories.at(index.row());
    switch (role) {
    // The id, format, owner id and accessible text are the same in every column, so a caller may
    // ask whichever cell it has.
    case StoryIdRole:
        return QVariant::fromValue(story.id);
    case FormatRole:
        return story.formatName.value_or(QStringLiteral("Format not selected"));
    case OwnerIdRole:
        return story.ownerId ? QVariant::fromValue(*story.ownerId) : QVariant();
    case Qt::AccessibleTextRole:
        return QStringLiteral("Open Story: ") + story.title;
    case Qt::DisplayRole:
        switch (index.column()) {
        case StoryColumn:
            return story.title;
        case IssueColumn:
            return storyIssueName(m_source.workspace(), story.issueId);
        case StageColumn:
            return story.stageLabel();
        case OwnerColumn:
            return story.ownerName;
        default:
            return {};
        }
    default:
        return {};
    }
}

QVariant EditorialStoryCatalogueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case StoryColumn:
        return QStringLiteral("STORY / FORMAT");
    case IssueColumn:
        return QStringLiteral("ISSUE");
    case StageColumn:
        return QStringLiteral("EDITORIAL STAGE");
    case OwnerColumn:
        return QStringLiteral("OWNER");
    default:
        return {};
    }
}

} // namespace orvo
