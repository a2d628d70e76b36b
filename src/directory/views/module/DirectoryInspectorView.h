#pragma once

#include "directory/records/UnifiedContact.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace orvo {

class DirectoryState;
enum class DirectorySubarea;
class SheetHost;
class TovelImageCache;

// The badge of a selected contact on the Contacts page: text and whether it is live.
struct DirectoryInspectorBadge
{
    QString text;
    bool live = false;
};
std::optional<DirectoryInspectorBadge> directoryInspectorBadge(DirectorySubarea subarea,
                                                               const std::optional<DirectorySelection> &selection);
// "CONTACT RECORD", "GROUP RECORD" or "INVITATION RECORD".
QString directoryRecordCaption(DirectorySubarea subarea);

// The record view for the selection: the record of the current selection,
// rebuilt whenever the selection changes (also to another of the same
// kind), or the placeholder when nothing is selected. A record whose sheet
// is sending when the selection moves stays, with that sheet, until the
// sheet closes (what was typed and what the send came to stay in view).
// A selection that comes back to the record shown keeps it as it is.
class DirectoryDetailColumn final : public QWidget
{
    Q_OBJECT

public:
    DirectoryDetailColumn(DirectoryState &state, std::function<TovelImageCache *()> images, QWidget *parent = nullptr);

    // The record view shown now; null with the placeholder or an unusable id.
    QWidget *recordView() const { return m_record; }
    bool showsPlaceholder() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    // Whether a sheet of the record shown keeps it: one sending now, or
    // the one that was sending when the selection moved, until it closes.
    bool sheetHoldsRecord();

    QPointer<DirectoryState> m_state;
    std::function<TovelImageCache *()> m_images;
    QPointer<SheetHost> m_heldBy;
    std::optional<DirectorySelection> m_shown;
    bool m_built = false;
    QWidget *m_placeholder = nullptr;
    QWidget *m_record = nullptr;
    QStackedLayout *m_stack = nullptr;
};

// The inspector column: a header bar with the record caption of the page,
// the live or legacy badge of a contact and a close button, a divider, and
// the detail column. Closing hides the column and keeps the selection.
class DirectoryInspectorView final : public QWidget
{
    Q_OBJECT

public:
    DirectoryInspectorView(DirectoryState &state, std::function<TovelImageCache *()> images, QWidget *parent = nullptr);

    QLabel *caption() const { return m_caption; }
    QLabel *badge() const { return m_badge; }
    QPushButton *closeButton() const { return m_close; }
    DirectoryDetailColumn *detailColumn() const { return m_detail; }

private:
    void sync();

    QPointer<DirectoryState> m_state;
    QLabel *m_caption = nullptr;
    QLabel *m_badge = nullptr;
    QPushButton *m_close = nullptr;
    DirectoryDetailColumn *m_detail = nullptr;
};

} // namespace orvo
