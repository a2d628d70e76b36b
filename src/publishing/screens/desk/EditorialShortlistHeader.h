#pragma once

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>

namespace orvo {

// One column title of the shortlist: upper case, with an arrow for the
// active column's direction and a neutral double arrow on the others.
class EditorialSortLabel final : public QAbstractButton
{
    Q_OBJECT

public:
    EditorialSortLabel(const QString &key, Qt::Alignment alignment, QWidget *parent = nullptr);

    const QString &key() const noexcept { return m_key; }
    void setSort(bool active, bool ascending);
    bool isActive() const noexcept { return m_active; }
    // The title as shown: "TEAM ↑", "TEAM ↕".
    QString shownText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_key;
    Qt::Alignment m_alignment;
    bool m_active = false;
    bool m_ascending = true;
};

// The shortlist's column header: one sort label per column, at the frames
// the rows use, for the width the rows are laid out at.
class EditorialShortlistHeader final : public QWidget
{
    Q_OBJECT

public:
    // `rowWidth` answers the width of the rows (the list's viewport).
    EditorialShortlistHeader(std::function<int()> rowWidth, QWidget *parent = nullptr);

    void setSort(const QString &column, bool ascending);
    EditorialSortLabel *label(const QString &key) const;
    // Places the labels again (the rows' width changed).
    void relayout();

signals:
    void sortRequested(const QString &column);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::function<int()> m_rowWidth;
    QList<EditorialSortLabel *> m_labels;
};

} // namespace orvo
