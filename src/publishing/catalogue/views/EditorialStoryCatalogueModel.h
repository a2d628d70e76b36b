#pragma once

#include "publishing/catalogue/EditorialStoryCatalogue.h"

#include <QAbstractTableModel>
#include <QList>
#include <QLocale>
#include <QUuid>

#include <optional>

namespace orvo {

// The visible stories of the catalogue as a table: story and format, issue,
// editorial stage, owner. It derives its rows from the desk on reload() (the
// desk announces its changes; the host connects them). Rows are known by the
// story id: a reload that keeps the same stories in the same order only
// reports changed data, so selection and scroll position stay put.
class EditorialStoryCatalogueModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { StoryColumn, IssueColumn, StageColumn, OwnerColumn, ColumnCount };
    enum Role {
        StoryIdRole = Qt::UserRole + 1, // QUuid
        FormatRole,                     // the format line under the title
        OwnerIdRole,                    // QUuid, or invalid
    };

    explicit EditorialStoryCatalogueModel(EditorialStoryCatalogueSource &source, QObject *parent = nullptr);

    void setLocale(const QLocale &locale);
    void reload();

    const QList<EditorialStory> &stories() const noexcept { return m_stories; }
    std::optional<qsizetype> rowOf(const QUuid &story) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    EditorialStoryCatalogueSource &m_source;
    QLocale m_locale;
    QList<EditorialStory> m_stories;
};

} // namespace orvo
