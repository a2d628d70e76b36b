/*
 * Pairs a list with an inspector column whose content comes from a factory callback. Showing or
 * rebuilding goes through build(), which replaces the content using the split's current column
 * width, and hiding deletes it. A QPointer tracks the content, so it reads as null once deleted.
 */
#include "design/split/EditorialRecordSplit.h"

#include "design/split/TovelInspectorSplit.h"
#include "design/split/TovelInspectorWidth.h"

#include <QVBoxLayout>

#include <utility>

namespace orvo {

EditorialRecordSplit::EditorialRecordSplit(QWidget *list, Inspector inspector, QWidget *parent,
                                           TovelInspectorWidth *width)
    : QWidget(parent), m_make(std::move(inspector))
{
    m_column = new QWidget;
    auto *columnLayout = new QVBoxLayout(m_column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    m_split = new TovelInspectorSplit(list, m_column, this, width ? width : &TovelInspectorWidth::shared());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_split);
}

EditorialRecordSplit::~EditorialRecordSplit() = default;

bool EditorialRecordSplit::showsInspector() const
{
    return m_split->showsInspector();
}

void EditorialRecordSplit::setShowsInspector(bool shows)
{
    // Showing again while already shown is skipped only if content exists; when the factory gave
    // null last time, the call tries it again.
    if (shows == showsInspector() && (!shows || m_content))
        return;
    if (!shows) {
        delete m_content.data();
        m_split->setShowsInspector(false);
        return;
    }
    m_split->setShowsInspector(true);
    build();
}

void EditorialRecordSplit::rebuildInspector()
{
    if (showsInspector())
        build();
}

QWidget *EditorialRecordSplit::list() const
{
    return m_split->list();
}

void EditorialRecordSplit::build()
{
    // The old content is deleted at once, so a rebuild must not be started from inside one of its
    // own handlers.
    delete m_content.data();
    if (!m_make)
        return;
    m_content = m_make(m_split->columnWidth(), m_column);
    if (m_content)
        m_column->layout()->addWidget(m_content);
}

} // namespace orvo
