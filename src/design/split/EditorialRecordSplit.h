#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace orvo {

class TovelInspectorSplit;
class TovelInspectorWidth;

// A record list beside the resizable inspector column of a TovelInspectorSplit.
// The column's content is built from the column width, and only while the
// inspector shows: hiding it destroys the content, showing it again builds a
// new one (so a column starts afresh for each record it is opened on).
class EditorialRecordSplit final : public QWidget
{
    Q_OBJECT

public:
    using Inspector = std::function<QWidget *(qreal columnWidth, QWidget *parent)>;

    EditorialRecordSplit(QWidget *list, Inspector inspector, QWidget *parent = nullptr,
                         TovelInspectorWidth *width = nullptr);
    ~EditorialRecordSplit() override;

    bool showsInspector() const;
    void setShowsInspector(bool shows);
    // Builds the column's content again (the record it shows changed).
    void rebuildInspector();
    QWidget *list() const;
    // The column's content now; null while the inspector is hidden.
    QWidget *inspector() const { return m_content; }
    TovelInspectorSplit &split() const noexcept { return *m_split; }

private:
    void build();

    Inspector m_make;
    TovelInspectorSplit *m_split = nullptr;
    QWidget *m_column = nullptr;
    QPointer<QWidget> m_content;
};

} // namespace orvo
